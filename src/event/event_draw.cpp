// The event scene's drawing: camera, lights, the entity layers of scene 0 and
// the current scene, shadow textures and planes, upgrade attachments, blares,
// the deformed model and the texture animation.
#include "src/event/event_draw.h"

#include "engine/Base/Log.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/model_deformer.h"
#include "src/event/event_module.h"
#include "src/event/event_scene.h"
#include "src/event/event_timeline.h"

#include <cmath>
#include <cstring>

// Draws a frame of an event from the loaded EventSceneFile and the shared EventClock, which choose
// the scene, camera and motion frame. EventShadowPass renders shadow models into textures and adds
// them as lights. EventSceneDraw sets the lights, lays flattened dark copies of flagged entities
// on the shadow planes, then draws the layers of scene 0 and the current scene. While the layers
// draw, a node callback records matrices, and the attachments drawn last depend on them.
// EventEntityKind decides how an entity is drawn, and blares are tasks that redraw an entity while
// it fades.
qzVector EventCameraAhead;
int EventShadowTexturesUsed;
EventAttachState EventAttach[18];
// Row i belongs to row i of the file's upgrade table and to EventAttach[i]. The value is an index
// into ProgressBlock, and -2 passes EventUpgradeOwned without a lookup. Rows may share an index,
// as rows 6 and 7 do with 10.
const std::int8_t kEventAttachUpgrades[18] = {0, 3, 4, 2, 16, 18, 10, 10, 12, 12, 11, 13, 25, 26, 27, -2, -2, -2};

namespace {

// The distances push the test points of Culled back behind the camera. kCullCone is about the
// cosine of 45 degrees and is compared with normalised dot products.
constexpr float kCullBack = 750.0f, kCullSide = 400.0f, kCullUp = 2600.0f, kCullCone = 0.707f;
constexpr int kAttachSlots = 31;
constexpr int kAttachUpgradeSlots = 29;

// The event camera record: at the origin looking down -z, 60 degrees wide.
const qzCamera kEventCamera = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0, 0x2AAA, -1.0f, -60000.0f};

// A null texture means the slot has not been created, and ShadowLayer stops at the first such
// slot.
struct ShadowTexture {
    Magic::RenderCore::Texture* texture;
    std::int32_t words[5];
};
ShadowTexture g_shadows[kEventShadowTextures];
// Entry i goes with g_shadows[i]. LightAdd receives its address, which stays valid after
// ShadowLayer returns because the array is static.
qzMatrix g_shadowMatrices[kEventShadowTextures];

// The shadow planes prepared for the entity pass: centre and unit normal.
struct PlaneFrame {
    qzVector centre, normal;
    float intensity;
};
// Only the first g_planeCount entries are valid. Degenerate planes are left out, so an index here
// can differ from the plane's index in the file.
PlaneFrame g_planes[kEventShadowPlanesMax];
int g_planeCount;

ModelDeformer* g_deformers[2];

// Accepts n from 0 to sceneCount inclusive, so the scene array must hold sceneCount + 1 records.
// Callers must handle null, which also covers the case of no loaded file.
const EventScene* SceneRecord(int n) {
    if (!EventSceneFile || n < 0 || n > EventSceneFile->sceneCount || !EventSceneFile->scenes) return nullptr;
    return &EventSceneFile->scenes.get()[n];
}

// The current scene's camera motion (the index wrapping to 0 at the count).
const qzMotion* CameraMotion() {
    const EventScene* s = SceneRecord(EventClock.scene);
    if (!s || s->cameraCount <= 0 || !s->cameras) return nullptr;
    // The reset is written back to the shared clock, so even a call that only wants the motion can
    // change the current camera. Negative indexes go to 0 as well.
    if (EventClock.camera >= s->cameraCount || EventClock.camera < 0) EventClock.camera = 0;
    return s->cameras.get()[EventClock.camera];
}

bool Attract() { return EventCurrent == 360 || EventCurrent == 361; }

