// Music, voices and jingles: the start delay, changes, jingles and the music
// they give back, fades, the volume law, the voice channels' priority rule
// and the heard-track record.
#include "tests/port/sound_rig.h"

#include "engine/Sound/AdxStream.h"
#include "platform/audio/adx_player.h"
#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "tools/demodata/sound_writer.h"
#include "tools/testing/loopback.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// At 60 frames a second this gives the 800 samples that Frame renders.
constexpr int kRate = 48000;

class MusicTest : public soundrig::SoundRig {
protected:
    testsupport::LoopbackOutput output;

    void SetUp() override {
        SoundRig::SetUp();
        ASSERT_TRUE(output.ok());
        // The files must exist before AdxWorkCreate, which opens the voice archive.
        demodata::WriteDemoSounds(dir.path() + "/resource/gd_PC/");
        // A quarter of a second, which is 12000 samples or 15 frames, short enough for a test to
        // play it to its end.
        dir.Write("resource/gd_PC/ADX/jingle.adx",
                  demodata::AdxEncode(demodata::SoundTone(660.0, kRate / 4, 2, kRate), 2, kRate));
        QXVSound_GetInstance()->Start(nullptr);
        // 255 means that no archive is open. The variable is global, so a value left by an earlier
        // test is cleared before AdxWorkCreate sets it.
        VoiceArchiveLanguage = 255;
        ASSERT_TRUE(AdxWorkCreate());
        ASSERT_NE(AdxWork->stream, nullptr);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the music task goes before the sound system it
        // plays through.
        AdxTaskDestroy();
        QXVSound_GetInstance()->Stop();
        SoundRig::TearDown();
    }
    // One frame: the sound step, the music task and a frame of output.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            QXVSoundUpdate();
            AdxTaskLoopStep();
            // Rendering is what uses up the samples. Without it, no clip or jingle would ever
            // reach its end.
            output.Render(800);
        }
    }
    // In tenths of a decibel: 0 is full volume and -960 the floor.
    static int Volume() { return QXVSound_GetInstance()->musicVolume; }
};

TEST_F(MusicTest, ATrackStartsFiveFramesAfterItIsAskedFor) {
    BgmSetName("advsng_1.adx");
    BgmPlay();
    Frame(5);
    EXPECT_EQ(AdxWork->state, kBgmStartPending);
    EXPECT_EQ(BgmGetStatus(), 0);
    Frame(2);
    EXPECT_EQ(AdxWork->state, kBgmPlaying);
    EXPECT_EQ(BgmGetStatus(), 3);
    EXPECT_NEAR(AdxWork->stream->GetVolume(), 0.65f, 1e-6f);
    // The same name again does nothing, even once the track has stopped.
    BgmStop();
    BgmChange("advsng_1.adx");
    // The state stays at playing after BgmStop. Only BgmGetStatus tells whether the stream is
    // really running.
    EXPECT_EQ(AdxWork->state, kBgmPlaying);
    EXPECT_EQ(AdxWork->delay, 0);
    BgmChange("title.adx");
    EXPECT_EQ(AdxWork->state, kBgmStartPending);
    EXPECT_EQ(AdxWork->delay, 5);
}

