// The movie player over the kit's movie decoder. The decoder keeps one frame
// ahead; a frame is shown once the movie clock reaches its time.
#include "engine/Movie/MoviePlayer.h"

#include "engine/IO/Path.h"
#include "engine/RenderCore/Texture.h"
#include "engine/Sound/AudioKit.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/movie_decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>

namespace Magic::Movie {

namespace {

// Plays a movie from a file or memory block into one texture, with its sound on an output source.
// Opening closes the previous movie, asks a temporary decoder for the length and makes the decoder
// that Play later opens. Update then carries the movie along: it turns the decoder's state into
// status_, tops up the sound and copies the waiting frame once its time has come. GetTime and
// frame timing both count from startMs_, so pausing only has to shift that value.
double (*g_clock)() = nullptr;

double SteadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int FormatCodeOf(int kind) {
    switch (kind) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 5;
    default: return 0;
    }
}

} // namespace

// One clock serves all players. Start and pause times are readings of the clock in force at that
// moment, so changing it during play makes the elapsed time jump.
void SetMovieClock(double (*clock)()) { g_clock = clock; }

MoviePlayer::~MoviePlayer() = default;

SofdecMoviePlayer::SofdecMoviePlayer() = default;
// The output source outlives Close, so one player can reuse it from movie to movie; it is deleted
// only here.
SofdecMoviePlayer::~SofdecMoviePlayer() {
    Close();
    platform::audio::SourceDelete(soundSource_);
}

double SofdecMoviePlayer::ClockMs() const { return g_clock ? g_clock() : SteadyMs(); }

void SofdecMoviePlayer::Reset() {
    texture_.reset();
    decoder_.reset();
    formatCode_ = maxBitRate_ = maxWidth_ = maxHeight_ = frameBuffers_ = 0;
    volume_ = 1.0f;
    duration_ = -1.0f;
    attenuation_ = 0;
    status_ = kMovieIdle;
    name_.clear();
    memory_ = nullptr;
    memorySize_ = 0;
    framesShown_ = 0;
}

bool SofdecMoviePlayer::CreateKitPlayer(const MovieParams* params) {
    if (params) {
        formatCode_ = FormatCodeOf(params->kind);
        maxBitRate_ = params->maxBitRate;
        maxWidth_ = params->maxWidth;
        maxHeight_ = params->maxHeight;
        frameBuffers_ = params->frameBuffers;
    } else {
        formatCode_ = 1;
        maxBitRate_ = 24000000;
        maxWidth_ = 1024;
        maxHeight_ = 768;
        frameBuffers_ = 3;
    }
    decoder_ = std::make_unique<platform::audio::MovieDecoder>();
    return decoder_ != nullptr;
}

bool SofdecMoviePlayer::OpenFile(const char* path, const MovieParams* params) {
    Close();
    name_ = path ? path : "";
    const std::string host = IO::Path::ToHost(name_);
    if (!std::ifstream(host, std::ios::binary)) return false;
    // The header tells the length; a file that is no movie fails when it plays.
    platform::audio::MovieDecoder probe;
    if (probe.OpenFile(host, nullptr) && probe.DurationMs() >= 0.0) duration_ = static_cast<float>(probe.DurationMs());
    if (!CreateKitPlayer(params)) return false;
    attenuation_ = 0;
    volume_ = 1.0f;
    status_ = kMovieReady;
    return true;
}

bool SofdecMoviePlayer::OpenMemory(const void* data, std::size_t size, const MovieParams* params) {
    Close();
    if (!data) return false;
    // Only the pointer is kept. StartKit opens the block again on each Play, loops included, so
    // the caller must keep it alive as long as the movie can be played.
    memory_ = data;
    memorySize_ = size;
    platform::audio::MovieDecoder probe;
    if (probe.OpenMemory(static_cast<const std::uint8_t*>(data), size, nullptr) && probe.DurationMs() >= 0.0)
        duration_ = static_cast<float>(probe.DurationMs());
    if (!CreateKitPlayer(params)) return false;
    status_ = kMovieReady;
    return true;
}

void SofdecMoviePlayer::Close() {
    SoundStop();
    name_.clear();
    memory_ = nullptr;
    memorySize_ = 0;
    texture_.reset();
    decoder_.reset();
    formatCode_ = maxBitRate_ = maxWidth_ = maxHeight_ = frameBuffers_ = 0;
    framePending_ = false;
    status_ = kMovieIdle;
}