// The attract events draw only what lies in a cone ahead of the camera.
bool Culled(const EventEntity* e) {
    // An entity must pass three tests: in front of a plane behind the camera, within a sideways
    // cone, and within a vertical cone whose apex lies much further back. Without a camera motion
    // the default record is used.
    const qzMotion* camera = CameraMotion();
    qzCamera posed = kEventCamera;
    if (camera) {
        const qzCameraMotionOut out = {&posed.position, &posed.direction, &posed.roll, &posed.fov};
        qzCameraMotionEval(&out, &kEventCamera, camera, EventClock.localFrame);
    }
    qzVector d = posed.direction;
    qzVecNormalize(&d);
    const qzVector& p = posed.position;
    // A horizontal vector at right angles to the view: direction (0, 0, -1) gives (1, 0, 0). It is
    // not normalised, so it shortens as the camera tilts and the sideways test grows more lenient.
    const qzVector r = {-d.z, 0.0f, d.x};
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // A camera looking straight up or down has no sideways lean to scale by.
    const float c = flat > 0.0f ? std::fabs(d.z) / flat : 0.0f;
    qzVector pos = {e->pos[0], e->pos[1], e->pos[2]};
    if (e->motion) {
        qzVector at;
        // EventLocatorEval zeroes its output even when it fails, so it writes to a separate
        // vector. The entity's own position then survives a motion without key data.
        if (EventLocatorEval(&at, e->motion, std::trunc(EventClock.localFrame))) pos = at;
    }
    // The plane lies up to 750 units behind the camera, scaled by how far the view runs along z.
    // Direction (0.6, 0, -0.8) gives c = 0.8 and a distance of 600.
    const qzVector a1 = {p.x - kCullBack * c * d.x, p.y - kCullBack * c * d.y, p.z - kCullBack * c * d.z};
    if ((pos.x - a1.x) * d.x + (pos.y - a1.y) * d.y + (pos.z - a1.z) * d.z < 0.0f) return true;
    const qzVector a2 = {a1.x - kCullSide * d.x, a1.y - kCullSide * d.y, a1.z - kCullSide * d.z};
    const qzVector v2 = {pos.x - a2.x, pos.y - a2.y, pos.z - a2.z};
    const float l2 = qzVecLength(&v2);
    // An entity exactly at the apex has no direction to test and would divide by zero, so it
    // passes.
    if (l2 > 0.0f) {
        const float side = (v2.x * r.x + v2.y * r.y + v2.z * r.z) / l2;
        if (side > kCullCone || side < -kCullCone) return true;
    }
    // With a level view along z this apex is 750 + 400 + 2600 = 3750 units behind the camera. An
    // object straight above the camera therefore passes up to a height of about 3750. The test
    // uses world y, not the camera's own up direction.
    const qzVector a3 = {a2.x - kCullUp * d.x, a2.y - kCullUp * d.y, a2.z - kCullUp * d.z};
    const qzVector v3 = {pos.x - a3.x, pos.y - a3.y, pos.z - a3.z};
    const float l3 = qzVecLength(&v3);
    if (l3 > 0.0f) {
        const float up = v3.y / l3;
        if (up > kCullCone || up < -kCullCone) return true;
    }
    return false;
}

// The choice for the second light stays in qzLightEnableBits after the entity is drawn. Kinds that
// do not call this inherit the last selection.
void LightSelect(std::uint32_t drawFlags) {
    qzLightEnableBits |= 0x1;
    if (drawFlags & kEventDrawLight2) qzLightEnableBits |= 0x2;
    else qzLightEnableBits &= ~0x2u;
}

void TexListBind() {
    if (EventSceneFile && EventSceneFile->texList) qzTexListSetCurrent(EventSceneFile->texList);
}

// Draws an entity's tree by kind at `frame` (static kinds as they stand).
void DrawTreeByKind(const qzObject* tree, const qzMotion* motion, const qzMotion* shape, int kind, float frame) {
    if (!tree) return;
    // The numbers come from EventEntityKind. Kinds 0 and 9 reach the default and draw nothing.
    switch (kind) {
    case 1:
    case 4: qzObjectDraw(tree); break;
    case 2:
    case 6: qzObjectDrawMotion(tree, motion, frame); break;
    case 3:
    case 7: qzObjectDrawShapeMotion(motion, shape, tree, frame, qzChunkModelCallback, 0); break;
    default: break;
    }
}

} // namespace

// Rebuilds g_planes from the file, with four xyz corners (12 floats) to a plane. The centre is the
// mean of all four, but the normal comes from the first three. Its sign does not matter, because
// PlaneFlatten uses the normal twice in each product.
int EventShadowPlanesPrepare() {
    g_planeCount = 0;
    const EventShadowPlanes* planes = EventSceneFile ? EventSceneFile->shadowPlanes.get() : nullptr;
    if (!planes || !planes->corners) return 0;
    // The corner data holds four planes: any more are not drawn.
    const int count = planes->count > static_cast<std::uint32_t>(kEventShadowPlanesMax)
                          ? kEventShadowPlanesMax
                          : static_cast<int>(planes->count);
    const float* corners = planes->corners.get();
    for (int i = 0; i < count; ++i) {
        const float* q = corners + 12 * i;
        PlaneFrame& f = g_planes[g_planeCount];
        f.centre = {(q[0] + q[3] + q[6] + q[9]) * 0.25f, (q[1] + q[4] + q[7] + q[10]) * 0.25f,
                    (q[2] + q[5] + q[8] + q[11]) * 0.25f};
        const qzVector e1 = {q[3] - q[0], q[4] - q[1], q[5] - q[2]};
        const qzVector e2 = {q[6] - q[0], q[7] - q[1], q[8] - q[2]};
        f.normal = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        if (qzVecNormalize(&f.normal) == 0.0f) continue; // corners on one line: no plane
        // Indexed by i and not by g_planeCount, since the two drift apart once a plane has been
        // skipped.
        f.intensity = static_cast<float>(planes->intensity[i]);
        ++g_planeCount;
    }
    return g_planeCount;
}

