// What the loopback output hears: an ADX stream decodes to its tone, loops at
// its loop point, pauses and resumes; effects panned left and right land in
// the left and right channels; a short burst echoes on while the room's
// reverb is on, and not once it is off.
#include "platform/audio/adx_player.h"
#include "platform/audio/cue_sheet.h"
#include "tools/demodata/sound_writer.h"
#include "tools/testing/loopback.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace platform::audio;
using testsupport::ChannelFrequency;
using testsupport::ChannelRms;

namespace {

constexpr int kOutputRate = 48000;

// 0.5 s of 440 Hz, 1 s of 880 Hz, 0.5 s of silence; the loop is the 880 Hz part.
demodata::Bytes ThreePartStream() {
    demodata::Pcm pcm = demodata::SoundTone(440.0, kOutputRate / 2, 2, kOutputRate);
    const demodata::Pcm high = demodata::SoundTone(880.0, kOutputRate, 2, kOutputRate);
    pcm.insert(pcm.end(), high.begin(), high.end());
    pcm.resize(pcm.size() + kOutputRate, 0);
    return demodata::AdxEncode(pcm, 2, kOutputRate, kOutputRate / 2, kOutputRate * 3 / 2);
}

// What ALSA prints while it opens a device that does not exist.
std::string AlsaOpenFailureOutput(void* alsa) {
    using Open = int (*)(void**, const char*, int, int);
    auto open = reinterpret_cast<Open>(dlsym(alsa, "snd_pcm_open"));
    if (!open) return "no snd_pcm_open";
    char path[] = "/tmp/zenthra_alsa_XXXXXX";
    const int file = mkstemp(path);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    void* pcm = nullptr;
    const int result = open(&pcm, "zenthra_no_such_device", 0, 0);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    char buffer[256];
    lseek(file, 0, SEEK_SET);
    for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(file);
    unlink(path);
    return result < 0 ? text : "the device opened";
}

class AudioOutputTest : public ::testing::Test {
protected:
    testsupport::LoopbackOutput output;
    void SetUp() override { ASSERT_TRUE(output.ok()); }
};

// OpenAL loads ALSA while it looks for a device, and ALSA prints each error
// ("ALSA lib pcm.c:...: Unknown PCM default") on a machine without a sound
// card: once the output has been opened, ALSA's errors print nothing.
TEST(AudioOutputLog, AlsaErrorsPrintNothingOnceTheOutputIsOpened) {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) GTEST_SKIP() << "no ALSA library on this machine";
    const char* was = std::getenv("ALSOFT_LOGLEVEL");
    const std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
    unsetenv("ALSOFT_LOGLEVEL");
    ASSERT_FALSE(OutputIsOpen());
    OutputOpen(OutputKind::Loopback, kOutputRate);
    OutputClose();
    EXPECT_EQ(AlsaOpenFailureOutput(alsa), "");
    if (saved) setenv("ALSOFT_LOGLEVEL", saved->c_str(), 1);
    else unsetenv("ALSOFT_LOGLEVEL");
    dlclose(alsa);
}

// Opening the output quiets the sound library's own log before its first call,
// unless the user chose a level.
TEST(AudioOutputLog, TheLibraryLogIsQuietUnlessTheUserSetIt) {
    const char* was = std::getenv("ALSOFT_LOGLEVEL");
    const std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
    const struct Case {
        const char* userLevel; // null: not set
        const char* expected;
    } cases[] = {{nullptr, "0"}, {"3", "3"}};
    for (const Case& c : cases) {
        if (c.userLevel) setenv("ALSOFT_LOGLEVEL", c.userLevel, 1);
        else unsetenv("ALSOFT_LOGLEVEL");
        ASSERT_FALSE(OutputIsOpen());
        OutputOpen(OutputKind::Loopback, kOutputRate);
        OutputClose();
        const char* now = std::getenv("ALSOFT_LOGLEVEL");
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(now, c.expected);
    }
    if (saved) setenv("ALSOFT_LOGLEVEL", saved->c_str(), 1);
    else unsetenv("ALSOFT_LOGLEVEL");
}

TEST_F(AudioOutputTest, AnAdxStreamPlaysItsToneAndLoopsAtItsLoopPoint) {
    const demodata::Bytes adx = ThreePartStream();
    AdxPlayer player;
    player.StartMemory(adx.data(), adx.size(), false);
    const auto out = output.Render(kOutputRate * 3);
    EXPECT_EQ(player.GetStatus(), AdxPlayer::kPlaying);
    // Into the first part, then the loop body; where the silence would be, the
    // loop body plays again.
    EXPECT_NEAR(ChannelFrequency(out, 0, 4800, 14400, kOutputRate), 440.0, 10.0);
    EXPECT_NEAR(ChannelFrequency(out, 0, 33600, 24000, kOutputRate), 880.0, 10.0);
    EXPECT_GT(ChannelRms(out, 0, 79200, 14400), 8000.0);
    EXPECT_NEAR(ChannelFrequency(out, 0, 79200, 14400, kOutputRate), 880.0, 10.0);
    EXPECT_NEAR(ChannelFrequency(out, 0, 120000, 14400, kOutputRate), 880.0, 10.0);
    EXPECT_GT(player.PlayedSamples(), 2 * kOutputRate);
}

