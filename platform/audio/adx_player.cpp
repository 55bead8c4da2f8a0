// ADX player: the whole stream is held in memory and decoded a chunk at a time
// a little ahead of the output. With no output open the player keeps time by
// its server steps (a sixtieth of a second each), so statuses still advance.
#include "platform/audio/adx_player.h"

#include "platform/audio/ahx_format.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace platform::audio {

namespace {

// Plays one stream held in memory through a queue of output buffers. StartFile and StartMemory
// fill data_ and hand over to Begin, which picks the AHX or the ADX path and leaves the player in
// kPrep. From then on each Server step takes back played buffers, tops the queue up through
// DecodeChunk and moves the status on to kPlaying and at last kPlayEnd. The decode position runs
// ahead of what is heard, so PlayedSamples counts from the output side instead.
constexpr int kChunkFrames = 64;  // 2,048 samples a buffer
// Four chunks are 8,192 samples, about 0.19 s at 44,100 Hz: the time a full queue lasts if the
// next server step comes late.
constexpr int kQueueAhead = 4;

// Every live player, for the server step (main thread only).
std::vector<AdxPlayer*> g_players;
bool g_mono = false;

} // namespace

void AdxSetMonoOutput(bool mono) { g_mono = mono; }
bool AdxMonoOutput() { return g_mono; }

// With no output open the source is 0 and is not asked for again, so this player stays on Server's
// silent path for life.
AdxPlayer::AdxPlayer() : source_(SourceCreate()) { g_players.push_back(this); }

AdxPlayer::~AdxPlayer() {
    g_players.erase(std::find(g_players.begin(), g_players.end(), this));
    SourceDelete(source_);
}

void AdxServerAll() {
    // Nothing called from here may create or destroy a player, as that would change the vector
    // under the loop.
    for (AdxPlayer* player : g_players) player->Server();
}

void AdxPlayer::StartFile(const std::string& hostPath, bool loop) {
    // Stopping comes before the file is opened, so the old stream ends even when the new file is
    // missing.
    Stop();
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        data_.clear();
        error_ = "ADX file missing: " + hostPath;
        status_ = kError;
        errorCode_ = 1;
        return;
    }
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Begin(loop);
}

void AdxPlayer::StartMemory(const std::uint8_t* data, std::size_t size, bool loop) {
    Stop();
    if (data) data_.assign(data, data + size);
    else data_.clear();
    Begin(loop);
}

void AdxPlayer::Begin(bool loop) {
    loop_ = loop;
    paused_ = false;
    // Stop leaves the decode state alone, so it is cleared here: an old decodeDone_ would keep
    // Server from queuing anything, and an old skip_ would cut the first samples.
    decodeDone_ = false;
    nextFrame_ = decodePos_ = skip_ = passQueued_ = 0;
    unqueued_ = silentPlayed_ = 0;
    ahxPcm_.clear();
    ahx_ = AhxIsClip(data_.data(), data_.size());
    if (ahx_) {
        // Voice clips are short: decoded whole, then queued like a stream.
        AhxHeader ahx;
        if (!AhxDecodeAll(data_.data(), data_.size(), &ahx, &ahxPcm_, &error_)) {
            header_ = AdxHeader{};
            status_ = kError;
            errorCode_ = 1;
            return;
        }
        header_ = AdxHeader{};
        header_.channels = 1;
        header_.rate = ahx.rate;
        // The length is what was really decoded, so on the silent path a clip cut short ends when
        // its samples do.
        header_.samples = static_cast<std::uint32_t>(ahxPcm_.size());
        status_ = kPrep;
        ApplyPan();
        SetOutVol(outVol_);
        return;
    }
    if (!AdxParseHeader(data_.data(), data_.size(), &header_, &error_) || !decoder_.Open(header_, data_.data())) {
        if (error_.empty()) error_ = "no ADX decoder";
        header_ = AdxHeader{};
        status_ = kError;
        errorCode_ = 1;
        return;
    }
    status_ = kPrep;
    ApplyPan();
    SetOutVol(outVol_);
}