// Picks the entities that NormalLayer draws through qzObjectDrawMotionNoClip in place of the usual
// motion draw.
bool EventMotionDrawAlternate(int event, int scene, int entity) {
    return event == 207 && ((scene == 7 && entity == 3) || (scene == 9 && entity == 2));
}

namespace {

// Multiplies the stack top by the projection of every point onto the plane
// along its normal: p - ((p - c) . n) n.
void PlaneFlatten(const PlaneFrame& f) {
    // The matrix is the identity minus n times its transpose, plus the translation (c . n) n. For
    // a floor with normal (0, 1, 0) and centre height 5, the point (3, 9, 2) lands on (3, 5, 2).
    const qzVector& n = f.normal;
    const float cn = f.centre.x * n.x + f.centre.y * n.y + f.centre.z * n.z;
    qzMatrix flat{};
    const float nv[3] = {n.x, n.y, n.z};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) flat.m[row * 4 + col] = (row == col ? 1.0f : 0.0f) - nv[row] * nv[col];
        flat.m[row * 4 + 3] = cn * nv[row];
    }
    // The product goes to a temporary because the stack top is also one of its inputs.
    qzMatrix out;
    qzMtxMul(&out, qzMatrixStack.top, &flat);
    qzMtxCopy(qzMatrixStack.top, &out);
}

// Draws the planar shadows: an entity with the shadow flag is drawn once more for each prepared
// plane, flattened onto it and darkened. The control flags are put back at the end, so an early
// exit added inside the loop must restore them too.
void EntityPass(int scene) {
    const EventScene* s = SceneRecord(scene);
    if (!s || !s->entities) return;
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    EventShadowPlanesPrepare();
    const EventEntity* entities = s->entities.get();
    for (int i = 0; i < s->entityCount; ++i) {
        const EventEntity& e = entities[i];
        const int kind = EventEntityKind(&e);
        if (kind == 6 || kind == 7) LightSelect(e.drawFlags);
        const bool posed = kind == 2 || kind == 3 || kind == 6 || kind == 7;
        // Kind 4 (static without fog), hidden and culled entities cast no planar shadow, even with
        // the flag set.
        if (!(kind == 1 || posed) || !(e.drawFlags & kEventDrawShadow)) continue;
        for (int p = 0; p < g_planeCount; ++p) {
            // Intensity is a percentage turned into a colour offset: 100 gives 0, which changes
            // nothing, and 40 gives -0.6.
            const float dark = g_planes[p].intensity / 100.0f - 1.0f;
            EffectColourOffsetBegin(dark, dark, dark, dark);
            const std::uint32_t blend = qzCurrentMaterial->attr & kMaterialBlendMask;
            // Replaces only the blend bits of the shared material. They must be restored after the
            // draw, or whatever uses the material next would blend as a shadow does.
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
            if (qzMtxPush()) {
                PlaneFlatten(g_planes[p]);
                DrawTreeByKind(e.object, e.motion, e.shapeMotion, kind, EventClock.localFrame);
                qzMtxPop();
            }
            EffectColourOffsetEnd();
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | blend;
        }
    }
    qzControlFlags = saved;
}

// The step list's tree posed by the current step.
void StepListDraw() {
    const EventScene* s = SceneRecord(EventClock.scene);
    const EventStepList* list = s ? s->steps.get() : nullptr;
    if (!list || list->count <= 0 || !list->object || !list->steps) return;
    // A step index outside the list falls back to step 0 instead of reading past the array.
    const int index = EventClock.stepIndex >= 0 && EventClock.stepIndex < list->count ? EventClock.stepIndex : 0;
    const EventStep& step = list->steps.get()[index];
    if (step.shapeMotion)
        qzObjectDrawShapeMotion(step.motion, step.shapeMotion, list->object, EventClock.stepTime, qzChunkModelCallback, 0);
    else
        qzObjectDrawMotion(list->object, step.motion, EventClock.stepTime);
}

int AttachOwnerIndex(const qzObject* tree) {
    const EventUpgradeAttach* table = EventSceneFile ? EventSceneFile->upgrades.get() : nullptr;
    if (!table || !tree) return -1;
    for (int i = 0; i < kEventUpgradeAttachCount; ++i)
        if (table[i].owner.get() == tree) return i;
    return -1;
}

