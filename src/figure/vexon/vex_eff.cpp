// The speed family's effect picture lists, loaded by name once per character
// kind and kept by a level-0 "ManTex" task whose destructor gives the list
// back, so the lists go with the stage's tasks; and the expanding rings of
// the time-stop special.
#include "src/figure/vexon/vex_eff.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/app_shell.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/particlecore.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"

#include <cmath>

qzTexList* SpeedEffectTexLists[kSpeedLists];
// A row's list and keeper are set and cleared together; a keeper that is not null is what marks
// the row as loaded.
Task* SpeedEffectTexManagers[kSpeedLists];

namespace {

constexpr const char* kRingSource = "vex_eff";
constexpr std::uint32_t kBlendAdditive = 0x84000000u;
constexpr const char* kArchives[kSpeedLists] = {"V_EFFTEX", "UM_EFFTEX", "YUZ_EFFTEX", "V_EFFTEX"};

// The task does nothing each frame; it exists so that its destructor runs when the stage's tasks
// are deleted.
void ManTexExec(Task*) {}

void ManTexRelease(Task* task) {
    const int row = task->spare1.i;
    if (row < 0 || row >= kSpeedLists) return;
    TexlistRelease(SpeedEffectTexLists[row]);
    SpeedEffectTexLists[row] = nullptr;
    // Without this, the next SpeedEffectTexLoad of the row would return 1 while the list is null.
    SpeedEffectTexManagers[row] = nullptr;
}

} // namespace

// The list is made first and published only once its keeper exists, so a failure at either step
// leaves the row unloaded and a later call can try again.
int SpeedEffectTexLoad(int row) {
    if (row < 0 || row >= kSpeedLists) return 0;
    if (SpeedEffectTexManagers[row]) return 1;
    qzTexList* list = TexlistCreate(kArchives[row]);
    if (!list) return 0;
    Task* task = TaskCreate(0, ManTexExec, "ManTex");
    if (!task) {
        TexlistRelease(list);
        return 0;
    }
    task->spare1.i = row;
    task->destructor = ManTexRelease;
    SpeedEffectTexLists[row] = list;
    SpeedEffectTexManagers[row] = task;
    return 1;
}

void LoadVexonEffectTextures() { SpeedEffectTexLoad(kSpeedListLead); }
void LoadUmbrixEffectTextures() { SpeedEffectTexLoad(kSpeedListRival); }
void LoadYuzEffectTextures() { SpeedEffectTexLoad(kSpeedListPink); }
void LoadMetalvEffectTextures() { SpeedEffectTexLoad(kSpeedListRobot); }

// --- Time-stop rings ---

