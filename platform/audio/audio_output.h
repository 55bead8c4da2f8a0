// The sound output: OpenAL Soft with one source per voice, cue player and
// stream. It opens the system's device, or the loopback device that renders
// into memory for tests and headless runs. With neither open every call is a
// harmless no-op and the game is silent.
#pragma once
#include <cstdint>

namespace platform::audio {

enum class OutputKind { Device, Loopback };

// 16-bit stereo at `rate`. False when no device could be opened (silent).
bool OutputOpen(OutputKind kind, int rate = 48000);
void OutputClose();
bool OutputIsOpen();
bool OutputIsLoopback();
int OutputRate();
// Loopback only: mixes `frames` stereo frames into `stereo` (2 x frames values).
void OutputRender(std::int16_t* stereo, int frames);

// The room's echo over every source: a reverb sent at `level` (0 to 1) while
// `on`, none otherwise. False, and the sound stays dry, on a device without
// the effects extension.
bool OutputReverbSet(bool on, float level);
bool OutputHasEffects();

// Handles: 0 is none. A buffer holds 16-bit PCM, interleaved when stereo.
using SourceId = unsigned;
using BufferId = unsigned;

BufferId BufferCreate(const std::int16_t* pcm, int frames, int channels, int rate);
void BufferDelete(BufferId buffer);
// Buffers made (queued ones included) and not deleted yet.
int BufferLiveCount();

SourceId SourceCreate();
void SourceDelete(SourceId source);
// Plays one buffer from its start (a queue is emptied first).
void SourcePlay(SourceId source, BufferId buffer, bool loop);
void SourceStop(SourceId source);
void SourcePause(SourceId source);
void SourceResume(SourceId source);
enum SourceState { kSourceIdle = 0, kSourcePlaying = 1, kSourcePaused = 2 };
SourceState SourceGetState(SourceId source);
void SourceSetGain(SourceId source, float gain);
// Ratio of the playback rate (1 = as recorded).
void SourceSetPitch(SourceId source, float ratio);
// Direction in degrees (-90 left, 90 right) and spread 0 to 1 (0 = a point).
void SourceSetPan(SourceId source, float degrees, float spread);
// Frames played of the current buffer.
int SourceSampleOffset(SourceId source);

// Streaming: PCM appended to the source's queue and played in order.
void SourceQueue(SourceId source, const std::int16_t* pcm, int frames, int channels, int rate);
// Drops the played buffers from the queue; returns the frames they held.
int SourceUnqueueProcessed(SourceId source);
int SourceQueuedBuffers(SourceId source);
// Starts (or restarts after a starved queue) a queued source.
void SourcePlayQueue(SourceId source);

} // namespace platform::audio