// errorCode_ is left as it is, so a failure can still be asked for after a stop or a new start.
void AdxPlayer::Stop() {
    SourceStop(source_);
    decoder_.Close();
    status_ = kStop;
    paused_ = false;
}

void AdxPlayer::Pause(bool on) {
    // A pause in kPrep is allowed: with a source, Server still fills the queue but does not start
    // it until the pause is lifted.
    if (status_ == kStop || status_ == kError) return;
    paused_ = on;
    if (on) SourcePause(source_);
    else SourceResume(source_);
}

bool AdxPlayer::Loops() const { return header_.loop || loop_; }

bool AdxPlayer::QueueDecoded() {
    // AhxDecodeAll refuses a clip without samples, so a wrap to 0 finds something to queue. An
    // empty clip in loop mode would keep Server's fill loop turning.
    if (decodePos_ >= ahxPcm_.size()) {
        if (!loop_) {
            decodeDone_ = true;
            return false;
        }
        decodePos_ = 0;
    }
    const std::size_t count = std::min<std::size_t>(kChunkFrames * kAdxBlockSamples, ahxPcm_.size() - decodePos_);
    SourceQueue(source_, ahxPcm_.data() + decodePos_, static_cast<int>(count), 1, header_.rate);
    decodePos_ += static_cast<std::uint32_t>(count);
    return true;
}

bool AdxPlayer::DecodeChunk() {
    if (ahx_) return QueueDecoded();
    // The header's loop points always hold; loop mode repeats a stream without them whole.
    const std::uint32_t loopStart = header_.loop ? header_.loopStart : 0;
    const std::uint32_t limit = header_.loop ? header_.loopEnd : header_.samples;
    const std::size_t frameBytes = static_cast<std::size_t>(kAdxBlockBytes) * header_.channels;
    // Counts whole frames only, 36 bytes each in stereo; a partial one at the end is left out. The
    // header must place its data offset inside the file, or the subtraction would wrap.
    const std::size_t available = (data_.size() - header_.dataOffset) / frameBytes;
    if (decodePos_ >= limit || nextFrame_ >= available) {
        if (!Loops()) {
            decodeDone_ = true;
            return false;
        }
    } else {
        const int frames = static_cast<int>(std::min<std::size_t>(kChunkFrames, available - nextFrame_));
        pcm_.clear();
        if (!decoder_.Decode(data_.data() + header_.dataOffset + nextFrame_ * frameBytes, frames, &pcm_)) {
            status_ = kError;
            errorCode_ = 1;
            error_ = "ADX decoding failed";
            return false;
        }
        nextFrame_ += static_cast<std::uint32_t>(frames);
        std::size_t first = std::min<std::size_t>(skip_, pcm_.size() / header_.channels);
        std::size_t count = pcm_.size() / header_.channels - first;
        skip_ = 0;
        // Cuts the last chunk at the end of the pass: with a limit of 5,000 and 4,096 samples
        // done, 904 of the 2,048 are kept.
        count = std::min<std::size_t>(count, limit - decodePos_);
        decodePos_ += static_cast<std::uint32_t>(count);
        passQueued_ += static_cast<std::uint32_t>(count);
        if (count > 0) {
            if (source_) SourceQueue(source_, pcm_.data() + first * header_.channels, static_cast<int>(count),
                                     header_.channels, header_.rate);
        }
    }
    if (Loops() && (decodePos_ >= limit || nextFrame_ >= available)) {
        // Back to the block holding the loop start, dropping the samples before it.
        // A pass that gave no sample would give none again: the stream ends
        // there rather than jumping back forever.
        if (passQueued_ == 0 || loopStart / kAdxBlockSamples >= available) {
            if (passQueued_ == 0) error_ = "ADX loop gives no samples: the stream ends";
            decodeDone_ = true;
            return false;
        }
        // A loop start of 1,000 lies in frame 31, which begins at sample 992, so 8 samples are
        // dropped after the jump.
        nextFrame_ = loopStart / kAdxBlockSamples;
        skip_ = loopStart % kAdxBlockSamples;
        decodePos_ = loopStart;
        passQueued_ = 0;
        decoder_.Reset();
    }
    return true;
}

