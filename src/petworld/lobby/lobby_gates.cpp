// The lobby's gates and exit: each gate a walk-through that changes the pet
// stage, the exit a ring that asks before it leaves the pet world. Their
// models are the lobby's placeholder boxes of the data library; the dark
// gate's portal planes and the exit's sparkles are sprites of the lobby's
// texture list.
#include "src/petworld/lobby/lobby_gates.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/objects/al_visibility.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/text/al_msg_win.h"
#include "src/petworld/world/pet_light.h"
#include "src/petworld/world/pet_state.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/stage/pause_menu.h"
#include "src/stage_module/stage_services.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr const char* kSource = "Vobi/lobby/al_lobby_gate";

struct GateRow {
    const char* task;
    int kind;
    std::int32_t facing;
    const char* model;
};
// Kinder, Neut, Hero, Dark.
constexpr GateRow kGates[4] = {
    {"ALO_LobbyGateKinderExecutor", 6, 0x2000, "object_al_lobby_gate_kinder"},
    {"ALO_LobbyGateNeutExecutor", 1, -0x6000, "object_al_lobby_gate_neut"},
    {"ALO_LobbyGateHeroExecutor", 2, 0x4000, "object_al_lobby_gate_hero"},
    {"ALO_LobbyGateDarkExecutor", 3, -0x4000, "object_al_lobby_gate_dark"},
};
constexpr int kDarkGateFirstFrame = 12;
constexpr int kExitSettleFrames = 6;

constexpr CollisionShape Cylinder(std::uint8_t contact, float x, float y, float radius, float height) {
    CollisionShape s{};
    s.kind = kShapeCylinder;
    s.contact = contact;
    s.centre = {x, y, 0.0f};
    s.a = radius;
    s.b = height;
    return s;
}
// Shape 0 the doorway, which the player walks through; the posts stop it.
constexpr std::uint8_t kPassThrough = 0x70;
constexpr std::uint8_t kSolid = 0x77;
constexpr CollisionShape kGateShapes[3] = {
    Cylinder(kPassThrough, 0.0f, 12.0f, 9.0f, 12.0f),
    Cylinder(kSolid, -14.0f, 13.0f, 2.5f, 13.0f),
    Cylinder(kSolid, 14.0f, 13.0f, 2.5f, 13.0f),
};
// Shape 0 the centre that asks, shape 1 the ring a player must leave before
// it asks again.
constexpr CollisionShape kExitShapes[2] = {
    Cylinder(kPassThrough, 0.0f, 8.0f, 6.0f, 8.0f),
    Cylinder(kPassThrough, 0.0f, 8.0f, 16.0f, 8.0f),
};

int GateIndex(LobbyGate gate) {
    return static_cast<int>(gate);
}
LobbyGate GateOf(const Task* task) {
    return static_cast<LobbyGate>(task->entity->index & 3);
}

bool PlayerTouches(Task* task, int shape) {
    CollisionQueryReset();
    return CollisionHitByPlayerShape(task, shape) != nullptr;
}

const qzObject* Model(const char* name) {
    return static_cast<const qzObject*>(StageSymbol(name));
}

