// The harbour's lamp props (fixed land with a lamp or an upper part), the
// signal post, the pickable object and the board.
#include "src/stage_kit/harbour/stg10_lamps.h"

#include "graphics/model/qz_basic_model.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj_land.h"
#include "src/object/comobj_physics.h"
#include "src/object/stage_object_services.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"
#include "src/stage_kit/harbour/o_mh_shuttle.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_objects.h"
#include "src/stage_module/stage_object_handlers.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Sets up and draws five kinds of harbour prop. The slider, stopper and tank share one start,
// display and release and differ by a kind kept in the entity's action; their collision is a land
// record inside an allocated piece. The signal uses a plain collision shape, and the pickable
// object is handed to the common carryable setup. The board instead follows a player's motion
// record: it waits, copies the player while a board motion runs, and falls once that motion ends.
constexpr const char* kSource = "o_mh_lamps";

struct FixedPropRow {
    const char* model;
};
// Indexed by FixedPropKind, so the rows must stay in that enum's order.
constexpr FixedPropRow kProps[] = {{"object_mh_slider"}, {"object_mh_stopper"}, {"object_mh_tank"}};

ComObjLandPiece* PieceOf(const Task* task) { return static_cast<ComObjLandPiece*>(task->work4); }

void FixedStart(Task* task, FixedPropKind kind) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* piece = static_cast<ComObjLandPiece*>(MemCallocTagged(1, sizeof(ComObjLandPiece), kSource, __LINE__));
    // On failure the task keeps no handlers from here, so the display and release need not expect
    // a half-built piece.
    if (!piece) return;
    task->work4 = piece;
    EntityData* e = task->entity;
    e->action = static_cast<std::uint8_t>(kind);
    // Without the model the prop still runs, but it has no land and registered stays 0, which the
    // release checks.
    if (const qzObject* o = MhTemplate(kProps[static_cast<int>(kind)].model)) {
        MhLandRecordFrom(&piece->object, o, e);
        // The class is chosen from the model's radius plus a margin of 15.
        piece->landFlags = MhLandClass(MhModelRadius(o) + 15.0f, 0x1u);
        LandDynamicAdd(piece->landFlags, &piece->object, task);
        piece->registered = 1;
        piece->centre = MhLocalToWorld(e, MhModelCentre(o));
        piece->model = MhModelOf(o);
    }
    piece->texList = Stage10ObjectTextures;
    task->exec = FixedLandProximityExec;
    task->display = FixedPropDisplay;
    task->destructor = FixedPropRelease;
}

CollisionShape SignalShape() {
    CollisionShape s{};
    s.kind = kShapeCapsule;
    s.contact = 0x77;
    s.centre = {0.0f, 22.0f, 0.0f};
    s.a = 10.0f, s.b = 22.0f;
    return s;
}

} // namespace

// A cycle of 40 frames: frame 65 leaves 25, so the lamp is grey; from frame 80 it is white for 20
// frames.
std::uint32_t SignalBlinkColour(std::uint32_t frame) { return frame % 40 < 20 ? 0xFFFFFFFFu : 0xFF808080u; }

void ObjectMhSlider(Task* task) { FixedStart(task, FixedPropKind::Slider); }
void ObjectMhStopper(Task* task) { FixedStart(task, FixedPropKind::Stopper); }
void ObjectMhTank(Task* task) { FixedStart(task, FixedPropKind::Tank); }

void FixedPropDisplay(Task* task) {
    const ComObjLandPiece* piece = PieceOf(task);
    if (!piece || !piece->object.model) return;
    const EntityData* e = task->entity;
    const auto kind = static_cast<FixedPropKind>(e->action);
    const qzObject* o = MhDrawTree(kProps[static_cast<int>(kind)].model);
    if (!o) return;
    // The second part is the first child in the draw tree, and it is drawn by hand because each
    // kind places or colours it differently.
    const qzObject* second = o ? o->child.get() : nullptr;
    qzTexListSetCurrent(piece->texList);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(MhModelOf(o));
    if (second) {
        switch (kind) {
        case FixedPropKind::Slider:
            qzMtxTranslateOrTop(nullptr, -0.8f, 0.0f, 0.0f);
            ModelDrawSortedFlag(MhModelOf(second), LampBlinkColour(FrameCounter));
            break;
        case FixedPropKind::Stopper: ModelDrawSortedFlag(MhModelOf(second), LampBlinkColour(FrameCounter)); break;
        case FixedPropKind::Tank:
            // The upper part is lifted by the placement's scale.y, so the placement sets the
            // tank's height.
            qzMtxTranslateOrTop(nullptr, 0.0f, e->scale.y, 0.0f);
            ModelDrawSorted(MhModelOf(second));
            break;
        }
    }
    qzMtxPop();
}

void FixedPropRelease(Task* task) {
    ComObjLandPiece* piece = PieceOf(task);
    if (!piece) return;
    // The land was given the address of the object inside the piece, so the record must be taken
    // out before the piece is freed.
    if (piece->registered && piece->object.model) LandDynamicRemove(task, &piece->object);
    MemFreeTagged(piece, kSource, __LINE__);
    task->work4 = nullptr;
}

