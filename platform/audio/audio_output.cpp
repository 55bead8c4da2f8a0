// The sound output over OpenAL Soft. Distance attenuation is off: the game
// computes its own volumes, so a source's position only carries its pan. Where
// the device has the effects extension, every source also sends to one effect
// slot, which holds a reverb while the game asks for an echoing room and
// nothing otherwise.
#include "platform/audio/audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <atomic>
#include <mutex>

namespace platform::audio {

namespace {

ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
bool g_loopback = false;
int g_rate = 0;
LPALCRENDERSAMPLESSOFT g_render = nullptr;
std::mutex g_renderLock;

ALenum FormatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// Buffers made and not yet deleted (the device drops them all when it closes).
std::atomic<int> g_buffers{0};

// The effects extension's entry points, the reverb and the slot every source
// sends to; all null or 0 on a device without the extension.
struct Effects {
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
    LPALAUXILIARYEFFECTSLOTF slotf = nullptr;
    ALuint reverb = 0;
    ALuint slot = 0;
    // What the slot holds now: a setting asked for again changes nothing
    // (loading the effect anew would restart its echo).
    bool on = false;
    float level = 1.0f;
};
Effects g_effects;

template <class F> F Entry(const char* name) { return reinterpret_cast<F>(alGetProcAddress(name)); }

// A short, dense echo, as of a road tunnel.
void EffectsOpen() {
    g_effects = {};
    if (!alcIsExtensionPresent(g_device, "ALC_EXT_EFX")) return;
    Effects e;
    e.genEffects = Entry<LPALGENEFFECTS>("alGenEffects");
    e.deleteEffects = Entry<LPALDELETEEFFECTS>("alDeleteEffects");
    e.effecti = Entry<LPALEFFECTI>("alEffecti");
    e.effectf = Entry<LPALEFFECTF>("alEffectf");
    e.genSlots = Entry<LPALGENAUXILIARYEFFECTSLOTS>("alGenAuxiliaryEffectSlots");
    e.deleteSlots = Entry<LPALDELETEAUXILIARYEFFECTSLOTS>("alDeleteAuxiliaryEffectSlots");
    e.sloti = Entry<LPALAUXILIARYEFFECTSLOTI>("alAuxiliaryEffectSloti");
    e.slotf = Entry<LPALAUXILIARYEFFECTSLOTF>("alAuxiliaryEffectSlotf");
    if (!e.genEffects || !e.deleteEffects || !e.effecti || !e.effectf || !e.genSlots || !e.deleteSlots || !e.sloti ||
        !e.slotf)
        return;
    alGetError();
    e.genEffects(1, &e.reverb);
    if (alGetError() != AL_NO_ERROR) return;
    e.effecti(e.reverb, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    e.effectf(e.reverb, AL_REVERB_DECAY_TIME, 1.8f);
    e.effectf(e.reverb, AL_REVERB_DENSITY, 1.0f);
    e.effectf(e.reverb, AL_REVERB_DIFFUSION, 0.9f);
    e.effectf(e.reverb, AL_REVERB_GAIN, 0.5f);
    e.effectf(e.reverb, AL_REVERB_REFLECTIONS_DELAY, 0.01f);
    e.effectf(e.reverb, AL_REVERB_LATE_REVERB_DELAY, 0.02f);
    e.genSlots(1, &e.slot);
    if (alGetError() != AL_NO_ERROR) {
        e.deleteEffects(1, &e.reverb);
        return;
    }
    e.sloti(e.slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
    g_effects = e;
}

void EffectsClose() {
    if (g_effects.slot) g_effects.deleteSlots(1, &g_effects.slot);
    if (g_effects.reverb) g_effects.deleteEffects(1, &g_effects.reverb);
    g_effects = {};
}

// OpenAL keeps the first error until it is read: a call checked afterwards
// must not read one that an earlier, unchecked call left behind.
void ErrorDrop() { alGetError(); }

// OpenAL refuses (and keeps) a buffer that a source still holds.
void BufferDrop(ALuint buffer) {
    ErrorDrop();
    alDeleteBuffers(1, &buffer);
    if (alGetError() == AL_NO_ERROR) --g_buffers;
}

// The ALSA library reports its errors through a handler that prints them;
// this one prints nothing.
void AlsaErrorsDropped(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft reads its log level on its first call, and loads ALSA as it
// looks for a device. Left alone the two print a screenful of errors on a
// machine without a sound card, before the game's own one-line notice. Both
// are quieted unless the user chose OpenAL's log level: ALSA is loaded here
// first (the library OpenAL loads is this same one, kept loaded) and given a
// handler that drops its messages.
void LibraryLogQuiet() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(AlsaErrorsDropped);
}

} // namespace

bool OutputOpen(OutputKind kind, int rate) {
    if (g_context) return true;
    LibraryLogQuiet();
    if (kind == OutputKind::Loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        g_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !g_render) return false;
        g_device = open(nullptr);
        if (!g_device) return false;
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                     ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, 0};
        g_context = alcCreateContext(g_device, attributes);
    } else {
        g_device = alcOpenDevice(nullptr);
        if (!g_device) return false;
        const ALCint attributes[] = {ALC_FREQUENCY, rate, 0};
        g_context = alcCreateContext(g_device, attributes);
    }
    if (!g_context || !alcMakeContextCurrent(g_context)) {
        if (g_context) alcDestroyContext(g_context);
        alcCloseDevice(g_device);
        g_context = nullptr;
        g_device = nullptr;
        return false;
    }
    g_loopback = kind == OutputKind::Loopback;
    ALCint actual = rate;
    alcGetIntegerv(g_device, ALC_FREQUENCY, 1, &actual);
    g_rate = actual > 0 ? actual : rate;
    alDistanceModel(AL_NONE);
    EffectsOpen();
    return true;
}

void OutputClose() {
    if (!g_context) return;
    EffectsClose();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_context);
    alcCloseDevice(g_device);
    g_context = nullptr;
    g_device = nullptr;
    g_loopback = false;
    g_rate = 0;
    g_buffers = 0;
}

