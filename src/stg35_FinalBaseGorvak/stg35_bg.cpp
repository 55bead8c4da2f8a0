// Stage 35's background drawing: the machine interior zone by zone.
#include "src/stg35_FinalBaseGorvak/stg35_bg.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stg35_FinalBaseGorvak/stg35.h"
#include "src/stage_kit/final_base/light_spot.h"
#include "src/world/land.h"

// Draws the scenery of the stage's interior once a frame, choosing the pieces by the zone bits in
// LandViewMask[0] and posing them by FrameCounter. The tables say where each piece stands and in
// which zones it shows, and the shared walker routines do the drawing. Stage35BgDisplay goes
// through them in a fixed order, finding models, motions and most texture lists by name in the
// data library. The current texture list is shared state, so each group's list has to be chosen
// before its draw calls.
qzTexList Stage35MachineTexList;

// One mask per panel, in the order of the panel object and its animations, so an entry cannot be
// moved alone. A mask joins the zones a panel shows in: 0x1C, the second entry, is 0x4, 0x8 and
// 0x10 together.
const std::uint32_t Stage35PanelMasks[kStage35Panels] = {
    0x8,     0x1C,    0x8,     0x1E,    0x18,    0x30,    0x60,    0xC0,    0x1C0,   0xC0,    0xC0,
    0x1C0,   0x1E,    0x70,    0x70,    0x3C0,   0x6,     0x6,     0xE,     0xE,     0xE,     0xE,
    0x380,   0x380,   0xF00,   0xF00,   0x10000, 0x10000, 0xE0000, 0xE0000, 0x10000, 0xE,     0xE,
    0x70,    0x70,    0x1C000, 0x1C000, 0xC,     0x70,    0x8000,  0x6,     0xE,     0x70,    0x70,
    0x380,   0xE00,   0x7000,  0x1C000, 0x1C000, 0x18000, 0x10000, 0xC0000, 0x60000, 0x80000, 0xC0000,
    0x78000, 0x1E00,  0x1C00,  0x3C00,  0x3800,  0x1C00,
};

const std::uint32_t Stage35TankMasks[kStage35Tanks] = {0x3E00, 0x3800, 0x60000, 0xC0000};

// Pieces per group, taken one after another from the machinery object: 2 + 2 + 2 + 3 + 2 makes 11.
// Changing one size shifts the pieces of the groups after it.
const int Stage35MachineSizes[kStage35MachineGroups] = {2, 2, 2, 3, 2};
// Angle added per frame, with 65536 to a full turn: 128 gives one turn in 512 frames, 64 one in
// 1024. The negative groups turn the other way.
const std::int32_t Stage35MachineSpeeds[kStage35MachineGroups] = {128, 96, 64, -112, -80};
const std::uint32_t Stage35MachineMasks[kStage35MachineGroups] = {0x78000, 0x70000, 0x70000, 0x70000, 0x70000};

const WalkerPlace Stage35EmitterPlaces[kStage35EmitterPlaces] = {
    {{0.0f, 0.0f, -100.2f}, 0, 0x6},
    {{0.0f, 0.0f, -300.2f}, 0, 0x6},
    {{0.0f, 0.0f, -500.2f}, 0, 0xE},
    {{-500.0f, 0.0f, -1200.2f}, 0, 0x380},
    {{-129.8f, 0.0f, -1569.5f}, -0x4000, 0xE00},
    {{570.0f, 150.0f, -2695.2f}, 0, 0xE0000},
    {{570.0f, -2680.0f, -2945.2f}, 0, 0xE0000},
};

const WalkerPlace Stage35RingPlaces[2] = {
    {{-230.0f, -30.0f, -1300.0f}, -0x4000, 0x780},
    {{720.0f, 120.0f, -1839.5f}, -0x4000, 0xF000},
};
const int Stage35RingCounts[2] = {180, -180};

const WalkerPlace Stage35ChasePlaces[kStage35ChasePlaces] = {
    {{-0.004f, 46.0f, -700.0f}, 0, 0xE},
    {{-500.004f, 654.0f, -700.0f}, 0, 0x70},
    {{569.996f, 196.0f, -2110.0f}, 0, 0x1C000},
};

// Lengths of the strings in the order they are stored, 54 dots in all. RunningLights passes the
// count 4 by hand, so it must change with this array.
const int Stage35DotStrings[4] = {15, 12, 12, 15};
const int Stage35ArrowStrings[2] = {6, 6};