TEST_F(MusicTest, AJingleInterruptsTheTrackAndGivesItBack) {
    BgmSetName("advsng_1.adx");
    BgmPlay();
    Frame(7);
    BgmPlayNow("jingle.adx");
    int frames = 0;
    // JingleStep is polled once a frame and returns true when the jingle is over. The limit of 200
    // keeps a jingle that never ends from hanging the test.
    while (!JingleStep("jingle.adx") && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_GT(frames, 10) << "the jingle played";
    EXPECT_LT(frames, 40) << "and ended with its quarter second";
    JingleEnd("jingle.adx");
    EXPECT_EQ(AdxWork->state, kBgmStartPending);
    EXPECT_EQ(AdxWork->delay, 5);
    Frame(7);
    EXPECT_EQ(AdxWork->state, kBgmPlaying);
    // Null means that the stream plays the stored track. BgmPlayNow sets the override and leaves
    // storedName alone, which is how the track can come back.
    EXPECT_EQ(AdxWork->playingOverride, nullptr);
    EXPECT_STREQ(AdxWork->storedName, "advsng_1.adx");
    EXPECT_EQ(BgmGetStatus(), 3);
    EXPECT_LT(AdxWork->stream->GetTime(), 200.0f) << "from its beginning";
}

TEST_F(MusicTest, ASecondJingleEndsTheFirstWithoutTheTrack) {
    BgmSetName("advsng_1.adx");
    BgmPlay();
    Frame(7);
    BgmPlayNow("jingle.adx");
    Frame(7);
    EXPECT_FALSE(JingleStep("jingle.adx"));
    BgmPlayNow("title.adx");
    // No frame runs between the two calls, so the answer comes from the change of owner and not
    // from the first jingle's sound ending.
    EXPECT_TRUE(JingleStep("jingle.adx")) << "the first ends once the second takes the stream";
    // The stream now belongs to the second jingle, so ending the first must not bring back the
    // stored track.
    JingleEnd("jingle.adx");
    Frame(7);
    EXPECT_EQ(AdxWork->state, kBgmPlaying);
    EXPECT_STREQ(AdxWork->playingOverride, "title.adx") << "the second jingle, not the stored track";
    EXPECT_FALSE(JingleStep("title.adx"));
}

TEST_F(MusicTest, FadesMoveEightTenthsOfADecibelAFrame) {
    BgmSetName("advsng_1.adx");
    BgmPlay();
    Frame(7);
    EXPECT_EQ(Volume(), 0);
    BgmFadeOut();
    Frame(1);
    EXPECT_EQ(Volume(), -8);
    Frame(119);
    // 120 frames at 8 tenths each make 960. The stream still runs at the floor and stops one frame
    // later.
    EXPECT_EQ(Volume(), -960);
    EXPECT_EQ(BgmGetStatus(), 3);
    Frame(1);
    EXPECT_EQ(BgmGetStatus(), 0) << "stopped at the floor";
    // The state does not change when the stream stops, so it cannot be used to tell that a
    // fade-out is over.
    EXPECT_EQ(AdxWork->state, kBgmFadingOut);

    BgmFadeIn(-100);
    EXPECT_EQ(Volume(), -960);
    Frame(1);
    EXPECT_EQ(Volume(), -952);
    Frame(106);
    // 107 steps from -960 reach -104. A full step more would give -96, so the last one is cut
    // short to land on the target of -100.
    EXPECT_EQ(Volume(), -104);
    EXPECT_EQ(AdxWork->state, kBgmFadingIn);
    Frame(1);
    EXPECT_EQ(Volume(), -100);
    EXPECT_EQ(AdxWork->state, kBgmPlaying);
}

TEST_F(MusicTest, MusicVolumeIsDecibelsMadeLinear) {
    struct Case {
        int tenths, stored;
        float linear;
    };
    // The gain is 0.65 * 10^(tenths / 200), so -200 gives 0.065. Input is held between -960 and 0
    // first, so -1000 is stored as -960 and 40 as 0.
    for (const Case& c : {Case{0, 0, 0.65f}, Case{-200, -200, 0.065f}, Case{-60, -60, 0.65f * std::pow(10.0f, -0.3f)},
                          Case{-1000, -960, 0.65f * std::pow(10.0f, -4.8f)}, Case{40, 0, 0.65f}}) {
        MusicSetVolume(c.tenths);
        EXPECT_EQ(Volume(), c.stored) << c.tenths;
        EXPECT_NEAR(AdxWork->stream->GetVolume(), c.linear, 1e-6f) << c.tenths;
    }
    struct Status {
        int engine, game;
    };
    // Engine values outside 0 to 6 all become -1.
    for (const Status& s : {Status{-1, -1}, Status{0, 0}, Status{1, 0}, Status{2, 0}, Status{3, 2}, Status{4, 3},
                            Status{5, 5}, Status{6, 3}, Status{7, -1}, Status{-2, -1}})
        EXPECT_EQ(MusicStatus(s.engine), s.game) << s.engine;
}

TEST_F(MusicTest, VoiceChannelsTakeClipsByPriorityClass) {
    struct Case {
        int playing, asked;
        bool admitted;
    };
    // Each row is the class playing, the class asked for and whether it gets in. A lower number
    // beats a higher one, an equal one gets in for classes 2 and 3 but not for 0 and 1, and class
    // 4 gives way even to 9.
    const Case cases[] = {
        {0, 0, false}, {0, 3, false}, {1, 0, true}, {1, 1, false}, {2, 0, true}, {2, 1, true},
        {2, 2, true},  {2, 3, false}, {3, 1, true}, {3, 2, false}, {3, 3, true}, {4, 9, true},
    };
    for (const Case& c : cases) {
        // All channels get the same state again for each case, because an admitted clip takes over
        // a channel and because only admission is tested here, not the choice of channel.
        for (VoiceChannel& ch : AdxWork->channels) {
            ch.status = 3;
            ch.priority = static_cast<std::int8_t>(c.playing);
        }
        EXPECT_EQ(VoicePlay(c.asked, 1) >= 0, c.admitted) << c.playing << " " << c.asked;
    }
    // Channel 0 plays class 1, channel 1 class 2: a class-2 clip goes to channel 1.
    AdxWork->channels[0].priority = 1;
    AdxWork->channels[1].priority = 2;
    // Tried with both values of VoiceLastChannel, to show that taking turns between channels never
    // overrides priority.
    VoiceLastChannel = 1;
    EXPECT_EQ(VoicePlay(2, 1), 1);
    VoiceLastChannel = 0;
    EXPECT_EQ(VoicePlay(2, 1), 1);
    // An ended channel always takes a clip.
    AdxWork->channels[0].status = 5;
    // Class 0 would refuse any clip while playing, so getting in here depends on the ended status
    // alone.
    AdxWork->channels[0].priority = 0;
    VoiceLastChannel = 1;
    EXPECT_EQ(VoicePlay(3, 1), 0);
    VoicesEnabled = 0;
    EXPECT_EQ(VoicePlay(0, 1), -1);
    // This switch is global, so it is turned on again for the tests that follow.
    VoicesEnabled = 1;
}

TEST_F(MusicTest, AVoiceClipPlaysFromTheArchiveOfTheLanguage) {
    EXPECT_EQ(VoiceArchiveLanguage, VoiceLanguage);
    const int channel = VoicePlay(2, 1);
    ASSERT_GE(channel, 0);
    Frame(2);
    EXPECT_EQ(AdxWork->channels[channel].status, 3);
    EXPECT_EQ(AdxWork->channels[channel].requestedClip, -1);
    // Twice the 15 frames that a quarter of a second lasts.
    Frame(30);
    EXPECT_EQ(AdxWork->channels[channel].status, 5) << "a quarter-second clip has ended";
    // A clip number the archive does not hold plays nothing and reports no
    // error (which would raise the stream error warning over play); the
    // channel is free again at once. The last clip the archive holds plays.
    struct Case {
        int clip;
        bool started;
    };
    const int count = 3; // the demo archive's clips
    // With three clips, numbered from 0, clip 2 is the last valid one and 3 the first that must be
    // refused.
    for (const Case c : {Case{count - 1, true}, Case{count, false}, Case{7, false}, Case{2105, false}}) {
        // Lets the clip from the round before end, so that a channel is free.
        Frame(40);
        const int ch = VoicePlay(2, c.clip);
        ASSERT_GE(ch, 0) << c.clip;
        Frame(1);
        const int status = AdxWork->channels[ch].status;
        if (c.started) EXPECT_TRUE(status == 2 || status == 3) << c.clip << " " << status; // preparing or playing
        else EXPECT_EQ(status, 0) << c.clip;
        EXPECT_EQ(AdxWork->channels[ch].player->ErrorCode(), 0) << c.clip;
    }
    // The language changes to one whose archive is missing: the archive of
    // the old language is not played in its place.
    AdxTaskDestroy();
    const std::uint8_t language = VoiceLanguage;
    VoiceLanguage = language == 0 ? 1 : 0;
    std::remove((dir.path() + (VoiceLanguage == 0 ? "/resource/gd_PC/event_adx.afs" : "/resource/gd_PC/event_adx_e.afs")).c_str());
    ASSERT_TRUE(AdxWorkCreate());
    EXPECT_EQ(VoiceArchiveLanguage, 255);
    const int ch = VoicePlay(2, 1);
    // A channel is still handed out without an archive, so the missing clip shows only in the
    // player staying stopped.
    ASSERT_GE(ch, 0);
    Frame(1);
    EXPECT_EQ(AdxWork->channels[ch].player->GetStatus(), platform::audio::AdxPlayer::kStop);
    VoiceLanguage = language;
}

TEST_F(MusicTest, HeardTracksAreMarkedWithoutCaseAndFoundExactly) {
    BgmMarkHeard("TITLE.ADX");
    // One bit per track: 152 / 8 = 19 is the byte and 152 % 8 = 0 the bit.
    EXPECT_EQ(soundrig::g_heard[19], 0x01); // track 152
    // Marking ignores case, but the look-up compares exactly, so only the lower-case name is
    // found.
    EXPECT_EQ(BgmWasHeard("TITLE.ADX"), 0);
    EXPECT_NE(BgmWasHeard("title.adx"), 0);
    BgmMarkHeard("a_mine.adx");
    EXPECT_EQ(soundrig::g_heard[0], 0x20); // track 5
    BgmMarkHeard("w_jungl.ADX");
    // Bit 3 of the same byte adds 0x08 to the 0x01 already there.
    EXPECT_EQ(soundrig::g_heard[19], 0x09); // track 155
    BgmMarkHeard("nothing.adx");
    EXPECT_EQ(BgmWasHeard(nullptr), 0);
    BgmSetName("advsng_1.adx");
    BgmPlay();
    EXPECT_EQ(soundrig::g_heard[0], 0x21) << "BgmPlay marks the stored track";
}

} // namespace