bool OutputHasEffects() { return g_effects.slot != 0; }

bool OutputReverbSet(bool on, float level) {
    if (!g_effects.slot) return false;
    if (!(level >= 0.0f)) level = 0.0f;
    if (level > 1.0f) level = 1.0f;
    if (on == g_effects.on && level == g_effects.level) return true;
    g_effects.on = on;
    g_effects.level = level;
    g_effects.slotf(g_effects.slot, AL_EFFECTSLOT_GAIN, level);
    g_effects.sloti(g_effects.slot, AL_EFFECTSLOT_EFFECT, on ? static_cast<ALint>(g_effects.reverb) : AL_EFFECT_NULL);
    return true;
}

bool OutputIsOpen() { return g_context != nullptr; }
bool OutputIsLoopback() { return g_loopback; }
int OutputRate() { return g_rate; }

void OutputRender(std::int16_t* stereo, int frames) {
    if (!g_loopback || frames <= 0) return;
    std::lock_guard<std::mutex> lock(g_renderLock);
    g_render(g_device, stereo, frames);
}

BufferId BufferCreate(const std::int16_t* pcm, int frames, int channels, int rate) {
    if (!g_context || !pcm || frames <= 0 || channels < 1 || channels > 2 || rate <= 0) return 0;
    ALuint buffer = 0;
    ErrorDrop();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    ++g_buffers;
    alBufferData(buffer, FormatOf(channels), pcm, frames * channels * 2, rate);
    if (alGetError() != AL_NO_ERROR) {
        BufferDrop(buffer);
        return 0;
    }
    return buffer;
}

void BufferDelete(BufferId buffer) {
    if (!g_context || !buffer) return;
    BufferDrop(buffer);
}

int BufferLiveCount() { return g_buffers; }

SourceId SourceCreate() {
    if (!g_context) return 0;
    ALuint source = 0;
    ErrorDrop();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, -1.0f);
    if (g_effects.slot) alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(g_effects.slot), 0, AL_FILTER_NULL);
    return source;
}

