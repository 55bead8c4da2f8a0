// The sequence player. Every read is bounded by the recorded file size: a
// sequence without an end-of-track ends at its last byte. Meta and system
// events the player does not use, and poly-pressure (two data bytes), are
// skipped by their standard lengths.
#include "port/sound/sequence.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound/sound_links.h"
#include "port/sound/voice_layer.h"

#include <cmath>
#include <cstring>

// Plays a timed event stream by turning elapsed milliseconds into a tick position and acting on
// the events that position has reached. SequenceLoad fills the buffer, SequenceStart sets the
// record to the first event, and repeated SequenceStep calls read on from Sequence.current.
// Channel events become values and change bits in the voice layer's requests, while note-offs go
// to VoiceLayerKeyOff directly. SequenceBufferCreate must come before a load, and a load before a
// start, because the start takes its timing division from the loaded bytes.
SequenceState Sequence;
std::uint8_t SequenceRunning;
std::uint8_t* SequenceBuffer;
std::size_t SequenceSize;
// One bit per channel, set and cleared by controller 64; while a bit is set, note-offs on that
// channel are ignored.
std::uint16_t SequenceSustainMask;

namespace {

constexpr float kPi = 3.14159265358979f;
// A loop whose body is shorter than one step's advance would repeat without
// end inside a single step; past this many passes the step stops and the
// next one goes on.
constexpr int kLoopPassesPerStep = 16;

std::int64_t NowMs() {
    if (SoundLinks.frameMilliseconds) return SoundLinks.frameMilliseconds();
    return static_cast<std::int64_t>(QXVTimer_GetInstance()->currentMs);
}

// A reader over the event stream that refuses to pass the file's end.
struct Reader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    // Once false it stays false, and a failed Byte gives 0, so a caller can read several bytes and
    // test once afterwards.
    bool ok = true;
    int Byte() {
        if (p >= end) {
            ok = false;
            return 0;
        }
        return *p++;
    }
    void Skip(std::uint32_t n) {
        if (static_cast<std::size_t>(end - p) < n) {
            ok = false;
            p = end;
            return;
        }
        p += n;
    }
    // A standard variable-length quantity; -1 when malformed or cut short.
    std::int64_t VarLen() {
        std::int64_t v = 0;
        // Seven bits per byte, high bits first, four bytes at most: 0x81 0x00 gives 1 * 128 + 0 =
        // 128.
        for (int i = 0; i < 4; ++i) {
            const int b = Byte();
            if (!ok) return -1;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        return -1;
    }
};

VoiceRequest* ChannelRequest(int channel) {
    if (!VoiceLayer) return nullptr;
    return &VoiceLayer->requests[kSequenceFirstVoice + channel];
}

void Advance(std::int64_t now) {
    Sequence.previousPosition = Sequence.position;
    Sequence.frameAdvance = static_cast<float>(Sequence.division * ((now - Sequence.lastTime) * 8.13) * Sequence.tempo / 60000000.0);
    Sequence.position += Sequence.frameAdvance;
}

} // namespace

void SequenceBufferCreate() {
    if (!SequenceBuffer) SequenceBuffer = static_cast<std::uint8_t*>(MemAllocTagged(kSequenceBufferSize, "sound", __LINE__));
    SequenceSize = 0;
    std::memset(&Sequence, 0, sizeof Sequence);
    SequenceRunning = 0;
}

void SequenceBufferFree() {
    if (SequenceBuffer) MemFreeTagged(SequenceBuffer, "sound", __LINE__);
    SequenceBuffer = nullptr;
    SequenceSize = 0;
    std::memset(&Sequence, 0, sizeof Sequence);
    SequenceRunning = 0;
}

void SequenceLoad(const char* name) {
    // Cleared first, so a refused or failed read leaves size 0, with which a started sequence ends
    // at its first step.
    SequenceSize = 0;
    if (!SequenceBuffer) return;
    int size = 0;
    if (QXVFileGetSize(name, &size) != 0) return;
    if (static_cast<std::size_t>(size) > kSequenceBufferSize) {
        QXVLog("sequence %s does not fit its buffer", name);
        return;
    }
    int read = 0;
    if (QXVFileReadAsync(name, SequenceBuffer, &read, kSequenceBufferSize) == 0) SequenceSize = static_cast<std::size_t>(read);
}