// The caller must have checked basicObject. Lights are gathered around the tree's root position,
// and LightsEnd has to follow the draw to close what LightsApply began.
void DrawBasic(const EventEntity& e) {
    const qzObject* tree = e.basicObject;
    const qzVector at = {tree->pos[0], tree->pos[1], tree->pos[2]};
    LightsGatherNear(&at, 0.0f);
    LightsApply(nullptr, nullptr);
    qzObjectDrawCollected(tree);
    LightsEnd();
}

void DrawStatic(const EventEntity& e) {
    if (e.basicObject) {
        DrawBasic(e);
        return;
    }
    // The texture switch is global, so it is raised only around this draw and lowered at once.
    // When basicObject is missing, object is present, because kind 0 entities never get here.
    const bool pixelMode = EventCurrent == 22 || EventCurrent == 131 || EventCurrent == 200;
    if (pixelMode) qzEventTextureSwitch = 1;
    qzObjectDraw(e.object);
    if (pixelMode) qzEventTextureSwitch = 0;
}

void NormalLayer(int scene, int layer) {
    const EventScene* s = SceneRecord(scene);
    if (s && s->entities) {
        const EventEntity* entities = s->entities.get();
        for (int i = 0; i < s->entityCount; ++i) {
            const EventEntity& e = entities[i];
            if (e.layer != static_cast<std::uint32_t>(layer)) continue;
            if (EventCurrent == 24 && scene == 1 && i == 8) continue;
            const int kind = EventEntityKind(&e);
            if (kind == 0) continue;
            // While an entity that owns attachments is drawn, the callback stores the matrices of
            // its attachment nodes for EventAttachmentsDraw. It is cleared after the entity so
            // that later trees are not searched.
            if (AttachOwnerIndex(e.object) >= 0) qzNodeCallbackSet(EventAttachNodeSeen);
            qzMtxPush();
            // The mesh must be posed before the switch draws it. It follows the whole event frame,
            // not the local frame that the motions use.
            if (e.meshAnim && e.object && e.object->model)
                MeshFrameAnimApply(static_cast<qzChunkModel*>(e.object->model.get()),
                                   static_cast<int>(EventClock.frame), static_cast<const MeshFrameAnim*>(e.meshAnim.get()));
            const float frame = EventClock.localFrame;
            switch (kind) {
            case 1: DrawStatic(e); break;
            case 4:
                // Fog is off only for this entity, and each change of the flag needs qzFogApply to
                // take effect. Afterwards the flag becomes 1 whatever it was before.
                FogOnFlag = 0;
                qzFogApply();
                DrawStatic(e);
                FogOnFlag = 1;
                qzFogApply();
                break;
            case 6: LightSelect(e.drawFlags); [[fallthrough]];
            case 2: {
                const bool pixelMode = EventCurrent == 131 && i == 4 && (scene == 4 || scene == 5);
                if (pixelMode) qzEventTextureSwitch = 1;
                // An entity with a motion may have only a basicObject. Its kind is still 2 or 6,
                // and nothing is drawn for it here.
                if (e.object) {
                    if (EventMotionDrawAlternate(EventCurrent, scene, i))
                        qzObjectDrawMotionNoClip(e.object, e.motion, frame);
                    else
                        qzObjectDrawMotion(e.object, e.motion, frame);
                }
                if (pixelMode) qzEventTextureSwitch = 0;
                break;
            }
            case 7: LightSelect(e.drawFlags); [[fallthrough]];
            case 3:
                if (e.object) qzObjectDrawShapeMotion(e.motion, e.shapeMotion, e.object, frame, qzChunkModelCallback, 0);
                break;
            default: break; // 9: hidden, the mesh animation still runs
            }
            qzMtxPop();
            qzNodeCallbackSet(nullptr);
        }
    }
    if (layer == 0) StepListDraw();
}

// The shadow model of an entity into the next free shadow texture.
void ShadowLayer(int scene, int layer) {
    const EventScene* s = SceneRecord(scene);
    if (!s || !s->entities) return;
    const EventEntity* entities = s->entities.get();
    for (int i = 0; i < s->entityCount; ++i) {
        const EventEntity& e = entities[i];
        if (e.layer != static_cast<std::uint32_t>(layer) || !e.shadowObject) continue;
        // The slots are shared by both scenes and all layers of a frame. Once they run out, the
        // remaining entities get no shadow texture, so earlier layers take priority.
        if (EventShadowTexturesUsed >= kEventShadowTextures) return;
        ShadowTexture& t = g_shadows[EventShadowTexturesUsed];
        if (!t.texture) return;
        qzMatrix& projection = g_shadowMatrices[EventShadowTexturesUsed];
        ++EventShadowTexturesUsed;
        const int kind = EventEntityKind(&e);
        qzVector at = {e.pos[0], e.pos[1], e.pos[2]};
        if (e.motion) EventLocatorEval(&at, e.motion, EventClock.localFrame);
        // The size 256 matches the textures made by EventShadowTexturesCreate, so change both
        // together.
        ShadowTexBegin(256, t.texture, &at, nullptr, nullptr, &projection);
        if (qzMtxPush()) {
            DrawTreeByKind(e.shadowObject, e.motion, e.shapeMotion, kind == 4 ? 1 : kind, EventClock.localFrame);
            qzMtxPop();
        }
        QXVRenderTargetEnd();
        // This pop has no push in this function. It is separate from the guarded block above and
        // must run even when that push fails.
        qzMtxPop();
        QXVTexBinding binding;
        QXVTexBindingInit(&binding, t.texture, 0, 0, 0);
        // The shadow reaches the scene as a light entry that carries the rendered texture and its
        // projection.
        LightAdd(1, &at, 50.0f, &binding, 0, &projection);
    }
}

