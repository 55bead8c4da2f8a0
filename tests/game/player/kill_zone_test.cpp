// The stage's kill-zone task against land models: which zones kill a player
// (its character bit, the reach of a zone above it, the always-kill bits),
// the edges of its polygon, the death route each zone starts, and one death
// at a time per player.
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/stage/stage_setup.h"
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
    // Player 1 at height y (at x, z) meets the zone once; the number of
    // deaths begun.
    int Meet(std::uint32_t flags, float y, float x = 0.0f, float z = 0.0f) {
        table_[0] = {flags, zone_};
        table_[1] = {0, nullptr};
        if (!KillZoneTask) {
            EXPECT_EQ(CreateKillPlayerFallingDownStageP(table_), 1);
        }
        TaskDeleteChildren(KillZoneTask);
        reference_ = {};
        reference_.pos = {x, y, z};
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

// Each bound from both sides: the zone's plane (a point on it is under the
// zone), the 30-unit reach, the zone's edges at x and z = ±100, and the
// character bits next to the player's.
TEST_F(KillZoneTest, AZoneKillsUpToEachOfItsEdges) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        float x, y, z;
        int character;
        int deaths;
    };
    const Case cases[] = {
        {"on the plane", 0x0003FFFF, 10.0f, 0.0f, 20.0f, 0, 1},
        {"just above it", 0x0003FFFF, 10.0f, 0.01f, 20.0f, 0, 0},
        {"within the reach", 0x0003FFFF, 10.0f, -29.99f, 20.0f, 0, 1},
        {"just beyond the reach", 0x0003FFFF, 10.0f, -30.01f, 20.0f, 0, 0},
        {"inside +x", 0x0003FFFF, 99.99f, -10.0f, 20.0f, 0, 1},
        {"outside +x", 0x0003FFFF, 100.01f, -10.0f, 20.0f, 0, 0},
        {"inside -x", 0x0003FFFF, -99.99f, -10.0f, -20.0f, 0, 1},
        {"outside -x", 0x0003FFFF, -100.01f, -10.0f, -20.0f, 0, 0},
        {"inside +z", 0x0003FFFF, 10.0f, -10.0f, 99.99f, 0, 1},
        {"outside +z", 0x0003FFFF, 10.0f, -10.0f, 100.01f, 0, 0},
        {"inside -z", 0x0003FFFF, -10.0f, -10.0f, -99.99f, 0, 1},
        {"outside -z", 0x0003FFFF, -10.0f, -10.0f, -100.01f, 0, 0},
        {"outside, any floor", 0x0403FFFF, 100.01f, 10.0f, 20.0f, 0, 0},
        {"its character", 1u << 3, 10.0f, -10.0f, 20.0f, 3, 1},
        {"the character below", 1u << 2, 10.0f, -10.0f, 20.0f, 3, 0},
        {"the character above", 1u << 4, 10.0f, -10.0f, 20.0f, 3, 0},
        {"the last character", 0x0003FFFF, 10.0f, -10.0f, 20.0f, 17, 1},
        {"past the character bits", 0x0003FFFF, 10.0f, -10.0f, 20.0f, 18, 0},
    };
    for (const Case& c : cases) {
        Player1Character = c.character;
        EXPECT_EQ(Meet(c.flags, c.y, c.x, c.z), c.deaths) << c.what;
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