// The gates' and the exit's pieces. The constants the pieces are placed by
// are the lobby models' own: the kindergarten's roof sits on the gate's
// height (its posts' 26 and the lintel's 4 above them), the neutral gate's
// door stands a hair above the floor, the hero gate's wheels turn on its
// lintel, the dark gate's top bar is drawn a tenth larger than its frame.
constexpr float kKinderGateHeight = 30.0f;
constexpr float kNeutDoorRaise = 0.5f;
constexpr float kHeroWheelRaise = 28.0f;
constexpr float kDarkTopScale = 1.1f;
constexpr float kHeroSecondRaise = 1.0f;
constexpr LobbyPiece kKinderPieces[] = {
    {"object_al_lobby_gate_kinder", 0.0f, false, 0, 1.0f, false},
    {"object_al_lobby_kinder_door", 0.0f, false, 0, 1.0f, false},
    {"object_al_lobby_roof", kKinderGateHeight, false, 0, 1.0f, false},
};
constexpr LobbyPiece kNeutPieces[] = {
    {"object_al_lobby_gate_neut", 0.0f, false, 0, 1.0f, false},
    {"object_al_lobby_door", kNeutDoorRaise, false, 0, 1.0f, false},
};
constexpr LobbyPiece kHeroPieces[] = {
    {"object_al_lobby_wheel", kHeroWheelRaise, true, 0, 1.0f, true},
    {"object_al_lobby_wheel", kHeroWheelRaise, true, 0x2000, 1.0f, true},
    {"object_al_lobby_gate_hero", 0.0f, false, 0, 1.0f, false},
};
constexpr LobbyPiece kHeroSecondPieces[] = {
    {"object_al_lobby_hero_glow", kHeroSecondRaise, false, 0, 1.0f, false},
};
// The dark gate's portal planes are drawn between its frame and its top.
constexpr LobbyPiece kDarkPieces[] = {
    {"object_al_lobby_gate_dark", 0.0f, false, 0, 1.0f, false},
    {"object_al_lobby_dark_top", 0.0f, false, 0, kDarkTopScale, false},
};
constexpr LobbyPiece kExitPieces[] = {
    {"object_al_lobby_exit", 0.0f, false, 0, 1.0f, false},
    {"object_al_lobby_exit_base", 0.0f, false, 0, 1.0f, false},
    {"object_al_lobby_exit_spin", 0.0f, true, 0, 1.0f, false},
};
constexpr LobbyPiece kExitSecondPieces[] = {
    {"object_al_lobby_exit_ring", 0.0f, false, 0, 1.0f, false},
    {"object_al_lobby_exit_glow", 0.0f, false, 0, 1.0f, false},
};

// A strip drawn in its own colour (strip flag 0x01, no lighting) and
// without specular light (strip flag 0x02 off), through the material masks.
constexpr std::uint32_t kPlainOr = 0x0100u;
constexpr std::uint32_t kPlainAnd = ~0x0200u;

// Draws a piece at the task's place and facing; `turn` the object's
// turning angle (about z for the hero gate's wheels, about y for the exit).
void DrawPiece(const Task* task, const LobbyPiece& piece, std::int32_t turn, bool turnAboutY) {
    const qzObject* model = Model(piece.model);
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + piece.raise, e->pos.z);
    std::int32_t yaw = e->rot.y;
    if (piece.turns && turnAboutY) yaw += turn + piece.turnOffset;
    if (yaw) qzMtxRotYOrTop(nullptr, yaw);
    if (piece.turns && !turnAboutY) qzMtxRotZOrTop(nullptr, turn + piece.turnOffset);
    if (piece.scale != 1.0f) qzMtxScale(piece.scale, piece.scale, piece.scale);
    const std::uint32_t flags = qzControlFlags, andMask = qzMaterialAndMask, orMask = qzMaterialOrMask;
    if (piece.plain) {
        qzControlFlags |= kQzFlagMaterialMasks;
        qzMaterialAndMask = kPlainAnd;
        qzMaterialOrMask = kPlainOr;
    }
    qzObjectDraw(model);
    qzControlFlags = flags;
    qzMaterialAndMask = andMask;
    qzMaterialOrMask = orMask;
    qzMtxPop();
}

void DrawPieces(const Task* task, const LobbyPiece* pieces, int count, std::int32_t turn, bool turnAboutY) {
    for (int i = 0; i < count; ++i) DrawPiece(task, pieces[i], turn, turnAboutY);
}

