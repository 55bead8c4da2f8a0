// The walkers' task: four loaders on one template, the exec, the health reset
// and the destructor, and the four motion tables (a looping stand in row 0,
// the rows the action machine waits out played once, placeholders
// elsewhere).
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/hud/action_window.h"
#include "src/player/character_hooks.h"
#include "src/player/pl_collision.h"

#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/figure/character_task.h"
#include "src/figure/characters.h"
#include "src/figure/lives_icon.h"
#include "src/figure/motion_table.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_motion.h"
#include "src/world/land.h"

namespace {
constexpr PlayerMotionEntry Stand(std::int16_t skeleton) { return {0, skeleton, 3, 0, 0.0625f, 0.3f}; }
// The rows the action machine waits out play once and lead on: the skid (18)
// to the stand, the bounce off a wall (24, then 25) to the stand, the punch
// (128 for the villain's walker, 180 for the others) and the second
// special's launch (131) and volley (132) to the stand. A looping placeholder
// never ends: a walker that skidded or bounced stayed so for good.
constexpr PlayerMotionEntry Once(std::int16_t skeleton, std::uint8_t next) { return {0, skeleton, 4, next, 0.25f, 1.0f}; }

template <int Rows> constexpr std::array<PlayerMotionEntry, Rows> WalkerTable(std::int16_t skeleton, int punchRow) {
    return MotionTableMake<Rows>(skeleton, 0, {},
                                 {{0, Stand(skeleton)},
                                  {18, Once(skeleton, 0)},
                                  {24, Once(skeleton, 25)},
                                  {25, Once(skeleton, 0)},
                                  {punchRow, Once(skeleton, 0)},
                                  {131, Once(skeleton, 0)},
                                  {132, Once(skeleton, 0)}});
}
} // namespace

const std::array<PlayerMotionEntry, kZWalkerMotionRows> GorvakWalkerMotionTable =
    WalkerTable<kZWalkerMotionRows>(248, 128);
const std::array<PlayerMotionEntry, kKWalkerMotionRows> KitsoWalkerMotionTable = WalkerTable<kKWalkerMotionRows>(293, 180);
const std::array<PlayerMotionEntry, kVWalkerMotionRows> VobiWalkerMotionTable = WalkerTable<kVWalkerMotionRows>(450, 180);
const std::array<PlayerMotionEntry, kDWalkerMotionRows> DarkWalkerMotionTable = WalkerTable<kDWalkerMotionRows>(473, 180);

const CollisionShape WalkerShapes[5] = {
    {0, 7, 0x07, 0xE0, 0x800420, {0.0f, 1.0f, 0.0f}, 4.0f, 10.0f, 4.0f, 0, 0, 0, 0},  // body
    {0, 0, 0x7E, 0xE0, 0x800420, {0.0f, 0.0f, 0.0f}, 7.0f, 0.0f, 0.0f, 0, 0, 0, 0},   // upper body
    {0, 0, 0x7E, 0xE0, 0x800420, {0.0f, 0.0f, 0.0f}, 7.0f, 0.0f, 0.0f, 0, 0, 0, 0},   // body copy
    {7, 0, 0x7E, 0xEF, 0x800420, {0.0f, 0.0f, 0.0f}, 15.0f, 0.0f, 0.0f, 0, 0, 0, 0},  // punch
    {0, 0, 0x70, 0x08, 0x800420, {0.0f, 0.0f, 0.0f}, 12.0f, 0.0f, 0.0f, 0, 0, 0, 0},  // spare
};

namespace {

struct WalkerMember {
    std::int8_t character;
    std::int8_t kind;
    const PlayerMotionEntry* table;
    const char* texList;
    const char* models;
    const char* costumeTexList;  // costume 1; null: none
    const char* costumeModels;
    const char* motions;
    int iconIndex;
    std::uint32_t twoPlayerBits;  // also in demos
    std::uint32_t stage29Bits;    // player 2 of stage 29
};

const WalkerMember kZWalker = {7, 7, GorvakWalkerMotionTable.data(), "ZWALKTEX", "ZWALKMDL.PRS", "ZWALK2TEX",
                               "ZWALK2MDL.PRS", "ZWALKMTN.PRS", 7, 0x100000, 0x900000};
const WalkerMember kKWalker = {6, 6, KitsoWalkerMotionTable.data(), "KWALKTEX", "KWALKMDL.PRS", "KWALK1TEX",
                               "KWALK1MDL.PRS", "KWALKMTN.PRS", 6, 0x40, 0x140};
const WalkerMember kVWalker = {6,       13,      VobiWalkerMotionTable.data(), "VWALKTEX", "VWALKMDL.PRS",
                               nullptr, nullptr, "VWALKMTN.PRS", 13, 0x40, 0x140};
const WalkerMember kDWalker = {7,       14,      DarkWalkerMotionTable.data(), "DWALKTEX", "DWALKMDL.PRS",
                               nullptr, nullptr, "DWALKMTN.PRS", 14, 0x100000, 0x900000};

WalkerWork* WorkOf(Task* task) { return static_cast<WalkerWork*>(task->work4); }

void LoadWalker(const WalkerMember& m, int player) {
    // The work (the head and the walker's fields, sized by the record) is
    // allocated, and tagged in the allocator's records, by the character
    // task code every family shares.
    Task* task = CharacterTaskCreate(GorvakWalker, "GorvakWalker", sizeof(WalkerWork), player, m.character, m.kind);
    if (!task) return;
    WalkerWork* w = WorkOf(task);
    PlayerWork& head = w->head;
    head.motion.requestedEntry = 0;
    head.motion.table = m.table;
    CollisionShape shapes[5];
    for (int i = 0; i < 5; ++i) shapes[i] = WalkerShapes[i];
    shapes[0].a = head.physics.radius;
    CollisionInit(task, shapes, 5, 0);

    const int costume = TwoPlayerMode && player < 2 ? PlayerCostume[player] : 0;
    const char* list = m.texList;
    const char* models = m.models;
    if (m.costumeTexList && costume == 1) {
        list = m.costumeTexList;
        models = m.costumeModels;
        head.costume = 1;
    } else if (m.costumeTexList && costume > 1) {
        list = models = nullptr;
    }
    if (list) w->texList = TexlistCreate(list);
    if (models) w->modelArchive = LoadPlayerModelFile(models);
    if (qzTexList* icon = LivesIconTexList(m.iconIndex)) qzTexListLoad(icon);
    w->walkTexList = TexlistCreate("WALKTEX");
    w->motionArchive = LoadPlayerMotionFile(m.motions);
    PlayerMotionControl(&head.motion);
    PlayerWindowCreate(player);

    task->destructor = WalkerDestroy;
    task->display = WalkerDisplay;
    task->displayAfterSorted = WalkerHealthGauge;
    task->displayOverFade = WalkerDisplayEffects;
    task->displayShadow = WalkerDrawShadowTexture;

    if (DemoMode || TwoPlayerMode)
        head.upgradeBits = m.twoPlayerBits;
    else if (StageNumber == 29 && player == 1)
        head.upgradeBits = m.stage29Bits;
    else if (StageNumber == 20 && player == 1)
        head.upgradeBits = 0;
    WalkerResetHealth(w);
}

} // namespace