void SofdecMoviePlayer::SetAudioTrack(int track) {
    audioTrack_ = track;
    // On an open movie the queued sound belongs to the old track and is dropped first. Otherwise
    // the number is just stored, and StartKit hands it to the decoder.
    if (decoder_ && decoder_->IsOpen()) {
        SoundStop();
        decoder_->SetAudioTrack(track);
    }
}

void SofdecMoviePlayer::StartKit() {
    SoundStop();
    decoder_->SetAudioTrack(audioTrack_);
    if (memory_) decoder_->OpenMemory(static_cast<const std::uint8_t*>(memory_), memorySize_, nullptr);
    else decoder_->OpenFile(IO::Path::ToHost(name_), nullptr);
    // A movie whose frames are larger than the player was made for cannot be
    // decoded into its frame buffers: it is an error, and a movie file never
    // sizes the frame texture beyond what its caller allowed.
    if (decoder_->IsOpen() && ((maxWidth_ > 0 && decoder_->Width() > maxWidth_) ||
                               (maxHeight_ > 0 && decoder_->Height() > maxHeight_)))
        decoder_->Close();
    framePending_ = false;
    // Read after the open, so the time spent opening does not count as movie time.
    startMs_ = ClockMs();
}

// Starts from the beginning in any state but idle, paused included. A failed open is not reported
// here: the decoder is then not open, KitState gives 2 and GetStatus answers kMovieError.
void SofdecMoviePlayer::Play(int options) {
    if (!decoder_ || status_ == kMovieIdle) return;
    options_ = options;
    StartKit();
    status_ = kMoviePlaying;
}

void SofdecMoviePlayer::Pause() {
    if (status_ != kMoviePlaying) return;
    pausedAt_ = ClockMs();
    platform::audio::SourcePause(soundSource_);
    status_ = kMoviePaused;
}

void SofdecMoviePlayer::Resume() {
    if (status_ != kMoviePaused) return;
    // Moves the start by the length of the pause. Started at 1000, paused at 5000 and resumed at
    // 8000, the start becomes 4000, so the elapsed time is 4000 again, as it was at the pause.
    startMs_ += ClockMs() - pausedAt_;
    platform::audio::SourceResume(soundSource_);
    status_ = kMoviePlaying;
}

// Keeps the decoder object and the name or memory block, so a later Play can open the movie again;
// Close drops them.
void SofdecMoviePlayer::Stop() {
    SoundStop();
    if (decoder_) decoder_->Close();
    framePending_ = false;
    status_ = kMovieStopped;
}

float SofdecMoviePlayer::GetTime() {
    if (!decoder_ || !decoder_->IsOpen()) return 0.0f;
    const double now = status_ == kMoviePaused ? pausedAt_ : ClockMs();
    float ms = static_cast<float>(std::max(0.0, now - startMs_));
    // A negative duration means the length is unknown, and then the time has no upper limit.
    if (duration_ >= 0.0f && ms > duration_) ms = duration_;
    return ms;
}

void SofdecMoviePlayer::SetVolume(float linear) {
    attenuation_ = Magic::Sound::KitAttenuation(linear);
    volume_ = std::clamp(linear, 0.0f, 1.0f);
    attenuation_ = std::clamp(attenuation_, -960, 0);
    // The attenuation is in tenths of a decibel, hence the division by 200: -200 gives a gain of
    // 0.1. The lowest value, -960, is made true silence.
    platform::audio::SourceSetGain(soundSource_, attenuation_ <= -960 ? 0.0f : std::pow(10.0f, attenuation_ / 200.0f));
}

void SofdecMoviePlayer::SoundStop() {
    platform::audio::SourceStop(soundSource_);
    // Has to be zeroed along with the stop: FeedSound works out its lead from this count, and a
    // leftover value would make it read too little.
    soundQueued_ = 0;
    sound_.clear();
}

