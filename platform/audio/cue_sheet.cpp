// Cue-sheet banks and cue players over the output's sources.
#include "platform/audio/cue_sheet.h"

#include <cmath>
#include "platform/audio/file_bytes.h"

#include <cstring>

namespace platform::audio {


// Turns a bank of cues into output buffers and plays one cue at a time on a source. Load checks
// and uploads the bank, Find lends out a pointer into cues_, and a CuePlayer holds that pointer
// from SetCue until Start plays its buffer. Load and Release discard the cues, so players need a
// new SetCue afterwards. The player's setters only store values; Update, which Start also calls,
// sends them to the source.
CueSheet::~CueSheet() { Release(); }

void CueSheet::Release() {
    for (Cue& cue : cues_) BufferDelete(cue.buffer);
    cues_.clear();
}

bool CueSheet::Load(const std::uint8_t* data, std::size_t size, std::string* error) {
    Release();
    if (!data || size < 8) return RefuseFile(error, "cue sheet truncated");
    if (std::memcmp(data, "ZCSB", 4) != 0) return RefuseFile(error, "not a cue sheet");
    const std::uint32_t count = ReadLE32(data + 4);
    // The sum is done in 64 bits so that a huge count can't wrap past the check; 3 cues need 8 +
    // 48 = 56 bytes.
    if (count > kCueSheetMaxCues || 8 + std::uint64_t{count} * 16 > size) return RefuseFile(error, "cue count exceeds the sheet");
    // Every entry is checked before any output buffer is made, so a refused
    // sheet holds nothing.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = data + 8 + i * 16;
        const std::uint32_t offset = ReadLE32(e), frames = ReadLE32(e + 4), rate = ReadLE32(e + 8);
        const int channels = ReadLE16(e + 12);
        if (channels < 1 || channels > 2) return RefuseFile(error, "cue channel count out of range");
        if (rate < 1000 || rate > 192000) return RefuseFile(error, "cue sample rate out of range");
        // Samples are 16-bit, hence the even offset. Offset 56 with 100 stereo frames ends at 56 +
        // 400 = 456, which may equal size but not exceed it.
        if (offset % 2 || std::uint64_t{offset} + std::uint64_t{frames} * channels * 2 > size)
            return RefuseFile(error, "cue samples outside the sheet");
    }
    std::vector<Cue> cues(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = data + 8 + i * 16;
        const std::uint32_t offset = ReadLE32(e), frames = ReadLE32(e + 4), rate = ReadLE32(e + 8);
        const int channels = ReadLE16(e + 12);
        cues[i].frames = static_cast<int>(frames);
        cues[i].rate = static_cast<int>(rate);
        cues[i].loop = (ReadLE16(e + 14) & 1) != 0;
        // The host is little-endian like the file.
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * channels);
        if (!pcm.empty()) std::memcpy(pcm.data(), data + offset, pcm.size() * 2);
        cues[i].buffer = BufferCreate(pcm.data(), static_cast<int>(frames), channels, static_cast<int>(rate));
    }
    cues_ = std::move(cues);
    return true;
}

const CueSheet::Cue* CueSheet::Find(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &cues_[index];
}

CuePlayer::CuePlayer() : source_(SourceCreate()) {}

CuePlayer::~CuePlayer() { SourceDelete(source_); }

void CuePlayer::SetCue(const CueSheet* sheet, int index) { cue_ = sheet ? sheet->Find(index) : nullptr; }

void CuePlayer::SetVolume(float volume) { volume_ = volume; }

void CuePlayer::SetPan(float degrees, float spread) {
    panDegrees_ = degrees;
    spread_ = spread;
}

void CuePlayer::SetPitchCents(float cents) { pitchCents_ = cents; }

// Restarts a cue that is already playing. The settings reach the source before SourcePlay, so the
// first samples are heard with them.
void CuePlayer::Start() {
    Stop();
    if (!cue_) return;
    started_ = true;
    Update();
    SourcePlay(source_, cue_->buffer, cue_->loop);
}

void CuePlayer::Stop() {
    SourceStop(source_);
    started_ = false;
    silentPaused_ = false;
}

void CuePlayer::Pause(bool on) {
    // A pause with no started cue is not remembered.
    silentPaused_ = on && started_;
    if (on) SourcePause(source_);
    else SourceResume(source_);
}

bool CuePlayer::IsPaused() const { return silentPaused_; }

// kStop means no Start since the last Stop, while kPlayEnd means a started cue ran out; a paused
// one still counts as playing.
CuePlayer::Status CuePlayer::GetStatus() const {
    if (!started_) return kStop;
    // Without an output nothing ever plays: a started cue ends at once.
    if (!source_) return kPlayEnd;
    switch (SourceGetState(source_)) {
    case kSourcePlaying:
    case kSourcePaused: return kPlaying;
    default: return kPlayEnd;
    }
}

void CuePlayer::Update() {
    SourceSetGain(source_, volume_);
    // 1200 cents make an octave: 1200 gives a ratio of 2, -1200 gives 0.5.
    SourceSetPitch(source_, std::pow(2.0f, pitchCents_ / 1200.0f));
    SourceSetPan(source_, panDegrees_, spread_);
}

} // namespace platform::audio
