// Stage 36's per-frame pieces: the zone word, the first hook frame with the
// zone land and the start voice, the hums, and the background task's two
// messages.
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_messenger.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/final_base/light_spot.h"
#include "src/stg36_FinalBaseKitso/stg36.h"
#include "src/world/land.h"

// Turns player 0's position into a zone bit each frame and lets sound, messages and one piece of
// land follow it. Stage36ZoneExec keeps the outgoing LandViewMask[0] in Stage36PreviousViewBits
// before writing the new one, and Stage36BgExec compares the two to notice a crossing. It
// therefore has to run once between zone updates, or a crossing goes unseen. Stage36Hook does the
// one-time setup and then hands its task over to Stage36Ambience.
std::uint32_t Stage36PreviousViewBits = 0;
std::uint8_t Stage36MessageShown[2];
int Stage36StartHumCounter = 0;

namespace {

constexpr int kHumFrames = 10;
constexpr int kHumPriority = 1;
constexpr int kMachineHum = 0x14;
constexpr int kBaseHum = 0x15;
constexpr int kStartHum = 0x16;
constexpr int kLoudVolume = 25;
constexpr std::uint32_t kMachineZones = 0x80 | 0x800;
constexpr qzVector kZoneLandPlace = {-1991.0f, -1229.0f, -2500.0f};
constexpr std::uint32_t kZoneLandFlags = 1;
constexpr std::uint16_t kLandActive = 0x100;

void Hum(const void* owner, int id, int volume) {
    SePlayTimed(id, owner, kHumPriority, 0, kHumFrames);
    SeSetVolumeOwned(owner, id, volume);
}

const qzObject* ZoneLandTemplate() {
    const StageServices* s = StageServicesCurrent;
    return s && s->symbol ? static_cast<const qzObject*>(s->symbol("object_stg36_zoneland")) : nullptr;
}

// Takes a record from the pool and registers it; false while the pool has
// none free (or the stage data has no template).
bool ZoneLandTake(Task* task) {
    const qzObject* tmpl = ZoneLandTemplate();
    if (!tmpl) return false;
    qzObject* node = LandDynamicAlloc();
    if (!node) return false;
    *node = *tmpl;
    node->evalFlags &= ~1u;
    node->pos[0] = kZoneLandPlace.x;
    node->pos[1] = kZoneLandPlace.y;
    node->pos[2] = kZoneLandPlace.z;
    task->work2 = node;
    LandDynamicAdd(kZoneLandFlags, node, task);
    return true;
}

void ZoneLandRelease(Task* task) {
    if (auto* node = static_cast<qzObject*>(task->work2)) {
        // The node leaves the land list before it goes back to the pool, so the list never holds a
        // freed record.
        LandDynamicRemove(task, node);
        LandDynamicFree(node);
    }
    task->work2 = nullptr;
}

int SwellVolume(std::uint32_t frame) {
    // One swell takes 480 frames: frame 120 gives angle 16384 and volume 30, frame 360 gives -10.
    // Going through 64 bits keeps large frame counts from overflowing the conversion.
    const auto angle = static_cast<std::int32_t>(static_cast<std::int64_t>(static_cast<double>(frame) * 65536.0 / 480.0));
    return static_cast<int>(10.0f + 20.0f * qzSinAng(angle));
}

} // namespace

std::uint32_t Stage36ZoneBits(float x, float y, float z) {
    // The tests run in order and each relies on the earlier ones having failed, so exactly one bit
    // comes back. For example (-1200, -1300, -1500) falls through to the last line and gives
    // 0x800.
    if (z < -2140.0f) return 0x200;
    if (z >= -100.0f) return 0x2;
    if (z >= -400.0f) return 0x4;
    if (x >= -450.0f) return 0x8;
    if (z >= -770.0f) return 0x10;
    if (z >= -1020.0f) return y >= -487.0f ? 0x20 : 0x400;
    if (x >= -1090.0f) return 0x40;
    if (x < -1890.0f) return 0x100;
    return y >= -1200.0f ? 0x80 : 0x800;
}

void Stage36ZoneExec(Task*) {
    Stage36PreviousViewBits = LandViewMask[0];
    // With no player in slot 0 the mask stays as it was, so previous and current match and no
    // crossing is reported.
    if (const EntityData* p = PlayerEntities[0]) LandViewMask[0] = Stage36ZoneBits(p->pos.x, p->pos.y, p->pos.z);
}

Task* Stage36ZoneLandCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, Stage36ZoneLandExec, "BgColiExec");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    t->destructor = ZoneLandRelease;
    // A failed take is ignored here because Stage36ZoneLandExec tries again on each call until
    // work2 is set.
    ZoneLandTake(t);
    return t;
}

void Stage36ZoneLandExec(Task* task) {
    if (!task->work2 && !ZoneLandTake(task)) return;
    EntityData* e = task->entity;
    if ((LandViewMask[0] & kStage36ZoneLandZone) && !TimeStopMask)
        e->flags |= kLandActive;
    else
        e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

void Stage36Hook(Task* task) {
    Stage36ZoneLandCreate();
    // From the next exec on the task runs the ambience, so this setup happens once.
    if (task) task->exec = Stage36Ambience;
    Stage36MessageShown[0] = 0;
    Stage36MessageShown[1] = 0;
    VoicePlay(0, kStage36StartVoice);
    Stage36StartHumCounter = 0;
}

void Stage36Ambience(Task* task) {
    if (TimeStopMask) return;
    if (LandViewMask[0] & kMachineZones)
        Hum(task, kMachineHum, kLoudVolume);
    else
        Hum(task, kBaseHum, SwellVolume(FrameCounter));
    // The counter stands still during a time stop because of the early return above.
    if (Stage36StartHumCounter < kStage36StartHumFrames) {
        ++Stage36StartHumCounter;
        // The address one byte past the task serves as a second owner key, keeping this volume
        // apart from the zone hum's.
        Hum(reinterpret_cast<const char*>(task) + 1, kStartHum, kLoudVolume);
    }
}

// --- The background task ---

void Stage36BgExec(Task* task) {
    if (task && (LandViewMask[0] & kStage36SpotZones)) LightSpotUpdate(task);
    // Only the step from 0x4 to 0x8 counts, not the way back, and the shown mark limits it to once
    // per stage start.
    if (!Stage36MessageShown[0] && (Stage36PreviousViewBits & 0x4) && (LandViewMask[0] & 0x8)) {
        MsgerCreate(1, nullptr, nullptr, 0, kStage36FirstMessage);
        Stage36MessageShown[0] = 1;
    }
    if (!Stage36MessageShown[1] && (Stage36PreviousViewBits & 0x100) && (LandViewMask[0] & 0x200)) {
        MsgerCreate(1, nullptr, nullptr, 0, kStage36SecondMessage);
        Stage36MessageShown[1] = 1;
    }
}

void Stage36BgDestroy(Task* task) { LightSpotRelease(task); }