// Hides a node and everything below it. The root call returns after one node, so the root's own
// siblings stay visible, while the recursive calls walk whole sibling chains. Null does nothing.
void HideTree(qzObject* node, bool root = true) {
    for (; node; node = node->sibling.get()) {
        node->evalFlags |= kQzEvalHide;
        if (node->child) HideTree(node->child.get(), false);
        if (root) return;
    }
}

} // namespace

// Evaluates only the position track of a motion. It returns 0 when there is no key data; a motion
// without a position fetch returns 1 and leaves the origin.
int EventLocatorEval(qzVector* out, const qzMotion* motion, float frame) {
    *out = {0.0f, 0.0f, 0.0f};
    if (!motion || !motion->keyData) return 0;
    // In float: a damaged frame count (INT_MIN) must not overflow.
    const float last = static_cast<float>(motion->frameCount) - 1.0f;
    // The upper limit comes first so that an empty motion still ends at 0: frameCount 0 gives last
    // = -1, and the next line lifts the frame to 0.
    if (frame > last) frame = last;
    if (frame < 0.0f) frame = 0.0f;
    qzMotionContext* saved = qzMotionCurrent;
    // Works in the second motion context so that an evaluation under way in the current one keeps
    // its state. The saved pointer must be restored before returning.
    qzMotionCurrent = &qzMotionSecond;
    qzMotionContextSet(motion, frame);
    if (qzMotionCurrent->posFetch) qzMotionCurrent->posFetch(out);
    qzMotionCurrent = saved;
    return 1;
}

// Kinds: 0 not drawn, 1 static, 4 static without fog, 2 motion, 3 shape motion, 6 and 7 the same
// two with their own light selection, 9 hidden. The hidden flag is tested only after the motion
// check, so it has no effect on static entities.
int EventEntityKind(const EventEntity* e) {
    if (!e->object && !e->basicObject) return 0;
    const std::uint32_t f = e->drawFlags;
    // In the attract events, static entities without fog skip the cull and are drawn wherever the
    // camera looks.
    if (Attract() && !(!e->motion && (f & kEventDrawNoFog)) && Culled(e)) return 0;
    if (!e->motion) return (f & kEventDrawNoFog) ? 4 : 1;
    if (f & kEventDrawHidden) return 9;
    const bool lit = !(f & kEventDrawNoLights) && (f & kEventDrawLightMask);
    if (!e->shapeMotion) return lit ? 6 : 2;
    return lit ? 7 : 3;
}

void EventCameraUpdate() {
    const qzMotion* motion = CameraMotion();
    qzCameraMotionSet(&kEventCamera, motion, EventClock.localFrame);
    qzCamera posed = kEventCamera;
    const qzCameraMotionOut out = {&posed.position, &posed.direction, &posed.roll, &posed.fov};
    qzCameraMotionEval(&out, &kEventCamera, motion, EventClock.localFrame);
    // A point 500 direction lengths ahead: from the origin looking along (0, 0, -1) it is (0, 0,
    // -500).
    EventCameraAhead = {posed.position.x + posed.direction.x * 500.0f, posed.position.y + posed.direction.y * 500.0f,
                        posed.position.z + posed.direction.z * 500.0f};
    // The listener record is the view positional sounds and the flare read
    // while the module is loaded; the camera is told the same view.
    EventListener.position = posed.position;
    EventListener.direction = posed.direction;
    EventListener.target = {posed.position.x + posed.direction.x, posed.position.y + posed.direction.y,
                            posed.position.z + posed.direction.z};
    EventListener.distance = 1.0f;
    CameraViewLookAt(0, &EventListener.position, &EventListener.target);
}

