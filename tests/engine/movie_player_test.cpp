// The engine's movie player and manager on the demo movie, with the movie
// clock stepped by hand and frames landing in a texture of the recording
// device.
#include "engine/Movie/MovieManager.h"
#include "engine/Movie/MoviePlayer.h"
#include "engine/RenderCore/Texture.h"
#include "engine/Sound/AudioKit.h"
#include "tests/engine/render_test_device.h"
#include "tools/demodata/movie_writer.h"
#include "tools/testing/loopback.h"
#include "tools/testing/temp_dir.h"

#include <vector>

using namespace Magic::Movie;

namespace {

// The movie clock in milliseconds. It stands still until a test moves it, which makes the frame
// counts below exact. It lives outside the fixture because Clock() is a plain function with no
// object to read from.
double g_ms = 0.0;
double Clock() { return g_ms; }

// Writes a demo movie of 50 frames to a temporary folder and runs a manager on the hand-stepped
// clock. The render device is set up before the manager and torn down after it, so players have a
// device for their textures as long as they exist.
class MoviePlayerTest : public rendertest::RenderDeviceTest {
protected:
    testsupport::TempDir dir;
    std::string path;
    MovieManager manager;

    void SetUp() override {
        RenderDeviceTest::SetUp();
        path = dir / "demo.sfd";
        ASSERT_TRUE(demodata::WriteMovie(path, 50));
        SetMovieClock(Clock);
        g_ms = 0.0;
        manager.Init(nullptr);
    }
    void TearDown() override {
        // The reverse of SetUp(): the manager finishes first, while the clock and the render
        // device are still there. Taking the clock away afterwards keeps it from leaking into
        // later tests.
        manager.Finish();
        SetMovieClock(nullptr);
        RenderDeviceTest::TearDown();
    }
    // Updates at `ms` on the movie clock.
    void At(double ms) {
        // The time is set before the update, because the update works out from it which frame is
        // due.
        g_ms = ms;
        manager.Update();
    }
};

TEST_F(MoviePlayerTest, FramesReachTheTextureOnTheMoviesClock) {
    MoviePlayer* player = manager.CreatePlayer();
    ASSERT_NE(player, nullptr);
    auto* sofdec = static_cast<SofdecMoviePlayer*>(player);
    EXPECT_EQ(player->GetStatus(), kMovieIdle);
    EXPECT_FLOAT_EQ(player->GetDuration(), -1.0f);
    ASSERT_TRUE(player->OpenFile(path.c_str(), nullptr));
    EXPECT_EQ(player->GetStatus(), kMovieReady);
    // 50 frames of 40 ms make 2000 ms; the tolerance is two frames.
    EXPECT_NEAR(player->GetDuration(), 2000.0f, 80.0f);
    EXPECT_EQ(sofdec->FormatCode(), 1);
    EXPECT_EQ(sofdec->MaxWidth(), 1024);
    player->Pause();
    EXPECT_EQ(player->GetStatus(), kMovieReady) << "Pause before play does nothing";
    player->Play(0);
    EXPECT_EQ(player->GetStatus(), kMoviePlaying);
    At(0);
    EXPECT_EQ(sofdec->FramesShown(), 1);
    // The texture is handed out from the second shown frame on, so callers must cope with a null
    // texture just after the start.
    EXPECT_EQ(player->GetFrameTexture(), nullptr) << "one frame shown";
    At(20);
    EXPECT_EQ(sofdec->FramesShown(), 1) << "the second frame is due at 40 ms";
    At(40);
    EXPECT_EQ(sofdec->FramesShown(), 2);
    Magic::RenderCore::Texture* texture = player->GetFrameTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), demodata::kMovieWidth);
    EXPECT_EQ(texture->GetFormat(), Magic::RenderCore::PixelFormat::A8R8G8B8);
    // The texture holds frame 1's picture.
    Magic::RenderCore::TextureLock lock;
    ASSERT_TRUE(texture->Lock(0, Magic::RenderCore::LockMode::ReadOnly, &lock));
    // A8R8G8B8 lies in memory as blue, green, red, alpha, so p[2] is compared with the red in bits
    // 16 to 23 of the expected pixel.
    const std::uint8_t* p = texture->TexelAddress(lock, 80, 60);
    const std::uint32_t c = demodata::MoviePixel(80, 60, 1);
    EXPECT_NEAR(p[2], (c >> 16) & 0xFF, 12);
    EXPECT_NEAR(p[1], (c >> 8) & 0xFF, 12);
    EXPECT_NEAR(p[0], c & 0xFF, 12);
    texture->Unlock();
    // Paused, the clock does not move the movie.
    player->Pause();
    EXPECT_EQ(player->GetStatus(), kMoviePaused);
    At(400);
    EXPECT_EQ(sofdec->FramesShown(), 2);
    player->Resume();
    // The pause lasted from 40 to 400 on the clock, and those 360 ms do not count: 440 on the
    // clock is 80 ms into the movie, which makes the third frame due.
    At(440);
    EXPECT_EQ(sofdec->FramesShown(), 3);
    EXPECT_NEAR(player->GetTime(), 80.0f, 0.01f);
    // To the end: 50 frames, then the end status.
    for (double ms = 480; ms < 2600; ms += 40) At(ms);
    // With the 360 ms pause the movie ends near 2360 on the clock, so stepping up to 2600 runs
    // safely past its end.
    EXPECT_EQ(sofdec->FramesShown(), 50);
    EXPECT_EQ(player->GetStatus(), kMovieEnded);
    EXPECT_LE(player->GetTime(), player->GetDuration());
}

