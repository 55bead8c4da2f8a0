// The voice layer. Callers only write requests; the frame pass turns a
// voice's many changes of one frame into at most one kit call of each kind.
#include "port/sound/voice_layer.h"

#include "platform/audio/cue_sheet.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "port/sound/sequence.h"

#include <cmath>
#include <cstring>
#include <string>

// Collects sound requests per voice and plays them on the audio kit's cue players. The setters
// write values and change bits into VoiceLayer->requests; VoiceLayerUpdate turns the bits into
// player calls and clears them. Cues come from the sheets in the bank slots, whose file blocks
// stay in bankData. Construct and then Init must run before anything can play. At the end Shutdown
// and ReleaseBanks must come before Delete, which frees the object but nothing it points to.
SoundVoiceLayer* VoiceLayer = nullptr;

namespace {

constexpr float kPi = 3.14159265358979f;

// Gives null without a layer or for a voice outside 0 to 58, so the setters drop such calls
// silently.
VoiceRequest* Request(int voice) {
    if (!VoiceLayer || voice < 0 || voice >= kVoiceLayerVoices) return nullptr;
    return &VoiceLayer->requests[voice];
}

// The caller must have checked the layer and the voice. The second pan value grows with the angle,
// from 0 at the centre to 1 at 90 degrees: 30 degrees gives 0.33.
void ApplyPan(int voice, float degrees) {
    platform::audio::CuePlayer* player = VoiceLayer->players[voice];
    if (!player) return;
    if (VoiceLayer->mono) player->SetPan(0.0f, 0.0f);
    else player->SetPan(degrees, std::fabs(degrees) / 90.0f);
}

void StopAllPlayers() {
    for (platform::audio::CuePlayer* player : VoiceLayer->players)
        if (player) player->Stop();
}

} // namespace

// An existing object is reused and its pointers are zeroed without being freed, so Shutdown and
// ReleaseBanks must have run by then.
void VoiceLayerConstruct() {
    if (!VoiceLayer) VoiceLayer = new SoundVoiceLayer;
    std::memset(VoiceLayer, 0, sizeof *VoiceLayer);
}

// Fills only null slots, so a second call keeps the sheets and players already made.
void VoiceLayerInit() {
    if (!VoiceLayer) return;
    for (auto& sheet : VoiceLayer->sheets)
        if (!sheet) sheet = new platform::audio::CueSheet;
    for (auto& player : VoiceLayer->players)
        if (!player) player = new platform::audio::CuePlayer;
}

void VoiceLayerShutdown() {
    if (!VoiceLayer) return;
    // Players go before sheets because a player can still hold pointers into one.
    for (auto& player : VoiceLayer->players) {
        delete player;
        player = nullptr;
    }
    for (auto& sheet : VoiceLayer->sheets) {
        delete sheet;
        sheet = nullptr;
    }
}

namespace {
// Bank blocks come from the game allocator (with its header), so they go back
// through it, not straight to the arena.
void BankBlockFree(void* block) { MemFreeTagged(block, "sound", __LINE__); }
} // namespace

void VoiceLayerReleaseBanks() {
    if (!VoiceLayer) return;
    for (auto& data : VoiceLayer->bankData) {
        if (data) DeferredReleaseWith(data, BankBlockFree);
        data = nullptr;
    }
}

void VoiceLayerDelete() {
    delete VoiceLayer;
    VoiceLayer = nullptr;
}

// The order matters: voices stop, players drop their cues and the sheet is released before the old
// block goes. This silences all voices, not just those using this slot.
void VoiceLayerLoadCsb(const char* path, int slot) {
    if (!VoiceLayer || slot < 0 || slot >= kVoiceLayerBanks || !path) return;
    StopAllPlayers();
    // Players keep pointers into the sheet: they forget their cue with it.
    for (platform::audio::CuePlayer* player : VoiceLayer->players)
        if (player) player->SetCue(nullptr, 0);
    platform::audio::CueSheet* sheet = VoiceLayer->sheets[slot];
    if (sheet) sheet->Release();
    int size = 0;
    // On failure the sheet stays released, but the old block keeps its slot until a later load or
    // VoiceLayerReleaseBanks.
    if (QXVFileGetSize(path, &size) == -1) return;
    if (VoiceLayer->bankData[slot]) DeferredReleaseWith(VoiceLayer->bankData[slot], BankBlockFree);
    VoiceLayer->bankData[slot] = static_cast<std::uint8_t*>(MemAllocTagged(static_cast<std::size_t>(size) + 4, "sound", __LINE__));
    if (!VoiceLayer->bankData[slot]) return;
    int read = 0;
    if (QXVFileReadAsync(path, VoiceLayer->bankData[slot], &read, static_cast<std::size_t>(size) + 4) != 0) return;
    std::string error;
    if (sheet && !sheet->Load(VoiceLayer->bankData[slot], static_cast<std::size_t>(read), &error))
        QXVLog("cue sheet %s: %s", path, error.c_str());
}

// Bypasses the request record, so a pan request still waiting there replaces this angle at the
// next VoiceLayerUpdate.
void VoiceLayerPanNow(int voice, float degrees) {
    if (!VoiceLayer || voice < 0 || voice >= kVoiceLayerVoices) return;
    ApplyPan(voice, degrees);
    if (VoiceLayer->players[voice]) VoiceLayer->players[voice]->Update();
}

