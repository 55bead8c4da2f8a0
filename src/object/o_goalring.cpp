// The goal ring ends a stage when a player touches it: it clears the stage or,
// in the missions that end there, ends it with the mission reason; touched,
// the spinning ring rises, closes up and is gone 60 frames later. Kind 1 is
// the mission target, which outside its mission stands as an extra-life box.
#include "src/object/o_goalring.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_shade.h"
#include "src/hud/score.h"
#include "src/object/o_itembox.h"
#include "src/object/object_hooks.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

GoalRingModelSet GoalRingModels;

namespace {

constexpr const char* kSource = "OBJECT/o_goalring";
constexpr float kNotProbed = -1000000.0f;

// The ring's 64-pixel shade texture, and the splash reference of the mission
// target: a node matrix of its model, the reference's previous height and the
// splash countdown.
struct GoalRingWork {
    ShadeTexture shade;
    qzMatrix reference;
    bool hasReference;
    float previousHeight;
    std::int32_t splashCountdown;
};

GoalRingWork* WorkOf(Task* t) { return static_cast<GoalRingWork*>(t->work2); }
int KindOf(const EntityData* e) { return e->rot.x; }
bool HunterPlayer() { return Player1Character == 4 || Player1Character == 5; }
using platform::crt::Rand01;

CollisionShape MakeShape(float radius) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x70;
    s.flags = kShapeTranslateOnly;
    s.a = radius;
    return s;
}

// The stages whose land takes the ring's shade as a projected light.
bool ProjectedShadeStage() { return StageNumber == 6 || StageNumber == 57; }

void GoalRingRelease(Task* task) {
    if (GoalRingWork* w = WorkOf(task)) {
        ShadowTexRelease(&w->shade);
        MemFreeTagged(w, kSource, __LINE__);
    }
    task->work2 = nullptr;
}

// The ring and its sign under Translate(position) . RotY(spin), closing up
// in x and z once touched.
void RingModelDraw(const EntityData* e) {
    if (e->command) {
        const float s = std::max(0.0f, 1.0f - static_cast<float>(e->counter) / 60.0f);
        qzMtxScale(s, 1.0f, s);
    }
    if (GoalRingModels.ring) qzChunkModelDrawCached(GoalRingModels.ring);
    if (e->index && GoalRingModels.sign[e->index - 1]) qzChunkModelDrawCached(GoalRingModels.sign[e->index - 1]);
}

// Depth-sorted pass: a flat round shade a little above the ground under the
// ring (0.8 for the rings, 0.3 for the target), the ground refreshed every
// 32nd frame. Where the land projects the ring's own shade texture, the flat
// shade is not drawn.
void GoalRingShade(Task* task) {
    EntityData* e = task->entity;
    if ((StageFrameCounter & 31) == 0) {
        std::int32_t angles[3];
        e->scale.z = GroundHeightAt(e->pos.x, e->pos.y + 3.0f, e->pos.z, angles);
    }
    const bool target = KindOf(e) == 1;
    if ((!target && ProjectedShadeStage()) || e->scale.z == kNotProbed || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->scale.z + (target ? 0.3f : 0.8f), e->pos.z);
    RoundShadeDraw();
    qzMtxPop();
}

// First pass in the stages with projected shades: the ring is drawn from
// straight above into its shade texture (a box of the ring's radius each
// way), which a light record of kind 2 hands to the land drawing.
void GoalRingShadeTexture(Task* task) {
    const EntityData* e = task->entity;
    GoalRingWork* w = WorkOf(task);
    if (!w || !w->shade.texture) return;
    ShadowTexRenderBegin(&w->shade, 25.0f, 1.0f, 0.0f, &e->pos);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzTexListSetCurrent(GoalRingModels.texList);
        RingModelDraw(e);
        qzMtxPop();
    }
    ShadowTexRenderEnd();
    LightAdd(2, &e->pos, 90.0f, &w->shade.entry, 0, &w->shade.projection);
}