TEST_F(AudioOutputTest, AStreamWithoutLoopPointsEndsAndAPausedOneIsSilentUntilResumed) {
    const demodata::Bytes adx = demodata::AdxEncode(demodata::SoundTone(440.0, kOutputRate / 2, 1, kOutputRate), 1, kOutputRate);
    AdxPlayer player;
    player.StartMemory(adx.data(), adx.size(), false);
    auto out = output.Render(kOutputRate / 10);
    EXPECT_GT(ChannelRms(out, 0, 0, kOutputRate / 10), 4000.0);
    player.Pause(true);
    out = output.Render(kOutputRate / 10);
    EXPECT_LT(ChannelRms(out, 0, 2400, kOutputRate / 10 - 2400), 1.0);
    const std::int64_t heldAt = player.PlayedSamples();
    player.Pause(false);
    out = output.Render(kOutputRate / 10);
    EXPECT_GT(ChannelRms(out, 0, 0, kOutputRate / 10), 4000.0);
    EXPECT_GT(player.PlayedSamples(), heldAt);
    output.Render(kOutputRate);
    EXPECT_EQ(player.GetStatus(), AdxPlayer::kPlayEnd);
}

TEST_F(AudioOutputTest, AMissingOrBadStreamIsAnErrorAndSilence) {
    AdxPlayer player;
    player.StartFile("/nonexistent/none.adx", false);
    EXPECT_EQ(player.GetStatus(), AdxPlayer::kError);
    EXPECT_NE(player.ErrorCode(), 0);
    demodata::Bytes bad = ThreePartStream();
    bad.resize(30);
    AdxPlayer second;
    second.StartMemory(bad.data(), bad.size(), false);
    EXPECT_EQ(second.GetStatus(), AdxPlayer::kError);
    const auto out = output.Render(kOutputRate / 10);
    EXPECT_LT(ChannelRms(out, 0, 0, kOutputRate / 10), 1.0);
}

TEST_F(AudioOutputTest, ALoopWhoseBlocksGiveNoSamplesEndsTheStreamInsteadOfSpinning) {
    // Five mono blocks, looping over samples 64-128; the block at the loop
    // start carries the end marker, so the first pass plays two blocks and a
    // pass from the loop start gives nothing.
    demodata::Bytes adx =
        demodata::AdxEncode(demodata::SoundTone(440.0, 160, 1, kOutputRate), 1, kOutputRate, 64, 128);
    const std::size_t loopBlock = 0x40 + 2 * 18;
    adx[loopBlock] = 0x80;
    adx[loopBlock + 1] = 0x01;
    AdxPlayer player;
    player.StartMemory(adx.data(), adx.size(), false);
    ASSERT_EQ(player.GetStatus(), AdxPlayer::kPrep);
    output.Render(kOutputRate / 10);
    EXPECT_EQ(player.GetStatus(), AdxPlayer::kPlayEnd);
    EXPECT_EQ(player.PlayedSamples(), 64);
    EXPECT_FALSE(player.LastError().empty());
}

