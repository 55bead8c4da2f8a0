// The fox on foot's task: his record for the foot loader with the two plume
// deformers, the exec with its pipeline, the destructor, the motion table and
// the shape table.
#include "src/figure/kitso/kitso.h"

#include "graphics/model/qz_object.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/model_deformer.h"
#include "src/figure/character_task.h"
#include "src/figure/characters.h"
#include "src/figure/foot_loader.h"
#include "src/figure/motion_table.h"
#include "src/figure/vexon/vexon.h"
#include "src/player/character_hooks.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_motion.h"

#include <utility>

namespace {

constexpr QuotedMotionRow Row(int row, int mode, int next) {
    return {row, {static_cast<std::int16_t>(row), kKitsoSkeleton, static_cast<std::int16_t>(mode),
                  static_cast<std::uint8_t>(next), 0.25f, 0.5f}};
}

// Every row plays the motion of its own number; the rows the fox's logic
// names carry their play mode and next row, the others are placeholders.
constexpr std::array<PlayerMotionEntry, kKitsoMotionRows> MakeTable() {
    auto rows = MotionTableMake<kKitsoMotionRows>(
        kKitsoSkeleton, 0, {},
        {Row(0, 3, 0),    Row(1, 3, 1),    Row(6, 11, 6),   Row(8, 11, 8),   Row(11, 11, 11), Row(13, 3, 13),
         Row(14, 4, 15),  Row(15, 3, 15),  Row(16, 4, 0),   Row(18, 9, 0),   Row(19, 4, 20),  Row(21, 6, 21),
         Row(22, 4, 1),   Row(23, 3, 23),  Row(24, 4, 25),  Row(25, 4, 0),   Row(27, 4, 0),   Row(28, 3, 28),
         Row(29, 3, 29),  Row(33, 4, 35),  Row(34, 4, 35),  Row(35, 3, 35),  Row(38, 11, 38), Row(40, 3, 40),
         Row(42, 3, 42),  Row(43, 4, 44),  Row(44, 3, 44),  Row(45, 3, 45),  Row(46, 4, 47),  Row(47, 3, 47),
         Row(48, 4, 35),  Row(49, 4, 0),   Row(50, 4, 0),   Row(51, 4, 15),  Row(52, 4, 15),  Row(53, 7, 0),
         Row(54, 6, 54),  Row(55, 3, 55),  Row(56, 4, 15),  Row(57, 4, 58),  Row(58, 3, 58),  Row(59, 6, 59),
         Row(61, 4, 0),   Row(65, 4, 66),  Row(66, 3, 66),  Row(70, 3, 70),  Row(79, 4, 0),   Row(73, 4, 0),
         Row(74, 3, 74),  Row(85, 6, 85),  Row(90, 3, 90),  Row(91, 4, 92),  Row(92, 3, 92),  Row(93, 6, 93),
         Row(94, 4, 0)});
    for (int i = 0; i < kKitsoMotionRows; ++i) rows[i].motionId = static_cast<std::int16_t>(i);
    return rows;
}

KitsoWork* WorkOf(Task* task) { return static_cast<KitsoWork*>(task->work4); }

constexpr int kHeadLookSlots[3] = {211, 212, 213};
constexpr int kPlumeSlot = 222;

ModelDeformer* PlumeCreate(const void* archive, std::int32_t frequency) {
    qzObject* node = CharacterModel(archive, kPlumeSlot);
    ModelDeformer* d = CharacterDeformerCreate(node, 6, frequency, nullptr);
    if (!d) return nullptr;
    d->phaseStep = 0x700;
    d->target = CharacterModel(archive, 228);
    d->target2 = CharacterModel(archive, 229);
    if (d->copy) d->copy->evalFlags &= ~kQzEvalNoRotate;
    return d;
}

// Actions 55 and 57: only the restart is honoured.
bool MachineRuns(EntityData* e, PlayerWork* head) {
    bool restarted;
    return !CharacterMissedStep(e, head, &restarted);
}

} // namespace

