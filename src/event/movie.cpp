// Movies on the platform's movie player: the blocking full-screen loop of the
// movie events and the closing movies, the name rules of the movie files and
// the status the common hooks see. A movie that cannot be opened, or with no
// player at all, ends at once instead of holding a black screen.
#include "src/event/event_movie.h"

#include "engine/Base/Log.h"
#include "engine/Movie/MovieManager.h"
#include "engine/Movie/MoviePlayer.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/view/qz_view.h"
#include "platform/window/window.h"
#include "port/app_shell.h"
#include "port/console_pad.h"
#include "port/frame_script.h"
#include "port/movie.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/event/event_module.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Plays a movie file full screen in a loop of its own, apart from the main loop, until it ends or
// is broken off. MoviePlayBlocking makes the player and opens the movie, then on each pass
// presents, takes window messages, reads the pads, runs the tasks and draws the movie's current
// frame; MovieStop follows in every case. The player hangs on the shared QXVMovie instance, and
// MovieRecordReset must have made it before MovieStart can open anything. EventAfterMovie uses the
// same loop for the closing movies.
std::int32_t MovieBlockingFrames;
std::uint8_t MovieOnPlane;
void (*MovieBlockingFrameDrawn)() = nullptr;

namespace {

constexpr std::size_t kMovieNameSize = 512;
char g_movieName[kMovieNameSize];

MoviePlayer* Player() {
    QXVMovie* movie = QXVMovie_GetInstance();
    return movie ? movie->player : nullptr;
}

// The closing movies: {event, movie}.
constexpr int kClosingMovies[2][2] = {{28, 428}, {208, 609}};

} // namespace

void MoviePath(const char* name, char* out, std::size_t size) {
    char lower[kMovieNameSize];
    std::size_t n = 0;
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    // Names longer than 511 characters are cut.
    for (; name[n] && n + 1 < sizeof lower; ++n) lower[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[n])));
    lower[n] = 0;
    // The last three characters are replaced, so ".m1v" is expected at the end: "E0428_M.M1V"
    // gives "./resource/gd_PC/e0428_m.sfd".
    if (std::strstr(lower, ".m1v") && n >= 3) std::memcpy(lower + n - 3, "sfd", 3);
    std::snprintf(out, size, "./resource/gd_PC/%s", lower);
}

// Answers 1 when the file was opened, 0 when the player refused it and -1 when there is no player.
int MovieOpen(const char* name, int width, int height) {
    MoviePlayer* player = Player();
    if (!player) return -1;
    char path[kMovieNameSize + 32];
    MoviePath(name, path, sizeof path);
    const Magic::Movie::MovieParams params{0, 24000000, width, height, 3};
    return player->OpenFile(path, &params) ? 1 : 0;
}

// Values outside 0 to 5, the -1 of a missing player included, become 4. MoviePlayBlocking compares
// the player's own status, where 4 is the end, not this mapped one.
int MovieStatusMap(int status) {
    switch (status) {
    case 0:
    case 2: return 0;
    case 1: return 1;
    case 3:
    case 5: return 2;
    case 4: return 3;
    default: return 4;
    }
}

int MoviePlayerStatus() {
    MoviePlayer* player = Player();
    return player ? player->GetStatus() : -1;
}

void MovieRecordReset() {
    std::snprintf(g_movieName, sizeof g_movieName, "%s", "sample.sfd");
    QXVMovie* movie = QXVMovie_GetInstance();
    if (movie && movie->manager && !movie->player) movie->player = movie->manager->CreatePlayer();
}

int MovieStart(const char* name) {
    std::snprintf(g_movieName, sizeof g_movieName, "%s", name);
    if (MovieOpen(name, 640, 480) != 1) {
        Magic::Base::Log(Magic::Base::kLogError, "event", "movie %s cannot be played", name);
        return 0;
    }
    MoviePlayer* player = Player();
    player->Play(0);
    player->SetAudioTrack(MovieAudioTrack(name));
    return 1;
}

int MovieAudioTrack(const char* name) {
    if (std::strcmp(name, "e0401_m.sfd") == 0) return 0;
    return VoiceLanguage != 0 ? 1 : 0;
}