TEST_F(MoviePlayerTest, ALoopingMovieStartsOverAndAReleasedOneGoes) {
    MoviePlayer* loop = manager.CreatePlayer();
    MoviePlayer* once = manager.CreatePlayer();
    ASSERT_TRUE(loop->OpenFile(path.c_str(), nullptr));
    ASSERT_TRUE(once->OpenFile(path.c_str(), nullptr));
    loop->Play(kMovieLoop);
    once->Play(kMovieRelease);
    // At its end a looping movie is for a while in kit state 1, while GetStatus() goes on saying
    // playing. This flag makes sure that moment was really met, since the check inside the loop
    // would otherwise pass by not running.
    bool sawLoopEnd = false;
    for (double ms = 0; ms < 2400; ms += 20) {
        At(ms);
        if (static_cast<SofdecMoviePlayer*>(loop)->KitState() == 1) {
            sawLoopEnd = true;
            EXPECT_EQ(loop->GetStatus(), kMoviePlaying) << "options 1 report playing at the end";
        }
    }
    EXPECT_TRUE(sawLoopEnd);
    // From here on `once` must not be used, as the manager has removed it on its own.
    EXPECT_EQ(manager.PlayerCount(), 1u) << "the released player is gone";
    EXPECT_EQ(loop->GetStatus(), kMoviePlaying);
    EXPECT_GT(static_cast<SofdecMoviePlayer*>(loop)->FramesShown(), 50) << "and started over";
    EXPECT_TRUE(manager.DestroyPlayer(loop));
    // The count is read after one more update. Destroying the same player again then returns
    // false, because the manager no longer knows it.
    At(2400);
    EXPECT_EQ(manager.PlayerCount(), 0u);
    EXPECT_FALSE(manager.DestroyPlayer(loop));
}

TEST_F(MoviePlayerTest, BadMoviesAreAnErrorAndShowNothing) {
    MoviePlayer* player = manager.CreatePlayer();
    EXPECT_FALSE(player->OpenFile((dir / "none.sfd").c_str(), nullptr));
    EXPECT_EQ(player->GetStatus(), kMovieIdle);
    const std::vector<unsigned char> junk(30000, 0x5A);
    // Opening a file of junk succeeds; the error shows up at Play(). A missing file, in contrast,
    // already fails to open and leaves the player idle.
    ASSERT_TRUE(player->OpenFile(dir.Write("junk.sfd", junk).c_str(), nullptr));
    player->Play(0);
    EXPECT_EQ(player->GetStatus(), kMovieError);
    At(0);
    EXPECT_EQ(player->GetStatus(), kMovieError);
    EXPECT_EQ(player->GetFrameTexture(), nullptr);
    EXPECT_FALSE(player->OpenMemory(nullptr, 10, nullptr));
    // A movie larger than the player's maximum frame is an error and never
    // makes a texture; one that fits plays (the demo movie is 160 x 120).
    struct Case {
        int maxWidth, maxHeight;
        bool plays;
    };
    const Case cases[] = {{160, 120, true}, {159, 120, false}, {160, 119, false}, {640, 480, true}};
    double t = 0.0;
    for (const Case& c : cases) {
        MoviePlayer* p = manager.CreatePlayer();
        const MovieParams params{0, 24000000, c.maxWidth, c.maxHeight, 3};
        ASSERT_TRUE(p->OpenFile(path.c_str(), &params));
        p->Play(0);
        // The time runs on from case to case, so the clock does not jump back. Eleven steps of 20
        // ms cover several 40 ms frames, enough for the second frame that a texture needs.
        for (int k = 0; k <= 10; ++k) At(t += 20.0);
        EXPECT_EQ(p->GetStatus(), c.plays ? kMoviePlaying : kMovieError) << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(p->GetFrameTexture() != nullptr, c.plays) << c.maxWidth << "x" << c.maxHeight;
        manager.DestroyPlayer(p);
        At(t += 20.0);
    }
}