const std::array<PlayerMotionEntry, kKitsoMotionRows> KitsoMotionTable = MakeTable();

// Shapes 1 to 3 start switched off: the plume tips and the flight rotor.
const CollisionShape KitsoShapes[4] = {
    {0, 7, 0x07, 0xE0, 0x420, {0.0f, 1.0f, 0.0f}, 4.0f, 4.0f, 0.65f, 0, 0, 0, 0},
    {0, 0, 0x77, 0xE9, 0x430, {0.0f, 0.0f, 0.0f}, 3.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {0, 0, 0x77, 0xE9, 0x430, {0.0f, 0.0f, 0.0f}, 3.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {0, 1, 0x77, 0xE9, 0x430, {0.0f, 0.0f, 0.0f}, 5.5f, 1.75f, 0.0f, 0, 0, 0, 0},
};

namespace {

// The head look and the two plumes, made from his own model archive.
void SetUpNodes(Task* task, int player) {
    KitsoWork* w = WorkOf(task);
    CharacterHeadLook(w->modelArchive, kHeadLookSlots, player);
    w->plume1 = PlumeCreate(w->modelArchive, 0x3000);
    w->plume2 = PlumeCreate(w->modelArchive, 0xD000);
}

const FootFamily kKitsoFamily = {
    .exec = TolviKitsoVantrel,
    .taskName = "TolviKitsoVantrel",
    .workSize = sizeof(KitsoWork),
    .character = 2,
    .kind = 2,
    .livesIcon = 2,
    .motions = KitsoMotionTable.data(),
    .shapes = KitsoShapes,
    .shapeCount = 4,
    .texList = "TOLVITEX",
    .modelFile = "TOLVIMDL.PRS",
    .motionFile = "TOLVIMTN.PRS",
    .files = FootFilesOf<KitsoWork>,
    .setUp = SetUpNodes,
    .destructor = KitsoDestroy,
    .display = KitsoDisplay,
    .displayShadow = KitsoDrawShadow,
};

} // namespace

void KitsoLoad(int player) { FootLoad(kKitsoFamily, player); }

namespace {
// The player layer loads a character for an event through this table; it may not
// include the figures.
const bool g_loaderSet = [] {
    CharacterLoaders[2] = KitsoLoad;
    return true;
}();
} // namespace

void TolviKitsoVantrel(Task* task) {
    EntityData* e = task->entity;
    KitsoWork* w = WorkOf(task);
    auto* move = static_cast<PlayerMoveWork*>(task->work2);
    PlayerWork* head = &w->head;
    PlayerPreUpdate(task, e, move, head);
    if (MachineRuns(e, head)) KitsoActionControl(e, move, head);
    KitsoActionMove(e, move, head);
    PlayerMotionControl(&head->motion);
    KitsoPlumeControl(e, head);
    KitsoUpdateBodyShape(e, head);
    PlayerCarriedObjectCheck(e, head);
    CharacterGroundUpdate(e, head);
    // The plume probe: the point behind the fox, turned with him.
    qzVector behind = {-head->physics.radius, 2.5f, 0.0f};
    PlayerVecToWorld(&behind, e);
    const qzVector at = {e->pos.x + behind.x, e->pos.y + behind.y, e->pos.z + behind.z};
    CharacterSurfaceProbe(&at, &w->plumeProbe);
    if (CharacterTakesPart(e, head)) {
        KitsoUpdateAttackShapes(e, head);
        KitsoFlightTilt(e, head);
        CollisionListAdd(task);
        CollisionSetRadius(task, qzVecLength(&head->speed) + head->physics.height);
    }
    if (e->action != 59) {
        SeStopOwned(e, 0x2009);
        w->flightSoundOn = 0;
    }
    PlayerEndFrameCommon(e, move, head);
}

void KitsoDestroy(Task* task) {
    KitsoWork* w = WorkOf(task);
    if (!w) return;
    ModelDeformerFree(std::exchange(w->plume1, nullptr));
    ModelDeformerFree(std::exchange(w->plume2, nullptr));
    FootRelease(task, kKitsoFamily);
}
