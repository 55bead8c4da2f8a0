// The movie decoder on the demo movie: its frames, their times and pixels
// against the pictures that were encoded, and damaged movies.
#include "platform/audio/movie_decoder.h"
#include "tools/demodata/movie_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace platform::audio;

namespace {

class MovieDecoderTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path;
    void SetUp() override {
        path = dir / "demo.sfd";
        ASSERT_TRUE(demodata::WriteMovie(path, 50));
    }
};

// Within the codec's error: a few steps of 255 on a smooth picture.
void ExpectPixel(const MovieDecoder& d, int x, int y, int frame) {
    const std::uint32_t c = demodata::MoviePixel(x, y, frame);
    const std::uint8_t* p = d.Pixels() + y * d.Stride() + x * 4;
    EXPECT_NEAR(p[2], (c >> 16) & 0xFF, 12) << x << "," << y << " frame " << frame;
    EXPECT_NEAR(p[1], (c >> 8) & 0xFF, 12) << x << "," << y << " frame " << frame;
    EXPECT_NEAR(p[0], c & 0xFF, 12) << x << "," << y << " frame " << frame;
    EXPECT_EQ(p[3], 0xFF);
}

TEST_F(MovieDecoderTest, TheDemoMovieHasItsFramesTimesAndPixels) {
    MovieDecoder d;
    std::string error;
    ASSERT_TRUE(d.OpenFile(path, &error)) << error;
    EXPECT_EQ(d.Width(), demodata::kMovieWidth);
    EXPECT_EQ(d.Height(), demodata::kMovieHeight);
    EXPECT_NEAR(d.FrameRate(), 25.0, 1e-6);
    EXPECT_NEAR(d.DurationMs(), 2000.0, 80.0);
    int frames = 0;
    while (d.NextFrame()) {
        EXPECT_NEAR(d.FrameTimeMs(), frames * 40.0, 0.5);
        if (frames == 0 || frames == 30)
            for (auto [x, y] : {std::pair{16, 16}, std::pair{80, 60}, std::pair{140, 100}}) ExpectPixel(d, x, y, frames);
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    EXPECT_TRUE(d.Ended());
    EXPECT_FALSE(d.Failed());
    ASSERT_TRUE(d.Rewind());
    ASSERT_TRUE(d.NextFrame());
    EXPECT_NEAR(d.FrameTimeMs(), 0.0, 0.5);
}

// Zero crossings upwards a second and the root mean square of mono PCM.
std::pair<double, double> ToneOf(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t count, int rate) {
    int rising = 0;
    double power = 0.0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i > from && pcm[i - 1] < 0 && pcm[i] >= 0) ++rising;
        power += static_cast<double>(pcm[i]) * pcm[i];
    }
    return {rising * static_cast<double>(rate) / static_cast<double>(count), std::sqrt(power / static_cast<double>(count))};
}