namespace {

// Buffers queued by SourceQueue belong to the source; the unqueue step deletes them.
void DeleteQueued(ALuint source) {
    alSourceStop(source);
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
        if (b) BufferDrop(b);
    }
}

void DropQueue(ALuint source) {
    ALint type = 0;
    alGetSourcei(source, AL_SOURCE_TYPE, &type);
    if (type == AL_STREAMING) DeleteQueued(source);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
}

} // namespace

void SourceDelete(SourceId source) {
    if (!g_context || !source) return;
    ALuint s = source;
    DropQueue(s);
    alDeleteSources(1, &s);
}

void SourcePlay(SourceId source, BufferId buffer, bool loop) {
    if (!g_context || !source) return;
    DropQueue(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (buffer) alSourcePlay(source);
}

void SourceStop(SourceId source) {
    if (!g_context || !source) return;
    ALint type = 0;
    alGetSourcei(source, AL_SOURCE_TYPE, &type);
    // Stopping marks every queued buffer processed, so the whole queue goes.
    if (type == AL_STREAMING) DeleteQueued(source);
    alSourceStop(source);
    // A stopped source lets go of its buffer too: the buffer's owner (a cue
    // sheet that a new bank replaces) could not delete it while it is held.
    alSourcei(source, AL_BUFFER, 0);
}

void SourcePause(SourceId source) {
    if (g_context && source && SourceGetState(source) == kSourcePlaying) alSourcePause(source);
}

void SourceResume(SourceId source) {
    if (g_context && source && SourceGetState(source) == kSourcePaused) alSourcePlay(source);
}

SourceState SourceGetState(SourceId source) {
    if (!g_context || !source) return kSourceIdle;
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return kSourcePlaying;
    if (state == AL_PAUSED) return kSourcePaused;
    return kSourceIdle;
}

void SourceSetGain(SourceId source, float gain) {
    if (g_context && source) alSourcef(source, AL_GAIN, gain < 0.0f ? 0.0f : gain);
}

void SourceSetPitch(SourceId source, float ratio) {
    if (!g_context || !source) return;
    if (!(ratio > 0.0f)) ratio = 1.0f;
    alSourcef(source, AL_PITCH, ratio);
}

void SourceSetPan(SourceId source, float degrees, float spread) {
    if (!g_context || !source) return;
    const float radians = degrees * 3.14159265f / 180.0f;
    alSource3f(source, AL_POSITION, std::sin(radians), 0.0f, -std::cos(radians));
    // A spread source is heard from a wider angle, so it leans less to one side.
    (void)spread;
}

int SourceSampleOffset(SourceId source) {
    if (!g_context || !source) return 0;
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

void SourceQueue(SourceId source, const std::int16_t* pcm, int frames, int channels, int rate) {
    if (!g_context || !source) return;
    const BufferId buffer = BufferCreate(pcm, frames, channels, rate);
    if (!buffer) return;
    ALuint b = buffer;
    ErrorDrop();
    alSourceQueueBuffers(source, 1, &b);
    if (alGetError() != AL_NO_ERROR) BufferDrop(b);
}

int SourceUnqueueProcessed(SourceId source) {
    if (!g_context || !source) return 0;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    int frames = 0;
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
        if (!b) break;
        ALint size = 0, channels = 1, bits = 16;
        alGetBufferi(b, AL_SIZE, &size);
        alGetBufferi(b, AL_CHANNELS, &channels);
        alGetBufferi(b, AL_BITS, &bits);
        if (channels > 0 && bits > 0) frames += size / (channels * bits / 8);
        BufferDrop(b);
    }
    return frames;
}

int SourceQueuedBuffers(SourceId source) {
    if (!g_context || !source) return 0;
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

void SourcePlayQueue(SourceId source) {
    if (!g_context || !source) return;
    if (SourceGetState(source) != kSourcePlaying && SourceQueuedBuffers(source) > 0) alSourcePlay(source);
}

} // namespace platform::audio
