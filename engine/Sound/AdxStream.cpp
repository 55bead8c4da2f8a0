// ADX streams over the kit's ADX player. Volumes reach the kit in tenths of a
// decibel; a positional stream adds its distance attenuation to the volume.
#include "engine/Sound/AdxStream.h"

#include "platform/audio/adx_player.h"
#include "engine/IO/Path.h"
#include "engine/Sound/AudioKit.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace Magic::Sound {

namespace {

// Plays ADX sound from a file or from memory through one kit player, made on first need and kept
// across openings. Opening closes the previous stream, tries to learn the duration from the header
// and sets the status to ready; Play then starts the player. From there Update must be called
// regularly, since it carries the player's progress into status_ and restarts looping streams.
// Volume and distance attenuation are stored apart and summed for the kit, so either can change
// without losing the other.
constexpr std::size_t kHeaderBytes = 20480;

float DurationOf(const platform::audio::AdxHeader& h) {
    // Milliseconds, with -1 for unknown: 96000 samples at 48000 per second give 2000.
    return h.rate == 0 ? -1.0f : static_cast<float>(h.samples) * 1000.0f / static_cast<float>(h.rate);
}

} // namespace

AdxStream::~AdxStream() = default;

AdxStreamImpl::AdxStreamImpl() = default;
AdxStreamImpl::~AdxStreamImpl() = default;

void AdxStreamImpl::Reset() {
    duration_ = -1.0f;
    status_ = kStreamIdle;
    volume_ = 1.0f;
    attenuation_ = 0;
    pan_ = 0.0f;
    positional_ = false;
    positionalAttenuation_ = 0;
    minDistance_ = 1.0f;
    maxDistance_ = 1.0e9f;
    distanceFactor_ = 1.0f;
}

void AdxStreamImpl::Release() {
    Close();
    player_.reset();
}

bool AdxStreamImpl::EnsurePlayer() {
    if (!player_) player_ = std::make_unique<platform::audio::AdxPlayer>();
    return player_ != nullptr;
}

bool AdxStreamImpl::OpenFile(const char* path, const std::uint8_t* positional, bool skipHeader) {
    Close();
    // A null pointer and a zero byte both mean not positional, and the position and distance
    // setters then refuse.
    positional_ = positional && *positional;
    name_ = path ? path : "";
    if (!skipHeader) {
        // An unreadable file or header only leaves the duration at -1. Opening still succeeds, as
        // the result tells just that a player exists.
        std::ifstream in(IO::Path::ToHost(name_), std::ios::binary);
        std::vector<std::uint8_t> head(kHeaderBytes);
        in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
        platform::audio::AdxHeader h;
        if (in.gcount() > 0 && platform::audio::AdxParseHeader(head.data(), static_cast<std::size_t>(in.gcount()), &h, nullptr))
            duration_ = DurationOf(h);
    }
    if (!EnsurePlayer()) return false;
    status_ = kStreamReady;
    attenuation_ = 0;
    volume_ = 1.0f;
    return true;
}

bool AdxStreamImpl::OpenMemory(const void* data, std::size_t size, const std::uint8_t* positional) {
    Close();
    if (!data) return false;
    positional_ = positional && *positional;
    // The data is not copied, so the caller must keep it alive while the stream may play it.
    memory_ = static_cast<const std::uint8_t*>(data);
    memorySize_ = size;
    platform::audio::AdxHeader h;
    if (platform::audio::AdxParseHeader(memory_, std::min(size, kHeaderBytes), &h, nullptr)) duration_ = DurationOf(h);
    if (!EnsurePlayer()) return false;
    status_ = kStreamReady;
    attenuation_ = 0;
    volume_ = 1.0f;
    return true;
}

void AdxStreamImpl::Close() {
    name_.clear();
    duration_ = -1.0f;
    memory_ = nullptr;
    memorySize_ = 0;
    if (player_) {
        Stop();
        // Has to follow Stop, which sets the status to stopped; idle is what makes Play refuse a
        // closed stream.
        status_ = kStreamIdle;
    }
}

void AdxStreamImpl::Play(int options) {
    EnsurePlayer();
    if (status_ == kStreamIdle) return;
    // Kept for Update, which passes the same options again when a looping stream reports its end.
    options_ = options;
    if (memory_) player_->StartMemory(memory_, memorySize_, false);
    else player_->StartFile(IO::Path::ToHost(name_), (options & kPlayLoop) != 0);
    ApplyVolume();
    status_ = kStreamStarting;
}

void AdxStreamImpl::Pause() {
    // Both statuses are reached only through Play, so a player exists here.
    if (status_ != kStreamStarting && status_ != kStreamPlaying) return;
    player_->Pause(true);
    status_ = kStreamPaused;
}

void AdxStreamImpl::Resume() {
    if (status_ != kStreamPaused) return;
    player_->Pause(false);
    status_ = kStreamPlaying;
}

void AdxStreamImpl::Stop() {
    if (player_) player_->Stop();
    status_ = kStreamStopped;
}

void AdxStreamImpl::Update() {
    // A paused stream is not polled, so it stays paused until Resume, whatever the player reports.
    if (!player_ || (status_ != kStreamStarting && status_ != kStreamPlaying)) return;
    using P = platform::audio::AdxPlayer;
    switch (player_->GetStatus()) {
    case P::kDecInfo:
    case P::kPrep: status_ = kStreamStarting; break;
    case P::kPlaying:
        status_ = kStreamPlaying;
        // Fills in a duration the header did not give, once the player knows the format.
        if (duration_ == -1.0f && player_->Rate() > 0) duration_ = static_cast<float>(player_->Samples()) * 1000.0f / player_->Rate();
        break;
    case P::kPlayEnd:
        if (options_ & kPlayLoop) Play(options_);
        else status_ = kStreamEnded;
        break;
    case P::kError: status_ = kStreamError; break;
    default: break;
    }
}