// The lobby list's sprite parts: the portal frames 8 wide and 16 high, the
// sparkles 1 by 1 (their size is the sprite's scale), centred.
struct LobbyParts {
    qzSpritePart part[kLobbyPortalFrames + kLobbySparkleFrames];
    constexpr LobbyParts() : part{} {
        for (int i = 0; i < kLobbyPortalFrames; ++i)
            part[i] = {8, 16, 4, 8, 0, 0, 255, 255, static_cast<std::int16_t>(kLobbyPortalFirstTexture + i), 0};
        for (int i = 0; i < kLobbySparkleFrames; ++i)
            part[kLobbyPortalFrames + i] = {4, 4, 2, 2, 0, 0, 255, 255,
                                            static_cast<std::int16_t>(kLobbySparkleFirstTexture + i), 0};
    }
};
constexpr LobbyParts kLobbyParts;

// A blended sprite of the lobby list at a point of the object's space,
// turned about y by `yaw`, in the constant colour (alpha first).
void Sprite(const Task* task, qzTexList* list, int part, const qzVector& at, std::int32_t yaw, float sx, float sy,
            const float argb[4]) {
    qzSprite sprite{};
    sprite.scaleX = sx;
    sprite.scaleY = sy;
    sprite.texList = list;
    sprite.parts = kLobbyParts.part;
    if (!qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    if (yaw) qzMtxRotYOrTop(nullptr, yaw);
    std::copy(argb, argb + 4, ConstantColor);
    qzSpriteDrawEx(part, &sprite, kSpriteColored | kSpriteBlend);
    qzMtxPop();
}

// The material's blend code while the planes and sparkles draw.
std::uint32_t SetBlend(std::uint32_t code) {
    if (!qzCurrentMaterial) return 0;
    std::uint32_t& attr = qzCurrentMaterial->attr;
    const std::uint32_t before = attr & kMaterialBlendMask;
    attr = (attr & ~kMaterialBlendMask) | code;
    return before;
}

qzTexList* LobbyList() {
    return AL_FindTexList("AL_LOBBY_OBJ_TEX");
}

void PortalPlanes(const Task* task) {
    qzTexList* list = LobbyList();
    if (!list) return;
    qzTexListSetCurrent(list);
    const std::uint32_t blend = SetBlend(kMaterialBlendAlpha);
    for (int plane = 0; plane < 2; ++plane) {
        LobbyPortalLayer layers[2];
        AL_LobbyPortalLayers(plane, task->spare1.i, task->spare2.f, layers);
        const qzVector at = {kLobbyPortalX[plane], kLobbyPortalY, kLobbyPortalZ};
        for (const LobbyPortalLayer& layer : layers) {
            const float argb[4] = {layer.alpha, 1.0f, 1.0f, 1.0f};
            Sprite(task, list, layer.frame, at, 0, 1.0f, 1.0f, argb);
        }
    }
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    SetBlend(blend);
}

// Around every display: the pet world's object light, the object display
// flags, and the stage's own light again afterwards.
struct DisplayFrame {
    std::uint32_t saved = qzControlFlags;
    DisplayFrame() {
        AL_ApplyObjectLight();
        qzControlFlags |= 0x2400u;
    }
    ~DisplayFrame() {
        qzControlFlags = saved;
        AL_ApplyDefaultLight();
    }
    DisplayFrame(const DisplayFrame&) = delete;
    DisplayFrame& operator=(const DisplayFrame&) = delete;
};

void EmptyDestructor(Task*) {}

void GateDisplay(Task* task) {
    const LobbyGate gate = GateOf(task);
    DisplayFrame frame;
    const LobbyPiece* pieces = nullptr;
    const int count = AL_LobbyGatePieces(gate, 0, &pieces);
    const std::int32_t wheel = gate == LobbyGate::Hero ? task->spare1.i : 0;
    if (gate == LobbyGate::Dark) {
        // The frame, the portal planes, then the top.
        DrawPieces(task, pieces, 1, 0, false);
        PortalPlanes(task);
        DrawPieces(task, pieces + 1, count - 1, 0, false);
        return;
    }
    DrawPieces(task, pieces, count, wheel, false);
}

void GateSecondDisplay(Task* task) {
    const LobbyPiece* pieces = nullptr;
    const int count = AL_LobbyGatePieces(GateOf(task), 1, &pieces);
    if (count == 0) return;
    DisplayFrame frame;
    DrawPieces(task, pieces, count, 0, false);
}

void GateExec(Task* task) {
    EntityData* e = task->entity;
    const LobbyGate gate = GateOf(task);
    if (e->counter < 0xFFFF) ++e->counter;
    // The change is asked once: the player stays in the doorway for the frames
    // until the switch, and every further request would repack the garden and
    // replay the change sound.
    if (PlayerTouches(task, 0) && e->action == 0) {
        e->action = 1;
        AL_ChangeStage(AL_LobbyGateKind(gate));
    }
    if (gate == LobbyGate::Hero) task->spare1.i = (task->spare1.i - 256) & 0xFFFF;
    if (gate == LobbyGate::Dark) {
        task->spare2.f += 0.4f;
        if (task->spare2.f > 1.0f) {
            task->spare2.f -= 1.0f;
            task->spare1.i = (task->spare1.i + 1) & 15;
        }
    }
    if (AL_LobbyGateCollides(gate, e->counter)) CollisionListAdd(task);
    else CollisionFrameReset(task);
}

Task* CreateGate(LobbyGate gate, const qzVector* position) {
    const GateRow& row = kGates[GateIndex(gate)];
    Task* task = TaskCreateWithWork(kTaskEntity, 2, GateExec, row.task);
    if (!task) return nullptr;
    EntityData* e = task->entity;
    if (!e || !CollisionInit(task, kGateShapes, 3, 4)) {
        TaskDelete(task);
        return nullptr;
    }
    e->index = static_cast<std::uint8_t>(GateIndex(gate));
    e->pos = *position;
    e->rot.y = row.facing;
    task->display = GateDisplay;
    task->displayAfterSorted = GateSecondDisplay;
    task->destructor = EmptyDestructor;
    return task;
}

LobbyExitRecord* ExitOf(Task* task) {
    return static_cast<LobbyExitRecord*>(task->work2);
}

void ExitDisplay(Task* task) {
    const LobbyExitRecord* r = ExitOf(task);
    if (!r) return;
    DisplayFrame frame;
    const LobbyPiece* pieces = nullptr;
    const int count = AL_LobbyExitPieces(0, &pieces);
    DrawPieces(task, pieces, count, r->spin, true);
}

// The yaw about y from a point toward the camera's eye.
std::int32_t YawToEye(const qzVector& at) {
    qzMatrix toWorld;
    qzMtxInvert(&toWorld, &qzViewMatrix);
    const float dx = toWorld.m[3] - at.x, dz = toWorld.m[11] - at.z;
    return static_cast<std::int32_t>(std::lround(std::atan2(dx, dz) / kQzRadPerAng)) & 0xFFFF;
}

void ExitSecondDisplay(Task* task) {
    const LobbyExitRecord* r = ExitOf(task);
    if (!r || !AL_IsVisible(task, kLobbyExitSeenRadius, kLobbyExitSeenRadius, 0.0f)) return;
    DisplayFrame frame;
    const LobbyPiece* pieces = nullptr;
    const int count = AL_LobbyExitPieces(1, &pieces);
    DrawPieces(task, pieces, count, 0, false);
    qzTexList* list = LobbyList();
    if (!list) return;
    qzTexListSetCurrent(list);
    const std::uint32_t blend = SetBlend(kMaterialBlendAlpha);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const EntityData* e = task->entity;
    const float facing = static_cast<float>(e->rot.y) * kQzRadPerAng;
    for (int k = 0; k < 4; ++k) {
        const qzVector& p = kLobbySparklePoints[k];
        // The point in the world, to face the camera from it.
        const qzVector world = {e->pos.x + p.x * std::cos(facing) + p.z * std::sin(facing), e->pos.y + p.y,
                                e->pos.z - p.x * std::sin(facing) + p.z * std::cos(facing)};
        const std::int32_t yaw = (YawToEye(world) - e->rot.y) & 0xFFFF;
        Sprite(task, list, kLobbyPortalFrames + AL_LobbyExitSparkleFrame(r->sparkle, k), p, yaw, 0.8f, 1.1f, white);
    }
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    SetBlend(blend);
}

// Player 1 is drawn to the exit's centre while it is held there.
void HoldPlayer(const Task* task) {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    if (PlayerWorks[0]) PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
    p->pos.x += (task->entity->pos.x - p->pos.x) * 0.2f;
    p->pos.z += (task->entity->pos.z - p->pos.z) * 0.2f;
}

void ExitExec(Task* task) {
    LobbyExitRecord* r = ExitOf(task);
    LobbyExitSense sense{};
    sense.touchInner = PlayerTouches(task, 0);
    sense.touchOuter = PlayerTouches(task, 1);
    sense.warningsQueued = AL_MsgWarnWinQueued() > 0;
    sense.yesNoOpen = AL_OdekakeYesNoIsOpen() != 0;
    sense.yesNoCursor = AL_OdekakeYesNoCursor();
    sense.returning = AL_PreviousKind() > 0;
    const unsigned act = AL_LobbyExitStep(*r, sense);
    if (act & kLobbyExitAsk) {
        PlayerControlDisable(0);
        PauseBlock = 1;
        AL_MsgWarnWinOpen(120.0f, 120.0f, 400.0f, 98.0f);
        AL_MsgWarnWinAdd(kMsgWinShowItem, nullptr, 0);
        AL_MsgWarnOpen(kLobbyExitQuestion);
    }
    if (act & kLobbyExitYesNo) AL_OdekakeYesNoOpen(120.0f, 240.0f, 120.0f);
    if (act & kLobbyExitClose) {
        AL_OdekakeYesNoClose();
        AL_MsgWarnWinClose();
        StageMenuSwitch = 1;
    }
    if (act & kLobbyExitResume) {
        PauseBlock = 0;
        PlayerControlEnable(0);
    }
    if (act & kLobbyExitLeave) AL_LeavePetWorld();
    if ((r->flags & kLobbyExitHeld) && (sense.touchInner || sense.touchOuter)) HoldPlayer(task);
    if (act & kLobbyExitCollide) CollisionListAdd(task);
    else CollisionFrameReset(task);
}

} // namespace

