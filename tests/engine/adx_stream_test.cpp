// The engine's ADX streams and sound manager: the volume, pan and transpose
// laws, statuses through play, loop, release and errors, positional streams,
// and the kit's server step once a frame however many managers update.
#include "engine/Sound/AdxStream.h"
#include "engine/Sound/AudioKit.h"
#include "engine/Sound/SoundManager.h"
#include "tools/demodata/sound_writer.h"
#include "tools/testing/loopback.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

using namespace Magic::Sound;

namespace {

// Tones are made at this rate, so sample counts read as time: kRate samples last 1000 ms and kRate
// / 10 last 100 ms, the figures the duration and ending checks rest on.
constexpr int kRate = 48000;

// The manager is initialised in SetUp rather than on construction, so a test starts with one kit
// user already counted. The output is declared before the manager and so outlives it when the
// members are destroyed.
class AdxStreamTest : public ::testing::Test {
protected:
    testsupport::LoopbackOutput output;
    testsupport::TempDir dir;
    EngineSoundManager manager;
    std::string shortTone, longTone, looping;

    void SetUp() override {
        ASSERT_TRUE(output.ok());
        manager.Init(nullptr);
        shortTone = dir.Write("short.adx", demodata::AdxEncode(demodata::SoundTone(440.0, kRate / 10, 1, kRate), 1, kRate));
        longTone = dir.Write("long.adx", demodata::AdxEncode(demodata::SoundTone(440.0, kRate, 1, kRate), 1, kRate));
        looping = dir.Write("loop.adx", demodata::AdxEncode(demodata::SoundTone(440.0, kRate / 10, 1, kRate), 1, kRate,
                                                            0, kRate / 20));
    }
    // Gives back this manager's hold on the kit. The kit test at the end, which uses no fixture,
    // needs the kit to be down when it starts.
    void TearDown() override { manager.Finish(); }