TEST_F(AudioOutputTest, ARefusedCueSheetKeepsNoOutputBuffer) {
    // The first cue is sound, the second names three channels.
    demodata::Bytes bank = demodata::CueSheetBank({{demodata::SoundTone(440.0, 100, 1, kOutputRate), 1, kOutputRate, false},
                                                   {demodata::SoundTone(440.0, 100, 1, kOutputRate), 1, kOutputRate, false}});
    bank[8 + 16 + 12] = 3;
    const demodata::Pcm probePcm(64, 0);
    // The output hands out the lowest free buffer name, so a buffer kept by the
    // refused sheet would move the next one.
    const BufferId probe = BufferCreate(probePcm.data(), 64, 1, kOutputRate);
    ASSERT_NE(probe, 0u);
    BufferDelete(probe);
    {
        CueSheet sheet;
        std::string error;
        EXPECT_FALSE(sheet.Load(bank.data(), bank.size(), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(sheet.Count(), 0);
        const BufferId next = BufferCreate(probePcm.data(), 64, 1, kOutputRate);
        EXPECT_EQ(next, probe);
        BufferDelete(next);
    }
}

// A sheet deletes its buffers when it is released or replaced; a player that
// played one and was stopped no longer holds it, so nothing is left alive.
TEST_F(AudioOutputTest, ASheetFreesEveryBufferOnceItsPlayersStopped) {
    const demodata::Bytes bank = demodata::CueSheetBank({{demodata::SoundTone(440.0, 4800, 1, kOutputRate), 1, kOutputRate, false},
                                                         {demodata::SoundTone(440.0, 100, 1, kOutputRate), 1, kOutputRate, false}});
    const int before = BufferLiveCount();
    CueSheet sheet;
    ASSERT_TRUE(sheet.Load(bank.data(), bank.size(), nullptr));
    EXPECT_EQ(BufferLiveCount() - before, 2);
    CuePlayer playing, ended;
    playing.SetCue(&sheet, 0);
    ended.SetCue(&sheet, 1);
    playing.Start();
    ended.Start();
    output.Render(kOutputRate / 100);
    ASSERT_EQ(playing.GetStatus(), CuePlayer::kPlaying);
    ASSERT_EQ(ended.GetStatus(), CuePlayer::kPlayEnd);
    playing.Stop();
    ended.Stop();
    ASSERT_TRUE(sheet.Load(bank.data(), bank.size(), nullptr)); // replaced
    EXPECT_EQ(BufferLiveCount() - before, 2);
    sheet.Release();
    EXPECT_EQ(BufferLiveCount(), before);
}

// An error that an unchecked call left pending is not taken for the failure
// of the next buffer: the buffer is made, handed out and counted.
TEST_F(AudioOutputTest, AnEarlierErrorDoesNotCostTheNextBuffer) {
    const demodata::Pcm pcm(64, 0);
    const int before = BufferLiveCount();
    alSourcef(0xFFFFFFu, AL_GAIN, 1.0f); // no such source: an error stays pending
    const BufferId buffer = BufferCreate(pcm.data(), 64, 1, kOutputRate);
    EXPECT_NE(buffer, 0u);
    EXPECT_EQ(BufferLiveCount() - before, 1);
    BufferDelete(buffer);
    EXPECT_EQ(BufferLiveCount(), before);
}

TEST_F(AudioOutputTest, EffectsPannedLeftAndRightLandInTheirChannels) {
    const demodata::Bytes bank =
        demodata::CueSheetBank({{demodata::SoundTone(440.0, kOutputRate, 1, kOutputRate), 1, kOutputRate, false}});
    CueSheet sheet;
    ASSERT_TRUE(sheet.Load(bank.data(), bank.size(), nullptr));
    CuePlayer left, right;
    left.SetCue(&sheet, 0);
    left.SetPan(-90.0f, 1.0f);
    right.SetCue(&sheet, 0);
    right.SetPan(90.0f, 1.0f);

    left.Start();
    auto out = output.Render(kOutputRate / 10);
    EXPECT_GT(ChannelRms(out, 0, 0, kOutputRate / 10), 4.0 * ChannelRms(out, 1, 0, kOutputRate / 10));
    left.Stop();
    right.Start();
    out = output.Render(kOutputRate / 10);
    EXPECT_GT(ChannelRms(out, 1, 0, kOutputRate / 10), 4.0 * ChannelRms(out, 0, 0, kOutputRate / 10));
    EXPECT_EQ(right.GetStatus(), CuePlayer::kPlaying);
    right.Stop();
    EXPECT_EQ(right.GetStatus(), CuePlayer::kStop);
}

TEST_F(AudioOutputTest, ACueEndsAndReportsItsEnd) {
    const demodata::Bytes bank = demodata::CueSheetBank({{demodata::SoundTone(440.0, 480, 1, kOutputRate), 1, kOutputRate, false}});
    CueSheet sheet;
    ASSERT_TRUE(sheet.Load(bank.data(), bank.size(), nullptr));
    CuePlayer player;
    player.SetCue(&sheet, 0);
    player.Start();
    EXPECT_EQ(player.GetStatus(), CuePlayer::kPlaying);
    output.Render(kOutputRate / 10);
    EXPECT_EQ(player.GetStatus(), CuePlayer::kPlayEnd);
}

// 50 ms of 1 kHz, then 0.45 s of listening: the burst's echo lies after it.
TEST_F(AudioOutputTest, ABurstEchoesOnlyWhileTheReverbIsOn) {
    if (!OutputHasEffects()) GTEST_SKIP() << "the loopback device has no effects extension";
    const demodata::Pcm burst = demodata::SoundTone(1000.0, kOutputRate / 20, 1, kOutputRate);
    const BufferId buffer = BufferCreate(burst.data(), kOutputRate / 20, 1, kOutputRate);
    ASSERT_NE(buffer, 0u);
    const SourceId source = SourceCreate();
    ASSERT_NE(source, 0u);
    struct Row {
        const char* what;
        bool on;
        float level;
        bool echo;
    };
    const Row rows[] = {
        {"dry", false, 1.0f, false},
        {"in the room", true, 0.5f, true},
        {"in the room, sent at nothing", true, 0.0f, false},
        {"out again", false, 0.5f, false},
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(OutputReverbSet(r.on, r.level)) << r.what;
        output.Render(kOutputRate / 5); // the last echo dies away
        SourcePlay(source, buffer, false);
        const std::vector<std::int16_t> out = output.Render(kOutputRate / 2);
        EXPECT_GT(ChannelRms(out, 0, 0, kOutputRate / 20), 1000.0) << r.what << ": the burst itself";
        const double tail = ChannelRms(out, 0, kOutputRate / 10, kOutputRate / 5);
        if (r.echo) {
            EXPECT_GT(tail, 50.0) << r.what;
        } else {
            EXPECT_LT(tail, 1.0) << r.what;
        }
    }
    OutputReverbSet(false, 0.0f);
    SourceDelete(source);
    BufferDelete(buffer);
}

} // namespace
