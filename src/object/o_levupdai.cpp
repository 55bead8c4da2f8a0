// The level-up stand: untaken, then the scene that grants its upgrade (the
// grant is written at once; the scene holds player 1 on the stand with the
// camera circling until the description window closes), then an empty stand
// for good.
#include "src/object/o_levupdai.h"

#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/figure/vexon/vexon.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/text/ef_message.h"
#include "src/text/message_file.h"
#include "src/world/set.h"

#include <cmath>

// Runs the stand as a task whose state is the entity's mode byte. Set-up picks a row of
// UpgradeTable from scale.x and checks its save byte; each frame the exec step waits for a touch,
// then for the window to close, then counts up. The two display passes only read mode and counter,
// so the column's fading comes wholly from that count. SceneStart changes player 1, the camera,
// the music and three global switches, and SceneEnd puts them back.
LevUpModelSet LevUpModels;

namespace {

constexpr const char* kSource = "o_levupdai";
constexpr int kCounterMax = 1000;
constexpr int kSysMessagesNeeded = 114;
constexpr int kDescriptionBase = 50;
constexpr int kGrantSound = 0x1015;
constexpr int kPoseCommand = 9;
constexpr int kPoseParameter = 86;
constexpr int kReleaseCommand = 15;
constexpr int kCameraForm = 3;
constexpr int kColumnGone = 35;

LevUpWork* WorkOf(Task* task) { return static_cast<LevUpWork*>(task->work2); }

int Clip(Task* task) {
    const PlacementEntry* e = task->setEntry;
    return ClipObjectByDistance(task, e ? e->unloadRange : 0.0f);
}

// Player 1 is asked before player 2. The result is null while neither plays the row's character,
// and the exec step then asks again each frame.
qzTexList* FindTextures(const UpgradeRow* row) {
    qzTexList* list = LevUpCharacterTextures(row->character, 0);
    return list ? list : LevUpCharacterTextures(row->character, 1);
}

// The scene is played on player 1 whoever touched the stand.
void SceneStart(Task* task) {
    EntityData* e = task->entity;
    PlayerWork* p1 = PlayerWorks[0];
    const EntityData* p1e = PlayerEntities[0];
    // The flag is lent only when the player lacks it, and index 1 records the loan. Without that
    // record SceneEnd would also strip an invincibility the player had before the touch.
    if (p1 && !(p1->powerUpFlags & kPowerInvincible)) {
        p1->powerUpFlags |= kPowerInvincible;
        e->index = 1;
    }
    PlayerSetCommand(0, kPoseCommand, kPoseParameter);
    PlayerSetPosition(0, e->pos.x, e->pos.y, e->pos.z);
    PlayerSetRotation(0, e->rot.x, e->rot.y, e->rot.z);
    BgmPlayNow("ITEM_GET.ADX");
    if (CameraPushMode(0, kCamEasySet)) CameraSetAdjust(0, CameraWorks[0].top, 0);
    CameraWorkingView& view = CameraEasySet[0];
    view.form = kCameraForm;
    if (p1e) view.target = {p1e->pos.x, p1e->pos.y + (p1 ? p1->physics.height : 0.0f), p1e->pos.z};
    view.distance = e->scale.y + 20.0f;
    view.angles.x = 0xF800;
    // Taking the angle from the player's yaw ties the opening view to the way the player faces.
    // The exec step then adds 128 a frame, a full turn of 0x10000 in 512 frames.
    view.angles.y = 0x4000 - (p1e ? p1e->rot.y : 0);
    PauseBlock = 1;
    PlayerControlEnabled[0] = 0;
    ClockStopped = 1;
}

void SceneEnd(Task* task) {
    EntityData* e = task->entity;
    if (e->index == 1) {
        if (PlayerWorks[0]) PlayerWorks[0]->powerUpFlags &= static_cast<std::uint16_t>(~kPowerInvincible);
        e->index = 0;
    }
    PlayerSetCommand(0, kReleaseCommand, 0);
    CameraReleaseTop(0);
    BgmPlay();
    PauseBlock = 0;
    PlayerControlEnabled[0] = 1;
    ClockStopped = 0;
}

// The upgrade bit goes to the player i who touched the stand, while SceneStart works on player 1.
// Setting the mode here also stops a second grant, as only the untaken state looks for touches.
void Grant(Task* task, LevUpWork* w, int i) {
    EntityData* e = task->entity;
    const UpgradeRow* row = w->row;
    StoryBlock[row->saveIndex] = 1;
    if (PlayerWorks[i]) PlayerWorks[i]->upgradeBits |= 1u << row->bit;
    e->mode = kLevUpShowing;
    e->counter = 0;
    SePlayTimedAt(kGrantSound, task, &e->pos.x, 1, -10, 30);
    if (SysMessageCount >= kSysMessagesNeeded && SysMessageTable) {
        const char* text = SysMessageTable[kDescriptionBase + e->command].get();
        EfMsgWndRelease(&w->window);
        // The third argument carries the player as a negative number: -1 for player 0, -2 for
        // player 1.
        if (text) EfMsgWndOpen(1, text, -1 - i, TextLanguage, &w->window, 1);
    }
    const qzVector at = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
    const qzVector up = {0.0f, 0.1f, 0.0f};
    EffSpawnDust(&at, &up, 10.0f);
    SceneStart(task);
    UpgradeAchievementsCheck();
}

} // namespace

