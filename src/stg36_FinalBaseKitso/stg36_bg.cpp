// Stage 36's background drawing: the machine interior zone by zone.
#include "src/stg36_FinalBaseKitso/stg36_bg.h"

#include <initializer_list>

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/light_spot.h"
#include "src/stg36_FinalBaseKitso/stg36.h"
#include "src/world/land.h"

// Draws the stage's interior each frame from place and mask tables, by the zone bits in
// LandViewMask[0] and the frame counter. Stage36BgDisplay draws the panels in two passes, one for
// each pattern list, then the beams, waves, light spot, two motion-driven machines, bulbs and lamp
// rings. Nearly all of it is filtered by zone, but the machines are not. The groups share one
// current texture list, so their order and the list chosen before each one belong together.
qzTexList Stage36PatternTexList;
qzTexList Stage36Pattern2TexList;

const std::uint32_t Stage36PanelMasks[kStage36Panels] = {
    0x2,   0x2,   0x2,   0x6,   0x6,   0x30,  0x20,  0x420, 0x460, 0x460, 0x460, 0xE,   0xE,   0xE,   0x460, 0x460,
    0x400, 0xE,   0xE,   0x440, 0x440, 0x900, 0x900, 0x900, 0x900, 0x900, 0x900, 0xB00, 0xB00, 0xB00, 0xB00, 0xB00,
    0x300, 0xE,   0xE,   0xE,   0xE,   0xE,   0xE,   0x440, 0xC0,  0xC0,  0x900, 0x900, 0x300, 0x300,
};

// Both bits 0x100 and 0x800 must be set: 0x900 and 0xB00 qualify, while 0x300 keeps only 0x100 and
// does not. A panel number outside the table gives false before the table is read.
bool Stage36PanelUsesSecondPattern(int panel) {
    return panel >= 0 && panel < kStage36Panels && (Stage36PanelMasks[panel] & 0x900) == 0x900;
}

const WalkerPlace Stage36BeamPlaces[kStage36BeamPlaces] = {
    {{0.0f, 0.0f, -300.0f}, 0, 0xE},
    {{-770.0f, -487.0f, -1000.0f}, 0, 0x440},
    {{-1990.0f, -1229.0f, -1580.0f}, 0x4000, 0x900},
    {{-1991.0f, -1229.0f, -2300.0f}, 0, 0x200},
    {{-1991.0f, -1229.0f, -2100.0f}, 0, 0x300},
    {{-1991.0f, -1229.0f, -1900.0f}, 0, 0x300},
};

// The first three beam places again, each 0.2 further back in z. They are separate entries, so
// moving a beam means moving its wave here as well. The other three beams have no wave.
const WalkerPlace Stage36WavePlaces[kStage36WavePlaces] = {
    {{0.0f, 0.0f, -300.2f}, 0, 0xE},
    {{-770.0f, -487.0f, -1000.2f}, 0, 0x440},
    {{-1990.0f, -1229.0f, -1580.2f}, 0x4000, 0x900},
};

// Turns about x, y and z, with 0x4000 a quarter turn and 0x2000 an eighth.
const Stage36Machine Stage36Machines[2] = {
    {{-1500.0f, -1229.0f, -1580.0f}, {0, 0x4000, 0}},
    {{-1500.0f, -1300.0f, -1800.0f}, {0x4000, 0, 0x2000}},
};

const WalkerPlace Stage36ChasePlacesA[2] = {
    {{0.0f, 46.0f, -50.0f}, 0, 0x2},
    {{0.0f, 46.0f, -250.0f}, 0, 0x6},
};
const WalkerPlace Stage36ChasePlacesB[3] = {
    {{-450.0f, 46.0f, -500.0f}, 0x4000, 0xC},
    {{-600.0f, 46.0f, -700.0f}, 0x4000, 0x18},
    {{-1990.0f, -1180.0f, -1300.0f}, 0, 0x900},
};

const WalkerPlace Stage36RingPlaces[2] = {
    {{-600.0f, 0.0f, -800.0f}, 0, 0x38},
    {{-770.0f, -300.0f, -1500.0f}, -0x4000, 0x440},
};
// The signs differ, as do the sizes; each count belongs to the ring place with the same index.
const int Stage36RingCounts[2] = {90, -180};