TEST_F(MovieDecoderTest, TheSoundIsTheToneItWasMadeFromAndCanBeReadAhead) {
    MovieDecoder d;
    ASSERT_TRUE(d.OpenFile(path, nullptr));
    ASSERT_TRUE(d.HasAudio());
    EXPECT_EQ(d.AudioRate(), demodata::kMovieAudioRate);
    EXPECT_EQ(d.AudioChannels(), 1);
    // A fifth of a second of sound before any picture is asked for; the
    // pictures read on the way still come, in order.
    const int fifth = demodata::kMovieAudioRate / 5;
    d.ReadAudioAhead(fifth);
    std::vector<std::int16_t> pcm;
    d.TakeAudio(&pcm);
    EXPECT_GE(static_cast<int>(pcm.size()), fifth);
    int frames = 0;
    while (d.NextFrame()) {
        EXPECT_NEAR(d.FrameTimeMs(), frames * 40.0, 0.5);
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    d.TakeAudio(&pcm);
    // Two seconds, within a codec frame or two of padding.
    EXPECT_NEAR(static_cast<double>(pcm.size()), 2.0 * demodata::kMovieAudioRate, 2.0 * 1152);
    const auto [hz, rms] = ToneOf(pcm, 4410, 44100, demodata::kMovieAudioRate);
    EXPECT_NEAR(hz, demodata::kMovieToneHz, 2.0);
    EXPECT_NEAR(rms, 16383.0 / std::sqrt(2.0), 600.0);
}

// A sound track the movie lacks plays its one track rather than nothing,
// chosen before or after the movie opens.
TEST_F(MovieDecoderTest, ASoundTrackTheMovieLacksPlaysItsOwn) {
    for (int before = 0; before < 2; ++before) {
        MovieDecoder d;
        if (before) d.SetAudioTrack(1);
        ASSERT_TRUE(d.OpenFile(path, nullptr));
        if (!before) d.SetAudioTrack(1);
        EXPECT_EQ(d.AudioTrack(), 1);
        ASSERT_TRUE(d.HasAudio()) << before;
        d.ReadAudioAhead(demodata::kMovieAudioRate / 10);
        std::vector<std::int16_t> pcm;
        d.TakeAudio(&pcm);
        EXPECT_GE(static_cast<int>(pcm.size()), demodata::kMovieAudioRate / 10) << before;
        EXPECT_TRUE(d.NextFrame()) << before;
    }
}

TEST_F(MovieDecoderTest, AMovieInMemoryDecodesTheSame) {
    const auto bytes = testsupport::ReadFile(path);
    MovieDecoder d;
    ASSERT_TRUE(d.OpenMemory(bytes.data(), bytes.size(), nullptr));
    int frames = 0;
    while (d.NextFrame()) ++frames;
    EXPECT_EQ(frames, 50);
}

TEST_F(MovieDecoderTest, DamagedMoviesAreRefusedOrEndEarly) {
    const auto bytes = testsupport::ReadFile(path);
    MovieDecoder d;
    std::string error;
    EXPECT_FALSE(d.OpenMemory(bytes.data(), 0, &error));
    const std::vector<unsigned char> text(4096, 'x');
    EXPECT_FALSE(d.OpenMemory(text.data(), text.size(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(d.OpenFile(dir / "none.sfd", &error));
    // Cut in half: what is there plays, then the movie ends.
    MovieDecoder half;
    ASSERT_TRUE(half.OpenMemory(bytes.data(), bytes.size() / 2, &error)) << error;
    int frames = 0;
    while (half.NextFrame()) ++frames;
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 50);
    // Noise in the middle: decoding goes on without a crash.
    auto damaged = bytes;
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 2000; ++i) damaged[i] = static_cast<unsigned char>(i * 37);
    MovieDecoder noisy;
    ASSERT_TRUE(noisy.OpenMemory(damaged.data(), damaged.size(), &error));
    frames = 0;
    while (noisy.NextFrame() && frames < 100) ++frames;
    EXPECT_TRUE(noisy.Ended() || noisy.Failed());
}

// A movie whose sound changes from two channels to one part-way: each
// audio frame's header says its channel mode, and a frame of one channel
// given to the converter made for two would have its missing second plane
// read. The sound goes on, in the layout the movie opened with, to the end.
TEST_F(MovieDecoderTest, SoundThatChangesFromTwoChannelsToOneGoesOn) {
    ASSERT_TRUE(demodata::WriteMovie(path, 50, 2));
    auto bytes = testsupport::ReadFile(path);
    // The audio packets (stream 0xC0): every MPEG-1 layer II frame header in
    // the second half of the file is made single-channel (mode bits 11).
    int changed = 0;
    for (std::size_t i = 0; i + 6 <= bytes.size(); ++i) {
        if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1 || bytes[i + 3] != 0xC0) continue;
        const std::size_t length = static_cast<std::size_t>(bytes[i + 4]) << 8 | bytes[i + 5];
        const std::size_t end = std::min(bytes.size(), i + 6 + length);
        if (i < bytes.size() / 2) continue;
        for (std::size_t k = i + 6; k + 4 <= end; ++k) {
            if (bytes[k] == 0xFF && (bytes[k + 1] == 0xFD || bytes[k + 1] == 0xFC) && (bytes[k + 3] >> 6) != 3) {
                bytes[k + 3] = static_cast<unsigned char>(bytes[k + 3] | 0xC0);
                ++changed;
            }
        }
        i = end - 1;
    }
    ASSERT_GT(changed, 0);
    MovieDecoder d;
    std::string error;
    ASSERT_TRUE(d.OpenMemory(bytes.data(), bytes.size(), &error)) << error;
    ASSERT_TRUE(d.HasAudio());
    EXPECT_EQ(d.AudioChannels(), 2);
    int frames = 0;
    std::vector<std::int16_t> pcm;
    while (d.NextFrame()) {
        ++frames;
        d.TakeAudio(&pcm);
    }
    d.TakeAudio(&pcm);
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(pcm.size() % 2, 0u);
    // Most of the two seconds: the frames after the change are heard too.
    EXPECT_GT(static_cast<double>(pcm.size()), 2 * 1.5 * demodata::kMovieAudioRate);
}

} // namespace