void SofdecMoviePlayer::FeedSound() {
    using namespace platform::audio;
    if (!decoder_ || !decoder_->HasAudio() || !OutputIsOpen()) return;
    if (!soundSource_) {
        soundSource_ = SourceCreate();
        // Volume set before the source existed could not reach it, so the stored value is applied
        // now.
        SetVolume(volume_);
    }
    soundQueued_ -= SourceUnqueueProcessed(soundSource_);
    const int rate = decoder_->AudioRate();
    const int channels = decoder_->AudioChannels();
    // A fifth of a second ahead rides over the frames between two updates.
    const std::int64_t ahead = soundQueued_ - SourceSampleOffset(soundSource_);
    // At a rate of 48000 the target is 9600 frames. With 7000 queued and an offset of 1000, 6000
    // are still ahead and 3600 more are requested.
    if (ahead < rate / 5) decoder_->ReadAudioAhead(static_cast<int>(rate / 5 - ahead));
    sound_.clear();
    decoder_->TakeAudio(&sound_);
    // The buffer holds interleaved samples, so 9600 samples in two channels are 4800 frames.
    const int frames = static_cast<int>(sound_.size()) / channels;
    if (frames > 0) {
        SourceQueue(soundSource_, sound_.data(), frames, channels, rate);
        soundQueued_ += frames;
    }
    SourcePlayQueue(soundSource_);
}

int SofdecMoviePlayer::KitState() const {
    if (!decoder_ || status_ == kMovieIdle || status_ == kMovieReady || status_ == kMovieStopped) return 0;
    if (!decoder_->IsOpen() || decoder_->Failed()) return 2;
    // A decoder that has ended while a frame still waits counts as running, so the last frame is
    // shown before the end is reported.
    if (decoder_->Ended() && !framePending_) return 1;
    return 0;
}

int SofdecMoviePlayer::GetStatus() {
    // Asks the decoder directly while playing, so an error shows here before the next Update
    // stores it in status_.
    if (decoder_ && status_ == kMoviePlaying) {
        const int kit = KitState();
        if (kit == 1) return options_ == kMovieLoop ? kMoviePlaying : kMovieEnded;
        if (kit == 2) return kMovieError;
    }
    return status_;
}

void SofdecMoviePlayer::Update() {
    if (!decoder_) return;
    const int kit = KitState();
    if (kit == 1) {
        // Play sets the status back to playing and restarts the clock, so this same call goes on
        // to fetch the first frame of the new round.
        if (options_ & kMovieLoop) Play(options_);
        else status_ = kMovieEnded;
    } else if (kit == 2) {
        status_ = kMovieError;
    }
    if (status_ != kMoviePlaying) return;
    // At most one frame is fetched per call, and none while another waits. A frame timed at 80 is
    // held at 50 elapsed milliseconds and copied at 90.
    if (!framePending_) framePending_ = decoder_->NextFrame();
    FeedSound();
    if (!framePending_ || decoder_->FrameTimeMs() > ClockMs() - startMs_) return;
    if (!texture_) {
        texture_ = std::make_unique<RenderCore::Texture>();
        if (decoder_->Width() <= 0 || decoder_->Height() <= 0 ||
            !texture_->Create(RenderCore::kTextureKind2D, decoder_->Width(), decoder_->Height(), 1,
                              RenderCore::PixelFormat::A8R8G8B8, 1, RenderCore::ResourcePool::Managed, 0)) {
            texture_.reset();
            // Gives this frame up, so the next call fetches another and tries to make the texture
            // again.
            framePending_ = false;
            return;
        }
    }
    RenderCore::TextureLock lock;
    if (texture_->Lock(0, RenderCore::LockMode::None, &lock)) {
        // The texture keeps the size of the first frame; a movie whose later
        // frames differ in size fills only the part both share, never past
        // either buffer.
        const int rowBytes = std::min(decoder_->Stride(), texture_->GetWidth() * 4);
        const int rows = std::min(decoder_->Height(), texture_->GetHeight());
        // Copied row by row because the texture's pitch and the decoder's stride can differ.
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<std::uint8_t*>(lock.bits) + static_cast<std::ptrdiff_t>(y) * lock.pitch,
                        decoder_->Pixels() + static_cast<std::ptrdiff_t>(y) * decoder_->Stride(),
                        static_cast<std::size_t>(rowBytes));
        // Cleared only after a successful lock; if the lock fails, the same frame is tried again
        // at the next Update.
        framePending_ = false;
        texture_->Unlock();
        ++framesShown_;
    }
}

// Null until two frames have been copied. Only Reset zeroes the count, but Close drops the
// texture, so the result is null again until Update makes a new one.
RenderCore::Texture* SofdecMoviePlayer::GetFrameTexture() { return framesShown_ >= 2 ? texture_.get() : nullptr; }

std::intptr_t SofdecMoviePlayer::Query(int n) {
    if (!decoder_) return 0;
    switch (n) {
    case 0: return decoder_->Width();
    case 1: return decoder_->Height();
    default: return 0;
    }
}

} // namespace Magic::Movie