void EventLightsSet() {
    for (int l = 0; l < 2; ++l) {
        EventLightLane& lane = EventTimeline.lanes[l];
        qzVector d = {lane.params[0], lane.params[1], lane.params[2]};
        qzVecNormalize(&d);
        // The normalised direction is written back into the timeline's lane, so the shared
        // parameters change here. Entries 3 to 5 are the light's colour.
        lane.params[0] = d.x, lane.params[1] = d.y, lane.params[2] = d.z;
        qzLightColorSet(l, lane.params[3], lane.params[4], lane.params[5]);
        qzVector turned = d;
        // Only light 0 is turned by the view matrix, which must already be set for this frame.
        // Light 1 keeps its direction as given and so does not turn with the camera.
        if (l == 0) qzVecTransform(&qzViewMatrix, &d, &turned);
        QXVLightRecord& rec = qzLights[l].record;
        rec.direction[0] = turned.x, rec.direction[1] = turned.y, rec.direction[2] = turned.z;
        // Places the light far back against its direction, so its rays are nearly parallel across
        // the scene. Direction (0, -1, 0) gives a position of (0, 100000, 0).
        const qzVector far = {turned.x * -100000.0f, turned.y * -100000.0f, turned.z * -100000.0f};
        rec.position[0] = far.x, rec.position[1] = far.y, rec.position[2] = far.z;
        qzLightApply(l);
    }
    const EventLightLane& lane = EventTimeline.lanes[0];
    float rgb[3];
    for (int c = 0; c < 3; ++c) {
        // Ambient is the colour in entries 7 to 9 times the strength in entry 6, raised by a
        // fifth. Colour 0.5 at strength 1 gives 0.6, while 0.9 gives 1.08 and is cut to 1.
        rgb[c] = lane.params[7 + c] * lane.params[6] * 1.2f;
        if (rgb[c] > 1.0f) rgb[c] = 1.0f;
    }
    qzAmbientSet(rgb[0], rgb[1], rgb[2]);
}

void EventSceneDraw() {
    if (!EventSceneFile) return;
    TexListBind();
    EventLightsSet();
    EntityPass(0);
    // When scene 0 is itself current, a second pass would blend its shadows twice and make them
    // darker.
    if (EventClock.scene != 0) EntityPass(EventClock.scene);
    TexListBind();
    // Clearing the marks keeps an attachment from being drawn with an old matrix when its node is
    // not drawn this frame.
    for (EventAttachState& a : EventAttach) a.seenA = a.seenB = 0;
    qzNodeCallbackSet(nullptr);
    for (int layer = 0; layer < kEventLayers; ++layer) {
        EventLayerDraw(0, layer, 0);
        EventLayerDraw(EventClock.scene, layer, 0);
    }
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    // Must come after the layers, since their node callback supplies the matrices.
    EventAttachmentsDraw();
    // Unlike EntityPass, this leaves both bits cleared even if they were set on entry.
    qzControlFlags = saved & ~0x2400u;
}

void EventLayerDraw(int scene, int layer, int shadowPass) {
    if (shadowPass) ShadowLayer(scene, layer);
    else NormalLayer(scene, layer);
}

// Restarts slot use for the frame before any early return, so no old count remains when shadows
// are off. Event frame 0 gets no shadow textures.
void EventShadowPass() {
    EventShadowTexturesUsed = 0;
    if (!EventSceneFile || !EventSceneFile->shadowTextureFlag || EventClock.frame == 0.0f) return;
    for (int layer = 0; layer < kEventLayers; ++layer) {
        EventLayerDraw(0, layer, 1);
        EventLayerDraw(EventClock.scene, layer, 1);
    }
}

void EventShadowTexturesCreate() {
    for (ShadowTexture& t : g_shadows) {
        // Existing textures are kept, so calling this again creates only the missing ones.
        if (!t.texture) t.texture = QXVTextureCreate(256, 256, kTextureKindRenderTarget, 0);
        t.words[0] = t.words[1] = 0;
        t.words[2] = t.words[3] = 1;
        t.words[4] = -1;
    }
}

void EventShadowTexturesRelease() {
    for (ShadowTexture& t : g_shadows) {
        if (t.texture) QXVTextureRelease(t.texture);
        t.texture = nullptr;
    }
    EventShadowTexturesUsed = 0;
}

// Any nonzero progress byte counts as owned. Numbers outside the block, including -1, count as not
// owned.
int EventUpgradeOwned(int n) {
    if (n == -2) return 1;
    if (n < 0 || n >= kProgressBlockSize) return 0;
    return ProgressBlock[n] != 0;
}

// Runs as a node callback during a tree draw, when the stack top holds the node's matrix. It does
// not stop at the first match, because one node may serve several rows.
void EventAttachNodeSeen(const qzObject* node) {
    const EventUpgradeAttach* table = EventSceneFile ? EventSceneFile->upgrades.get() : nullptr;
    if (!table || !node) return;
    for (int i = 0; i < kEventUpgradeAttachCount; ++i) {
        if (table[i].nodeA.get() == node) {
            qzMtxGet(&EventAttach[i].matrixA);
            EventAttach[i].seenA = 1;
        }
        if (table[i].nodeB.get() == node) {
            qzMtxGet(&EventAttach[i].matrixB);
            EventAttach[i].seenB = 1;
        }
    }
}