// --- The signal post ---

void ObjectMhSignal(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectExecClipAndList;
    task->display = SignalDisplay;
    task->destructor = NullTaskFunc;
    const CollisionShape shape = SignalShape();
    CollisionInit(task, &shape, 1, 4);
}

void SignalDisplay(Task* task) {
    const qzObject* o = MhTemplate("draw_mh_signal");
    if (!o) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(Stage10ObjectTextures);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(MhModelOf(o));
    if (const qzObject* lamp = o->child.get()) {
        // The matrix still holds the post's place and yaw, so this offset is in the post's own
        // frame and the lamp turns with it.
        qzMtxTranslateOrTop(nullptr, 0.0f, 33.7491f, 3.02f);
        ModelDrawSortedFlag(MhModelOf(lamp), SignalBlinkColour(FrameCounter));
    }
    qzMtxPop();
}

// --- The pickable object ---

void ObjectMhPic(Task* task) {
    const qzObject* o = MhTemplate("draw_mh_pic");
    ComObjSetupCarryable(task, Stage10ObjectTextures, MhModelOf(o), 768, 4);
}

// --- The board ---

namespace {

MhBoardWork* BoardWorkOf(const Task* task) { return static_cast<MhBoardWork*>(task->work2); }

bool BoardMotion(int entry) { return entry >= kBoardMotionFirst && entry <= kBoardMotionLast; }

const qzMotion* MotionOf(int entry) {
    // Null for an entry outside the table, which callers test before drawing with it.
    return entry >= 0 && entry < kPlayerMotionSlots ? PlayerMotionTable[entry].motion : nullptr;
}

} // namespace

void ObjectMhBoard(Task* task) {
    EntityData* e = task->entity;
    // Bit 0 of the placement's rot.x picks the player the board belongs to.
    e->command = static_cast<std::uint8_t>(e->rot.x & 1);
    e->action = kBoardWaiting;
    task->exec = BoardExec;
    task->display = BoardDisplay;
    task->destructor = NullTaskFunc;
}

void BoardExec(Task* task) {
    EntityData* e = task->entity;
    const int p = e->command;
    const EntityData* pe = PlayerEntities[p];
    const PlayerWork* pw = PlayerWorks[p];
    if (!PlayerTasks[p] || !pe || !pw) return;
    // The player's current motion entry decides everything: inside the board range the board
    // copies him, even after it had begun to fall.
    if (BoardMotion(pw->motion.currentEntry)) {
        e->pos = pe->pos;
        e->rot.x = pe->rot.x;
        // The yaw is mirrored: a player's yaw of 0x1000 gives the board 0x7000.
        e->rot.y = 0x8000 - pe->rot.y;
        e->rot.z = pe->rot.z;
        if (MhBoardWork* w = BoardWorkOf(task); w && PlayerMoveWorks[p]) {
            const qzVector& v = PlayerMoveWorks[p]->velocity;
            // Refreshed on each followed frame, so the work keeps the player's last velocity when
            // the following stops.
            w->velocity[0] = v.x, w->velocity[1] = v.y, w->velocity[2] = v.z;
            // Recorded only in modes above 2. In mode 2, the blend, the entry must stay that of
            // the motion before it, because the display blends from there.
            if (pw->motion.mode > 2) {
                w->motionEntry = pw->motion.currentEntry;
                w->motionFrame = pw->motion.frame;
            }
        }
        e->action = kBoardFollowing;
        return;
    }
    // A board not yet ridden stays where it was placed and skips the range check below, which
    // applies only once it falls.
    if (e->action == kBoardWaiting) return;
    e->action = kBoardFalling;
    ObjectGravityMove(task);
    ClipObjectByPlacementRange(task);
}

void BoardDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int p = e->command;
    if (!PlayerTasks[p] || !PlayerWorks[p]) return;
    const qzObject* board = MhTemplate("object_mh_board");
    if (!board) return;
    const PlayerMotionRecord& m = PlayerWorks[p]->motion;
    const qzMotion* current = MotionOf(m.currentEntry);
    // A followed frame with no motion to pose the board is skipped; a falling or waiting board
    // needs none.
    if (e->action == kBoardFollowing && !current) return;
    qzTexListSetCurrent(Stage10ObjectTextures);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
    if (e->action != kBoardFollowing) {
        qzObjectDraw(board);
    } else if (m.mode != 2) {
        qzObjectDrawMotion(board, current, m.frame);
    } else if (const MhBoardWork* w = BoardWorkOf(task); w && BoardMotion(w->motionEntry) && MotionOf(w->motionEntry)) {
        // While the player blends, so does the board: from the remembered
        // motion at its frame to the current one at its start.
        const qzMotionBlend blend = {MotionOf(w->motionEntry), current, w->motionFrame, 0.0f};
        qzObjectDrawMotionBlendClipped(board, &blend, m.frame);
    } else {
        qzObjectDraw(board);
    }
    qzMtxPop();
}