void SequenceStart() {
    std::memset(&Sequence, 0, sizeof Sequence);
    // Byte 12 is taken as the low half: 0x01 0xE0 gives 57345, and Advance uses that value as it
    // stands. Fewer than 14 bytes leave the division 0.
    if (SequenceBuffer && SequenceSize >= 14) Sequence.division = SequenceBuffer[12] | (SequenceBuffer[13] << 8);
    // With no buffer, current is null and SequenceStep returns at once even though SequenceRunning
    // is 1.
    Sequence.start = Sequence.current = SequenceBuffer ? SequenceBuffer + kSequenceEventsAt : nullptr;
    Sequence.tempo = 120.0f;
    Sequence.startTime = Sequence.lastTime = NowMs();
    if (VoiceLayer) VoiceLayer->sequenceActive = 1;
    SequenceRunning = 1;
}

void SequenceStop() {
    SequenceRunning = 0;
    SequenceSustainMask = 0;
    std::memset(&Sequence, 0, sizeof Sequence);
    VoiceLayerStopSequence();
}

void SequenceStep() {
    if (!SequenceRunning || !Sequence.current) return;
    const std::int64_t now = NowMs();
    Advance(now);
    const std::uint8_t* end = SequenceBuffer + (SequenceSize > kSequenceBufferSize ? kSequenceBufferSize : SequenceSize);
    Reader in{Sequence.current, end};
    bool ended = Sequence.current >= end;
    int passes = 0;
    bool stalled = false;
    while (!ended) {
        // Kept so that an event not yet due, or a loop marker that has to wait, can be read again
        // from its delta.
        const std::uint8_t* eventStart = in.p;
        const std::int64_t delta = in.VarLen();
        if (delta < 0) {
            ended = true;
            break;
        }
        const float eventTime = Sequence.lastEventTime + static_cast<float>(delta);
        if (eventTime > Sequence.position) {
            in.p = eventStart;
            break;
        }
        Sequence.previousEventTime = Sequence.lastEventTime;
        Sequence.lastEventTime = eventTime;
        int status = Sequence.runningStatus;
        // A byte below 0x80 is data: the event then reuses the last status, and the byte is left
        // for the branch below.
        if (in.p < end && (*in.p & 0x80)) status = in.Byte();
        bool loopMarker = false;
        if (status == 0xFF) {
            Sequence.runningStatus = 0xFF;
            const int type = in.Byte();
            if (type == 0x2F) {
                ended = true;
                break;
            }
            if (type == 0x51) {
                // Skips the length byte; the three after it are the microseconds per beat, so
                // 0x07A120 = 500000 gives tempo 120.
                in.Skip(1);
                const int a = in.Byte(), b = in.Byte(), c = in.Byte();
                const int micros = (a << 16) | (b << 8) | c;
                // A tempo of 0 microseconds would make every later event due
                // at once (an endless tempo): it is ignored.
                if (in.ok && micros > 0) Sequence.tempo = 60000000.0f / static_cast<float>(micros);
            } else {
                const std::int64_t length = in.VarLen();
                if (length < 0) in.ok = false;
                else in.Skip(static_cast<std::uint32_t>(length));
            }
        } else if (status == 0xF0 || status == 0xF7) {
            const std::int64_t length = in.VarLen();
            if (length < 0) in.ok = false;
            else in.Skip(static_cast<std::uint32_t>(length));
        } else if (status >= 0xF1) {
            in.Skip(status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0);
        } else if (status >= 0x80) {
            const int channel = status & 0x0F;
            const int voice = kSequenceFirstVoice + channel;
            VoiceRequest* r = ChannelRequest(channel);
            switch (status & 0xF0) {
            case 0x80:
                in.Skip(2);
                if (!(SequenceSustainMask & (1u << channel))) VoiceLayerKeyOff(voice);
                break;
            case 0x90: {
                // The note number is read and dropped, as the cue comes from a program change.
                in.Byte();
                const int velocity = in.Byte();
                if (!in.ok) break;
                if (velocity == 0) {
                    if (!(SequenceSustainMask & (1u << channel))) VoiceLayerKeyOff(voice);
                } else if (velocity != 0x77 && r) {
                    r->keyOn = static_cast<std::uint8_t>(velocity);
                    r->changes |= kVoiceChangePlay;
                }
                break;
            }
            case 0xA0: in.Skip(2); break;
            case 0xD0: in.Skip(1); break;
            case 0xB0: {
                const int number = in.Byte(), value = in.Byte();
                if (!in.ok) break;
                if (number == 7 && r) {
                    r->volume = value / 128.0f;
                    r->changes |= kVoiceChangeVolume;
                } else if (number == 10 && r) {
                    r->panDegrees = std::asin(value / 128.0f) * 180.0f / kPi;
                    r->changes |= kVoiceChangePan;
                } else if (number == 32 && r) {
                    r->bank = static_cast<std::uint8_t>(value);
                    r->changes |= kVoiceChangeBank;
                } else if (number == 64) {
                    if (value >= 64) SequenceSustainMask |= static_cast<std::uint16_t>(1u << channel);
                    else SequenceSustainMask &= static_cast<std::uint16_t>(~(1u << channel));
                } else if (number == 31) {
                    loopMarker = true;
                    // The first marker just records where the loop begins, with its times, tempo
                    // and count; savedPosition is the position before this step's advance.
                    if (!Sequence.loop) {
                        Sequence.loop = in.p;
                        Sequence.savedEventTime = Sequence.lastEventTime;
                        Sequence.savedPosition = Sequence.previousPosition;
                        Sequence.savedTempo = Sequence.tempo;
                        Sequence.loopCount = value;
                    } else {
                        bool repeat = true;
                        // Count 0 repeats without limit. Count 3 plays the body three times: its
                        // end goes 3 to 2 and 2 to 1 with a jump back, then 1 to 0 and onward.
                        if (Sequence.loopCount != 0) repeat = --Sequence.loopCount > 0;
                        if (repeat && ++passes > kLoopPassesPerStep) {
                            // Wait at the marker; it is read again next step.
                            if (Sequence.loopCount != 0) ++Sequence.loopCount;
                            // Undoes this read of the marker, count included, so the next step
                            // sees it unchanged. The break below leaves just the switch; stalled
                            // then ends the outer loop.
                            Sequence.lastEventTime = Sequence.previousEventTime;
                            in.p = eventStart;
                            stalled = true;
                            break;
                        }
                        if (repeat) {
                            // Going back to the position before the advance and advancing again
                            // gives the new pass this step's elapsed time: saved at 94 with 10
                            // ticks gone, it resumes at 104.
                            Sequence.position = Sequence.savedPosition;
                            Sequence.lastEventTime = Sequence.savedEventTime;
                            Sequence.tempo = Sequence.savedTempo;
                            in.p = Sequence.loop;
                            Advance(now);
                        } else {
                            // Clears the running status, so the next event needs its own status
                            // byte; loopMarker keeps the update below from overwriting this.
                            Sequence.runningStatus = 0;
                        }
                    }
                }
                break;
            }
            case 0xC0: {
                const int program = in.Byte();
                if (in.ok && r) {
                    r->cue = static_cast<std::uint8_t>(program);
                    r->changes |= kVoiceChangeCue;
                }
                break;
            }
            case 0xE0: {
                const int lsb = in.Byte(), msb = in.Byte();
                if (in.ok && r) {
                    // msb 64 with lsb 0 is no bend; msb 96 gives 32 * 256 / 16384 * 200 = 100
                    // cents.
                    r->pitchCents = static_cast<float>((msb - 64) * 256 + lsb) / 16384.0f * 200.0f;
                    r->changes |= kVoiceChangePitch;
                }
                break;
            }
            default: break;
            }
        }
        if (stalled) break;
        if (!in.ok) {
            ended = true;
            break;
        }
        if (!loopMarker && status != 0xFF) Sequence.runningStatus = static_cast<std::uint8_t>(status);
        // An event at exactly the current position ends the step, so others on the same tick wait
        // for the next one.
        if (!(Sequence.position > Sequence.lastEventTime)) break;
        if (in.p >= end) {
            ended = true;
            break;
        }
    }
    // The end clears the record but, unlike SequenceStop, stops no voices and leaves the sustain
    // mask as it is.
    if (ended) {
        SequenceRunning = 0;
        std::memset(&Sequence, 0, sizeof Sequence);
        return;
    }
    Sequence.current = in.p;
    Sequence.lastTime = now;
}