// The glow sprites of the target, added onto what lies behind them.
void GlowDraw(const qzMatrix& node) {
    static const qzSpritePart kGlow = {16, 16, 8, 8, 0, 0, 256, 256, 0, 0};
    constexpr std::uint32_t kBlendAdditive = 0x84000000u;
    qzSprite sprite{};
    sprite.x = node.m[3];
    sprite.y = node.m[7];
    sprite.z = node.m[11];
    sprite.scaleX = sprite.scaleY = 1.0f;
    sprite.texList = GoalRingModels.glowTexList;
    sprite.parts = &kGlow;
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kBlendAdditive;
    qzSpriteDrawEx(0, &sprite, kSpriteBlend);
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
}

// The mission target (drawn with the view alone on the stack top): its tree
// at its frame of the idle motion, or of the touched motion once touched; a
// glow sprite at each of its two glow nodes, whose world matrices are taken
// on a stack top of the ring's translation alone; the first becomes the
// splash reference.
void TargetDisplay(Task* task) {
    const EntityData* e = task->entity;
    const GoalRingModelSet& m = GoalRingModels;
    const qzMotion* motion = m.targetMotion[e->command ? 1 : 0];
    const float frame = e->scale.y;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzTexListSetCurrent(m.texList);
    qzObjectDrawMotion(m.targetTree, motion, frame);
    qzMtxIdentityTop();
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMatrix nodes[2];
    bool found[2];
    for (int i = 0; i < 2; ++i)
        found[i] = qzObjectNodeMatrixMotion(m.targetTree, motion, frame, m.glowNode[i], &nodes[i]) != 0;
    qzMtxPop();
    if (GoalRingWork* w = WorkOf(task); w && found[0]) {
        w->reference = nodes[0];
        w->hasReference = true;
    }
    if (!m.glowTexList) return;
    for (int i = 0; i < 2; ++i)
        if (found[i]) GlowDraw(nodes[i]);
}

void GoalRingDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (KindOf(e) == 1 && GoalRingModels.targetTree) {
        TargetDisplay(task);
        return;
    }
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzTexListSetCurrent(GoalRingModels.texList);
    if (KindOf(e) == 1) {
        if (GoalRingModels.target) qzChunkModelDrawCached(GoalRingModels.target);
        qzMtxPop();
        return;
    }
    qzMtxRotYOrTop(nullptr, e->rot.y);
    const int fog = qzFog.mode != 0 && FogOnFlag;
    if (fog) qzFogSwitch(0);
    RingModelDraw(e);
    if (fog) qzFogSwitch(1);
    qzMtxPop();
}

void Sparkle(const EntityData* e) {
    if (Rand01() >= 0.9f) return;
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotZ(&m, static_cast<std::int32_t>((Rand01() * 2.0f - 1.0f) * 16384.0f));
    const qzVector rim{0.0f, 25.0f, 0.0f};
    const qzVector up{0.0f, 1.0f, 0.0f};
    qzVector at, dir;
    qzPointTransform(&m, &rim, &at, 0);
    qzVecTransform(&m, &up, &dir);
    if (std::fabs(dir.y) >= 0.9f) return;
    dir.y = 0.0f;
    qzVecNormalize(&dir);
    qzVector v{dir.x * 0.1f, 0.03f, dir.z * 0.1f};
    EffSpawnRingSparkle(&at, &v, 1.5f);
}

void KindStep(Task* task) {
    EntityData* e = task->entity;
    switch (KindOf(e)) {
    case 0:
        if (!e->command) {
            e->rot.y += 0x180;
        } else {
            e->rot.y += 0x350;
            e->pos.y += 0.2f;
            ++e->counter;
        }
        Sparkle(e);
        SePlayTimedAt(0x1012, task, &e->pos.x, 1, -2 * e->counter, 2);
        break;
    case 1:
        if (!e->command) {
            e->scale.y = std::min(e->scale.y + 0.12f, 9.0f);
            SePlayTimedAt(0x100D, task, &e->pos.x, 1, (15 - e->counter) * 2, 2);
        } else {
            e->scale.y = std::min(e->scale.y + 0.33f, 19.0f);
            SePlayTimedAt(0x100E, task, &e->pos.x, 1, 0, 2);
        }
        break;
    default: SePlayTimedAt(0x1012, task, &e->pos.x, 1, -2 * e->counter, 2); break;
    }
}