int AL_LobbyGateKind(LobbyGate gate) {
    return kGates[GateIndex(gate)].kind;
}
std::int32_t AL_LobbyGateFacing(LobbyGate gate) {
    return kGates[GateIndex(gate)].facing;
}
bool AL_LobbyGateCollides(LobbyGate gate, int frame) {
    return gate != LobbyGate::Dark || frame >= kDarkGateFirstFrame;
}

int AL_LobbyGatePieces(LobbyGate gate, int display, const LobbyPiece** pieces) {
    *pieces = nullptr;
    if (display == 1) {
        if (gate != LobbyGate::Hero) return 0;
        *pieces = kHeroSecondPieces;
        return static_cast<int>(std::size(kHeroSecondPieces));
    }
    if (display != 0) return 0;
    switch (gate) {
    case LobbyGate::Kinder:
        *pieces = kKinderPieces;
        return static_cast<int>(std::size(kKinderPieces));
    case LobbyGate::Neut:
        *pieces = kNeutPieces;
        return static_cast<int>(std::size(kNeutPieces));
    case LobbyGate::Hero:
        *pieces = kHeroPieces;
        return static_cast<int>(std::size(kHeroPieces));
    case LobbyGate::Dark:
        *pieces = kDarkPieces;
        return static_cast<int>(std::size(kDarkPieces));
    }
    return 0;
}

