// Stage 30's background task "BgExec": the UV scroll and colour pulse of the
// animated land, flames on players who fell out of the stage, meteor falls
// around the camera, the burst zone of the tunnel and the fog it thickens;
// its displays draw the animated land and the background around the camera.
#include <cmath>
#include <cstdint>

#include "engine/Base/Log.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_geometry.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_kit/space/fr_bg_common.h"
#include "src/stage_kit/space/fr_objects.h"
#include "src/stg30_RizadUrov/o_fr_burst.h"
#include "src/stg30_RizadUrov/stg30.h"
#include "src/stg30_RizadUrov/stg30_objects.h"
#include "src/world/land.h"

namespace {

using platform::crt::Rand01;

// One row of "uvcinfo_stg30" in the data's 32-bit layout.
struct UvAnimRow {
    std::uint32_t kind; // 0 UV scroll, else colour pulse
    platform::Ptr32<const qzObject> object;
    platform::Ptr32<const MeshFrameAnim> selector;
    // rateA drives the v offset and rateB the u offset; see Stage30UvAnimate.
    std::int16_t rateA;
    std::uint16_t padA;
    std::int16_t rateB;
    std::uint16_t padB;
};
// The rows are read straight from loaded data, so the size must be 4 + 4 + 4 + 4 * 2 = 20 bytes.
// Plain pointers would take 8 bytes each in a 64-bit build and shift the rates.
static_assert(sizeof(UvAnimRow) == 20);

// The colour of every vertex of a model's first vertex chunk (of the kinds
// that carry a colour).
void FirstChunkColourSet(const qzObject* node, std::uint32_t colour) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint32_t* list = model ? model->vlist.get() : nullptr;
    if (!list) return;
    // The low byte of word 0 is the vertex type, the upper half of word 1 the vertex count, and
    // the records start at word 2.
    const int type = static_cast<int>(list[0] & 0xFF);
    const int words = qzVertexRecordWords(type);
    const int colourWord = type == kQzVertexPosColour ? 3 : type == kQzVertexPosNormalColour ? 6 : -1;
    if (words <= 0 || colourWord < 0) return;
    const int count = static_cast<int>(list[1] >> 16);
    // With 7 words to a record and the colour in word 6, vertex 2 has its colour at 2 + 2 * 7 + 6
    // = 22. The loaded model itself is changed, so everything that draws it shows the new colour.
    for (int v = 0; v < count; ++v) list[2 + v * words + colourWord] = colour;
}

bool Frozen() { return TimeStopMask != 0; }

float Distance(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Task* BurstCreate(const qzVector& at, const qzVector& scale, std::uint16_t life) {
    Task* burst = TaskCreateWithWork(kTaskEntity, 2, ObjectBurst, "ObjectBurst");
    if (!burst) return nullptr;
    if (!burst->entity) {
        TaskDelete(burst);
        return nullptr;
    }
    burst->entity->pos = at;
    burst->entity->rot = {0, 0, 0};
    burst->entity->scale = scale;
    burst->entity->counter = life;
    return burst;
}

void FogBlend(const EntityData* e) {
    // Either hold flag switches to the empty record on both sides, so no blend value can bring the
    // stage fog back.
    if (!FogHoldFlags[0] && !FogHoldFlags[1]) {
        FogControl.current = Stage30FogRecord(0);
        FogControl.target = Stage30FogRecord(1);
        // Intensity runs from 0 to 30, so 15 gives a blend of 0.5. The divisor has to match
        // kStage30BurstIntensityMax.
        FogControl.blend = static_cast<float>(e->index) / 30.0f;
    } else {
        FogControl.current = FogControl.target = Stage30FogRecord(2);
        FogControl.blend = 1.0f;
    }
    FogControl.busy = 0;
}

} // namespace

std::int32_t Stage30LiveBursts = 0;
Task* Stage30BgTask = nullptr;