    // One frame: the manager's update and a sixtieth of a second of output.
    void Frame(int frames = 1) {
        // 800 samples at 48000 Hz are a sixtieth of a second. The update comes before the
        // rendering, so a status read after Frame() is the one from the last update, not from the
        // samples just rendered.
        for (int i = 0; i < frames; ++i) {
            manager.Update();
            output.Render(800);
        }
    }
};

TEST_F(AdxStreamTest, VolumePanAndTransposeReachTheKitInItsUnits) {
    AdxStreamImpl s;
    s.Reset();
    struct Volume {
        float linear;
        int attenuation;
        float stored;
    };
    // The attenuation is in tenths of a decibel, cut toward zero: 0.5 is -6.02 dB and gives -60,
    // 0.999 is under a tenth and gives 0. Silence has no logarithm and takes the floor of -960.
    // The stored volume is clamped to 0..1, so -1 reads back as 0 and 1.5 as 1.
    for (const Volume& v : {Volume{0.5f, -60, 0.5f}, Volume{0.0f, -960, 0.0f}, Volume{-1.0f, -960, 0.0f},
                            Volume{1.0f, 0, 1.0f}, Volume{1.5f, 0, 1.0f}, Volume{0.001f, -600, 0.001f},
                            Volume{0.999f, 0, 0.999f}}) {
        s.SetVolume(v.linear);
        EXPECT_EQ(s.Attenuation(), v.attenuation) << v.linear;
        EXPECT_EQ(s.KitVolume(), v.attenuation) << v.linear;
        EXPECT_FLOAT_EQ(s.GetVolume(), v.stored) << v.linear;
    }
    struct Pan {
        float pan;
        int kit;
        float stored;
    };
    // The pan is clamped to -1..1, scaled by 15 and cut toward zero: -0.5 gives -7.5 and so -7,
    // where rounding down would give -8.
    for (const Pan& p : {Pan{2.0f, 15, 1.0f}, Pan{-2.0f, -15, -1.0f}, Pan{-0.5f, -7, -0.5f}, Pan{0.2f, 3, 0.2f}}) {
        s.SetPan(p.pan);
        EXPECT_EQ(s.KitPan(), p.kit) << p.pan;
        EXPECT_FLOAT_EQ(s.GetPan(), p.stored) << p.pan;
    }
    struct Ratio {
        float ratio;
        int semitones, cents;
    };
    // The expected pairs fit 40 x log10(ratio), with the whole part as semitones and the rest as
    // cents: 2 gives 12.04, so 12 and 4; 1.5 gives 7.04, so 7 and 4. Below 1 both parts are
    // negative.
    for (const Ratio& r : {Ratio{2.0f, 12, 4}, Ratio{0.5f, -12, -4}, Ratio{1.0f, 0, 0}, Ratio{1.5f, 7, 4}}) {
        s.SetFrequencyRatio(r.ratio);
        EXPECT_EQ(s.TransposeSemitones(), r.semitones) << r.ratio;
        EXPECT_EQ(s.TransposeCents(), r.cents) << r.ratio;
    }
}

TEST_F(AdxStreamTest, APositionalStreamAttenuatesByDistanceAndOthersRefuse) {
    AdxStreamImpl plain;
    plain.Reset();
    EXPECT_FALSE(plain.SetPosition(1, 2, 3));
    EXPECT_FALSE(plain.SetMinDistance(2));
    // The option byte makes the stream positional; the plain stream above never got it, so its
    // position calls return false.
    const std::uint8_t positional = 1;
    AdxStreamImpl s;
    s.Reset();
    ASSERT_TRUE(s.OpenFile(shortTone.c_str(), &positional, true));
    struct Case {
        float x, y, z;
        float maxDistance;
        int attenuation, kitX, kitZ;
    };
    const Case cases[] = {
        {3, 0, 4, 1e9f, -13, 3, 4},        // 5 units: (int)(5 x -2.71828)
        {0, 10, 0, 1e9f, -27, 0, 10},      // straight above: the height becomes depth
        {30, 0, 40, 2.0f, -5, 30, 40},     // clamped to the maximum distance
        {300, 0, 400, 1e9f, -1359, 128, 128}, // far: the kit gets -960, the position its bound
        {-300, 0, -400, 1e9f, -1359, -128, -128},
        // Beyond what an int holds (5e9 clamped to 1e9 units, x 3e9): the
        // attenuation is held at a million, the position at its bound.
        {3e9f, 0, 4e9f, 1e9f, -1000000, 128, 128}, {-3e9f, 0, -4e9f, 1e9f, -1000000, -128, -128},
    };
    for (const Case& c : cases) {
        // One stream serves all the cases, so the limit is set anew each time, and before the
        // position, whose attenuation depends on it. The limit bounds only the distance used for
        // loudness: in the third case 50 units count as 2, giving -5, while the kit position stays
        // 30, 40.
        s.SetMaxDistance(c.maxDistance);
        EXPECT_TRUE(s.SetPosition(c.x, c.y, c.z));
        EXPECT_EQ(s.PositionalAttenuation(), c.attenuation);
        EXPECT_EQ(s.KitPositionX(), c.kitX);
        EXPECT_EQ(s.KitPositionZ(), c.kitZ);
    }
    // The last case left the positional attenuation at -1000000. That value is kept unbounded by
    // the kit's range, and only what is passed on stops at -960.
    EXPECT_EQ(s.KitVolume(), -960);
}

TEST_F(AdxStreamTest, StatusesFollowTheKitFromStartToEnd) {
    AdxStream* s = manager.CreateStreamFromFile(longTone.c_str(), nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetStatus(), kStreamReady);
    EXPECT_FLOAT_EQ(s->GetDuration(), 1000.0f);
    s->Pause();
    EXPECT_EQ(s->GetStatus(), kStreamReady) << "Pause outside play does nothing";
    s->Play(0);
    EXPECT_EQ(s->GetStatus(), kStreamStarting);
    // Play alone only reaches the starting status; the change to playing needs the manager's
    // updates.
    Frame(2);
    EXPECT_EQ(s->GetStatus(), kStreamPlaying);
    s->Resume();
    EXPECT_EQ(s->GetStatus(), kStreamPlaying) << "Resume while playing does nothing";
    s->Pause();
    EXPECT_EQ(s->GetStatus(), kStreamPaused);
    s->Resume();
    EXPECT_EQ(s->GetStatus(), kStreamPlaying);
    // With the two frames before, twelve frames or 200 ms have been rendered. The lower bound of
    // 100 ms leaves room for a delayed start, and the upper one is the length of the tone.
    Frame(10);
    EXPECT_GT(s->GetTime(), 100.0f);
    EXPECT_LE(s->GetTime(), 1000.0f);
    s->Stop();
    EXPECT_EQ(s->GetStatus(), kStreamStopped);
    s->Pause();
    EXPECT_EQ(s->GetStatus(), kStreamStopped);
}

TEST_F(AdxStreamTest, DurationIsAMillionUntilAStreamOpenedWithoutItsHeaderPlays) {
    AdxStream* s = manager.CreateStream();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->GetDuration(), -1.0f);
    // The third argument skips reading the header, so the length is unknown and the million stands
    // in for it. Before a file is opened the duration is -1 instead. Play does not change it; only
    // the updates that follow bring the real 1000 ms.
    ASSERT_TRUE(s->OpenFile(longTone.c_str(), nullptr, true));
    EXPECT_FLOAT_EQ(s->GetDuration(), 1000000.0f);
    s->Play(0);
    EXPECT_FLOAT_EQ(s->GetDuration(), 1000000.0f);
    Frame(2);
    EXPECT_FLOAT_EQ(s->GetDuration(), 1000.0f);
}