qzTexList* LevUpCharacterTextures(int character, int player) {
    if (player < 0 || player > 1) return nullptr;
    PlayerWork* p = PlayerWorks[player];
    if (!p || p->characterId != character) return nullptr;
    // The id decides which work type the pointer is cast to, so a new character needs its own case
    // with the matching type.
    switch (character) {
    case 0:
    case 1: return reinterpret_cast<VexonWork*>(p)->texList;
    case 4:
    case 5: return reinterpret_cast<BrawlkinWork*>(p)->texList;
    case 6:
    case 7: return reinterpret_cast<WalkerWork*>(p)->texList;
    default: return nullptr;
    }
}

void ObjectLevUpDai(Task* task) {
    if (!task->entity || Clip(task)) return;
    auto* w = static_cast<LevUpWork*>(MemCallocTagged(1, sizeof(LevUpWork), kSource, __LINE__));
    if (!w) {
        TaskSetDeleted(task);
        return;
    }
    task->work2 = w;
    task->exec = ObjectLevUpDaiExec;
    task->display = ObjectLevUpDaiDisplay;
    task->displaySorted = ObjectLevUpDaiDisplaySorted;
    task->destructor = ObjectLevUpDaiDestructor;
    EntityData* e = task->entity;
    e->mode = kLevUpUntaken;
    e->index = 0;
    e->counter = 0;
    const int n = static_cast<int>(e->scale.x);
    // The second modulo brings negative numbers into range: 30 gives 2, and -1 gives -1 + 28 = 27.
    // The table index therefore stays within 0 to 27.
    e->command = static_cast<std::uint8_t>(((n % kUpgradeRows) + kUpgradeRows) % kUpgradeRows);
    w->row = &UpgradeTable[e->command];
    w->texList = FindTextures(w->row);
    if (StoryBlock[w->row->saveIndex]) {
        e->mode = kLevUpTaken;
        // Starting at the maximum skips the shrinking column, so a stand taken earlier appears
        // empty at once.
        e->counter = kCounterMax;
    }
    CollisionShape shape{};
    shape.kind = kShapeSphere;
    shape.a = 10.0f;
    shape.centre.y = 5.0f;
    CollisionInit(task, &shape, 1, 4);
}

void ObjectLevUpDaiExec(Task* task) {
    if (Clip(task)) return;
    EntityData* e = task->entity;
    LevUpWork* w = WorkOf(task);
    if (!w) return;
    if (e->mode == kLevUpUntaken && w->row->idle) w->row->idle(task);
    switch (e->mode) {
    case kLevUpUntaken:
        if (CollisionHitRecord* hit = CollisionHitByPlayer(task)) {
            const EntityData* other = hit->other ? hit->other->entity : nullptr;
            // A touch counts only while the player's entity mode is 1; otherwise the stand stays
            // untaken and a later hit can still grant.
            if (other && other->mode == 1) Grant(task, w, hit->other == PlayerTasks[0] ? 0 : 1);
        }
        break;
    case kLevUpShowing:
        if (w->window) {
            CameraEasySet[0].angles.y += 128;
        } else {
            e->mode = kLevUpTaken;
            SceneEnd(task);
        }
        break;
    case kLevUpTaken:
        // The count stops at its maximum, since wrapping to a small value would bring the column
        // back.
        if (e->counter < kCounterMax) ++e->counter;
        break;
    default: break;
    }
    CollisionListAdd(task);
    if (!w->texList) w->texList = FindTextures(w->row);
}

// The sine is moved from -1..1 to 0..1 as the blend weight. At 768 a frame a pulse lasts about 85
// frames, at 512 it lasts 128.
std::uint32_t LevUpColumnColour(bool showing, std::uint32_t f) {
    if (showing)
        return ColorLerp(0x60FFFFC0u, 0xB0A0E0FFu, (qzSinAng(static_cast<std::int32_t>(f * 768)) + 1.0f) / 2.0f);
    return ColorLerp(0xE0FFFFFFu, 0x80FFFFFFu, (qzSinAng(static_cast<std::int32_t>(f * 512)) + 1.0f) / 2.0f);
}

void ObjectLevUpDaiDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (LevUpModels.pedestal) qzChunkModelDrawCached(LevUpModels.pedestal);
    if (LevUpModels.crystal && e->mode != kLevUpTaken) qzChunkModelDrawCached(LevUpModels.crystal);
    qzMtxPop();
}

// The column's look is program data; a glowing quad of its colour and pulse
// stands in for it, shrinking away after the grant.
void ObjectLevUpDaiDisplaySorted(Task* task) {
    const EntityData* e = task->entity;
    float shrink = 1.0f;
    bool column = true;
    if (e->mode == kLevUpTaken) {
        // Counter 15 gives 0.5 and counter 30 gives 0, where the column stops being drawn.
        shrink = (30.0f - static_cast<float>(e->counter)) / 30.0f;
        column = e->counter < kColumnGone && shrink > 0.0f;
    }
    if (column) {
        const float pulse = 1.0f + qzSinAng(static_cast<std::int32_t>(FrameCounter * 384)) * 0.1f;
        const qzVector at = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
        BillboardStateSet(0);
        BillboardDraw3D(&at, 0.0f, 4.0f * pulse * shrink, 10.0f * shrink, 0,
                        LevUpColumnColour(e->mode == kLevUpShowing, FrameCounter), 0);
    }
    const LevUpWork* w = WorkOf(task);
    // The push comes last in the test, so an early return never leaves a matrix on the stack.
    if (!w || e->mode != kLevUpUntaken || !w->row->draw || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    w->row->draw(task);
    qzMtxPop();
}

void ObjectLevUpDaiDestructor(Task* task) {
    LevUpWork* w = WorkOf(task);
    if (!w) return;
    // The window goes first because its owner slot lies inside the memory freed next.
    EfMsgWndRelease(&w->window);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
