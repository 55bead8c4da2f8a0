// What the background tasks of stages 44 and 50 share: the fog blended by the
// camera's pitch, the UV scroll and colour pulse rows of a "uvcinfo" table
// and the flames on a player whose miss runs.
#include "src/stage_kit/space/ms_bg_common.h"

#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "platform/crt/crt_rand.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"

namespace {

// One row of a "uvcinfo" table in the data's 32-bit layout.
struct UvAnimRow44 {
    std::uint32_t kind; // unused here: the selector decides
    platform::Ptr32<const qzObject> object;
    // Chooses the row's effect: set, the model's UVs scroll; null, its vertex colours pulse.
    platform::Ptr32<const MeshFrameAnim> selector;
    std::int16_t rateA;
    std::uint16_t padA;
    std::int16_t rateB;
    std::uint16_t padB;
};
// Rows are read in place from the stage data, so a changed size would misplace each row after the
// first.
static_assert(sizeof(UvAnimRow44) == 20);

using platform::crt::Rand01;

// Recolours the vertices of the model's first chunk in place. The type is the low byte of word 0,
// the count is the upper half of word 1, and vertices start at word 2. With a position and a
// colour, vertex 0 has its colour at word 5. Other vertex types are left alone.
void FirstChunkColourSet(const qzObject* node, std::uint32_t colour) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint32_t* list = model ? model->vlist.get() : nullptr;
    if (!list) return;
    const int type = static_cast<int>(list[0] & 0xFF);
    const int words = qzVertexRecordWords(type);
    const int colourWord = type == kQzVertexPosColour ? 3 : type == kQzVertexPosNormalColour ? 6 : -1;
    if (words <= 0 || colourWord < 0) return;
    const int count = static_cast<int>(list[1] >> 16);
    for (int v = 0; v < count; ++v) list[2 + v * words + colourWord] = colour;
}

} // namespace

float Stage44FogFactor(std::int32_t pitch) { return qzSinAng(pitch); }

void Stage44FogBlend(FogRecord* none, FogRecord* a, FogRecord* b) {
    // The mask keeps the index in range only while kCameraMax is a power of two.
    const CameraView* view = CameraViews[CameraViewIndex & (kCameraMax - 1)];
    if (!view || !none || !a || !b) return;
    const float s = Stage44FogFactor(view->angles.x);
    // The fog task blends the manager's slots each frame.
    FogControl.current = none;
    // A level camera gives s = 0, which picks b with a blend of 0, so the base record stands
    // alone. A pitch of 0x4000 gives 1, fully a.
    FogControl.target = s > 0.0f ? a : b;
    FogControl.blend = s > 0.0f ? s : -s;
}

void Stage44UvRows(const char* rowsName, const char* countName) {
    const auto* rows = static_cast<const UvAnimRow44*>(DataLibGetSymbol(rowsName));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol(countName));
    if (!rows || !count) return;
    const std::uint32_t frame = FrameCounter;
    // The scroll base repeats after 8192 frames, and staying below 65536 keeps its product with a
    // 16-bit rate within 32 bits.
    const auto a = static_cast<std::int32_t>((frame * 8u) % 65536u);
    // One colour serves all pulsing rows. The sine is moved into 0 to 1 and repeats every 128
    // frames; frame 32 reaches factor 1.
    const std::uint32_t colour =
        ColorLerp(0xFF101010u, 0xFFFFFFFFu, 0.5f + 0.5f * qzSinAng(static_cast<std::int32_t>(frame * 0x200u)));
    for (std::int32_t i = 0; i < *count; ++i) {
        const UvAnimRow44& row = rows[i];
        const qzObject* object = row.object.get();
        if (!object) continue;
        if (row.selector) {
            auto* model = static_cast<qzChunkModel*>(object->model.get());
            if (!model) continue;
            // The cut to 16 bits does not disturb the remainder, as 512 divides 65536. At frame
            // 100 the base is 800, so a rate of 3 gives 2400 and an offset of 352. Negative rates
            // give negative offsets. Note that rateB drives u and rateA drives v.
            const auto du = static_cast<std::int16_t>(static_cast<std::int16_t>(row.rateB * a) % 512);
            const auto dv = static_cast<std::int16_t>(static_cast<std::int16_t>(row.rateA * a) % 512);
            MeshFrameOffsetsApply(row.selector.get(), model, du, dv);
        } else {
            FirstChunkColourSet(object, colour);
        }
    }
}

// Up to two misses are looked at, and a player burns when either names that player as owner.
void Stage44MissFlames() {
    if (!KillZoneTask || !KillZoneTask->firstChild) return;
    Task* first = KillZoneTask->firstChild;
    // The children form a ring, so an only child is its own next and must not count twice.
    Task* second = first->next != first ? first->next : nullptr;
    auto owner = [](const Task* miss) {
        const auto* w = miss ? static_cast<const TaskWork4*>(miss->work4) : nullptr;
        // The owner is the first word of the miss task's work; -1 matches no player.
        return w ? w->w[0].i : -1;
    };
    for (int n = 0; n < 2; ++n) {
        const EntityData* pe = PlayerEntities[n];
        if (!pe) break;
        if (owner(first) != n && owner(second) != n) continue;
        const qzVector v = PlayerMoveWorks[n] ? PlayerMoveWorks[n]->velocity : qzVector{0, 0, 0};
        EffSpawnBomb(&pe->pos, &v, 3.0f + 3.5f * Rand01());
    }
}