TEST_F(AdxStreamTest, LoopingStreamsRestartAndReleaseOnlyWithoutLoop) {
    // Both play the tone written without a loop range, so the repeat comes from kPlayLoop. That
    // option also keeps kPlayRelease from taking effect, since a looping stream never reaches its
    // end.
    AdxStream* once = manager.CreateStreamFromFile(shortTone.c_str(), nullptr);
    AdxStream* loop = manager.CreateStreamFromFile(shortTone.c_str(), nullptr);
    ASSERT_NE(once, nullptr);
    ASSERT_NE(loop, nullptr);
    once->Play(kPlayRelease);
    loop->Play(kPlayLoop | kPlayRelease);
    // 0.1 s of sound: ended within a dozen frames; the looping one never ends.
    bool released = false;
    // The tone fills six frames (4800 samples at 800 each); 30 is a generous limit so that a
    // stream that is never released fails the test instead of hanging it.
    for (int frame = 0; frame < 30 && !released; ++frame) {
        Frame();
        released = manager.StreamCount() == 1;
    }
    EXPECT_TRUE(released);
    Frame(30);
    EXPECT_EQ(manager.StreamCount(), 1u);
    EXPECT_NE(loop->GetStatus(), kStreamEnded);
    EXPECT_TRUE(manager.DestroyStream(loop));
    // The manager has already let go of this stream, so the pointer may only be handed back for
    // the refusal, not dereferenced.
    EXPECT_FALSE(manager.DestroyStream(once)) << "already released";
    Frame();
    EXPECT_EQ(manager.StreamCount(), 0u);
}

TEST_F(AdxStreamTest, AnEndedStreamWithoutTheReleaseOptionStays) {
    AdxStream* s = manager.CreateStreamFromFile(shortTone.c_str(), nullptr);
    s->Play(0);
    // Half a second of output for a tenth of a second of sound, so the end is well past when the
    // status is read.
    Frame(30);
    EXPECT_EQ(s->GetStatus(), kStreamEnded);
    EXPECT_EQ(manager.StreamCount(), 1u);
}

TEST_F(AdxStreamTest, AMissingFileIsAnErrorAfterTheNextUpdate) {
    // Creation still returns a stream when the file is missing, so a caller cannot rely on a null
    // check; the failure shows in the status once the stream is played and updated.
    AdxStream* s = manager.CreateStreamFromFile((dir / "none.adx").c_str(), nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetStatus(), kStreamReady);
    EXPECT_FLOAT_EQ(s->GetDuration(), 1000000.0f) << "no header was read";
    s->Play(0);
    Frame();
    EXPECT_EQ(s->GetStatus(), kStreamError);
    demodata::Bytes damaged = demodata::AdxEncode(demodata::SoundTone(440.0, 100, 1, kRate), 1, kRate);
    // One altered header byte is enough to have the file refused, and it is reported the same way
    // as a missing one.
    damaged[0x3A] = 'x';
    AdxStream* bad = manager.CreateStreamFromFile(dir.Write("bad.adx", damaged).c_str(), nullptr);
    bad->Play(0);
    Frame();
    EXPECT_EQ(bad->GetStatus(), kStreamError);
}

TEST_F(AdxStreamTest, TheKitServerRunsOnceAFrameWhicheverManagerComesFirst) {
    EngineSoundManager second;
    second.Init(nullptr);
    EXPECT_EQ(KitUsers(), 2);
    const std::int32_t before = KitFrameCounter();
    manager.Update();
    second.Update();
    EXPECT_EQ(KitFrameCounter(), before + 1);
    // The order is swapped for the second frame, so the single step cannot depend on one
    // particular manager leading.
    second.Update();
    manager.Update();
    EXPECT_EQ(KitFrameCounter(), before + 2);
    // Finishing one manager drops only its own count; the kit keeps running for the fixture's
    // manager.
    second.Finish();
    EXPECT_EQ(KitUsers(), 1);
    EXPECT_TRUE(KitIsRunning());
}

// A plain TEST, because the fixture would start the kit. Here creation returns null, unlike a
// missing file on a running kit, which still yields a stream.
TEST(AdxStreamKitTest, NoStreamsWhileTheKitIsNotRunning) {
    ASSERT_FALSE(KitIsRunning());
    EngineSoundManager manager;
    EXPECT_EQ(manager.CreateStream(), nullptr);
    EXPECT_EQ(manager.CreateStreamFromFile("x.adx", nullptr), nullptr);
}

} // namespace