int AL_LobbyExitPieces(int display, const LobbyPiece** pieces) {
    *pieces = nullptr;
    if (display == 0) {
        *pieces = kExitPieces;
        return static_cast<int>(std::size(kExitPieces));
    }
    if (display == 1) {
        *pieces = kExitSecondPieces;
        return static_cast<int>(std::size(kExitSecondPieces));
    }
    return 0;
}

void AL_LobbyPortalLayers(int plane, int frame, float phase, LobbyPortalLayer layers[2]) {
    const int n = frame + (plane == 1 ? kLobbyPortalLead : 0);
    layers[0] = {((n % kLobbyPortalFrames) + kLobbyPortalFrames) % kLobbyPortalFrames, 1.0f - phase};
    layers[1] = {(((n + 1) % kLobbyPortalFrames) + kLobbyPortalFrames) % kLobbyPortalFrames, phase};
}

int AL_LobbyExitSparkleFrame(int frame, int k) {
    return ((frame + 2 * k) % kLobbySparkleFrames + kLobbySparkleFrames) % kLobbySparkleFrames;
}

unsigned AL_LobbyExitStep(LobbyExitRecord& r, const LobbyExitSense& s) {
    unsigned act = 0;
    switch (r.state) {
    case 0:
        if (++r.frames >= kExitSettleFrames) r.state = 1;
        break;
    case 1:
        if (r.flags & kLobbyExitInside) {
            if (!s.touchOuter) r.flags &= static_cast<std::uint16_t>(~kLobbyExitInside);
        } else if (s.touchInner) {
            r.flags |= kLobbyExitInside | kLobbyExitHeld;
            act |= kLobbyExitAsk;
            r.state = 4;
        }
        break;
    case 4:
        if (!s.warningsQueued) {
            act |= kLobbyExitYesNo;
            r.state = 5;
        }
        break;
    case 5:
        // The window is read from the frame after it opened.
        if (!s.yesNoOpen) {
            act |= kLobbyExitClose;
            if (s.yesNoCursor == 0) {
                act |= kLobbyExitLeave;
                r.state = 6;
            } else {
                act |= kLobbyExitResume;
                r.flags &= static_cast<std::uint16_t>(~kLobbyExitHeld);
                r.state = 1;
            }
        }
        break;
    default:
        break;
    }
    r.phase += 0.8f;
    if (r.phase > 1.0f) {
        r.phase -= 1.0f;
        r.sparkle = (r.sparkle + 1) & 7;
    }
    r.spin -= 192;
    if (r.state != 0 || s.returning) act |= kLobbyExitCollide;
    return act;
}