void EventAttachmentsDraw() {
    const EventUpgradeAttach* table = EventSceneFile ? EventSceneFile->upgrades.get() : nullptr;
    if (!table) return;
    for (int i = 0; i < kEventUpgradeAttachCount; ++i) {
        if (!EventUpgradeOwned(kEventAttachUpgrades[i])) continue;
        const EventAttachState& a = EventAttach[i];
        // The push is tested last, so it happens only when there is something to draw and the pop
        // below stays balanced.
        if (a.seenA && table[i].objectA && qzMtxPushCopy(&a.matrixA)) {
            qzObjectDraw(table[i].objectA);
            qzMtxPop();
        }
        if (a.seenB && table[i].objectB && qzMtxPushCopy(&a.matrixB)) {
            qzObjectDraw(table[i].objectB);
            qzMtxPop();
        }
    }
}

// The table is three runs of 31 trees. An owned upgrade hides its tree in the third run, and one
// not owned hides those in the first two: slot 5 hides entry 67 when owned, otherwise 5 and 36.
// Slots 29 and 30 are treated as not owned.
void EventAttachmentsHide() {
    Ptr32<qzObject>* table = EventSceneFile ? EventSceneFile->attachments.get() : nullptr;
    if (!table) return;
    for (int j = 0; j < kAttachSlots; ++j) {
        const bool owned = j < kAttachUpgradeSlots && EventUpgradeOwned(j);
        if (owned) {
            HideTree(table[2 * kAttachSlots + j]);
        } else {
            HideTree(table[j]);
            HideTree(table[kAttachSlots + j]);
        }
    }
}

// Starts a fading copy for each entity whose object is in the blare list while the slot at the
// same index is active. The task keeps its own snapshot of the entity's drawing data and the local
// frame.
void EventBlareSpawn(int scene) {
    const EventScene* s = SceneRecord(scene);
    Ptr32<qzObject>* list = EventSceneFile ? EventSceneFile->blareObjects.get() : nullptr;
    if (!s || !s->entities || !list) return;
    int objects = 0;
    while (objects < kEventBlareObjectMax && list[objects]) ++objects;
    const EventEntity* entities = s->entities.get();
    for (int i = 0; i < s->entityCount; ++i) {
        const EventEntity& e = entities[i];
        for (int k = 0; k < objects; ++k) {
            EventBlareSlot& slot = EventTimeline.blares[k];
            if (!slot.active || list[k].get() != e.object.get() || !e.object) continue;
            Task* task = TaskCreateWithWork(kTaskEntity, 2, blareExec, "blareExec");
            if (!task) return;
            // The work record overlays the task's entity storage, so it must not outgrow
            // EntityData; the assertion below checks this.
            auto* w = reinterpret_cast<EventBlareWork*>(task->entity);
            static_assert(sizeof(EventBlareWork) <= sizeof(EntityData));
            *w = {e.object, e.motion, e.shapeMotion, EventClock.localFrame, EventEntityKind(&e), e.drawFlags,
                  slot.lifetime, 0, 1.0f};
            task->display = EventBlareDisplay;
            // The count is compared after it is raised: with limit 3 and a count starting at 0,
            // the fourth blare makes it 4 and closes the slot.
            if (++slot.count > slot.limit) slot.active = 0;
        }
    }
}

// Collects tasks before deleting them, so the list is not changed while it is walked. A full batch
// triggers another scan: 100 blares go as 64, then 36. This relies on TaskDelete removing the
// tasks from the scan at once, or the loop would not end.
void EventBlaresDelete() {
    constexpr int kBatch = 64;
    for (;;) {
        Task* found[kBatch];
        int n = 0;
        Task* head = TaskLevelHeads[2];
        if (head) {
            Task* t = head;
            do {
                if (t->exec == blareExec && n < kBatch) found[n++] = t;
                t = t->next;
            } while (t && t != head);
        }
        for (int i = 0; i < n; ++i) TaskDelete(found[i]);
        if (n < kBatch) return;
    }
}

void blareExec(Task* task) {
    auto* w = reinterpret_cast<EventBlareWork*>(task->entity);
    ++w->age;
    // With lifetime 10 the fade is 0.9 after the first step and reaches 0 at the tenth, when the
    // task is deleted. A lifetime of 0 or less ends on the first step.
    w->fade = w->lifetime > 0 ? 1.0f - static_cast<float>(w->age) / static_cast<float>(w->lifetime) : 0.0f;
    if (w->age >= w->lifetime) TaskDelete(task);
}