TEST_F(MoviePlayerTest, VolumeAndCreationParameters) {
    auto* player = static_cast<SofdecMoviePlayer*>(manager.CreatePlayer());
    struct Case {
        float linear;
        int attenuation;
    };
    for (const Case& c : {Case{0.5f, -60}, Case{0.0f, -960}, Case{2.0f, 0}, Case{0.01f, -400}}) {
        player->SetVolume(c.linear);
        EXPECT_EQ(player->Attenuation(), c.attenuation) << c.linear;
    }
    struct Kind {
        int kind, code;
    };
    // Kinds outside 0 to 3 give format code 0. The same player is opened again for each row, and
    // the newest parameters count.
    for (const Kind& k : {Kind{0, 1}, Kind{1, 2}, Kind{2, 3}, Kind{3, 5}, Kind{4, 0}, Kind{-1, 0}}) {
        const MovieParams params{k.kind, 1000, 320, 240, 2};
        ASSERT_TRUE(player->OpenFile(path.c_str(), &params));
        EXPECT_EQ(player->FormatCode(), k.code) << k.kind;
        EXPECT_EQ(player->MaxWidth(), 320);
    }
}

// The movie's sound through the loopback output: its tone while the picture
// plays, silence while paused, the tone again after.
class MovieSoundTest : public MoviePlayerTest {
protected:
    // Being a member, the output exists before SetUp() runs, and so before the manager is
    // initialised.
    testsupport::LoopbackOutput output;
    std::vector<std::int16_t> heard;
    // `frames` sixtieths of a second: an update on the movie clock, then the output.
    void Play(int frames) {
        // `heard` holds the sound of the latest Play() alone, so offsets into it count from the
        // start of that call.
        heard.clear();
        for (int i = 0; i < frames; ++i) {
            At(g_ms + 1000.0 / 60.0);
            // Each step moves the clock by a sixtieth of a second and renders 48000 / 60 = 800
            // samples per channel, which keeps picture and sound in step.
            const std::vector<std::int16_t> out = output.Render(kOutRate / 60);
            heard.insert(heard.end(), out.begin(), out.end());
        }
    }
    static constexpr int kOutRate = 48000;
};

TEST_F(MovieSoundTest, TheSoundPlaysBesideThePictureAndPausesWithIt) {
    ASSERT_TRUE(output.ok());
    MoviePlayer* player = manager.CreatePlayer();
    ASSERT_TRUE(player->OpenFile(path.c_str(), nullptr));
    player->Play(0);
    Play(30);
    const int half = kOutRate / 2;
    // Play(30) gives half a second, 24000 samples per channel. The window covers 12000 of them
    // from 6000 on, leaving out the start and the end.
    EXPECT_NEAR(testsupport::ChannelFrequency(heard, 0, half / 4, half / 2, kOutRate), demodata::kMovieToneHz, 10.0);
    EXPECT_GT(testsupport::ChannelRms(heard, 0, half / 4, half / 2), 3000.0);
    player->Pause();
    Play(12);
    // Play(12) gives 9600 samples per channel. The first 2400, 50 ms, are skipped so that sound
    // still on its way at the pause is not counted.
    EXPECT_LT(testsupport::ChannelRms(heard, 0, kOutRate / 20, kOutRate / 10), 1.0);
    player->Resume();
    Play(12);
    EXPECT_GT(testsupport::ChannelRms(heard, 0, kOutRate / 20, kOutRate / 10), 3000.0);
    // A quieter movie is quieter: half the amplitude at -6 dB.
    player->SetVolume(0.5f);
    // `heard` still holds the sound from before the volume change, so this level has to be taken
    // before the next Play() clears it.
    const double full = testsupport::ChannelRms(heard, 0, kOutRate / 20, kOutRate / 10);
    Play(30);
    EXPECT_NEAR(testsupport::ChannelRms(heard, 0, kOutRate / 4, kOutRate / 4) / full, 0.5, 0.1);
    player->Stop();
    Play(12);
    EXPECT_LT(testsupport::ChannelRms(heard, 0, kOutRate / 20, kOutRate / 10), 1.0);
}

// Uses no fixture, so nothing here has started the sound kit, and the first line makes sure of
// that. CreatePlayer() then returns null, which callers have to check for.
TEST(MovieManagerKitTest, NoPlayersWithoutTheKit) {
    ASSERT_FALSE(Magic::Sound::KitIsRunning());
    MovieManager manager;
    EXPECT_EQ(manager.CreatePlayer(), nullptr);
}

} // namespace