void GorvakWalkerLoad(int player) {
    if (CharacterTakesAlternate(player))
        DarkWalkerLoad(player);
    else
        LoadWalker(kZWalker, player);
}

void KitsoWalkerLoad(int player) {
    if (CharacterTakesAlternate(player))
        VobiWalkerLoad(player);
    else
        LoadWalker(kKWalker, player);
}

namespace {
// The player layer loads a character for an event through this table; it may not
// include the figures.
const bool g_loadersSet = [] {
    CharacterLoaders[6] = KitsoWalkerLoad;
    CharacterLoaders[7] = GorvakWalkerLoad;
    return true;
}();
} // namespace

void DarkWalkerLoad(int player) { LoadWalker(kDWalker, player); }
void VobiWalkerLoad(int player) { LoadWalker(kVWalker, player); }

void GorvakWalker(Task* task) {
    EntityData* e = task->entity;
    WalkerWork* w = WorkOf(task);
    auto* move = static_cast<PlayerMoveWork*>(task->work2);
    PlayerWork* head = &w->head;
    PlayerPreUpdate(task, e, move, head);
    w->aiming = 0;
    w->laserTick = 0;
    w->busy = 0;
    bool restarted;
    if (!CharacterMissedStep(e, head, &restarted))
        WalkerActionControl(e, move, w);
    else if (restarted)
        WalkerResetHealth(w);
    WalkerWeaponUpdate(task, e, move, w);
    WalkerActionMove(e, move, w);
    PlayerMotionControl(&head->motion);
    WalkerPlaceShapes(e, w);
    CharacterGroundUpdate(e, head);
    WalkerSetShapes(e, w, task);
    if (CharacterTakesPart(e, head)) CollisionListAdd(task);
    PlayerEndFrameCommon(e, move, head);
}

void WalkerPlaceShapes(EntityData* e, WalkerWork* w) {
    if (!e->colli || e->colli->shapeCount < 3) return;
    qzVector centre = {0.0f, w->head.physics.centreHeight, 0.0f};
    PlayerVecToWorld(&centre, e);
    centre = {centre.x + e->pos.x, centre.y + e->pos.y, centre.z + e->pos.z};
    e->colli->shapes[0].centre = centre;
    e->colli->shapes[2].centre = centre;
}

void WalkerSetShapes(EntityData* e, WalkerWork* w, Task* task) {
    CollisionInfo* info = e->colli;
    if (!info || info->shapeCount < 5) return;
    CollisionShape* s = info->shapes;
    for (int i = 2; i <= 4; ++i) s[i].flags |= kShapeDisabled;
    const std::uint8_t levels = (w->head.powerUpFlags & kPowerInvincible) ? 0x0F : 0x00;
    s[0].damage = static_cast<std::uint8_t>((s[0].damage & 0xF0) | levels);
    s[1].damage = static_cast<std::uint8_t>((s[1].damage & 0xF0) | levels);
    s[1].centre = {e->pos.x, (w->nodePoints[kWalkerPointBody].y + e->pos.y) * 0.5f, e->pos.z};
    s[2].flags &= ~kShapeDisabled;
    s[0].attribute = (e->action == 65 && e->mode == 3) ? 13 : 0;
    if (e->action == 61 || e->action == 62) {
        s[3].flags &= ~kShapeDisabled;
        CollisionShapeSetCenter(task, 3, &w->nodePoints[kWalkerPointPunch]);
    }
    info->radius = 50.0f;
}

void WalkerDestroy(Task* task) {
    WalkerWork* w = WorkOf(task);
    if (!w) return;
    // A marker that locked this walker loses its target with it.
    if (w->lockSlot && w->lockSlot->work4) static_cast<WalkerLockMarker*>(w->lockSlot->work4)->target = nullptr;
    w->lockSlot = nullptr;
    // The two texture lists go before the common release (the player's slots,
    // its sounds, the lives icon and the archives); nothing there reads them.
    TexlistRelease(w->texList);
    w->texList = nullptr;
    TexlistRelease(w->walkTexList);
    w->walkTexList = nullptr;
    CharacterRelease(task, &w->head, &w->modelArchive, &w->motionArchive);
}