void VoiceLayerStopSequence() {
    if (!VoiceLayer || !VoiceLayer->sequenceActive) return;
    // Without this, the next VoiceLayerUpdate would carry out a waiting key-on and start a sound
    // again. Sound effect voices are cleared and stopped too.
    for (VoiceRequest& r : VoiceLayer->requests) r.changes = 0;
    StopAllPlayers();
    VoiceLayer->sequenceActive = 0;
}

void VoiceLayerUpdate() {
    if (!VoiceLayer) return;
    // Without a sequence, requests on voices 43 to 58 keep their bits and wait.
    const int voices = VoiceLayer->sequenceActive ? kVoiceLayerVoices : kSequenceFirstVoice;
    for (int v = 0; v < voices; ++v) {
        VoiceRequest& r = VoiceLayer->requests[v];
        platform::audio::CuePlayer* player = VoiceLayer->players[v];
        if (player && r.changes) {
            // A bank of 16 or more, such as the 255 that a bank argument of -1 becomes, gives the
            // player no sheet.
            if (r.changes & (kVoiceChangeBank | kVoiceChangeCue))
                player->SetCue(r.bank < kVoiceLayerBanks ? VoiceLayer->sheets[r.bank] : nullptr, r.cue);
            if (r.changes & kVoiceChangeVolume) {
                // Without a sequence, a set volume of -128 gives 0, 0 gives 0.65 and 127 about
                // 1.3. With one, nothing is added, so negative volumes end at the clamp.
                float gain = VoiceLayer->sequenceActive ? r.volume * 0.7f : (r.volume + 0.5f) * 1.3f;
                if (gain < 0.0f) gain = 0.0f;
                player->SetVolume(gain);
            }
            if (r.changes & kVoiceChangePan) ApplyPan(v, r.panDegrees);
            if (r.changes & kVoiceChangePitch) player->SetPitchCents(r.pitchCents);
            // Stop is handled before play, so a key-off and a key-on in the same frame leave the
            // voice playing, whichever was called first.
            if (r.changes & kVoiceChangeStop) player->Stop();
            if (r.changes & kVoiceChangePlay) {
                player->Stop();
                player->Start();
                if (VoiceLayer->sequenceActive) player->SetVolume(r.keyOn / 256.0f * 0.7f);
                if (player->IsPaused()) player->Pause(false);
            }
        }
        r.changes = 0;
    }
    for (int v = 0; v < kVoiceLayerVoices; ++v) {
        platform::audio::CuePlayer* player = VoiceLayer->players[v];
        if (!player) continue;
        const std::uint8_t bank = VoiceLayer->requests[v].bank;
        if (VoiceLayer->enabled && (bank == 4 || bank == 5 || bank == 6)) player->SetControl(VoiceLayer->level);
        player->Update();
    }
}

void VoiceLayerSetCue(int voice, std::int8_t bank, std::int8_t cue) {
    if (VoiceRequest* r = Request(voice)) {
        r->bank = static_cast<std::uint8_t>(bank);
        r->cue = static_cast<std::uint8_t>(cue);
        r->changes |= kVoiceChangeBank | kVoiceChangeCue;
    }
}

void VoiceLayerSetPan(int voice, std::int8_t pan) {
    if (VoiceRequest* r = Request(voice)) {
        // pan / 128 is taken as the sine of the angle: 64 gives 0.5 and so 30 degrees, -128 gives
        // -90. The int8 range keeps the argument valid for asin.
        r->panDegrees = std::asin(pan / 128.0f) * 180.0f / kPi;
        r->changes |= kVoiceChangePan;
    }
}

void VoiceLayerSetPitch(int voice, std::int16_t pitch) {
    if (VoiceRequest* r = Request(voice)) {
        r->pitchCents = pitch / 16384.0f * 200.0f;
        r->changes |= kVoiceChangePitch;
    }
}

void VoiceLayerSetPitchClamped(int voice, int pitch) {
    // Clamping before the cast keeps a large value from wrapping: 20000 becomes 16383, just under
    // 200 cents.
    if (pitch < -0x4000) pitch = -0x4000;
    if (pitch > 0x3FFF) pitch = 0x3FFF;
    VoiceLayerSetPitch(voice, static_cast<std::int16_t>(pitch));
}

void VoiceLayerSetVolume(int voice, std::int8_t volume) {
    if (VoiceRequest* r = Request(voice)) {
        r->volume = volume / 256.0f;
        r->changes |= kVoiceChangeVolume;
    }
}

void VoiceLayerKeyOn(int voice, std::int8_t bank, std::int8_t cue) {
    VoiceRequest* r = Request(voice);
    if (!r) return;
    // Voices below 38 ignore bank and cue here and play what VoiceLayerSetCue gave them. Bank 4
    // with cue 100 starts the sequence instead and leaves the request untouched.
    if (voice >= 38) {
        if (bank == 4 && cue == 100) {
            SequenceStart();
            return;
        }
        VoiceLayerSetCue(voice, bank, cue);
    }
    r->keyOn = 1;
    r->changes |= kVoiceChangePlay;
}

void VoiceLayerKeyOff(int voice) {
    if (VoiceRequest* r = Request(voice)) {
        r->keyOff = 1;
        r->changes |= kVoiceChangeStop;
    }
}

// Voices outside 35 to 42 count as done. A key-on that VoiceLayerUpdate has not yet handled does
// not show in the status.
bool VoiceLayerIsDone(int voice) {
    if (!VoiceLayer || voice < 35 || voice > 42 || !VoiceLayer->players[voice]) return true;
    const auto status = VoiceLayer->players[voice]->GetStatus();
    return status != platform::audio::CuePlayer::kPrep && status != platform::audio::CuePlayer::kPlaying;
}