void Stage30UvAnimate(std::uint32_t frame) {
    const auto* rows = static_cast<const UvAnimRow*>(DataLibGetSymbol("uvcinfo_stg30"));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol("uvcCount_stg30"));
    if (!rows || !count) {
        // Logged once per program run; otherwise the message would come every frame.
        static bool told = false;
        if (!told) Magic::Base::Log(Magic::Base::kLogError, "stg30", "the stage data has no animated land rows: skipped");
        told = true;
        return;
    }
    // The product wraps at 65536: frame 2000 gives 70000, which becomes 4464.
    const auto a = static_cast<std::int32_t>((frame * 35u) % 65536u);
    // The angle grows by 0x200 a frame, so one pulse lasts 128 frames. The blend factor is 1 at
    // frame 32 and 0 at frame 96.
    const std::uint32_t colour =
        ColorLerp(0xFF101010u, 0xFFFFFFFFu, 0.5f + 0.5f * qzSinAng(static_cast<std::int32_t>(frame * 0x200u)));
    for (std::int32_t i = 0; i < *count; ++i) {
        const UvAnimRow& row = rows[i];
        const qzObject* object = row.object.get();
        if (!object) continue;
        if (row.kind == 0) {
            auto* model = static_cast<qzChunkModel*>(object->model.get());
            if (!model || !row.selector) continue;
            // The remainder keeps its sign: with a = 600 a rate of 1 gives 88 and a rate of -1
            // gives -88. Since 512 divides 65536, the 16-bit cast and the wrap of a change the
            // offset only by whole multiples of 512.
            const auto du = static_cast<std::int16_t>(row.rateB * a) % 512;
            const auto dv = static_cast<std::int16_t>(row.rateA * a) % 512;
            MeshFrameOffsetsApply(row.selector.get(), model, du, dv);
        } else {
            FirstChunkColourSet(object, colour);
        }
    }
}

Task* Stage30BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage30BgExec, "BgExec");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    // Published only once the entity exists; Stage30BgDestroy withdraws it again.
    Stage30BgTask = task;
    task->display = Stage30BgDisplay;
    task->displaySorted = Stage30BgDisplayLate;
    task->destructor = Stage30BgDestroy;
    return task;
}