Task* ALO_CreateLobbyGateKinder(const qzVector* position) {
    return CreateGate(LobbyGate::Kinder, position);
}
Task* ALO_CreateLobbyGateNeut(const qzVector* position) {
    return CreateGate(LobbyGate::Neut, position);
}
Task* ALO_CreateLobbyGateHero(const qzVector* position) {
    return CreateGate(LobbyGate::Hero, position);
}
Task* ALO_CreateLobbyGateDark(const qzVector* position) {
    return CreateGate(LobbyGate::Dark, position);
}

Task* ALO_CreateLobbyExit(const qzVector* position) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, ExitExec, "ALO_LobbyExitExecutor");
    if (!task) return nullptr;
    auto* record = static_cast<LobbyExitRecord*>(MemCallocTagged(1, sizeof(LobbyExitRecord), kSource, __LINE__));
    if (!task->entity || !record || !CollisionInit(task, kExitShapes, 2, 4)) {
        if (record) MemFreeTagged(record, kSource, __LINE__);
        TaskDelete(task);
        return nullptr;
    }
    record->flags = kLobbyExitInside;
    task->work2 = record;
    task->entity->pos = *position;
    task->display = ExitDisplay;
    task->displayAfterSorted = ExitSecondDisplay;
    task->destructor = EmptyDestructor;
    return task;
}