void Splash(Task* task) {
    GoalRingWork* w = WorkOf(task);
    if (!w || !w->hasReference) return;
    const qzVector left{-0.7f, 0.0f, 0.0f}, right{0.7f, 0.0f, 0.0f};
    qzVector a, b;
    qzPointTransform(&w->reference, &left, &a, 0);
    qzPointTransform(&w->reference, &right, &b, 0);
    const float height = w->reference.m[7];
    const float drop = w->previousHeight - height;
    if (drop > 0.0f) w->splashCountdown = 6;
    w->previousHeight = height;
    if (w->splashCountdown > 0 && StageFrameCounter % 6 < 3) {
        --w->splashCountdown;
        const qzVector va{-0.2f * drop, 0.0f, 0.0f}, vb{0.2f * drop, 0.0f, 0.0f};
        EffSpawnSplashTinted(&a, &va, 0.1f);
        EffSpawnSplashTinted(&b, &vb, 0.1f);
    }
}

} // namespace

void ObjectGoalRing(Task* task) {
    EntityData* e = task->entity;
    if (e->action == 0 && !task->work2) {
        e->rot.x = static_cast<std::uint16_t>(e->rot.x) % 3;
        e->scale = {};
    }
    if (HunterPlayer()) {
        if (MissionNumber == 1) {
            e->rot.x = 2;
            e->action = 1;
            if (!PlayerEntities[0] || PlayerEntities[0]->counter < 120) return;
        } else if (KindOf(e) != 1) {
            return;
        }
    }
    if (KindOf(e) == 1 && MissionNumber != 2) {
        if (!task->firstChild) {
            if (Task* box = TaskCreateChild(kTaskEntity, ObjectItemBox, task)) {
                box->entity->scale.x = 2.0f;
                box->entity->command = 1;
            }
            task->displaySorted = nullptr;
        }
        if (task->firstChild && task->firstChild->entity) task->firstChild->entity->pos = e->pos;
        return;
    }
    if (e->action == 0 && ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<GoalRingWork*>(MemCallocTagged(1, sizeof(GoalRingWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    ShadowTexCreate(&w->shade, 64, 1);
    task->display = GoalRingDisplay;
    task->displaySorted = GoalRingShade;
    task->destructor = GoalRingRelease;
    task->exec = GoalRingExec;
    if (ProjectedShadeStage() && KindOf(e) != 1) task->displayShadow = GoalRingShadeTexture;
    e->index = 0;
    const CollisionShape shape = MakeShape(KindOf(e) == 1 ? 8.0f : 25.0f);
    CollisionInit(task, &shape, 1, 4);
    e->scale.z = kNotProbed;
    e->command = 0;
}

void GoalRingExec(Task* task) {
    EntityData* e = task->entity;
    if (!e->command && e->action == 0 && ClipObjectByPlacementRange(task)) return;
    if (StageFrameCounter % 40 < 25)
        e->index = MissionNumber == 1 || MissionNumber == 2 ? 2 : 1;
    else
        e->index = 0;
    if (e->scale.z == kNotProbed && (StageFrameCounter & 31) == 0) {
        std::int32_t angles[3];
        e->scale.z = GroundHeightAt(e->pos.x, e->pos.y + 3.0f, e->pos.z, angles);
    }
    if (!TimeStopMask) KindStep(task);

    if (!e->command) {
        CollisionHitRecord* h = CollisionHitByPlayer(task);
        const int n = h ? TaskGetPlayerNumber(h->other) : -1;
        if (n >= 0) {
            if (MissionNumber == 1 || (MissionNumber == 2 && KindOf(e) == 0)) {
                SePlayTimedAt(0x1014, nullptr, &e->pos.x, 1, 0, 180);
                if (StageEndMissionGoalHook) StageEndMissionGoalHook(n);
            } else {
                if (StageClearHook) StageClearHook(n);
                SePlayTimedAt(0x1013, nullptr, &e->pos.x, 1, 0, 180);
                if (n < 2) PlayerEventCue[n] = 2;
            }
            e->command = 1;
            e->scale.y = 0.0f;
        } else {
            CollisionListAdd(task);
        }
    }
    if (KindOf(e) != 0 && !e->command && !TimeStopMask) Splash(task);
    if (e->command && e->counter >= 60) {
        if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        task->exec = TaskDelete;
    }
}
