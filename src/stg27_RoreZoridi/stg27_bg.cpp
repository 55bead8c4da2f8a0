// Stage 27's background task.
#include "src/stg27_RoreZoridi/stg27_bg.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/light_zone.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

// Keeps one background task running for the stage: its exec steps the players' light zones and
// recolours the lamp models, and its two display passes place the player's lamp and draw the far
// background and the stage's special land pieces. The frame counter in the task's entity drives
// the pulses and the poison pictures, so they keep in step. The stage's load must fill the texture
// lists before it starts the task, because both passes bind from them. Missing data leaves out the
// part that needs it, and the release puts the light mode and light bits back.
Stage27BgListSet Stage27BgLists;
Task* Stage27BgTask = nullptr;

namespace {

constexpr std::uint32_t kLampDark = 0xFF000000u;
constexpr std::uint32_t kLampLit = 0xFFFFFFFFu;
constexpr std::uint32_t kUvDark = 0xFF202020u;
constexpr int kLampStep = 600;
constexpr float kHiddenX = 2500.0f;
constexpr float kHiddenZ = -2400.0f;
constexpr float kHiddenRadiusSq = 250000.0f;
constexpr int kLampLight = 2;
constexpr float kLampCutOff = 35.0f;
constexpr float kLampQuadratic = 0.0000720165f;
constexpr float kLampHeight = 10.0f;
constexpr float kLampBack = 8.0f;

// One row of "ligc_stg27" in the data's 32-bit layout.
struct LampRow {
    platform::Ptr32<const qzObject> object;
    std::int32_t phase;
};
// The rows are read straight from the stage's data, so the struct must stay at 8 bytes: a 4-byte
// pointer and a 4-byte phase.
static_assert(sizeof(LampRow) == 8);

// The flag is stored even while fog is suppressed; just the renderer's update is skipped then.
void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    if (!FogSuppressed) qzFogApply();
}

// The colour of every vertex of a model's first vertex chunk (of the kinds
// that carry a colour).
void TintModel(const qzObject* node, std::uint32_t colour) {
    // The colour goes into the model's own vertex data, so it stays until the next tint and shows
    // wherever the same model is drawn.
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint32_t* list = model ? model->vlist.get() : nullptr;
    if (!list) return;
    const int type = static_cast<int>(list[0] & 0xFF);
    const int words = qzVertexRecordWords(type);
    // The colour follows three position words, or six words of position and normal. Other kinds
    // give -1 and are left untouched.
    const int colourWord = type == kQzVertexPosColour ? 3 : type == kQzVertexPosNormalColour ? 6 : -1;
    if (words <= 0 || colourWord < 0) return;
    const int count = static_cast<int>(list[1] >> 16);
    // Records begin after two header words: with 4-word records and the colour at word 3, vertex 1
    // has its colour at 2 + 4 + 3 = 9.
    for (int v = 0; v < count; ++v) list[2 + v * words + colourWord] = colour;
}

// The entries of a land table of the stage's own pieces that lie in the
// view and within 2000 ahead, each drawn at its object's place; `before`
// runs on each entry just before its draw.
template <class Before>
void DrawLandPieces(const char* table, std::uint32_t viewBits, Before before) {
    const auto* land = static_cast<const LandTable*>(DataLibGetSymbol(table));
    if (!land || !land->entries) return;
    const LandEntry* entries = land->entries.get();
    for (int i = 0; i < land->count; ++i) {
        const LandEntry& entry = entries[i];
        const qzObject* o = entry.object.get();
        // An entry whose view mask is zero passes in every view.
        if (!o || !o->model || (entry.viewMask && !(entry.viewMask & viewBits))) continue;
        const qzVector centre = {entry.centre[0], entry.centre[1], entry.centre[2]};
        const float depth = CgViewDepth(&centre);
        // A piece centred behind the camera still counts while its radius reaches forward: with
        // radius 100, depth -60 is drawn and -120 is not.
        if (!(depth < 2000.0f && depth > -entry.radius)) continue;
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, o->pos[0], o->pos[1], o->pos[2]);
        if (o->ang[2]) qzMtxRotZOrTop(nullptr, o->ang[2]);
        if (o->ang[1]) qzMtxRotYOrTop(nullptr, o->ang[1]);
        if (o->ang[0]) qzMtxRotXOrTop(nullptr, o->ang[0]);
        before(entry, o);
        qzChunkModelDrawCached(o->model.get());
        qzMtxPop();
    }
}