namespace {

template <class T> T* Data(const char* name) { return static_cast<T*>(DataLibGetSymbol(name)); }

void Use(qzTexList* list) {
    if (list) qzTexListSetCurrent(list);
}

void Panels(std::uint32_t bits, std::uint32_t frame) {
    const auto* root = Data<const qzObject>("object_stg36_panel");
    const auto* anims = Data<const Ptr32<const MeshFrameAnim>>("stg36_panel_anims");
    // Each pass hands over the full-length mask array, with 0 for the panels of the other pattern.
    // That keeps panel numbers in step with the object and the animations. Panel 21 (0x900) is 0
    // in the first pass and 0x900 in the second, so it is drawn with the second list.
    for (const bool second : {false, true}) {
        std::uint32_t masks[kStage36Panels];
        for (int i = 0; i < kStage36Panels; ++i)
            masks[i] = Stage36PanelUsesSecondPattern(i) == second ? Stage36PanelMasks[i] : 0u;
        Use(second ? &Stage36Pattern2TexList : &Stage36PatternTexList);
        WalkerPanelsDraw(root, masks, kStage36Panels, anims, bits, frame);
    }
}

void Machinery(std::uint32_t frame) {
    static const char* const kTrees[2][2] = {{"object_stg36_machine1", "motion_stg36_machine1"},
                                             {"object_stg36_machine2", "motion_stg36_machine2"}};
    Use(Data<qzTexList>("texlist_stg36_machine"));
    for (int i = 0; i < 2; ++i) {
        const auto* tree = Data<const qzObject>(kTrees[i][0]);
        const auto* motion = Data<const qzMotion>(kTrees[i][1]);
        // Missing data is caught before the push, so the stack stays level, and one absent machine
        // does not stop the other.
        if (!tree || !motion || !qzMtxPush()) continue;
        const Stage36Machine& m = Stage36Machines[i];
        // The move comes before the turns, so the machine turns about its own place and not about
        // the origin of the stage.
        qzMtxTranslateOrTop(nullptr, m.at.x, m.at.y, m.at.z);
        if (m.turn[0]) qzMtxRotXOrTop(nullptr, m.turn[0]);
        if (m.turn[1]) qzMtxRotYOrTop(nullptr, m.turn[1]);
        if (m.turn[2]) qzMtxRotZOrTop(nullptr, m.turn[2]);
        // The frame count itself is the motion time, so both machines stay in step with each other
        // and with the rest of the scenery.
        qzObjectDrawMotion(tree, motion, static_cast<float>(frame));
        qzMtxPop();
    }
}

} // namespace

void Stage36BgDisplay(Task* task) {
    const std::uint32_t bits = LandViewMask[0];
    const std::uint32_t frame = FrameCounter;

    Panels(bits, frame);

    Use(Data<qzTexList>("texlist_stg36_wave"));
    WalkerBeamsDraw(Data<const qzObject>("object_stg36_beam"), Data<const qzMotion>("motion_stg36_beam"),
                    Stage36BeamPlaces, kStage36BeamPlaces, bits, frame);
    WalkerWavesDraw(Data<const qzObject>("object_stg36_wave"), Data<const qzMotion>("motion_stg36_wave"),
                    Stage36WavePlaces, kStage36WavePlaces, bits, frame);

    // The entity is tested because its scale.x is read, and without player 1 there is no spot.
    if ((bits & kStage36SpotZones) && task && task->entity && PlayerEntities[0])
        WalkerSpotDraw(static_cast<const LightSpotRecord*>(task->spare1.p), task->entity->scale.x,
                       Data<qzTexList>("texlist_landtx36"));

    // Takes no zone bits: both machines are drawn wherever the player is.
    Machinery(frame);

    Use(Data<qzTexList>("texlist_stg36_redsq"));
    // The counts 2 and 3 in these calls are the sizes of the two place arrays and must change with
    // them.
    WalkerChaseDraw(Data<qzChunkModel>("model_stg36_bulb"), Stage36ChasePlacesA, 2, bits, frame);
    WalkerChaseDraw(Data<qzChunkModel>("model_stg36_bulb2"), Stage36ChasePlacesB, 3, bits, frame);

    // Chosen a second time because the machines and the bulbs have put their own lists in its
    // place since the waves.
    Use(Data<qzTexList>("texlist_stg36_wave"));
    for (int r = 0; r < 2; ++r)
        WalkerRingDraw(Data<const qzObject>("object_stg36_lamp"), Data<const qzMotion>("motion_stg36_lamp"),
                       Data<qzChunkModel>("model_stg36_lamp_fixed"), Stage36RingCounts[r], Stage36RingPlaces[r],
                       bits, frame);
}
