// The sequence player on event streams made by the demo writer, with the
// frame timer stepped by hand: cues on voices, tempo, hold, loops, and
// sequences that are cut short or carry events the player does not use.
#include "tests/port/sound_rig.h"

#include "port/sound/sequence.h"
#include "port/sound/voice_layer.h"
#include "tools/demodata/sound_writer.h"

#include <cstring>

namespace {

std::int64_t g_now = 0;
std::int64_t Now() { return g_now; }

using demodata::SequenceEvent;

class SequenceTest : public soundrig::SoundRig {
protected:
    void SetUp() override {
        SoundRig::SetUp();
        SoundLinks.frameMilliseconds = Now;
        g_now = 0;
    }
    // Loads the events (division 480, as stored high byte first) and starts.
    void Start(const std::vector<SequenceEvent>& events, std::size_t cut = 0) {
        demodata::Bytes file = demodata::SequenceFile(480, events);
        if (cut) file.resize(cut);
        ASSERT_LE(file.size(), kSequenceBufferSize);
        std::memcpy(SequenceBuffer, file.data(), file.size());
        SequenceSize = file.size();
        SequenceStart();
    }
    // One step 100 ms later; the voice's request bits it left (then cleared).
    std::uint8_t Step(int voice = kSequenceFirstVoice) {
        g_now += 100;
        SequenceStep();
        const std::uint8_t changes = VoiceLayer->requests[voice].changes;
        VoiceLayerUpdate();
        return changes;
    }
};

// The player reads the division low byte first: 480 stored as 01 E0 gives
// 57,345, so at 120 quarters a minute 100 ms advance
// 57345 x (100 x 8.13) x 120 / 60,000,000 = 93.2 ticks.
TEST_F(SequenceTest, CuesPlayOnTheChannelsVoiceAtTheirStep) {
    Start({{0, {0xB2, 32, 1}},
           {0, {0xC2, 5}},
           {0, {0xB2, 7, 64}},
           {0, {0xB2, 10, 64}},
           {150, {0x92, 60, 100}},
           {100, {0x82, 60, 0}},
           {0, {0xFF, 0x2F, 0}}});
    EXPECT_EQ(Sequence.division, 57345);
    const int voice = kSequenceFirstVoice + 2;
    // Step 1 reaches 93.2: bank, cue, volume and pan are set; the note (150) waits.
    std::uint8_t changes = Step(voice);
    EXPECT_NEAR(Sequence.position, 93.2, 0.05);
    EXPECT_EQ(changes, kVoiceChangeBank | kVoiceChangeCue | kVoiceChangeVolume | kVoiceChangePan);
    EXPECT_EQ(VoiceLayer->requests[voice].bank, 1);
    EXPECT_EQ(VoiceLayer->requests[voice].cue, 5);
    EXPECT_FLOAT_EQ(VoiceLayer->requests[voice].volume, 0.5f);
    EXPECT_NEAR(VoiceLayer->requests[voice].panDegrees, 30.0f, 1e-4f);
    // Step 2 reaches 186.5: the note on, its velocity as keyOn.
    EXPECT_EQ(Step(voice), kVoiceChangePlay);
    EXPECT_EQ(VoiceLayer->requests[voice].keyOn, 100);
    // Step 3 reaches 279.7: the note off at 250, then the end of the track.
    EXPECT_EQ(Step(voice), kVoiceChangeStop);
    EXPECT_EQ(SequenceRunning, 0);
    EXPECT_EQ(Sequence.current, nullptr);
}

TEST_F(SequenceTest, ATempoEventChangesTheAdvance) {
    Start({{0, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}}, // 250,000 us: 240 a minute
           {1000, {0xFF, 0x2F, 0}}});
    Step();
    EXPECT_FLOAT_EQ(Sequence.tempo, 240.0f);
    const float before = Sequence.position;
    Step();
    EXPECT_NEAR(Sequence.position - before, 186.5, 0.05);
    Start({{0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}, {1000, {0xFF, 0x2F, 0}}});
    Step();
    EXPECT_FLOAT_EQ(Sequence.tempo, 120.0f);
    // A tempo of 0 microseconds is ignored; 1 microsecond is taken as it stands.
    Start({{0, {0xFF, 0x51, 0x03, 0, 0, 0}}, {1000, {0xFF, 0x2F, 0}}});
    Step();
    EXPECT_FLOAT_EQ(Sequence.tempo, 120.0f);
    EXPECT_EQ(SequenceRunning, 1);
    Start({{0, {0xFF, 0x51, 0x03, 0, 0, 1}}, {1000000, {0xFF, 0x2F, 0}}});
    Step();
    EXPECT_FLOAT_EQ(Sequence.tempo, 60000000.0f);
}

TEST_F(SequenceTest, HeldChannelsKeepTheirNotesAndVelocity119IsIgnored) {
    Start({{0, {0xB0, 64, 64}},       // hold on (64 is on)
           {100, {0x80, 60, 0}},      // held: no key-off
           {100, {0x90, 60, 0}},      // velocity 0 is a note off: held too
           {100, {0x90, 60, 0x77}},   // ignored
           {100, {0xB0, 64, 63}},     // hold off (63 is off)
           {0, {0x80, 60, 0}},        // now a key-off
           {1000, {0xFF, 0x2F, 0}}});
    std::uint8_t all = 0;
    for (int i = 0; i < 4; ++i) all |= Step();
    EXPECT_EQ(all, 0) << "nothing started or stopped while held";
    EXPECT_EQ(SequenceSustainMask, 1);
    EXPECT_EQ(Step(), kVoiceChangeStop);
    EXPECT_EQ(SequenceSustainMask, 0);
}