void Stage30BurstZone(Task* task) {
    EntityData* e = task->entity;
    const EntityData* p1 = PlayerEntities[0];
    if (!e || !p1) return;
    const qzVector& A = kStage30BurstA;
    const qzVector& B = kStage30BurstB;
    // Near point A and below it, one large burst is thrown when the cooldown is 0. The cooldown is
    // then set to 80 on every frame the player stays, so another burst needs the player to be away
    // for about 80 unfrozen frames first.
    if (Distance(p1->pos, A) < kStage30BurstStartRadius && p1->pos.y < A.y) {
        if (task->spare1.i == 0) {
            Task* burst = BurstCreate({A.x, A.y + 50.0f, A.z}, {0.0f, 0.0f, 80.0f}, 0);
            SePlay(0x0009);
            // The burst's work is touched only after BurstSetup has succeeded, and action is set
            // last, when the velocity is in place.
            if (burst && BurstSetup(burst)) {
                BurstWorkOf(burst)->velocity = {0.0f, 0.0f, -1.0f};
                burst->entity->action = 1;
            }
        }
        task->spare1.i = kStage30BurstCooldown;
    }
    if (task->spare1.i > 0) --task->spare1.i;
    if (!(p1->pos.y < kStage30BurstRegionY && p1->pos.z < kStage30BurstRegionZ)) {
        // Leaving the region drops the intensity to 0 at once, so the fog returns to record A
        // without fading.
        e->index = 0;
        return;
    }
    // The line is held as its midpoint and its direction, and it has no ends; the two distance
    // tests below supply them.
    const qzLine line = {{(A.x + B.x) * 0.5f, (A.y + B.y) * 0.5f, (A.z + B.z) * 0.5f},
                         {A.x - B.x, A.y - B.y, A.z - B.z}};
    qzVector foot;
    const float r = qzPointLineDistance(&line, &foot, &p1->pos);
    if (r >= kStage30BurstLineRadius) return;
    const float span = Distance(B, A);
    // A foot between A and B is nearer to each of them than they are to each other, about 6038
    // units. One lying 100 units beyond A is 6138 from B and fails, and the intensity then falls
    // by 1 a frame.
    if (!(Distance(foot, A) < span && Distance(foot, B) < span)) {
        if (e->index > 0) --e->index;
        return;
    }
    if (Rand01() < 0.03f && CameraViews[0]) {
        static constexpr int kVolumes[3] = {25, 15, -15};
        const qzVector& c = CameraViews[0]->position;
        float at[3];
        at[0] = c.x + 200.0f * (Rand01() - 0.5f);
        at[1] = c.y + 200.0f * (Rand01() - 0.5f);
        at[2] = c.z + 200.0f * (Rand01() - 0.5f);
        // Picks one of sounds 4 to 6 with its own entry of kVolumes, up to 100 units from the
        // camera on each axis.
        const int k = static_cast<int>(100.0f * Rand01()) % 3;
        SePlayAt(4 + k, at, nullptr, 0, kVolumes[k]);
    }
    if (FrameCounter % 13u == 0) VibrationStart(0, 1, 20 + static_cast<int>(5.0f * Rand01()), 1);
    if (e->index < kStage30BurstIntensityMax) ++e->index;
    // Checked after the shaking and the intensity step, so both go on while no further burst is
    // thrown.
    if (Stage30LiveBursts >= kStage30BurstLimit) return;
    qzVector ahead = p1->pos;
    // Moves the point 250 to 750 units in +z, toward A's end, and then projects it onto the line.
    // The line covers about half a unit of z per unit of length, so the burst appears some 125 to
    // 375 units along it from the player's foot.
    ahead.z += 250.0f + 500.0f * Rand01();
    qzVector at;
    qzPointLineDistance(&line, &at, &ahead);
    at.y += 20.0f;
    at.x += 150.0f * (Rand01() - 0.5f);
    at.y += 30.0f * Rand01();
    at.z += 150.0f * (Rand01() - 0.5f);
    // Gives size 1, 2 or 3. The large burst at point A has a scale.x of 0 instead.
    const float size = 1.0f + static_cast<float>(static_cast<int>(100.0f * Rand01()) % 3);
    const auto life = static_cast<std::uint16_t>(300 + static_cast<int>(150.0f * Rand01()));
    Task* burst = BurstCreate(at, {size, 0.0f, 0.0f}, life);
    if (burst && BurstSetup(burst)) {
        const qzVector v = PlayerMoveWorks[0] ? PlayerMoveWorks[0]->velocity : qzVector{0, 0, 0};
        BurstWork* w = BurstWorkOf(burst);
        // Up to 1.5 either way plus 30 percent of the player's velocity: a player moving at -10 on
        // an axis gives -4.5 to -1.5.
        w->velocity.x = 3.0f * (Rand01() - 0.5f) + 0.3f * v.x;
        w->velocity.y = 3.0f * (Rand01() - 0.5f) + 0.3f * v.y;
        w->velocity.z = 3.0f * (Rand01() - 0.5f) + 0.3f * v.z;
        burst->entity->action = 1;
    }
}

// The zone runs before the fog so that the blend uses this frame's intensity. During time stop
// only the zone is held back here; the intensity, and with it the blend, stays as it was.
void Stage30BgExec(Task* task) {
    Stage30UvAnimate(FrameCounter);
    FrMissFlames();
    FrMeteorFall(0.05f, ObjectMeteoFall_stg30, "ObjectMeteoFall_stg30");
    if (PlayerEntities[0] && !Frozen()) Stage30BurstZone(task);
    FogBlend(task->entity);
}