float AdxStreamImpl::GetTime() {
    // Also avoids dividing by zero before the player knows its rate.
    if (!player_ || player_->Rate() <= 0) return 0.0f;
    // The kit counts in hundredths of a second.
    const std::int64_t hundredths = player_->PlayedSamples() * 100 / player_->Rate();
    // Time moves in steps of 10 ms: 50000 samples at 44100 per second are 113 hundredths, so 1130.
    float ms = static_cast<float>(hundredths * 10);
    if (duration_ >= 0.0f && ms > duration_) ms = duration_;
    return ms;
}

float AdxStreamImpl::GetDuration() {
    if (status_ == kStreamIdle) return -1.0f;
    if (duration_ != -1.0f) return duration_;
    if (status_ == kStreamReady || status_ == kStreamStarting) return 1000000.0f;
    if (!player_ || player_->Rate() == 0) return -1.0f;
    return static_cast<float>(player_->Samples()) * 1000.0f / player_->Rate();
}

int AdxStreamImpl::KitVolume() const {
    // The sum is held between -96 dB and full volume: -100 and -900 add up to -1000 and become
    // -960.
    return std::clamp(attenuation_ + (positional_ ? positionalAttenuation_ : 0), -960, 0);
}

void AdxStreamImpl::ApplyVolume() {
    if (player_) player_->SetOutVol(KitVolume());
}

void AdxStreamImpl::SetVolume(float linear) {
    attenuation_ = Magic::Sound::KitAttenuation(linear);
    volume_ = std::clamp(linear, 0.0f, 1.0f);
    ApplyVolume();
}

// The cast truncates toward zero, so 0.5 gives 7 and -0.5 gives -7.
int AdxStreamImpl::KitPan() const { return std::clamp(static_cast<int>(pan_ * 15.0f), -15, 15); }

void AdxStreamImpl::SetPan(float pan) {
    const int kit = std::clamp(static_cast<int>(pan * 15.0f), -15, 15);
    pan_ = std::clamp(pan, -1.0f, 1.0f);
    if (player_) player_->SetOutPan(kit);
}

void AdxStreamImpl::SetFrequencyRatio(float ratio) {
    if (ratio == 1.0f) {
        semitones_ = cents_ = 0;
    } else {
        // Forty semitones per factor of ten is close to the exact 39.86. A ratio of 2 gives 1204,
        // so 12 semitones and 4 cents; 0.5 gives -12 and -4. The logarithm needs a ratio above
        // zero.
        const int c = static_cast<int>(std::log10(ratio) * 40.0f * 100.0f);
        semitones_ = c / 100;
        cents_ = c % 100;
    }
    if (player_) player_->SetTranspose(semitones_, cents_);
}

bool AdxStreamImpl::SetPosition(float x, float y, float z) {
    if (!positional_) return false;
    const float h = std::sqrt(x * x + z * z);
    const float d = std::sqrt(x * x + y * y + z * z);
    float px, pz;
    // The kit position has only two axes, so the source is swung into the horizontal plane at its
    // full distance. For (3, 12, 4), h is 5 and d is 13, giving px 7.8 and pz 10.4. Straight above
    // or below there is no horizontal direction to divide by, and the height goes on the z axis.
    if (h > 1e-6f) {
        px = d * x / h;
        pz = d * z / h;
    } else {
        px = 0.0f;
        pz = y;
    }
    float r = std::sqrt(px * px + pz * pz);
    // The limits affect loudness only; the position sent to the kit uses px and pz unlimited by
    // them. With the maximum tested last, it wins if the two cross.
    if (r < minDistance_) r = minDistance_;
    if (r > maxDistance_) r = maxDistance_;
    // The attenuation and the kit position are held in range before they
    // become ints: a far source (the maximum distance is 1e9) would overflow
    // them. Anything below -960 is silent all the same, and the position
    // truncated then clamped to -128 .. 128 equals it clamped then truncated.
    positionalAttenuation_ = static_cast<int>(std::clamp(r * -2.71828f * distanceFactor_, -1.0e6f, 1.0e6f));
    // With a distance of 13 and a factor of 1 the distance part is -35, or 3.5 dB down, on top of
    // the set volume.
    const int total = attenuation_ + positionalAttenuation_;
    int kit;
    if (total < -960 || positionalAttenuation_ < -960) kit = -960;
    else if (total <= 0) kit = total;
    else kit = 0;
    if (player_) player_->SetOutVol(kit);
    kitX_ = static_cast<int>(std::clamp(px, -128.0f, 128.0f));
    kitZ_ = static_cast<int>(std::clamp(pz, -128.0f, 128.0f));
    if (player_) player_->SetPosition(kitX_, kitZ_);
    return true;
}

bool AdxStreamImpl::SetMinDistance(float d) {
    if (!positional_) return false;
    // Takes effect at the next SetPosition, as the stored attenuation is not recomputed here.
    minDistance_ = d;
    return true;
}

bool AdxStreamImpl::SetMaxDistance(float d) {
    if (!positional_) return false;
    maxDistance_ = d;
    return true;
}

bool AdxStreamImpl::SetDistanceFactor(float f) {
    if (!positional_) return false;
    distanceFactor_ = f;
    return true;
}

} // namespace Magic::Sound