void EventBlareDisplay(Task* task) {
    const auto* w = reinterpret_cast<const EventBlareWork*>(task->entity);
    // Fade starts at 1, so a new blare stays undrawn until blareExec has run once.
    if (!(w->fade > 0.0f && w->fade < 1.0f)) return;
    const float dark = w->fade - 1.0f;
    EffectColourOffsetBegin(dark, dark, dark, dark);
    const std::uint32_t blend = qzCurrentMaterial->attr & kMaterialBlendMask;
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    TexListBind();
    if (qzMtxPush()) {
        switch (w->kind) {
        case 3:
        case 5:
        case 6: LightSelect(w->drawFlags); break;
        default: break;
        }
        switch (w->kind) {
        case 1:
        case 5: qzObjectDraw(w->object); break;
        case 2:
        case 6: qzObjectDrawMotion(w->object, w->motion, w->localFrame); break;
        case 3:
        case 7:
            qzObjectDrawShapeMotion(w->motion, w->shapeMotion, w->object, EventClock.localFrame, qzChunkModelCallback, 0);
            break;
        default: break;
        }
        qzMtxPop();
    }
    EffectColourOffsetEnd();
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | blend;
}

// Swaps the first two children of the deformed model for deformable copies. The old deformers are
// freed first, so it can be called again.
void EventDeformerCreate() {
    EventDeformerFree();
    if (!EventSceneFile || !EventSceneFile->deformed) return;
    qzObject* model = EventSceneFile->deformed.get()->get();
    if (!model || !model->child) return;
    qzObject* child = model->child.get();
    qzObject* sibling = child->sibling.get();
    qzObject* nodes[2] = {child, sibling};
    for (int i = 0; i < 2; ++i) {
        if (!nodes[i]) continue;
        ModelDeformer* d = ModelDeformerCreate(nodes[i]);
        if (!d) continue;
        d->mode = 5;
        d->amplitude = 0.4f;
        d->frequency = 0x3000;
        d->phase = 0x700;
        d->copy->evalFlags &= ~0x2u;
        g_deformers[i] = d;
    }
    if (g_deformers[0]) {
        // Links the first copy to the second, or to the original sibling if the second deformer
        // could not be made, so the rest of the chain stays attached.
        g_deformers[0]->copy->sibling = sibling && g_deformers[1] ? g_deformers[1]->copy : sibling;
        model->child = g_deformers[0]->copy;
    }
    if (g_deformers[1]) {
        qzObject* copy = g_deformers[1]->copy;
        // Negating x and z together is a half turn about the y axis, not a mirror image.
        copy->scl[0] = copy->scl[2] = -1.0f;
        copy->evalFlags &= ~0x4u;
        // Without a first copy the original child stays in the tree, so the second copy has to be
        // linked from it.
        if (!g_deformers[0]) child->sibling = copy;
    }
}

void EventDeformerStep() {
    for (ModelDeformer* d : g_deformers)
        if (d) ModelDeformerExec(d);
}

void EventDeformerFree() {
    for (ModelDeformer*& d : g_deformers) {
        ModelDeformerFree(d);
        d = nullptr;
    }
}

// The set list ends at a set whose count is 0. Returns how many texture words were written,
// including those that already held the value.
int EventTexAnimApply(EventTexAnimSet* sets, int key, int value) {
    int changed = 0;
    for (EventTexAnimSet* set = sets; set && set->count != 0; ++set) {
        Ptr32<EventTexAnimRecord>* records = set->records.get();
        if (!records) continue;
        for (int r = 0; r < set->count; ++r) {
            EventTexAnimRecord* rec = records[r].get();
            // Matching uses the record's fixed key, not the texture word, so a record is still
            // found after its word has been changed.
            if (!rec || rec->key != key || !rec->textureWord) continue;
            std::uint16_t& word = *rec->textureWord.get();
            // Only the low 14 bits take the new texture number and the top two are kept: 0xC005
            // with value 7 becomes 0xC007.
            word = static_cast<std::uint16_t>((word & 0xC000u) | (static_cast<unsigned>(value) & 0x3FFFu));
            ++changed;
        }
    }
    return changed;
}

void EventTexAnimStep() {
    EventTexAnim* anim = EventSceneFile ? EventSceneFile->texAnim.get() : nullptr;
    if (!anim || !anim->sets || !anim->pairs || anim->sets->count == 0) return;
    const int frame = static_cast<int>(EventClock.frame);
    const EventTexAnimPair* pairs = anim->pairs.get();
    for (int p = 0; p < anim->pairCount; ++p) {
        // A period of 0 or less would divide by zero: the pair holds its first texture.
        const int period = pairs[p].period;
        // The texture advances by one each frame and wraps at the period: first 10, period 4 and
        // frame 6 give step 2, so texture 12.
        const int step = period > 0 ? frame % period : 0;
        EventTexAnimApply(anim->sets.get(), pairs[p].first, pairs[p].first + step);
    }
}
