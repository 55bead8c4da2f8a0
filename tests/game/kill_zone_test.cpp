// The stage's kill-zone task against land models: which zones kill a player
// (its character bit, the reach of a zone above it, the always-kill bits),
// the death route each zone starts, and one death at a time per player.
#include "src/pl_command.h"
#include "src/pl_miss.h"
#include "src/score.h"
#include "src/stage_setup.h"
#include "tests/game/land_fixture.h"

#include <gtest/gtest.h>

namespace {

class KillZoneTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        work_ = {};
        PlayerWorks[0] = &work_;
        savedCharacter_ = Player1Character;
        Player1Character = 0;
        zone_ = Object({landtest::Floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f)});
    }
    void TearDown() override {
        if (KillZoneTask) TaskDelete(KillZoneTask);
        PlayerWorks[0] = nullptr;
        Player1Character = savedCharacter_;
        ClockStopped = 0;
        LandFixture::TearDown();
    }
    std::int32_t savedCharacter_ = 0;
    // Player 1 at height y meets the zone once; the number of deaths begun.
    int Meet(std::uint32_t flags, float y) {
        table_[0] = {flags, zone_};
        table_[1] = {0, nullptr};
        if (!KillZoneTask) {
            EXPECT_EQ(CreateKillPlayerFallingDownStageP(table_), 1);
        }
        TaskDeleteChildren(KillZoneTask);
        reference_ = {};
        reference_.pos = {0.0f, y, 0.0f};
        KillPlayerFallingDownStageP(KillZoneTask);
        int deaths = 0;
        for (Task* t = KillZoneTask->firstChild; t; t = t->next == KillZoneTask->firstChild ? nullptr : t->next)
            ++deaths;
        return deaths;
    }
    PlayerWork work_{};
    qzObject* zone_ = nullptr;
    KillZoneEntry table_[2] = {};
};

TEST_F(KillZoneTest, AZoneKillsWithinThirtyBelowItOrWhereverItsBitsSay) {
    struct Case {
        std::uint32_t flags;
        float y;
        int deaths;
    };
    const Case cases[] = {
        {0x0003FFFF, -10.0f, 1}, {0x0003FFFF, -30.0f, 1}, {0x0003FFFF, -30.5f, 0},
        {0x0003FFFF, 10.0f, 0},  {0x0403FFFF, 10.0f, 1},  {0x0803FFFF, -500.0f, 1},
        {0x0803FFFF, 10.0f, 0},  {0x00000002, -10.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Meet(c.flags, c.y), c.deaths) << std::hex << c.flags << " " << c.y;
        EXPECT_EQ(reference_.command, 0);
    }
}

TEST_F(KillZoneTest, AFallZoneStartsTheFallDeathOnce) {
    EXPECT_EQ(Meet(0x0103FFFF, -10.0f), 1);
    EXPECT_EQ(reference_.command, kCommandFallDeath);
    // The running death keeps the zone from starting another.
    KillPlayerFallingDownStageP(KillZoneTask);
    EXPECT_EQ(KillZoneTask->firstChild->next, KillZoneTask->firstChild);
}

TEST_F(KillZoneTest, TheTaskForgetsItselfWhenDeleted) {
    Meet(0x0003FFFF, -10.0f);
    ASSERT_NE(KillZoneTable, nullptr);
    TaskDelete(KillZoneTask);
    EXPECT_EQ(KillZoneTask, nullptr);
    EXPECT_EQ(KillZoneTable, nullptr);
}

} // namespace