namespace {

// A ring is open from `from` to `to`, both ends included, and grows evenly meanwhile; the turns
// are angles with 0x10000 to the full turn.
struct RingRow {
    float from, to;
    float base; // s = (t - base) * k
    float k;
    std::int32_t turnZ, turnX, turnY;
};
// In both tables base equals from, so a ring opens at scale 0 and its scale is never negative
// while open. Windows overlap: at t = 11 rings 1, 2 and 3 are all open.
constexpr RingRow kTimeStopTable[kTimeStopRings] = {
    {0, 5, 0, 0.02f, 0x4000, 0, 0},
    {3, 11, 3, 0.04f, 0, 0x2000, 0},
    {8, 16, 8, 0.07f, 0, 0x2000, 0x4000},
    {11, 16, 11, 0.03f, 0x3000, 0, 0x4000},
};
// The first four rows repeat the windows and turns above with ten times the growth. Between 30 and
// 35 no ring is open; the last one then grows to (50 - 35) * 0.5 = 7.5.
constexpr RingRow kRivalTable[kRivalRings] = {
    {0, 5, 0, 0.2f, 0x4000, 0, 0},
    {3, 11, 3, 0.4f, 0, 0x2000, 0},
    {8, 16, 8, 0.7f, 0, 0x2000, 0x4000},
    {11, 16, 11, 0.3f, 0x3000, 0, 0x4000},
    {15, 25, 15, 0.3f, 0x3800, 0, 0},
    {20, 30, 20, 0.2f, 0xE000, 0, 0x2000},
    {35, 50, 35, 0.5f, 0x4000, 0, 0xF000},
};
constexpr int kLeadRingModel = 29;
constexpr int kRivalRingModel = 102;

// The index is not checked: it must be below kRivalRings for the rival and below kTimeStopRings
// otherwise.
const RingRow& RowOf(bool rival, int ring) { return rival ? kRivalTable[ring] : kTimeStopTable[ring]; }

// The character's ring shape and pictures; false for the other characters.
bool RingLook(int player, const qzObject** ring, qzTexList** pictures) {
    // On false both outputs are left as they were, which is why TimeStopRingsDisplay starts its
    // own at null.
    const PlayerWork* w = player >= 0 && player < 8 ? PlayerWorks[player] : nullptr;
    if (!w || (w->characterId != 0 && w->characterId != 1)) return false;
    const int model = w->characterId == 0 ? kLeadRingModel : kRivalRingModel;
    *ring = PlayerModelTable[model].object;
    *pictures = SpeedEffectTexLists[w->characterId == 0 ? kSpeedListLead : kSpeedListRival];
    return true;
}

void DrawRings(bool rival, const qzVector& at, float t, const qzObject* ring, qzTexList* pictures) {
    if (!ring) return;
    // With no pictures the rings are still drawn, with whatever list is current.
    if (pictures) qzTexListSetCurrent(pictures);
    const int count = rival ? kRivalRings : kTimeStopRings;
    for (int i = 0; i < count; ++i) {
        const float s = RingScale(rival, i, t);
        // A negative scale means the ring's window is closed. The test comes before the push, so a
        // skipped ring has nothing to pop.
        if (s < 0.0f || !qzMtxPush()) continue;
        const RingRow& r = RowOf(rival, i);
        qzMtxTranslateTopV(&at);
        qzMtxRotYOrTop(nullptr, r.turnY);
        qzMtxRotXOrTop(nullptr, r.turnX);
        qzMtxRotZOrTop(nullptr, r.turnZ);
        // Only x and z grow, so the ring widens without getting thicker.
        qzMtxScale(s, 1.0f, s);
        qzObjectDraw(ring);
        qzMtxPop();
    }
}

TimeStopRingsWork* RingsOf(Task* task) { return static_cast<TimeStopRingsWork*>(task->work2); }

// The time-stop's flash: the whole picture multiplied by mid grey (source
// factor the destination colour, destination factor zero), which halves it.
// The quad spans the 640 x 480 screen widened to the window's aspect.
void TimeStopGreyFlash() {
    if (!qzCurrentMaterial) return;
    const float sx = ScreenWidth / 640.0f;
    const float sy = ScreenHeight / 480.0f;
    // A 640 x 480 window gives 0 to 640 across; 1280 x 720 gives sx 2 and sy 1.5, so the quad runs
    // from about -106.7 to 1280.
    const float x0 = -320.0f * (sx / sy - 1.0f);
    const float x1 = 640.0f * sx;
    const float y1 = 480.0f * sy;
    // The blend bits are saved here and put back after the quad, so the rings that follow are
    // drawn with the blend they had.
    const std::uint32_t blend = qzCurrentMaterial->attr & kMaterialBlendMask;
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kTimeStopFlashBlend;
    const qzScreenVertex quad[4] = {{x0, 0.0f, kTimeStopFlashDepth, kTimeStopFlashColour},
                                    {x1, 0.0f, kTimeStopFlashDepth, kTimeStopFlashColour},
                                    {x0, y1, kTimeStopFlashDepth, kTimeStopFlashColour},
                                    {x1, y1, kTimeStopFlashDepth, kTimeStopFlashColour}};
    qzTexPolyListDrawEx(1, 4, quad);
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | blend;
}

} // namespace

bool RivalRingsBurstShown(float t) { return t - std::floor(t) < 0.1f; }

// A motion that advances by fractions makes the flash flicker: t = 4.05 shows it, t = 4.5 does
// not.
bool TimeStopFlashShown(float t) { return t - std::floor(t) < 0.1f; }

// Size 1 is nearly 20 full turns, and a change of 0.01 already rolls the picture by about 71
// degrees, so the size redrawn at each update also scatters the roll.
std::int32_t RivalRingsBurstRoll(float size) { return static_cast<std::int32_t>(size * 1299544.0f); }

// For the rival's ring 6 at t = 40 this is (40 - 35) * 0.5 = 2.5; DrawRings takes the -1 as "do
// not draw".
float RingScale(bool rival, int ring, float t) {
    const RingRow& r = RowOf(rival, ring);
    if (t < r.from || t > r.to) return -1.0f;
    return (t - r.base) * r.k;
}

Task* TimeStopRingsCreate(int player) {
    Task* task = EffectTaskCreate(0, TimeStopRingsExec, "VexonEffectMurakControlEffectExecutor",
                                  sizeof(TimeStopRingsWork), kRingSource, __LINE__);
    if (!task) return nullptr;
    TimeStopRingsWork* w = RingsOf(task);
    w->player = static_cast<std::uint8_t>(player);
    w->timer = kTimeStopRingsTimer;
    // The result is ignored: for a character without rings the task still runs, and its display
    // draws nothing.
    RingLook(player, &w->ring, &w->pictures);
    task->displayAfterSorted = TimeStopRingsDisplay;
    task->destructor = EffectNoDestructor;
    return task;
}