// Below -1 the result is positive and shrinks with distance: -2 gives 1, -3 gives 0.5 and the
// -10000 of the full-screen movie about 0.0001.
float MovieQuadDepth(float depth) {
    // At exactly -1 the formula divides by zero: drawn at 0 like the values above.
    return depth >= -1.0f ? 0.0f : -1.0f / (depth + 1.0f);
}

void MovieFrameQuadDraw(float x, float y, float width, float height, float depth, std::uint32_t colour) {
    MoviePlayer* player = Player();
    Magic::RenderCore::Texture* frame = player ? player->GetFrameTexture() : nullptr;
    if (!frame) return;
    QXVTexBinding binding{};
    binding.texture = frame;
    QXVMovieFrameDraw(&binding, x, y, width, height, MovieQuadDepth(depth), 0.0f, 0.0f, 1.0f, 1.0f, colour);
}

void MovieStop() {
    QXVMovie* movie = QXVMovie_GetInstance();
    if (!movie || !movie->player) return;
    movie->player->Stop();
    if (movie->manager) movie->manager->DestroyPlayer(movie->player);
    // Cleared because the player is destroyed: the next MovieRecordReset sees null and makes a new
    // one, and a second MovieStop returns early.
    movie->player = nullptr;
}

void MoviePlayBlocking(const char* name) {
    EventMovieRunning = 1;
    MovieBlockingFrames = 0;
    const qzCamera camera = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0, 0x2AAA, -1.0f, -60000.0f};
    if (MovieOnPlane) MovieModelLoad();
    MovieRecordReset();
    const bool playing = MovieStart(name) == 1;
    bool quit = false;
    int exitCode = 0;
    // An open failure (or no player) ends the movie: its end status never comes.
    while (playing) {
        // Presents what the previous pass drew; each break below leaves before anything new is
        // drawn.
        QXVFramePresent();
        platform::window::Message message;
        while (platform::window::TakeMessage(&message)) {
            if (message.id == platform::window::MessageId::Quit) {
                // The quit message has been taken from the queue here, so its exit code is kept
                // and the message is posted again after the cleanup, for the loop outside to find.
                quit = true;
                exitCode = static_cast<int>(message.wParam);
                break;
            }
            AppWndProc(message);
        }
        if (quit) break;
        qzPadReadAll();
        PadsUpdate();
        qzCameraSet(&camera);
        for (int level = 0; level <= 5; ++level) TaskRunLevel(level);
        QXVMovie* movie = QXVMovie_GetInstance();
        if (movie->manager) movie->manager->Update();
        if (MoviePlayerStatus() == 4) break;
        if (GamePads[0].pressed & 0x08) break;
        if (EventDeviceWarning) break;
        if (SoftResetCheck()) {
            EventAbort = 1;
            break;
        }
        QXVViewportReset();
        ++MovieBlockingFrames;
        // Each pass stands in for a frame of the main loop.
        FrameScriptClockTick();
        // The frame leaves the depth alone: the model goes over it.
        QXVRenderStateSet(kRenderStateZWrite, 0);
        MovieFrameQuadDraw(0.0f, 0.0f, 640.0f, 480.0f, -10000.0f, 0xFFFFFFFFu);
        QXVRenderStateSet(kRenderStateZWrite, 1);
        if (MovieOnPlane) MovieModelDraw();
        if (MovieBlockingFrameDrawn) MovieBlockingFrameDrawn();
    }
    // Also reached when the movie did not open: a player made by MovieRecordReset still has to be
    // destroyed.
    MovieStop();
    if (MovieOnPlane) MovieModelRelease();
    if (quit) platform::window::PostQuitMessage(exitCode);
    EventMovieRunning = 0;
}

// Event 28 is followed by "e0428_m.sfd" and event 208 by "e0609_m.sfd"; other events match no row
// and play nothing. MovieOnPlane is cleared so that no model is loaded or drawn over them.
void EventAfterMovie(int event) {
    for (const auto& row : kClosingMovies) {
        if (row[0] != event) continue;
        MovieOnPlane = 0;
        char name[24];
        std::snprintf(name, sizeof name, "e%04d_m.sfd", row[1]);
        MoviePlayBlocking(name);
    }
}
