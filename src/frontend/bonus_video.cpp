// The bonus video screen: start, stop, fade, drawing and step machine; the
// front end reaches it through the PC page calls of mode 22.
#include "src/frontend/bonus_video.h"

#include "engine/Base/Log.h"
#include "engine/Movie/MovieManager.h"
#include "engine/Movie/MoviePlayer.h"
#include "graphics/screen/qxv_screen.h"
#include "port/app_shell.h"
#include "port/movie.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/angles.h"
#include "src/event/event_movie.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/front_end.h"

// Plays a video page in four steps: begin, wait for the fade-in, play, and wait for the fade-out
// before returning to the main menu. The input call starts the video once and advances the step;
// the draw call moves the fade, the subtitle row and the clock, then draws. They meet in the work
// block, where ready is 1 while the fade moves, so a draw has to run between two input calls for
// the waits to work.
HelpScreenWork BonusVideoWork;
float BonusVideoStartMs;
float BonusVideoNowMs;
std::int32_t BonusVideoRow;

namespace {

constexpr float kFadeStep = 1.0f / 30.0f;
constexpr std::uint32_t kCancel = 0x02;
// Set from the first frame of mode 22 until the page closes.
bool g_started = false;

float NowMs() { return static_cast<float>(QXVTimer_GetInstance()->currentMs); }

const BonusVideoSubtitle* Table() { return BonusVideoSubtitles[TextLanguage < 6 ? TextLanguage : 0]; }

MoviePlayer* Player() {
    QXVMovie* movie = QXVMovie_GetInstance();
    return movie ? movie->player : nullptr;
}

} // namespace

const char* BonusVideoFile(int language) { return language == 0 ? "interview_jp.sfd" : "interview.sfd"; }

// Both times change only at the start and in the fade step, so callers within a frame agree. 2500
// ms gives 150 frames.
float BonusVideoElapsedFrames() { return (BonusVideoNowMs - BonusVideoStartMs) * 60.0f / 1000.0f; }

int BonusVideoStart() {
    if (AdxWork) MusicStop(0);
    QXVMovie* movie = QXVMovie_GetInstance();
    if (movie->manager && !movie->player) movie->player = movie->manager->CreatePlayer();
    FrontEndStep = 0;
    BonusVideoWork.shown = 1;
    BonusVideoStartMs = BonusVideoNowMs = NowMs();
    BonusVideoRow = 0;
    const char* file = BonusVideoFile(TextLanguage);
    if (MovieOpen(file, 1280, 720) != 1) {
        // Its end would never come: the page closes as if it had ended.
        Magic::Base::Log(Magic::Base::kLogError, "frontend", "bonus video %s cannot be played", file);
        // Stopping clears ready, so the step machine, which runs next in the same input call,
        // passes step 3 at once and reopens the menu.
        BonusVideoStop();
        FrontEndStep = 3;
        return 0;
    }
    Player()->Play(0);
    return 1;
}

void BonusVideoStop() {
    BonusVideoWork.shown = 0;
    // Cleared although the fade-out is still to come: the next fade step sets it to 1 again, and
    // step 3 then waits for the fade to finish.
    BonusVideoWork.ready = 0;
    if (MoviePlayer* player = Player()) player->Stop();
    MovieStop();
}

void BonusVideoFadeStep() {
    BonusVideoWork.ready = 0;
    if (ValueApproachStep(&BonusVideoWork.fade, BonusVideoWork.shown ? 1.0f : 0.0f, kFadeStep))
        BonusVideoWork.ready = 1;
    const BonusVideoSubtitle& row = Table()[BonusVideoRow];
    // Moves at most one row per call and never past the -1 end row. It compares with the previous
    // frame's time, as the clock is updated last; a row that has just ended is hidden by the range
    // test until the next call moves on.
    if (row.first != -1 && static_cast<float>(row.last) < BonusVideoElapsedFrames()) ++BonusVideoRow;
    BonusVideoNowMs = NowMs();
}

void BonusVideoDisplay() {
    const float a = BonusVideoWork.fade;
    if (a == 0.0f) return;
    const auto grey = static_cast<std::uint32_t>(a * 255.0f) & 0xFFu;
    const std::uint32_t colour = grey << 24 | grey << 16 | grey << 8 | grey;
    const float w = ScreenWidth, h = ScreenHeight;
    // How much wider than 4:3 the window is. 1280 x 720 gives 2.0 / 1.5 = 1.33, so the quad is
    // about 853 wide and starts near -107, centred on the 640-wide layout.
    const float factor = w > 0 && h > 0 ? (w / 640.0f) / (h / 480.0f) : 1.0f;
    float subtitleY = 420.0f;
    if (factor > 1.0f) {
        MovieFrameQuadDraw(-(factor - 1.0f) * 640.0f * 0.5f, 0.0f, factor * 640.0f, 480.0f, -10000.0f, colour);
        subtitleY = 430.0f;
    } else {
        MovieFrameQuadDraw(0.0f, 60.0f, 640.0f, 360.0f, -10000.0f, colour);
    }
    const char* text = BonusVideoSubtitleShown();
    if (!text) return;
    const float position[3] = {340.0f, subtitleY, -9000.0f};
    MenuTextDrawOnceMargin(text, position, 0.85f);
}

const char* BonusVideoSubtitleShown() {
    if (TextLanguage < 2 || TextLanguage > 5) return nullptr;
    const BonusVideoSubtitle& row = Table()[BonusVideoRow];
    const float elapsed = BonusVideoElapsedFrames();
    if (row.first == -1 || !(static_cast<float>(row.first) < elapsed && elapsed <= static_cast<float>(row.last)))
        return nullptr;
    return row.text;
}

void BonusVideoStepMachine(std::uint32_t press) {
    switch (FrontEndStep) {
    case 0:
        BonusVideoWork.shown = 1;
        FrontEndStep = 1;
        break;
    case 1:
        if (BonusVideoWork.ready == 0) FrontEndStep = 2;
        break;
    case 2: {
        QXVMovie* movie = QXVMovie_GetInstance();
        if (movie->manager) movie->manager->Update();
        if (MoviePlayerStatus() == 4 || (press & kCancel)) {
            BonusVideoStop();
            SePlay(kSeMenuBack);
            FrontEndStep = 3;
        }
        break;
    }
    case 3:
        if (BonusVideoWork.ready != 0) break;
        g_started = false;
        FrontEndStart();
        MainMenuReopen(4);
        FrontEndMode = 1;
        break;
    default: break;
    }
}

// --- The front end's calls for mode 22 ---

void BonusVideoInput() {
    if (!g_started) {
        // Has to be set before the step machine runs, since a failed start makes that same call
        // clear it again.
        g_started = true;
        BonusVideoStart();
    }
    BonusVideoStepMachine(HelpScreenPress());
}

void BonusVideoDraw() {
    BonusVideoFadeStep();
    BonusVideoDisplay();
}

// The page goes back to the main menu itself once faded out.
int BonusVideoUpdate() { return 0; }

void BonusVideoClose() {
    // After a normal end the flag is already clear, so the video is stopped here only when the
    // page is closed early.
    if (g_started) BonusVideoStop();
    g_started = false;
    BonusVideoWork = {};
}
