// The beacons of the highway and of the city streets: drawn in the
// depth-sorted pass, additive with fog off, each with a trail per camera
// that follows it across the screen.
#include "src/stage_kit/city/o_rh_glight.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_trail.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/world/set.h"

namespace {

// Draws a beacon as a turning billboard and feeds the current camera's trail from the same
// position. RhBeaconStart must succeed first: it allocates the block that holds the trails and
// installs the destructor that frees them. RhBeaconDraw switches fog and blending for its own
// drawing and puts both back before it returns.
constexpr const char* kSource = "o_rh_light";
constexpr float kBeaconCull = 100.0f;

RhBeaconTrails* BlockOf(Task* task) { return static_cast<RhBeaconTrails*>(task->work2); }

// Setting the flag is followed by qzFogApply so that the change reaches the next draw.
void FogBack(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

// Replaces only the blend bits and keeps the material's other attributes.
void Blend(std::uint32_t code) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | code;
}

} // namespace

// Textured, quarter-sine falloff, drawn on odd frames; the list's second picture.
const TrailDesc kRhBeaconTrail = {0x0B, 2.0f, 2.0f, 0x50FFFFA0u, 0x02A0FFA0u, 0, 1};

// Sideways offset is divided by a depth term, then scaled to 35 degrees per unit at 65536 steps a
// turn. The added 5 keeps the divisor above zero. For (30, 40, -450) the divisor is 50, s is 1 and
// the turn is 6371.
std::int32_t RhBeaconTurn(float vx, float vy, float vz) {
    const float k = std::fabs(vz * 0.1f) + 5.0f;
    const float s = std::sqrt((vx / k) * (vx / k) + (vy / k) * (vy / k));
    return static_cast<std::int32_t>(s * 35.0f * 182.04445f);
}

int RhBeaconStart(Task* task) {
    auto* block = static_cast<RhBeaconTrails*>(MemCallocTagged(1, sizeof(RhBeaconTrails), kSource, __LINE__));
    if (!block) return 0;
    task->work2 = block;
    task->destructor = RhGlightDestroy;
    // A trail that comes back null does not fail the start; drawing and freeing both test each
    // one.
    for (Trail*& t : block->trail) t = TrailCreate(kRhBeaconTrailPoints);
    return 1;
}

void RhBeaconDraw(Task* task, qzTexList* textures, std::uint32_t colour, const TrailDesc* trail, float streakReach,
                  bool frozenKeepsTrail) {
    const EntityData* e = task->entity;
    RhBeaconTrails* block = BlockOf(task);
    qzVector v;
    qzPointTransformTop(&e->pos, &v);
    // Returns before fog and blending are changed, so nothing needs restoring.
    if (!block || v.z > kBeaconCull) return;
    FogBack(0);
    Blend(0x84000000u);
    qzTexListSetCurrent(textures);
    BillboardDrawTex(0, &e->pos, RhBeaconTurn(v.x, v.y, v.z), 15.0f, 15.0f, colour, 1, 10.0f);
    const int camera = CameraViewIndex;
    // The index must fit the two-entry trail array.
    if (camera >= 0 && camera < 2 && block->trail[camera] && !(frozenKeepsTrail && StageFrozen))
        TrailUpdate(-v.z < streakReach ? trail : nullptr, block->trail[camera], &e->pos);
    Blend(kMaterialBlendAlpha);
    FogBack(1);
}

void RhGlightDestroy(Task* task) {
    RhBeaconTrails* block = BlockOf(task);
    if (!block) return;
    // Trails go first, since their pointers live in the block.
    for (Trail* t : block->trail)
        if (t) TrailFree(t);
    MemFreeTagged(block, kSource, __LINE__);
    task->work2 = nullptr;
}