void CreateTimeStopEffect(int player) { TimeStopRingsCreate(player); }

void TimeStopRingsExec(Task* task) {
    TimeStopRingsWork* w = RingsOf(task);
    const PlayerWork* pw = PlayerWorks[w->player & 7];
    // The value before the decrement is tested, so from 60 the task is deleted on its 62nd update,
    // the first that finds the timer below zero. A missing player or the kPowerMissed flag ends it
    // sooner.
    const std::int16_t before = w->timer--;
    if (!pw || (pw->powerUpFlags & kPowerMissed) || before < 0) TaskDelete(task);
}

void TimeStopRingsDisplay(Task* task) {
    const TimeStopRingsWork* w = RingsOf(task);
    const int n = w->player & 7;
    const PlayerWork* pw = PlayerWorks[n];
    const qzObject* ring = nullptr;
    qzTexList* pictures = nullptr;
    if (!pw || !RingLook(n, &ring, &pictures)) return;
    // Ring time follows the player's motion, not the task's timer: motion frame 16 is t = 0. The
    // rings are over by t = 16, frame 32, while the flash can go on until t = 60.
    const float t = pw->motion.frame - 16.0f;
    if (t < 0.0f || t > 60.0f) return;
    // The flash comes before the rings, so it darkens the picture behind them and not the rings
    // themselves.
    if (TimeStopFlashShown(t)) TimeStopGreyFlash();
    qzVector at;
    if (pw->physicsKind == 8) PlayerMouthPoint(n, &at, nullptr);
    else at = pw->nodePoints[5];
    DrawRings(false, at, t, ring, pictures);
}

Task* RivalRingsCreate(const float* point) {
    Task* task = EffectTaskCreate(3, RivalRingsExec, "exec", sizeof(TimeStopRingsWork), kRingSource, __LINE__);
    if (!task) return nullptr;
    TimeStopRingsWork* w = RingsOf(task);
    w->player = kRivalRingsPlayer;
    w->timer = kTimeStopRingsTimer;
    w->size = 1.0f;
    // Unlike the player's rings, these keep the shape and list found here for the task's whole
    // life; the display does not look them up again.
    RingLook(kRivalRingsPlayer, &w->ring, &w->pictures);
    // The point is copied, so the caller's array need not outlive the call.
    if (point) {
        w->fixed = true;
        w->at[0] = point[0];
        w->at[1] = point[1];
        w->at[2] = point[2];
    }
    task->displayAfterSorted = RivalRingsDisplay;
    task->destructor = EffectNoDestructor;
    return task;
}

void RivalRingsExec(Task* task) {
    TimeStopRingsWork* w = RingsOf(task);
    const PlayerWork* pw = PlayerWorks[kRivalRingsPlayer];
    const std::int16_t before = w->timer--;
    // Here a timer of 0 already ends the task, on the 61st update, one earlier than in
    // TimeStopRingsExec.
    if (!pw || (pw->powerUpFlags & kPowerMissed) || before <= 0) {
        TaskDelete(task);
        return;
    }
    // A new size at each update makes the burst change both its extent and its roll from frame to
    // frame.
    w->size = 0.7f + 0.6f * EffectRandom();
}

void RivalRingsDisplay(Task* task) {
    const TimeStopRingsWork* w = RingsOf(task);
    qzVector at = {w->at[0], w->at[1], w->at[2]};
    if (!w->fixed) PlayerBodyPoint(kRivalRingsPlayer, &at);
    // The timer holds whole numbers, so t does too and the burst test passes on every frame. After
    // the first update t is 1 and it reaches 60, but the last ring closes at 50, leaving the burst
    // alone for the end.
    const float t = static_cast<float>(kTimeStopRingsTimer - w->timer);
    if (RivalRingsBurstShown(t) && w->pictures && qzCurrentMaterial) {
        // The burst: a camera-facing flash over the rings, added to the picture.
        qzTexListSetCurrent(w->pictures);
        const std::uint32_t blend = qzCurrentMaterial->attr & kMaterialBlendMask;
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kBlendAdditive;
        const float half = 16.0f * w->size; // the family's sprites: 16 units a unit of size
        BillboardDrawTex(kRivalRingsBurstPicture, &at, RivalRingsBurstRoll(w->size), half, half, 0xFFFFFFFFu, 0, 0.0f);
        // The saved blend goes back before DrawRings, so the additive blend is confined to the
        // burst.
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | blend;
    }
    DrawRings(true, at, t, w->ring, w->pictures);
}