namespace {

// The cast is unchecked: the caller has to name the type that the symbol really holds.
template <class T> T* Data(const char* name) { return static_cast<T*>(DataLibGetSymbol(name)); }

// With a null list the one chosen before stays current, so a missing list shows as wrong textures
// on the next group, not as a missing group.
void Use(qzTexList* list) {
    if (list) qzTexListSetCurrent(list);
}

void RunningLights(std::uint32_t bits, std::uint32_t frame) {
    if (!(bits & kStage35RunningZones)) return;
    struct Set {
        const char* list;
        const char* strings;
        qzVector at;
        const int* lengths;
        int count;
    };
    // Each set pairs a texture list and an object with its place. The two sets stand at the same z
    // and differ slightly in x and y.
    const Set sets[] = {
        {"texlist_stg35_dot", "object_stg35_dot", {669.687f, 40.0f, -1569.5f}, Stage35DotStrings, 4},
        {"texlist_stg35_allow", "object_stg35_allow", {669.858f, 36.75f, -1569.5f}, Stage35ArrowStrings, 2},
    };
    for (const Set& set : sets) {
        const auto* strings = Data<const qzObject>(set.strings);
        // The object is tested before the push, so a missing one leaves nothing on the matrix
        // stack. If the push fails, the pop below is skipped too, which keeps the two balanced.
        if (!strings || !qzMtxPush()) continue;
        Use(Data<qzTexList>(set.list));
        qzMtxTranslateOrTop(nullptr, set.at.x, set.at.y, set.at.z);
        WalkerRunningDraw(strings, set.lengths, set.count, frame);
        qzMtxPop();
    }
}

} // namespace

void Stage35BgDisplay(Task* task) {
    const std::uint32_t bits = LandViewMask[0];
    const std::uint32_t frame = FrameCounter;

    Use(Data<qzTexList>("texlist_stg35_panel"));
    WalkerPanelsDraw(Data<const qzObject>("object_stg35_panel"), Stage35PanelMasks, kStage35Panels,
                     Data<const Ptr32<const MeshFrameAnim>>("stg35_panel_anims"), bits, frame);

    Use(&CcPoisonTexList);
    WalkerTanksDraw(Data<const qzObject>("object_stg35_poison"), Stage35TankMasks, kStage35Tanks, bits, frame);

    Use(&Stage35MachineTexList);
    WalkerMachineryDraw(Data<const qzObject>("object_stg35_machine"), Stage35MachineSizes, Stage35MachineSpeeds,
                        Stage35MachineMasks, kStage35MachineGroups, bits, frame);

    // Chosen once for the beams, the waves and both lamp rings below.
    Use(Data<qzTexList>("texlist_stg35_wave"));
    WalkerBeamsDraw(Data<const qzObject>("object_stg35_beam"), Data<const qzMotion>("motion_stg35_beam"),
                    Stage35EmitterPlaces, kStage35EmitterPlaces, bits, frame);
    WalkerWavesDraw(Data<const qzObject>("object_stg35_wave"), Data<const qzMotion>("motion_stg35_wave"),
                    Stage35EmitterPlaces, kStage35EmitterPlaces, bits, frame);

    for (int r = 0; r < 2; ++r)
        WalkerRingDraw(Data<const qzObject>("object_stg35_lamp"), Data<const qzMotion>("motion_stg35_lamp"),
                       Data<qzChunkModel>("model_stg35_lamp_fixed"), Stage35RingCounts[r], Stage35RingPlaces[r],
                       bits, frame);

    // The spot is drawn in three zones where Stage35BgExec does not probe, 0x200, 0x40000 and
    // 0x80000; there the record is used as the last probe left it. The entity is tested because
    // its scale.x is read here.
    if ((bits & kStage35SpotDrawZones) && task && task->entity && PlayerEntities[0])
        WalkerSpotDraw(static_cast<const LightSpotRecord*>(task->spare1.p), task->entity->scale.x,
                       Data<qzTexList>("texlist_landtx35"));

    // The spot is handed a list of its own, so the bulbs' list is chosen only after it.
    Use(Data<qzTexList>("texlist_stg35_redsq"));
    WalkerChaseDraw(Data<qzChunkModel>("model_stg35_bulb"), Stage35ChasePlaces, kStage35ChasePlaces, bits, frame);

    RunningLights(bits, frame);
}
