// The voice layer: request setters, the frame pass's gain and pan laws, the
// sequence's special cue and bank loading into slots.
#include "tests/port/sound_rig.h"

#include "platform/audio/cue_sheet.h"
#include "port/sound/sequence.h"
#include "port/sound/voice_layer.h"
#include "tools/demodata/sound_writer.h"
#include "tools/testing/loopback.h"

#include <cmath>

namespace {

using VoiceLayerTest = soundrig::SoundRig;

platform::audio::CuePlayer& Player(int v) { return *VoiceLayer->players[v]; }

TEST_F(VoiceLayerTest, SettersFillTheRequestInTheLayersUnits) {
    VoiceLayerSetVolume(3, -128);
    EXPECT_FLOAT_EQ(VoiceLayer->requests[3].volume, -0.5f);
    VoiceLayerSetVolume(3, 127);
    EXPECT_FLOAT_EQ(VoiceLayer->requests[3].volume, 127.0f / 256.0f);
    VoiceLayerSetPan(3, 64);
    EXPECT_NEAR(VoiceLayer->requests[3].panDegrees, 30.0f, 1e-4f);
    VoiceLayerSetPan(3, -128);
    EXPECT_NEAR(VoiceLayer->requests[3].panDegrees, -90.0f, 1e-4f);
    VoiceLayerSetPitch(3, 0x4000);
    EXPECT_FLOAT_EQ(VoiceLayer->requests[3].pitchCents, 200.0f);
    VoiceLayerSetPitchClamped(3, 0x5000);
    EXPECT_FLOAT_EQ(VoiceLayer->requests[3].pitchCents, 0x3FFF / 16384.0f * 200.0f);
    VoiceLayerSetPitchClamped(3, -0x5000);
    EXPECT_FLOAT_EQ(VoiceLayer->requests[3].pitchCents, -200.0f);
    EXPECT_EQ(VoiceLayer->requests[3].changes, kVoiceChangeVolume | kVoiceChangePan | kVoiceChangePitch);
    // Indexes past 58 are ignored.
    VoiceLayerSetVolume(59, 10);
    VoiceLayerKeyOn(59, 1, 1);
    VoiceLayerKeyOff(-1);
    EXPECT_TRUE(VoiceLayerIsDone(59));
    EXPECT_TRUE(VoiceLayerIsDone(34)) << "only voices 35 to 42 are asked";
}

TEST_F(VoiceLayerTest, TheFramePassAppliesGainPanAndPitch) {
    struct Gain {
        std::int8_t volume;
        float gain;
    };
    for (const Gain& g : {Gain{0, 0.65f}, Gain{-128, 0.0f}, Gain{127, (127.0f / 256.0f + 0.5f) * 1.3f}}) {
        VoiceLayerSetVolume(2, g.volume);
        VoiceLayerUpdate();
        EXPECT_NEAR(Player(2).Volume(), g.gain, 1e-5f) << int(g.volume);
    }
    VoiceLayerSetPan(2, -128);
    VoiceLayerSetPitch(2, -0x2000);
    VoiceLayerUpdate();
    EXPECT_NEAR(Player(2).PanDegrees(), -90.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Player(2).PitchCents(), -100.0f);
    EXPECT_EQ(VoiceLayer->requests[2].changes, 0);
    VoiceLayer->mono = 1;
    VoiceLayerSetPan(2, 100);
    VoiceLayerUpdate();
    EXPECT_FLOAT_EQ(Player(2).PanDegrees(), 0.0f);
}

TEST_F(VoiceLayerTest, TheSequenceCueStartsThePlayerAndTouchesNoVoice) {
    SequenceBuffer[12] = 96;
    SequenceSize = 30;
    VoiceLayerKeyOn(40, 4, 100);
    EXPECT_EQ(SequenceRunning, 1);
    EXPECT_EQ(VoiceLayer->sequenceActive, 1);
    EXPECT_EQ(VoiceLayer->requests[40].changes, 0);
    EXPECT_EQ(Sequence.division, 96);
    // Below voice 38 the same cue is an ordinary key-on.
    VoiceLayerKeyOn(10, 4, 100);
    EXPECT_EQ(VoiceLayer->requests[10].changes, kVoiceChangePlay);
    // While the sequence runs, a started voice gets the note-velocity volume.
    VoiceLayerKeyOn(41, 1, 2);
    VoiceLayerUpdate();
    EXPECT_NEAR(Player(41).Volume(), 1.0f / 256.0f * 0.7f, 1e-7f);
}

TEST_F(VoiceLayerTest, BanksLoadIntoTheirSlots) {
    const demodata::Bytes bank = demodata::CueSheetBank({{demodata::SoundTone(440.0, 100, 1, 48000), 1, 48000, false}});
    dir.Write("resource/gd_PC/MLT/t/3.csb", bank);
    VoiceLayerLoadCsb("MLT/t/3.csb", 3);
    EXPECT_EQ(VoiceLayer->sheets[3]->Count(), 1);
    EXPECT_NE(VoiceLayer->bankData[3], nullptr);
    VoiceLayerLoadCsb("MLT/t/3.csb", 16);
    VoiceLayerLoadCsb("MLT/t/none.csb", 4);
    EXPECT_EQ(VoiceLayer->sheets[4]->Count(), 0);
    demodata::Bytes damaged = bank;
    damaged.resize(60);
    dir.Write("resource/gd_PC/MLT/t/5.csb", damaged);
    VoiceLayerLoadCsb("MLT/t/5.csb", 5);
    EXPECT_EQ(VoiceLayer->sheets[5]->Count(), 0) << "a damaged sheet loads nothing";
    // A key-on of bank 3 cue 0 sets the player's cue.
    VoiceLayerSetCue(1, 3, 0);
    VoiceLayerKeyOn(1, 3, 0);
    VoiceLayerUpdate();
    EXPECT_EQ(Player(1).CurrentCue(), VoiceLayer->sheets[3]->Find(0));
}

// With a real output every cue is an output buffer. The players of an event
// folder's sequence stop holding theirs when the next folder's sheet replaces
// the bank, so loading folder after folder keeps just the sheet's buffers,
// each cue with its own.
std::int64_t g_sequenceNow = 0;

TEST_F(VoiceLayerTest, AFolderAfterASequenceKeepsOnlyItsSheetsBuffers) {
    {
        testsupport::LoopbackOutput output;
        ASSERT_TRUE(output.ok());
        SoundShutdown(); // the players are made again on the open output
        SoundStartup();
        SoundLinks.frameMilliseconds = [] { return g_sequenceNow; };
        const demodata::Pcm tone = demodata::SoundTone(440.0, 100, 1, 48000);
        const demodata::Bytes bank = demodata::CueSheetBank(
            {{tone, 1, 48000, false}, {tone, 1, 48000, false}, {tone, 1, 48000, false}, {tone, 1, 48000, false}});
        dir.Write("resource/gd_PC/MLT/e0102/1.csb", bank);
        dir.Write("resource/gd_PC/MLT/e0102/e0102004000.mid", demodata::DemoSequence()); // bank 1 cue 2
        dir.Write("resource/gd_PC/MLT/t/1.csb", bank);
        const int before = platform::audio::BufferLiveCount();
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            SeLoadMltFolder("e0102.mlt");
            SequenceStart();
            bool played = false;
            for (int step = 0; step < 10; ++step) {
                g_sequenceNow += 100;
                SequenceStep();
                VoiceLayerUpdate();
                played = played || Player(kSequenceFirstVoice).GetStatus() != platform::audio::CuePlayer::kStop;
                output.Render(800);
            }
            EXPECT_TRUE(played) << "the sequence's channel 0 played its cue";
            SeLoadMltFolder("t.mlt");
            EXPECT_EQ(platform::audio::BufferLiveCount() - before, 4);
            for (int cue = 0; cue < 4; ++cue) EXPECT_NE(VoiceLayer->sheets[1]->Find(cue)->buffer, 0u) << cue;
        }
        SoundShutdown();
    }
    SoundStartup(); // as the rig made it, without an output
}

} // namespace
