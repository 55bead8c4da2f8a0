// The speed characters' task: the four loaders (one template driven by a row
// per character), the exec that runs a speed character's frame, and the
// destructor.
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_action.h"
#include "src/figure/vexon/vexon_move.h"
#include "src/hud/action_window.h"
#include "src/player/character_hooks.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/model_deformer.h"
#include "src/figure/character_task.h"
#include "src/figure/characters.h"
#include "src/figure/lives_icon.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_motion.h"
#include "src/world/land.h"

#include <cmath>

const CollisionShape VexonShapes[2] = {
    // The body: damageable, centred in world coordinates; its radius is set
    // from the physics copy at creation.
    {0, 7, 0x07, 0xE0, 0x420, {0.0f, 1.0f, 0.0f}, 4.0f, 4.0f, 0.65f, 0, 0, 0, 0},
    // The spin sphere, off until a spin attack switches it on.
    {0, 0, 0x72, 0xEE, 0x430, {0.0f, 0.0f, 0.0f}, 7.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};

namespace {

constexpr const char* kTaskName = "VexonTheSprinter";

// What sets the four speed loaders apart.
struct SpeedMember {
    std::int8_t character;
    std::int8_t kind;
    const PlayerMotionEntry* table;
    const char* texList;
    const char* models;
    const char* costumeTexList;  // costume 1 in two-player games; null: none
    const char* costumeModels;
    const char* motions;
    bool listBeforeIcon;         // the texture list, then the icon, then the models
    int iconIndex;               // LivesIconTexList index of the loader
    int headLook[3];
    int deformerSlot;            // -1: no deformer
    std::uint8_t deformerMode;
    bool waterSpray;
    TaskFunc thirdPass;
    void (*effectTextures)();
    std::uint32_t demoBits;
    std::uint32_t twoPlayerBits;
};

const SpeedMember kVexon = {0,     0,     VexonMotionTable.data(), "VEXONTEX", "VEXONMDL.PRS", "VEXON1TEX",
                            "VEXON1MDL.PRS", "VEXONMTN.PRS", false, 0, {3, 4, 5}, 21, 18, true,
                            VexonDisplayEffects, LoadVexonEffectTextures, 1, 1};
const SpeedMember kUmbrix = {1,     1,     UmbrixMotionTable.data(), "KARVOSTEX", "KARVOSMDL.PRS", "UMBRIX1TEX",
                             "UMBRIX1MDL.PRS", "KARVOSMTN.PRS", false, 1, {68, 69, 70}, 86, 19, true,
                             UmbrixDisplayEffects, LoadUmbrixEffectTextures, 0x10000, 0x10000};
const SpeedMember kYuz = {0,       8,       YuzMotionTable.data(), "YUZTEX", "YUZMDL.PRS", nullptr,
                          nullptr, "YUZMTN.PRS", false, 8, {398, 399, 400}, 414, 18, true,
                          VexonDisplayEffects, LoadYuzEffectTextures, 1, 0};
const SpeedMember kMetalv = {1,       12,      MetalvMotionTable.data(), "METALVEXONTEX", "METALVEXONMDL.PRS",
                             nullptr, nullptr, "METALVEXONMTN.PRS", true, 12, {421, 422, 423}, -1, 0, false,
                             VexonDisplayEffects, LoadMetalvEffectTextures, 0x10000, 0};

VexonWork* WorkOf(Task* task) { return static_cast<VexonWork*>(task->work4); }

void LoadSpeedCharacter(const SpeedMember& m, int player) {
    Task* task = CharacterTaskCreate(VexonTheSprinter, kTaskName, sizeof(VexonWork), player, m.character, m.kind);
    if (!task) return;
    VexonWork* w = WorkOf(task);
    PlayerWork& head = w->head;
    head.motion.requestedEntry = 0;
    head.motion.table = m.table;

    CollisionShape shapes[2] = {VexonShapes[0], VexonShapes[1]};
    shapes[0].a = head.physics.radius;
    CollisionInit(task, shapes, 2, 0);

    const int costume = TwoPlayerMode && player < 2 ? PlayerCostume[player] : 0;
    const char* list = m.texList;
    const char* models = m.models;
    if (costume == 1 && m.costumeTexList) {
        list = m.costumeTexList;
        models = m.costumeModels;
        head.costume = 1;
    } else if (costume > 1 && m.costumeTexList) {
        list = models = nullptr;
    }
    if (list) w->texList = TexlistCreate(list);
    qzTexList* icon = LivesIconTexList(m.iconIndex);
    if (m.listBeforeIcon && icon) qzTexListLoad(icon);
    if (models) w->modelArchive = LoadPlayerModelFile(models);
    if (!m.listBeforeIcon && icon) qzTexListLoad(icon);
    w->motionArchive = LoadPlayerMotionFile(m.motions);
    PlayerMotionControl(&head.motion);

    // Only the character's own archive gives it nodes to look with and to
    // deform: after a failed load the slots are empty or another's.
    CharacterHeadLook(w->modelArchive, m.headLook, player);
    if (m.deformerSlot >= 0) {
        const qzObject* owner = CharacterModel(w->modelArchive, m.deformerSlot);
        w->deformer = CharacterDeformerCreate(owner ? owner->child.get() : nullptr, m.deformerMode, 0, nullptr);
        w->deformerPosition = task->entity->pos;
    }
    PlayerWindowCreate(player);
    if (m.waterSpray) CreateObjectMizuiki(player);

    task->destructor = VexonDestroy;
    task->display = VexonDisplay;
    task->displayOverFade = m.thirdPass;
    task->displayShadow = VexonDrawShadowTexture;
    m.effectTextures();
    VexonRailCamerasLoad();

    if (DemoMode) {
        head.upgradeBits = m.demoBits;
        return;
    }
    if (TwoPlayerMode) {
        head.upgradeBits = m.twoPlayerBits;
        PosBar2PCreate(player);
        return;
    }
    if ((StageNumber == 19 || StageNumber == 42) && player == 1) head.upgradeBits = 0;
}

// Physics 1, 28, 29 and 32 of row 0 (shared by the four speed kinds), shrunk
// to 0.4 in the ball attacks.
void ApplyShrink(EntityData* e, VexonWork* w, bool shrunk) {
    const PlayerPhysics& row = PlayerPhysicsTable[0];
    const float k = shrunk ? 0.4f : 1.0f;
    w->head.physics.groundFollow = row.groundFollow * k;
    w->head.physics.radius = row.radius * k;
    w->head.physics.height = row.height * k;
    w->head.physics.centreHeight = row.centreHeight * k;
    if (shrunk && e->colli && e->colli->shapes && e->colli->shapeCount > 0) e->colli->shapes[0].flags &= ~kShapeSoft;
}

bool ShrinkAction(int action) {
    switch (action) {
    case 61: case 62: case 63: case 66: case 67: case 68:
        return true;
    default:
        return false;
    }
}

// The quills follow the body's motion: a fast move widens and kicks the wave.
void AdvanceDeformer(EntityData* e, VexonWork* w) {
    ModelDeformer* d = w->deformer;
    const int kind = w->head.physicsKind;
    if (!d || (kind != 0 && kind != 1)) return;
    const bool lead = kind == 0;
    const float dist = qzVecDistance(&e->pos, &w->deformerPosition) * (lead ? 0.25f : 0.2f);
    w->deformerPosition = e->pos;
    if (std::fabs(d->amplitude) < std::fabs(dist)) d->amplitude = dist;
    const float r = static_cast<float>(platform::crt::Rand()) / 32768.0f;
    if (std::fabs(dist) >= (lead ? 0.8f : 0.64f))
        d->phase += static_cast<std::int32_t>(lead ? 8192.0f + 8192.0f * r : 6144.0f + 4096.0f * r);
    else if (std::fabs(dist) > 0.4f)
        d->phase = 0x4000;
    ModelDeformerExec(d);
}

void RegisterCollision(Task* task, VexonWork* w) {
    CollisionListAdd(task);
    CollisionSetRadius(task, qzVecLength(&w->head.speed) + w->head.physics.height);
}

// Both shapes centre on the body: (0, centre height, 0) in the character's
// frame, below it in action 72 (hanging from a rail).
void VexonSetShapeCentres(EntityData* e, const VexonWork* w) {
    CollisionInfo* info = e->colli;
    if (!info || !info->shapes || info->shapeCount < 2) return;
    const float h = w->head.physics.centreHeight;
    qzVector offset = {0.0f, e->action == 72 ? -h : h, 0.0f};
    PlayerVecToWorld(&offset, e);
    const qzVector centre = {e->pos.x + offset.x, e->pos.y + offset.y, e->pos.z + offset.z};
    info->shapes[0].centre = centre;
    info->shapes[1].centre = centre;
}

bool HeldMotionRow(const VexonWork* w) {
    const int row = w->head.motion.currentEntry;
    return row == 54 || row == 85;
}

// A character held in a pose takes no part in the collision pass; what the
// last pass recorded is dropped so that no check reads a stale contact.
void ForgetLastHit(EntityData* e) {
    CollisionInfo* info = e->colli;
    if (!info) return;
    info->lastOwnShape = -1;
    info->lastOtherShape = -1;
    info->lastOther = nullptr;
    info->flags &= static_cast<std::uint16_t>(~0x1F);
}

} // namespace

void VexonSetBodyLevels(EntityData* e, const PlayerWork* head) {
    CollisionInfo* info = e->colli;
    if (!info || !info->shapes || info->shapeCount < 1) return;
    CollisionShape& body = info->shapes[0];
    body.flags &= ~kShapeSoft;
    const int action = e->action;
    int attack = 0, defence = 0;
    if (head->powerUpFlags & kPowerInvincible) {
        attack = defence = 3;
        if (action == 69) body.flags |= kShapeSoft;
    } else if (head->upgradeBits & (1u << 15)) {
        attack = defence = 3;
    } else if (action == 60) {
        attack = 2, defence = 3;
    } else if (action == 59) {
        attack = 1, defence = 3;
    } else if (action == 69) {
        attack = 2, defence = 1;
        body.flags |= kShapeSoft;
    } else if (action == 87) {
        attack = 1, defence = 2;
    } else if (e->flags & kVexonBallAttack) {
        attack = defence = 1;
    }
    body.damage = static_cast<std::uint8_t>((body.damage & 0xF0) | attack | defence << 2);
    // The spin sphere strikes only in the spin attacks.
    if (info->shapeCount > 1) {
        if (action == 63 || action == 68)
            info->shapes[1].flags &= ~kShapeDisabled;
        else
            info->shapes[1].flags |= kShapeDisabled;
    }
}

void VexonLoad(int player) {
    if (CharacterTakesAlternate(player))
        YuzLoad(player);
    else
        LoadSpeedCharacter(kVexon, player);
}

void UmbrixLoad(int player) {
    if (CharacterTakesAlternate(player))
        MetalvLoad(player);
    else
        LoadSpeedCharacter(kUmbrix, player);
}

namespace {
// The player layer loads a character for an event through this table; it may not
// include the figures.
const bool g_loadersSet = [] {
    CharacterLoaders[0] = VexonLoad;
    CharacterLoaders[1] = UmbrixLoad;
    return true;
}();
} // namespace

void YuzLoad(int player) { LoadSpeedCharacter(kYuz, player); }
void MetalvLoad(int player) { LoadSpeedCharacter(kMetalv, player); }

void VexonTheSprinter(Task* task) {
    EntityData* e = task->entity;
    VexonWork* w = WorkOf(task);
    auto* move = static_cast<PlayerMoveWork*>(task->work2);
    PlayerWork* head = &w->head;
    const int n = head->playerIndex;

    // Stage 40 runs its second player under a gravity of its own.
    const bool swapGravity = StageNumber == 40 && n != 0;
    const GravitySet saved = CharacterGravityEnter(swapGravity);
    PlayerPreUpdate(task, e, move, head);
    const bool ran = !(TimeStopMask & (1u << n));
    if (ran) {
        VexonActionControl(e, move, head);
        w->slowPhase += 1024;
        w->fastPhase += 8192;
    }
    VexonSetBodyLevels(e, head);
    ApplyShrink(e, w, ShrinkAction(e->action) || w->spinCounter >= 2);
    if (head->physicsKind == 12 && ran && w->jetCounter > 0) {
        if (w->jetCounter > 8) w->jetCounter = 8;
        MetalvJetFlame(n, 3, static_cast<float>(w->jetCounter) * 0.125f);
        --w->jetCounter;
    }
    if (!ran) {
        VexonSetShapeCentres(e, w);
        PlayerCarriedObjectCheck(e, head);
        CharacterGroundUpdate(e, head);
        if (!HeldMotionRow(w))
            RegisterCollision(task, w);
        else
            ForgetLastHit(e);
        PlayerEndFrameCommon(e, move, head);
        CharacterGravityLeave(swapGravity, saved);
        return;
    }
    if (e->flags & 0x100) ++w->ballFrames;
    VexonActionMove(e, move, head);
    PlayerMotionControl(&head->motion);
    VexonSetShapeCentres(e, w);
    AdvanceDeformer(e, w);
    PlayerCarriedObjectCheck(e, head);
    w->effectHistory = static_cast<std::uint8_t>(w->effectHistory << 1);
    CharacterGroundUpdate(e, head);
    if (!HeldMotionRow(w) && e->action != 54)
        RegisterCollision(task, w);
    else
        ForgetLastHit(e);
    PlayerEndFrameCommon(e, move, head);
    CharacterGravityLeave(swapGravity, saved);
}

void VexonDestroy(Task* task) {
    VexonWork* w = WorkOf(task);
    if (!w) return;
    ModelDeformerFree(w->deformer);
    w->deformer = nullptr;
    CharacterExit(task, &w->head);
    TexlistRelease(w->texList);
    w->texList = nullptr;
    // Stage 3's objects draw with the lead hero's list after the character goes.
    if (StageNumber == 3 && StageState == kStagePlay) w->texList = TexlistCreate("VEXONTEX");
    CharacterReleaseFiles(&w->head, &w->modelArchive, &w->motionArchive);
}
