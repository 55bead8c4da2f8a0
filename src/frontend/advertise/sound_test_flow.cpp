// Front-end mode 8, the sound test: the player picks a category, then a track
// the game has already played, and hears it; backing out stops the track,
// then closes the category, then the sound test. A track that ends on its own
// puts the player back on the track list.
#include "port/sound.h"
#include "port/sound/adx.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/front_end.h"

// SoundTestHandler runs the screen as a chain of steps in FrontEndStep: 0 to 2 open it, 3 takes
// category input, 4 and 5 bring up the track list, 6 takes track input, 7 waits while a track
// plays and 8 leaves. It only sets flags and cursors in SoundTest; the screen's task animates them
// and reports through header.busy. SoundTestEnter has to run first, as it resets that state and
// builds the lists.
std::uint8_t SoundTestMusicPlaying;
// Step 7 asks for the status through this pointer, so another source can be put in place of
// BgmGetStatus.
int (*SoundTestMusicStatus)() = BgmGetStatus;

namespace {

// The music layer's status of a stream that has played to its end.
constexpr int kMusicFinished = 5;

// The category chosen (1-based, 0 none) and whether its track plays.
std::int32_t g_chosen;
std::int32_t g_playing;

void ScreenEffectActive(int active) {
    if (MenuWorkHeader* effect = MenuWorkTable[kRowScreenEffect]) effect->active = active;
}

// Up and down within 0 to count - 1; 1 when the cursor moved.
int CursorMove(std::int8_t& cursor, int count, std::uint32_t press) {
    // The cursor stops at both ends instead of wrapping, and up wins when both directions are
    // pressed. A blocked move returns 0, so the caller still looks at confirm and back in the same
    // press.
    int next = cursor;
    if (press & kMenuUp)
        --next;
    else if (press & kMenuDown)
        ++next;
    else
        return 0;
    if (next < 0 || next >= count) return 0;
    cursor = static_cast<std::int8_t>(next);
    SePlay(kSeMenuCursor);
    return 1;
}

// Clears the flow's, the shared and the disc's playing flags together, so they can't disagree. The
// step is left to the caller.
void Stop() {
    BgmStop();
    g_playing = 0;
    SoundTestMusicPlaying = 0;
    SoundTest.discPlaying = 0;
}

SoundTestList& Chosen() {
    // Falls back to the first list when nothing valid is chosen, which keeps the index inside the
    // array.
    return SoundTest.lists[(g_chosen >= 1 && g_chosen <= kSoundTestCategories) ? g_chosen - 1 : 0];
}

void Categories(std::uint32_t press) {
    if (CursorMove(SoundTest.categoryCursor, SoundTest.categoryCount, press)) return;
    if (press & kMenuConfirm) {
        const int c = SoundTest.categoryCursor;
        // A category without heard tracks is refused here, so the track list is never opened
        // empty.
        if (c < 0 || c >= kSoundTestCategories || SoundTest.lists[c].count <= 0) {
            SePlay(kSeMenuRefused);
            return;
        }
        SePlay(kSeMenuDecide);
        FrontEndStep = 4;
        SoundTest.categoryShown = 0;
        SoundTest.messageShown = 0;
        // Stored one higher than the cursor because 0 means none: cursor 2 becomes 3, and Chosen
        // takes the 1 off again.
        g_chosen = c + 1;
        return;
    }
    if (press & kMenuBack) {
        // With active cleared, the screen's task hides everything by itself; step 8 waits for
        // those fades before changing the mode.
        SoundTest.header.active = 0;
        SoundTest.header.open = 0;
        ScreenEffectActive(0);
        FrontEndHelpShown = 0;
        FrontEndStep = 8;
        SoundTest.messageShown = 0;
        SePlay(kSeMenuBack);
    }
}

void Tracks(std::uint32_t press) {
    SoundTestList& list = Chosen();
    if (CursorMove(list.cursor, list.count, press)) return;
    if (press & kMenuConfirm) {
        const int row = SoundTestRowAt(g_chosen - 1, list.cursor);
        if (row < 0) return;
        const int music = SoundTestTrackTable[row].music;
        if (music < 0 || music >= kMusicTracks) return;
        BgmSetName(MusicTrackNames[music]);
        BgmPlay();
        SoundTestMusicPlaying = 1;
        g_playing = 1;
        SoundTest.discPlaying = 1;
        FrontEndStep = 7;
        return;
    }
    if (press & kMenuBack) {
        if (g_playing) {
            Stop();
            return;
        }
        list.shown = 0;
        // Back to step 1 rather than 3, so the track list fades out before the categories return.
        FrontEndStep = 1;
        SoundTest.messageShown = 0;
        SePlay(kSeMenuBack);
    }
}

} // namespace

void SoundTestEnter() {
    static const int kRows[] = {kRowSoundTest};
    MenuRowsSwitch(kRows, 1, nullptr);
    // The reset must come before the build, because it zeroes the list counts that the build fills
    // in.
    SoundTestReset();
    SoundTestListBuild();
    ScreenEffectActive(1);
    FrontEndHelpShown = 1;
    g_chosen = 0;
    g_playing = 0;
}

int SoundTestHandler() {
    const std::uint32_t press = MenuPress[0];
    switch (FrontEndStep) {
    case 0:
        SoundTest.header.active = 1;
        SoundTest.header.open = 1;
        SoundTest.titleShown = 1;
        SoundTest.titleBright = 1;
        SoundTest.discShown = 1;
        BgmStop();
        RowTableLookup(10);
        FrontEndStep = 1;
        break;
    case 1:
        // Busy is only refreshed when the screen's task runs, so these waits rely on it running
        // between two calls of the handler. Otherwise a step would pass before the fade it waits
        // for had begun.
        if (SoundTest.header.busy) break;
        SoundTest.categoryShown = 1;
        FrontEndStep = 2;
        break;
    case 2:
        if (SoundTest.header.busy) break;
        SoundTest.messageShown = 1;
        FrontEndStep = 3;
        break;
    case 3:
        Categories(press);
        break;
    case 4:
        if (SoundTest.header.busy) break;
        Chosen().shown = 1;
        FrontEndStep = 5;
        break;
    case 5:
        if (SoundTest.header.busy) break;
        g_playing = 0;
        FrontEndStep = 6;
        SoundTest.messageShown = 1;
        break;
    case 6:
        Tracks(press);
        break;
    case 7:
        // Back and the natural end of the track are handled alike: both return to step 6 with the
        // list still shown and its cursor unmoved.
        if (g_playing && ((press & kMenuBack) || SoundTestMusicStatus() == kMusicFinished)) {
            Stop();
            FrontEndStep = 6;
        }
        break;
    case 8:
        if (SoundTest.header.busy) break;
        FrontEndStart();
        FrontEndMode = 1;
        MainMenuReopen(2);
        screenEffectWork.spare[0] = 1;
        break;
    default:
        break;
    }
    return 0;
}