std::uint32_t ViewBits() { return LandViewMask[CameraViewIndex == 1 ? 1 : 0]; }

// A one-texture view into the poison list.
qzTexList g_poisonView;

} // namespace

void Stage27BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage27BgInit, "BgInit");
    if (!task) return;
    // Stage27BgExec uses the entity without a check, so a task lacking one must not survive.
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    task->display = Stage27BgDisplay;
    task->displaySorted = Stage27LandFxDisplay;
    task->destructor = Stage27BgRelease;
    Stage27BgTask = task;
}

void Stage27BgInit(Task* task) {
    // Runs once as the task's first exec, then hands over to the per-frame function; the counter
    // starts moving on the next run.
    task->exec = Stage27BgExec;
    qzLightMode = kStage27LightModeStage;
}

void Stage27ZoneStep(int n) {
    Stage27ZoneState& z = Stage27Zones[n];
    if (z.request) {
        // The slot is saved just when it is not yet the zone's, or a request held over several
        // frames would overwrite the saved slot with 3. From slot 0, a request saves 0 and sets 3;
        // the first frame without one restores 0.
        if (LightSideSlot[n] != kStage27ZoneSlot) {
            z.saved = LightSideSlot[n];
            LightSlotForPlayer(n, kStage27ZoneSlot);
        }
        z.request = 0;
        z.forced = 1;
    } else {
        // If other code has changed the slot meanwhile, its choice is kept.
        if (z.forced && LightSideSlot[n] == kStage27ZoneSlot) LightSlotForPlayer(n, z.saved);
        z.forced = 0;
    }
}

float Stage27LampPulse(std::uint16_t c, int phase) {
    // A turn is 65536 angle units, so a pulse lasts about 109 frames and a phase step is a quarter
    // of it: at c = 0, phases 0, 1 and 3 give 0.5, 1 and 0. The 16-bit counter wraps without a
    // jump, as 600 x 65536 is a whole number of turns.
    return qzSinAng(kLampStep * static_cast<std::int32_t>(c) + 0x4000 * phase) * 0.5f + 0.5f;
}

bool Stage27BgHidden(float x, float z) {
    const float dx = x - kHiddenX;
    const float dz = z - kHiddenZ;
    // Compares squares to save a root; the edge itself is not hidden: (2800, -2000) gives 90000 +
    // 160000 = 250000 and is drawn.
    return dx * dx + dz * dz < kHiddenRadiusSq;
}

void Stage27BgExec(Task* task) {
    for (int n = 0; n < 2; ++n)
        if (PlayerEntities[n]) Stage27ZoneStep(n);
    EntityData* e = task->entity;
    const auto* rows = static_cast<const LampRow*>(DataLibGetSymbol("ligc_stg27"));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol("ligcCount_stg27"));
    if (rows && count)
        for (int i = 0; i < *count; ++i)
            TintModel(rows[i].object.get(), ColorLerp(kLampDark, kLampLit, Stage27LampPulse(e->counter, rows[i].phase)));
    ++e->counter;
}

void Stage27PlayerLamp(const EntityData* player) {
    if (!player) return;
    qzVector v{-1.0f, -0.1f, 0.0f};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v = {v.x / length, v.y / length, v.z / length};
    if (qzMtxPush()) {
        // The unturned beam points along -x, so a player with rot.y 0x8000 needs no turn and one
        // with 0 needs half a turn.
        const std::int32_t turn = 0x8000 - player->rot.y;
        if (turn) qzMtxRotYOrTop(nullptr, turn);
        qzVector turned;
        qzVecTransformOrTop(nullptr, &v, &turned);
        v = turned;
        qzMtxPop();
    }
    const qzVector head{player->pos.x, player->pos.y + kLampHeight, player->pos.z};
    // Done after the pop, so that the player's turn does not also swing the head point about the
    // origin.
    qzVector p;
    qzPointTransformOrTop(nullptr, &head, &p);
    p = {p.x - kLampBack * v.x, p.y - kLampBack * v.y, p.z - kLampBack * v.z};
    QXVLightRecord& lamp = qzLights[kLampLight].record;
    QXVLightSpotInit(&lamp, kLampCutOff, 2);
    lamp.distance[0] = 1.0f;
    lamp.distance[1] = 0.0f;
    lamp.distance[2] = kLampQuadratic;
    qzLightEnableBits |= 1u << kLampLight;
    lamp.direction[0] = v.x, lamp.direction[1] = v.y, lamp.direction[2] = v.z;
    qzLightColorSet(kLampLight, 1.0f, 1.0f, 0.8f);
    lamp.position[0] = p.x, lamp.position[1] = p.y, lamp.position[2] = p.z;
    qzLightApply(kLampLight);
}

