// The sequence player: a one-track standard-MIDI-style event stream, loaded
// with an event bank, whose channels 0 to 15 play cues on voice-layer voices
// 43 to 58 in time with the frame timer.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr std::size_t kSequenceBufferSize = 8192;
constexpr std::size_t kSequenceEventsAt = 22;

struct SequenceState {
    std::int32_t division;
    float lastEventTime;
    float previousEventTime;
    float position;
    float previousPosition;
    float tempo;
    float savedTempo;
    std::int64_t startTime;
    std::int64_t lastTime;
    std::uint8_t runningStatus;
    float frameAdvance;
    const std::uint8_t* start;
    const std::uint8_t* current; // null: ended
    const std::uint8_t* loop;
    float savedEventTime;
    float savedPosition;
    std::int32_t loopCount;
};

extern SequenceState Sequence;
extern std::uint8_t SequenceRunning;
// The file buffer (8,192 bytes while sound runs) and the bytes it holds.
extern std::uint8_t* SequenceBuffer;
extern std::size_t SequenceSize;
extern std::uint16_t SequenceSustainMask;

// Start-up and shutdown of the buffer (the sound system's).
void SequenceBufferCreate();
void SequenceBufferFree();
// Reads the sequence file `name` (under the data folder) into the buffer; a
// file larger than the buffer is refused (size 0).
void SequenceLoad(const char* name);
void SequenceStart();
void SequenceStep();
// SeStopAll's part: not running, no held channels, the record cleared, the
// sequence voices stopped.
void SequenceStop();