namespace {

// Bit 0 of the mode hides the drawing in view 0 and bit 1 in view 1; a mode of 2 still draws in
// view 0.
bool ViewSuppressed() {
    const int bits = PoseDisplayMode;
    return ((bits & 1) && CameraViewIndex == 0) || ((bits & 2) && CameraViewIndex == 1);
}

// The flag is recorded even while fog is suppressed; only applying it is left out.
void FogOff() {
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
}
void FogOn() {
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
}

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

void SpinningBody(const qzObject* node, std::int32_t rx, std::int32_t ry) {
    const auto* model = node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    // Moving to the model's centre and back around the turn and the scale makes the body spin in
    // place; otherwise it would swing about the node's origin.
    qzMtxTranslateOrTop(nullptr, model->centre[0], model->centre[1], model->centre[2]);
    if (rx) qzMtxRotXOrTop(nullptr, rx);
    if (ry) qzMtxRotYOrTop(nullptr, ry);
    qzMtxScale(2.0f, 2.0f, 2.0f);
    qzMtxTranslateOrTop(nullptr, -model->centre[0], -model->centre[1], -model->centre[2]);
    qzModelDraw(reinterpret_cast<const qzModel*>(model));
    qzMtxPop();
}

void DrawBackground() {
    const CameraView* view = CameraViews[CameraViewIndex];
    if (!view || !qzMtxPush()) return;
    // The background moves with the camera, so travelling never brings it closer.
    qzMtxTranslateOrTop(nullptr, view->position.x, view->position.y, view->position.z);
    if (const qzObject* first = Data("stg30_bg_object1")) {
        qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_stg30_bg1")));
        qzMtxPush();
        qzObjectDrawCollected(first);
        qzMtxPop();
    }
    // The first object is drawn before fog is switched off; the second object and the spinning
    // bodies are drawn without it.
    FogOff();
    if (const qzObject* second = Data("stg30_bg_object2")) {
        qzMtxPush();
        qzMtxScale(2.0f, 1.0f, 2.0f);
        qzObjectDrawCollected(second);
        qzMtxPop();
    }
    const auto f = static_cast<std::int32_t>(FrameCounter);
    SpinningBody(Data("stg30_bg_body1"), f + 0x3000, 2 * f);
    // Turns at twice the rate of the first body; its y angle comes round every 16384 frames.
    SpinningBody(Data("stg30_bg_body2"), 2 * f + 0x3000, 4 * f);
    qzMtxPop();
    FogOn();
}

} // namespace

void Stage30BgDisplay(Task*) {
    if (ViewSuppressed()) return;
    MeshPassSelector = 1;
    DrawBackground();
    MeshPassSelector = 3;
    // DrawBackground ends by switching fog on, so it has to be switched off again for the land.
    FogOff();
    const auto* land = static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0030_uv"));
    if (!land || !land->entries) return;
    const std::uint32_t bits = LandViewMask[CameraViewIndex == 1 ? 1 : 0];
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_landtx30_uv")));
    for (int i = 0; i < land->count; ++i) {
        const LandEntry& entry = land->entries[i];
        // A view mask of 0 means that the entry is shown in every view.
        if (entry.viewMask && !(entry.viewMask & bits)) continue;
        const qzObject* o = entry.object.get();
        if (!o || !o->model) continue;
        const qzVector centre = {entry.centre[0], entry.centre[1], entry.centre[2]};
        qzVector v;
        qzPointTransformTop(&centre, &v);
        const float depth = -v.z;
        // The view looks along -z, so depth is positive ahead of the camera. With a radius of 300
        // an entry centred 200 behind it is still drawn, one 400 behind is not. The push is tried
        // last, so a skipped entry leaves the matrix stack as it was.
        if (!(depth < 4500.0f && depth > -entry.radius) || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, o->pos[0], o->pos[1], o->pos[2]);
        if (o->ang[2]) qzMtxRotZOrTop(nullptr, o->ang[2]);
        if (o->ang[1]) qzMtxRotYOrTop(nullptr, o->ang[1]);
        if (o->ang[0]) qzMtxRotXOrTop(nullptr, o->ang[0]);
        qzChunkModelDrawCached(o->model.get());
        qzMtxPop();
    }
}

void Stage30BgDisplayLate(Task*) {
    if (ViewSuppressed()) return;
    DrawBackground();
}

void Stage30BgDestroy(Task* task) {
    // Clears the pointer only if it still names this task, so a task started later is not lost.
    if (Stage30BgTask == task) Stage30BgTask = nullptr;
}
