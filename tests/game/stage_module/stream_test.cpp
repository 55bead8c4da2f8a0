// The horizontal streams: inside on both sides of each edge (height, the
// segment's ends, the radius), the push along the stream and its pulse, and a
// stream without length.
#include <gtest/gtest.h>

#include <cstring>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_module/stream.h"

namespace stream_test {

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(saved_, PlayerEntities, sizeof saved_);
        savedFrame_ = FrameCounter;
        std::memset(&player_, 0, sizeof player_);
        std::memset(&stream_, 0, sizeof stream_);
        std::memset(&entity_, 0, sizeof entity_);
        PlayerEntities[0] = &player_;
        // Origin (100, 50, 0), flowing toward -z (rotation y 0), R 20, L 200.
        entity_.pos = {100.0f, 50.0f, 0.0f};
        entity_.scale = {20.0f, 200.0f, 0.0f};
        stream_.entity = &entity_;
    }
    void TearDown() override {
        std::memcpy(PlayerEntities, saved_, sizeof saved_);
        FrameCounter = savedFrame_;
    }
    EntityData player_;
    Task stream_;
    EntityData entity_;

private:
    EntityData* saved_[8];
    std::uint32_t savedFrame_ = 0;
};

TEST_F(StreamTest, InsideTheSegmentRadiusAndHeightOnly) {
    struct Row {
        qzVector at;
        int inside;
    } const rows[] = {
        {{100.0f, 50.0f, -100.0f}, 1},
        {{100.0f, 70.0f, -100.0f}, 1},  {{100.0f, 70.1f, -100.0f}, 0}, // height +- R
        {{100.0f, 29.9f, -100.0f}, 0},  {{100.0f, 30.0f, -100.0f}, 1},
        {{100.0f, 50.0f, 0.5f}, 0},     {{100.0f, 50.0f, -0.5f}, 1},   // behind the origin
        {{100.0f, 50.0f, -199.5f}, 1},  {{100.0f, 50.0f, -200.5f}, 0}, // past the end
        {{119.9f, 50.0f, -100.0f}, 1},  {{120.1f, 50.0f, -100.0f}, 0}, // the radius
        {{80.1f, 50.0f, -100.0f}, 1},   {{79.9f, 50.0f, -100.0f}, 0},
    };
    for (const Row& r : rows) {
        player_.pos = r.at;
        EXPECT_EQ(StreamInsideTest(&stream_), r.inside) << r.at.x << " " << r.at.y << " " << r.at.z;
    }
    // Turned a quarter: flowing toward -x.
    entity_.rot.y = 0x4000;
    player_.pos = {50.0f, 50.0f, 0.0f};
    EXPECT_EQ(StreamInsideTest(&stream_), 1);
    player_.pos = {150.0f, 50.0f, 0.0f};
    EXPECT_EQ(StreamInsideTest(&stream_), 0);
    PlayerEntities[0] = nullptr;
    EXPECT_EQ(StreamInsideTest(&stream_), 0);
}

TEST_F(StreamTest, PushWeakensAlongTheStreamAndPulses) {
    struct Row {
        std::uint32_t frame;
        float d, push;
    } const rows[] = {
        {0, 0.0f, 0.45f},     // 1.5 x 0.3 x 1.0
        {0, 200.0f, 0.15f},   // 0.5 x 0.3 x 1.0
        {32, 0.0f, 0.3375f},  // the pulse's low: 0.75
        {16, 100.0f, 0.2625f} // 1.0 x 0.3 x 0.875
    };
    for (const Row& r : rows) {
        FrameCounter = r.frame;
        EXPECT_NEAR(StreamPushForce(&stream_, r.d), r.push, 1e-5f) << r.frame << " " << r.d;
    }
    entity_.scale.y = 0.0f;
    FrameCounter = 0;
    EXPECT_NEAR(StreamPushForce(&stream_, 50.0f), 0.45f, 1e-5f) << "no length: no division by zero";
}

} // namespace stream_test