void AdxPlayer::Server() {
    // AdxSetMonoOutput only sets a flag; this call is what carries a change to a player already
    // running.
    ApplyPan();
    if (status_ == kStop || status_ == kError || status_ == kPlayEnd) return;
    if (!source_) {
        // Silent: keep time by the frame.
        if (status_ == kPrep) status_ = kPlaying;
        // Whole samples only: 48,000 Hz gives 800 a step, 22,050 Hz gives 367.
        if (!paused_) silentPlayed_ += header_.rate / 60;
        if (!Loops() && silentPlayed_ >= header_.samples) status_ = kPlayEnd;
        return;
    }
    // Played buffers still count as queued until they are taken off, so this must come before the
    // fill loop or the queue would look full.
    unqueued_ += SourceUnqueueProcessed(source_);
    while (!decodeDone_ && status_ != kError && SourceQueuedBuffers(source_) < kQueueAhead)
        if (!DecodeChunk()) break;
    if (status_ == kError) {
        SourceStop(source_);
        return;
    }
    const int queued = SourceQueuedBuffers(source_);
    if (paused_) return;
    if (queued > 0) {
        // OpenAL stops a source whose queue runs dry, so this is called at every step and not just
        // at the start; it does nothing while the source plays.
        SourcePlayQueue(source_);
        status_ = kPlaying;
    } else if (decodeDone_) {
        status_ = kPlayEnd;
    }
}

std::int64_t AdxPlayer::PlayedSamples() const {
    if (!source_) return silentPlayed_;
    // The offset is counted from the oldest buffer still queued, so the two add up: 4,096 taken
    // off and 500 into the next gives 4,596.
    return unqueued_ + SourceSampleOffset(source_);
}

void AdxPlayer::SetOutVol(int tenthsDb) {
    outVol_ = std::clamp(tenthsDb, -960, 0);
    // The lowest setting is full silence, not a very small gain. Otherwise -200 is -20 dB, a gain
    // of 0.1.
    SourceSetGain(source_, outVol_ <= -960 ? 0.0f : std::pow(10.0f, outVol_ / 200.0f));
}

void AdxPlayer::SetOutPan(int pan) {
    outPan_ = std::clamp(pan, -15, 15);
    // Pan and position exclude each other; the later call wins.
    positioned_ = false;
    ApplyPan();
}

void AdxPlayer::SetPosition(int x, int z) {
    posX_ = std::clamp(x, -128, 128);
    posZ_ = std::clamp(z, -128, 128);
    positioned_ = true;
    ApplyPan();
}

void AdxPlayer::ApplyPan() {
    if (g_mono) {
        SourceSetPan(source_, 0.0f, 0.0f);
    } else if (positioned_) {
        // An x of 128 with z at 0 gives 90 degrees, fully right; a negative z lies behind the
        // listener.
        const float degrees = (posX_ || posZ_) ? std::atan2(static_cast<float>(posX_), static_cast<float>(posZ_)) * 57.29578f : 0.0f;
        SourceSetPan(source_, degrees, 0.0f);
    } else {
        SourceSetPan(source_, outPan_ * 6.0f, 0.0f);
    }
}

void AdxPlayer::SetTranspose(int semitones, int cents) {
    // Twelve semitones make 1,200 cents, a ratio of 2. The value is kept by the source alone, so
    // it carries over to the next stream.
    SourceSetPitch(source_, std::pow(2.0f, (semitones * 100 + cents) / 1200.0f));
}

} // namespace platform::audio