void Stage27BgDisplay(Task*) {
    const int view = CameraViewIndex;
    const CameraView* camera = view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
    // Comes before the early return, so the lamp still follows the player where the background is
    // hidden.
    if (view >= 0 && view < kCameraMax) Stage27PlayerLamp(PlayerEntities[view]);
    if (!camera || Stage27BgHidden(camera->position.x, camera->position.z)) return;
    FogSwitch(0);
    const auto* bg = static_cast<const qzObject*>(DataLibGetSymbol("lc27_bg_object"));
    if (bg && qzMtxPush()) {
        qzTexListSetCurrent(Stage27BgLists.bg);
        // Centring the model on the camera keeps the background equally far away wherever the
        // camera goes.
        qzMtxTranslateOrTop(nullptr, camera->position.x, camera->position.y, camera->position.z);
        qzObjectDraw(bg);
        qzMtxPop();
    }
    if (Stage27BgLists.light) {
        qzTexListSetCurrent(Stage27BgLists.light);
        DrawLandPieces("objLandTable0027_light", ViewBits(), [](const LandEntry&, const qzObject*) {});
    }
    FogSwitch(1);
}

float Stage27UvPulse(std::uint16_t c, const float centre[3]) {
    const float sum = std::fabs(centre[0]) + std::fabs(centre[1]) + std::fabs(centre[2]);
    // Each unit of the sum adds 15 angle units: a piece at (100, -200, 100) has sum 400 and runs
    // 6000 units, or ten frames, ahead of one at the origin.
    return qzSinAng(kLampStep * static_cast<std::int32_t>(c) + static_cast<std::int32_t>(15.0f * sum)) * 0.5f + 0.5f;
}

// Counters 24 and 25 give picture 12, and 26 starts again at 0.
int Stage27PoisonTexture(std::uint16_t c) { return c / 2 % kStage27PoisonTextures; }

void Stage27LandFxDisplay(Task* task) {
    const std::uint16_t c = task && task->entity ? task->entity->counter : 0;
    const std::uint32_t bits = ViewBits();
    FogSwitch(0);
    if (Stage27BgLists.uv) {
        qzTexListSetCurrent(Stage27BgLists.uv);
        DrawLandPieces("objLandTable0027_uv", bits, [c](const LandEntry& entry, const qzObject* o) {
            TintModel(o, ColorLerp(kUvDark, kLampLit, Stage27UvPulse(c, entry.centre)));
        });
    }
    // Fog returns before the poison pieces, which are drawn in it, and before the return below,
    // which would otherwise leave it off.
    FogSwitch(1);
    const qzTexList* poison = Stage27BgLists.poison;
    const int n = Stage27PoisonTexture(c);
    if (!poison || !poison->textures || poison->count <= static_cast<std::uint32_t>(n)) return;
    // The one-entry list starts at picture n, so texture index 0 shows that picture and the models
    // need no change.
    g_poisonView.textures = platform::Ptr32<qzTexName>(poison->textures.get() + n);
    g_poisonView.count = 1;
    qzTexListSetCurrent(&g_poisonView);
    DrawLandPieces("objLandTable0027_poison", bits, [](const LandEntry&, const qzObject*) {});
}

void Stage27BgRelease(Task* task) {
    // Clears bits 1 to 4, the player's lamp at 2 among them; light 0 and those above 4 keep their
    // state.
    for (int n = 1; n <= 4; ++n) qzLightEnableBits &= ~(1u << n);
    qzLightMode = kStage27LightModeDefault;
    // The pointer is cleared just when it names this task, so releasing an older one does not lose
    // a newer one.
    if (Stage27BgTask == task) Stage27BgTask = nullptr;
}
