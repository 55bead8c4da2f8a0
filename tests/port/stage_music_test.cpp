// A stage's music as its load asks for it: while a mini event is due the
// track's name is kept for after it instead of played; the fade-in target is
// -55 in mono and 0 in stereo.
#include "tests/port/sound_rig.h"

#include "port/sound/adx.h"
#include "tools/demodata/sound_writer.h"

#include <cstring>

namespace stage_music_test {

bool g_due;

class StageMusic : public soundrig::SoundRig {
protected:
    void SetUp() override {
        SoundRig::SetUp();
        demodata::WriteDemoSounds(dir.path() + "/resource/gd_PC/");
        savedMono_ = SoundMono;
        std::memcpy(savedBuffer_, StageMusicBuffer, sizeof savedBuffer_);
        SoundLinks.miniEventDue = [] { return g_due; };
        ASSERT_TRUE(AdxWorkCreate());
    }
    void TearDown() override {
        AdxTaskDestroy();
        SoundMono = savedMono_;
        std::memcpy(StageMusicBuffer, savedBuffer_, sizeof savedBuffer_);
        g_due = false;
        SoundRig::TearDown();
    }
    std::uint8_t savedMono_{};
    char savedBuffer_[kStageMusicBufferSize]{};
};

TEST_F(StageMusic, AMiniEventDueKeepsTheTrackForAfterIt) {
    struct Case {
        bool due;
        const char* kept;
    };
    const Case cases[] = {{true, "W_BED.ADX"}, {false, "before"}};
    for (const Case& c : cases) {
        std::strcpy(StageMusicBuffer, "before");
        g_due = c.due;
        BgmSetStageMusic("W_BED.ADX");
        EXPECT_STREQ(StageMusicBuffer, c.kept) << (c.due ? "due" : "not due");
    }
}

TEST_F(StageMusic, FadeInTargetIsLowerInMono) {
    struct Case {
        std::uint8_t mono;
        int target, expected;
    };
    const Case cases[] = {{1, 0, -55}, {0, 0, 0}, {1, -10, -65}, {2, 0, 0}};
    for (const Case& c : cases) {
        SoundMono = c.mono;
        BgmFadeIn(c.target);
        EXPECT_EQ(AdxWork->targetVolume, c.expected) << "mono " << int(c.mono) << " target " << c.target;
    }
}

} // namespace stage_music_test