int CountPlays(int steps, SequenceTest* test) {
    (void)test;
    int plays = 0;
    for (int i = 0; i < steps && SequenceRunning; ++i) {
        g_now += 100;
        SequenceStep();
        plays += (VoiceLayer->requests[kSequenceFirstVoice].changes & kVoiceChangePlay) != 0;
        VoiceLayerUpdate();
    }
    return plays;
}

TEST_F(SequenceTest, ALoopMarkerRepeatsItsBodyTheGivenNumberOfPasses) {
    struct Case {
        int passes;
        int expected;
        bool ends;
    };
    for (const Case& c : {Case{2, 2, true}, Case{3, 3, true}, Case{1, 1, true}, Case{0, 30, false}}) {
        Start({{0, {0xB0, 31, static_cast<unsigned char>(c.passes)}},
               {0, {0x90, 60, 100}},
               {200, {0xB0, 31, 0}},
               {0, {0xFF, 0x2F, 0}}});
        EXPECT_EQ(CountPlays(60, this), c.expected) << c.passes;
        EXPECT_EQ(SequenceRunning == 0, c.ends) << c.passes;
    }
}

TEST_F(SequenceTest, AnEndlessLoopShorterThanAStepDoesNotHangTheStep) {
    Start({{0, {0xB0, 31, 0}}, {0, {0x90, 60, 100}}, {1, {0xB0, 31, 0}}, {0, {0xFF, 0x2F, 0}}});
    EXPECT_EQ(CountPlays(5, this), 5);
    EXPECT_EQ(SequenceRunning, 1);
    // A counted loop of the same shape still plays its passes and ends.
    Start({{0, {0xB0, 31, 40}}, {0, {0x90, 60, 100}}, {1, {0xB0, 31, 0}}, {0, {0xFF, 0x2F, 0}}});
    CountPlays(10, this);
    EXPECT_EQ(SequenceRunning, 0);
}

TEST_F(SequenceTest, ASequenceCutShortEndsAtItsLastByte) {
    const std::vector<SequenceEvent> events = {{0, {0x90, 60, 100}}, {50, {0x80, 60, 0}}, {50, {0x90, 62, 100}}};
    // No end-of-track at all, and the same cut inside an event and inside a delta.
    for (std::size_t cut : {std::size_t{0}, std::size_t{22 + 4 + 4 + 3}, std::size_t{22 + 4 + 4 + 1}}) {
        Start(events, cut);
        CountPlays(10, this);
        EXPECT_EQ(SequenceRunning, 0) << cut;
    }
    // A delta of four continuation bytes ends the sequence.
    Start({{0, {0x90, 60, 100}}});
    SequenceBuffer[SequenceSize++] = 0x81;
    SequenceBuffer[SequenceSize++] = 0x81;
    SequenceBuffer[SequenceSize++] = 0x81;
    SequenceBuffer[SequenceSize++] = 0x81;
    SequenceBuffer[SequenceSize++] = 0x00;
    CountPlays(3, this);
    EXPECT_EQ(SequenceRunning, 0);
}

TEST_F(SequenceTest, MetaAndSystemEventsAreSkippedByTheirLength) {
    Start({{0, {0xFF, 0x01, 0x05, 'h', 'e', 'l', 'l', 'o'}}, // text
           {0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}},               // system exclusive
           {0, {0xA0, 60, 10}},                               // poly pressure: two bytes
           {0, {0x90, 60, 100}},
           {1000, {0xFF, 0x2F, 0}}});
    EXPECT_EQ(Step(), kVoiceChangePlay);
    EXPECT_EQ(VoiceLayer->requests[kSequenceFirstVoice].keyOn, 100);
    EXPECT_EQ(SequenceRunning, 1);
}

TEST_F(SequenceTest, AFileLargerThanTheBufferIsRefused) {
    demodata::Bytes big(kSequenceBufferSize + 1, 0);
    dir.Write("resource/gd_PC/MLT/e0100/e0100004000.mid", big);
    SequenceLoad("MLT/e0100/e0100004000.mid");
    EXPECT_EQ(SequenceSize, 0u);
    dir.Write("resource/gd_PC/MLT/e0100/e0100004000.mid", demodata::DemoSequence());
    SequenceLoad("MLT/e0100/e0100004000.mid");
    EXPECT_EQ(SequenceSize, demodata::DemoSequence().size());
}

TEST_F(SequenceTest, TheDemoSequencePlaysItsLoopTwiceAndEnds) {
    const demodata::Bytes file = demodata::DemoSequence();
    std::memcpy(SequenceBuffer, file.data(), file.size());
    SequenceSize = file.size();
    SequenceStart();
    // Two passes of two notes each, then the end of the track.
    EXPECT_EQ(CountPlays(100, this), 4);
    EXPECT_EQ(SequenceRunning, 0);
}

} // namespace
