// The pet stages' shared set-up: each stage's fog and light blocks reach the
// fog and player 1's light, the light reset moves every device light and
// keeps the rest of it, and the stage music fades in from silence.
#include "src/petworld/stage/pet_stage_look.h"

#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "port/sound/adx.h"
#include "port/sound/sound_system.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PetStageLookTest : public ::testing::Test {
  protected:
    void TearDown() override {
        qzFog = {};
        LightSlotsReset();
        SoundMono = 0;
        if (AdxWork) AdxTaskDestroy();
    }
};

TEST_F(PetStageLookTest, EachStagesBlocksReachTheFogAndPlayerOnesLight) {
    struct Row {
        PetStageLook look;
        bool fog;
    };
    const Row rows[] = {{PetStageLook::Neutral, true},   {PetStageLook::Hero, true},
                        {PetStageLook::Dark, true},      {PetStageLook::Lobby, false},
                        {PetStageLook::Entrance, false}, {PetStageLook::Stadium, false},
                        {PetStageLook::Outing, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.look));
        // Another stage's light in the slot and a stray fog before.
        const LightSlot stray = {{1.0f, 0.0f, 0.0f}, 0.1f, 0.1f, {0.2f, 0.3f, 0.4f}};
        for (int slot : {0, 1, 2, 3})
            LightSlotSet(slot, &stray);
        LightSlotForPlayer(0, 5);
        qzFog = {5, 0x123456, 1.0f, 2.0f};
        AL_StageFogLightApply(row.look);
        const PetStageLookRow& r = PetStageLooks[static_cast<int>(row.look)];
        EXPECT_EQ(std::memcmp(StageLightBasic[0], &r.light, sizeof(LightSlot)), 0);
        // The lit land and its objects are lit from slots 2 and 3: a stage
        // that left them dark drew its lit land black.
        EXPECT_EQ(std::memcmp(StageLightBasic[2], &r.light, sizeof(LightSlot)), 0);
        EXPECT_EQ(std::memcmp(StageLightBasic[3], &r.light, sizeof(LightSlot)), 0);
        EXPECT_EQ(std::memcmp(StageLightBasic[1], &stray, sizeof(LightSlot)), 0) << "slot 1 is not the stage's";
        EXPECT_EQ(LightSideSlot[0], 0) << "player 1 lit by the stage's slot";
        EXPECT_EQ(CurrentLightSlot, 0);
        if (row.fog) {
            EXPECT_EQ(qzFog.mode, 5);
            EXPECT_EQ(qzFog.colour, r.fog.colour);
            EXPECT_FLOAT_EQ(qzFog.near, r.fog.near);
            EXPECT_FLOAT_EQ(qzFog.far, r.fog.far);
            EXPECT_LT(qzFog.near, qzFog.far);
        } else {
            EXPECT_EQ(qzFog.mode, 0) << "indoors: no fog";
        }
    }
}

TEST_F(PetStageLookTest, ALookOutsideTheTableChangesNothing) {
    qzFog = {5, 0x123456, 1.0f, 2.0f};
    AL_StageFogLightApply(PetStageLook::Count);
    EXPECT_EQ(qzFog.colour, 0x123456u);
}

TEST_F(PetStageLookTest, TheLightResetMovesEveryDeviceLightAndKeepsItsColour) {
    for (int slot = 0; slot < kQXVLightSlots; ++slot) {
        QXVLightRecord light{};
        light.position[0] = static_cast<float>(slot);
        light.colour[0] = 0.25f * static_cast<float>(slot + 1);
        light.distance[1] = 3.0f;
        QXVLightUpload(slot, &light);
    }
    AL_StageLightReset();
    for (int slot = 0; slot < kQXVLightSlots; ++slot) {
        SCOPED_TRACE(slot);
        const QXVLightRecord* light = QXVLightSlotGet(slot);
        ASSERT_NE(light, nullptr);
        EXPECT_FLOAT_EQ(light->position[0], -10.0f);
        EXPECT_FLOAT_EQ(light->position[1], 100.0f);
        EXPECT_FLOAT_EQ(light->position[2], 100.0f);
        EXPECT_FLOAT_EQ(light->colour[0], 0.25f * static_cast<float>(slot + 1));
        EXPECT_FLOAT_EQ(light->distance[1], 3.0f);
    }
}

TEST_F(PetStageLookTest, TheStageMusicFadesInToTheSetsLevel) {
    for (const int mono : {0, 1}) {
        SCOPED_TRACE(mono);
        SoundMono = static_cast<std::uint8_t>(mono);
        ASSERT_TRUE(AdxWorkCreate());
        AdxWork->request = kBgmFadingOut;
        AL_StageMusicStart("vobi_hall.adx");
        EXPECT_EQ(AdxWork->request, kBgmFadingIn) << "a fade out that ran is replaced";
        EXPECT_EQ(AdxWork->targetVolume, mono ? -55 : 0);
        AdxTaskDestroy();
    }
    // Without the music task nothing is asked and nothing breaks.
    AL_StageMusicStart("vobi_hall.adx");
}

} // namespace
