// Writers of the sound files: generated tones, noise and clicks as ADX
// streams, AFS archives of voice clips, cue-sheet banks and event sequences.
// Every sample is made here.
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

// Interleaved 16-bit PCM.
using Pcm = std::vector<std::int16_t>;

// A sine tone of `frames` frames, the same in every channel.
Pcm SoundTone(double hz, int frames, int channels, int rate, double amplitude = 0.5);
// White noise from a fixed seed; short clicks every `interval` frames.
Pcm SoundNoise(int frames, int rate, double amplitude = 0.3);
Pcm SoundClicks(int frames, int interval);

// An ADX stream (version 3 header) of the PCM; a loop from loopStart to
// loopEnd (samples) when loopEnd > loopStart.
Bytes AdxEncode(const Pcm& pcm, int channels, int rate, std::uint32_t loopStart = 0, std::uint32_t loopEnd = 0);

// An AFS archive holding the files in order, 2048-byte aligned.
Bytes AfsArchive(const std::vector<Bytes>& files);

// A cue-sheet bank: one cue per entry, played once or looping.
struct CueData {
    Pcm pcm;
    int channels = 1;
    int rate = 48000;
    bool loop = false;
};
Bytes CueSheetBank(const std::vector<CueData>& cues);

// One event of a sequence track: delta ticks then the raw event bytes.
struct SequenceEvent {
    std::uint32_t delta;
    Bytes bytes;
};
// A one-track standard sequence file with `division` ticks a quarter note;
// the player reads the events from byte 22. No end-of-track is added (the
// caller adds it).
Bytes SequenceFile(int division, const std::vector<SequenceEvent>& events);
// The demo event sequence: tempo, bank select, program, notes, hold and a loop.
Bytes DemoSequence();

// The demo sound set under the data folder `root` (ending in "/").
bool WriteDemoSounds(const std::string& root);

} // namespace demodata
