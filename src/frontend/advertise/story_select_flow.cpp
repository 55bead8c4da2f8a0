// Front-end modes 2 and 5: the story select, where the player picks a story
// and, once it is cleared, one of its episodes; and the synopsis of the chosen
// point of the story. Both end by requesting a story step, which the game-mode
// machine's story-step mode then runs. The story-step bytes are the story
// block's step (episode A), the step before it (B), the script (kind) and the
// request flag.
#include "port/sound.h"
#include "port/sound/adx.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/story_select.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"
#include "src/save/save_record.h"
#include "src/stage/story.h"
#include "src/stage_module/stage_module.h"

namespace {

// The episode A that the last StoryStepSelect replaced (put back when the
// synopsis is left).
std::uint8_t g_rememberedEpisode;

enum : int { kEpisodeA = 0, kEpisodeB = 1, kKind = 2, kRequest = 3 };

// Story-cleared bytes of the three stories among the save record's unlock
// bytes; the last story opens with the first two.
constexpr int kClearedByte = 6;

StoryMainColumn& Column(int k) { return StoryMain.columns[k]; }

// Icons shown: the last only when it is open.
void IconsShow() {
    const int open = LastStoryOpen();
    for (int k = 0; k < kStoryCount; ++k) {
        Column(k).card.shown = (k < 2 || open) ? 1 : 0;
        Column(k).card.selected = 0;
    }
}

void ScreenClose() {
    StoryMain.header.active = 0;
    StoryMain.header.open = 0;
    for (int k = 0; k < kStoryCount; ++k) {
        Column(k).card.shown = 0;
        Column(k).cursorShown = 0;
    }
    FrontEndHelpShown = 0;
}

void SynopsisEnter() {
    if (!ArasujiAnim.skipped) {
        static const int kRows[] = {kRowStoryMain, kRowArasuji};
        MenuRowsSwitch(kRows, 2, nullptr);
    }
    // The synopsis mode starts at its first step whether or not there is a
    // synopsis to show.
    FrontEndStep = 0;
}

// Whether the steps from `step` reach a built stage (or the front end or the
// ending) before anything else: events that are not built count as played.
bool StoryStepsPlayable(int kind, int step) {
    for (int i = step; const StoryStepRecord* s = StoryScriptStep(kind, i); ++i) {
        if (s->kind == kStoryStage) return StageModuleAvailable(s->stage);
        if (s->kind != kStoryEvents) return true;
    }
    return true;
}

// A story whose next stage is not built stays on the menu, with our line on
// the hint line.
bool RefusedUnbuilt(int kind, int step) {
    if (StoryStepsPlayable(kind, step)) return false;
    StoryMain.noModule = 1;
    SePlay(kSeMenuRefused);
    return true;
}

void StoryCursorMove(std::uint32_t press) {
    std::int8_t& cursor = StoryMain.columnCursor;
    const bool lastOpen = Column(2).card.shown != 0;
    int next = cursor;
    if (press & kMenuRight) {
        if (cursor == 0) next = lastOpen ? 2 : 1;
        else if (cursor == 2) next = 1;
    } else if (press & kMenuLeft) {
        if (cursor == 1) next = lastOpen ? 2 : 0;
        else if (cursor == 2) next = 0;
    }
    if (next != cursor) {
        cursor = static_cast<std::int8_t>(next);
        StoryMain.noModule = 0;
        SePlay(kSeMenuCursor);
    }
}

void StoryChoose(std::uint32_t press) {
    if (press & (kMenuLeft | kMenuRight)) {
        StoryCursorMove(press);
        return;
    }
    const int story = StoryMain.columnCursor;
    if (press & kMenuConfirm) {
        if (StoryCleared(story)) {
            RowTableLookup(1);
            for (int k = 0; k < kStoryCount; ++k) Column(k).card.shown = 0;
            StoryMain.header.open = 0;
            Column(story).card.shown = 1;
            Column(story).card.selected = 1;
            SePlay(kSeMenuDecide);
            FrontEndStep = 3;
            return;
        }
        const int progress = StoryProgress(story);
        if (RefusedUnbuilt(story + 1, progress)) return;
        SePlay(kSeMenuDecide);
        ScreenClose();
        screenEffectWork.active = 0;
        SynopsisLookup(story, progress);
        StoryStepSelect(progress, story + 1);
        SynopsisEnter();
        FrontEndMode = 5;
        return;
    }
    if (press & kMenuBack) {
        StoryMain.noModule = 0;
        ScreenClose();
        SePlay(kSeMenuBack);
        if (StoryMain.fromEmblem) {
            EmblemResultsEnter();
            FrontEndMode = 15;
            StoryMain.fromEmblem = 0;
        } else {
            FrontEndStart();
            FrontEndMode = 1;
            MainMenuReopen(0);
        }
    }
}

void EpisodeChoose(std::uint32_t press) {
    const int story = StoryMain.columnCursor;
    StoryMainColumn& column = Column(story);
    if (press & kMenuUp) {
        if (column.entryCursor > 0) {
            --column.entryCursor;
            StoryMain.noModule = 0;
            SePlay(kSeMenuCursor);
        }
        return;
    }
    if (press & kMenuDown) {
        if (column.entryCursor < column.entryCount - 1) {
            ++column.entryCursor;
            StoryMain.noModule = 0;
            SePlay(kSeMenuCursor);
        }
        return;
    }
    if (press & kMenuBack) {
        StoryMain.noModule = 0;
        column.list.shown = 0;
        column.list.word = 0;
        column.cursorShown = 0;
        IconsShow();
        FrontEndStep = 1;
        SePlay(kSeMenuBack);
        return;
    }
    if (press & kMenuConfirm) {
        const int step = StoryEpisodeStep(story, column.entryCursor);
        // A cursor outside the story's episodes has nothing to start.
        if (step < 0) {
            SePlay(kSeMenuRefused);
            return;
        }
        if (RefusedUnbuilt(story + 1, step)) return;
        SePlay(kSeMenuDecide);
        StoryStepSelect(step, story + 1);
        for (int k = 0; k < kStoryCount; ++k) {
            Column(k).card.shown = 0;
            Column(k).card.selected = 0;
        }
        column.list.shown = 0;
        column.cursorShown = 0;
        StoryMain.header.active = 0;
        StoryMain.header.open = 0;
        FrontEndStep = 7;
    }
}

} // namespace

int StoryProgress(int story) {
    if (story < 0 || story >= kStoryCount) return 0;
    return SaveRecordData[kSaveRecordStoryProgress + story];
}

int StoryCleared(int story) {
    if (story < 0 || story >= kStoryCount) return 0;
    return SaveRecordData[kSaveRecordUnlocks + kClearedByte + story] ? 1 : 0;
}

int LastStoryOpen() { return StoryCleared(0) && StoryCleared(1) ? 1 : 0; }

void StoryStepRequest(int kind) {
    StoryStepBytes[kKind] = static_cast<std::uint8_t>(kind);
    StoryStepBytes[kEpisodeA] = 0;
    StoryStepBytes[kEpisodeB] = 0;
    StoryStepBytes[kRequest] = 1;
    if (kind != 0) MissionNumber = 0;
    NextGameMode = kModeStoryStep;
    // The short story of kind 5 opens with the first event: once it has been
    // seen, the story starts after it.
    if (kind == 5 && EventFlags[0]) StoryStepBytes[kEpisodeA] = 1;
}

void StoryStepSelect(int episode, int kind) {
    g_rememberedEpisode = StoryStepBytes[kEpisodeA];
    StoryStepBytes[kKind] = static_cast<std::uint8_t>(kind);
    StoryStepBytes[kRequest] = 1;
    if (kind != 0) MissionNumber = 0;
    StoryStepBytes[kEpisodeA] = static_cast<std::uint8_t>(episode);
    StoryStepBytes[kEpisodeB] = static_cast<std::uint8_t>(episode > 0 ? episode - 1 : episode);
}

void StoryStepRequestAttract() {
    StoryStepBytes[kKind] = 4;
    NextGameMode = kModeStoryStep;
}

void SynopsisLookup(int story, int progress) {
    ArasujiAnim.skipped = progress == 0 ? 1 : 0;
    if (ArasujiAnim.skipped || story < 0 || story >= kStoryCount) {
        ArasujiAnim.skipped = 1;
        return;
    }
    const int first = kSynopsisFirstRow[story];
    const SynopsisRow* chosen = SynopsisTableRow(first);
    if (!chosen) {
        // The table has no rows for this story: there is nothing to show.
        ArasujiAnim.skipped = 1;
        return;
    }
    int index = first;
    for (int row = first; const SynopsisRow* r = SynopsisTableRow(row); ++row) {
        if (r->story < 0) break;
        if (r->story == story && r->minProgress <= progress) index = row;
    }
    Arasuji.synopsis = index;
    Arasuji.picture = index == kSynopsisFirstRow[2] ? kSynopsisLastStoryPicture : SynopsisTableRow(index)->picture;
}

void StorySelectEnter() {
    static const int kRows[] = {kRowAlphaTitle, kRowStoryMain, kRowNewMenu, kRowFileSelect};
    MenuRowsSwitch(kRows, 4, nullptr);
    FrontEndStep = 0;
    FrontEndHelpShown = 1;
    StoryMain.noModule = 0;
}

void StorySelectFromEmblem() { StoryMain.fromEmblem = 1; }

int StorySelectHandler() {
    const std::uint32_t press = MenuPress[0];
    const int story = StoryMain.columnCursor;
    switch (FrontEndStep) {
    case 0:
        StoryMain.header.active = 1;
        StoryMain.titleShown = 1;
        IconsShow();
        for (int k = 0; k < kStoryCount; ++k) Column(k).entryCount = static_cast<std::int8_t>(kStoryEpisodeCounts[k]);
        BgmSetName("advsng_2.adx");
        BgmPlay();
        RowTableLookup(0);
        FrontEndStep = 1;
        break;
    case 1:
        if (StoryMain.header.busy) break;
        StoryMain.header.open = 1;
        FrontEndStep = 2;
        break;
    case 2:
        StoryChoose(press);
        break;
    case 3:
        if (StoryMain.header.busy) break;
        Column(story).list.shown = 1;
        Column(story).list.word = 1;
        FrontEndStep = 4;
        break;
    case 4:
        if (StoryMain.header.busy) break;
        Column(story).cursorShown = 1;
        FrontEndStep = 5;
        break;
    case 5:
        if (StoryMain.header.busy) break;
        EpisodeChoose(press);
        break;
    case 6:
        if (StoryMain.header.busy) break;
        StoryStepSelect(StoryProgress(story), story + 1);
        NextGameMode = kModeStoryStep;
        return 1;
    case 7:
        if (StoryMain.header.busy) break;
        NextGameMode = kModeStoryStep;
        return 1;
    default:
        break;
    }
    return 0;
}

int SynopsisHandler() {
    const std::uint32_t press = MenuPress[0];
    switch (FrontEndStep) {
    case 0:
        Arasuji.shown = 1;
        if (ArasujiAnim.skipped) {
            Arasuji.shown = 0;
            Arasuji.rolling = 0;
            FrontEndStep = 5;
            break;
        }
        BgmSetName("advsng_2.adx");
        BgmPlay();
        FrontEndStep = 1;
        break;
    case 1:
        if (Arasuji.moving) break;
        Arasuji.rolling = 1;
        FrontEndStep = 2;
        break;
    case 2:
        if (press & kMenuBack) {
            Arasuji.rolling = 0;
            fadeManagerWork.active = 1;
            FrontEndStep = 3;
        } else if ((press & kMenuConfirm) || Arasuji.finished) {
            Arasuji.rolling = 0;
            fadeManagerWork.active = 1;
            FrontEndStep = 4;
        }
        break;
    case 3:
        if (fadeManagerWork.busy) break;
        Arasuji.shown = 0;
        StorySelectEnter();
        fadeManagerWork.active = 0;
        FrontEndStep = 0;
        FrontEndMode = 2;
        VoiceStopAll();
        StoryStepBytes[kEpisodeA] = g_rememberedEpisode;
        break;
    case 4:
        if (fadeManagerWork.busy) break;
        NextGameMode = kModeStoryStep;
        return 1;
    case 5:
        if (fadeManagerWork.busy || StoryMain.header.busy) break;
        NextGameMode = kModeStoryStep;
        return 1;
    default:
        break;
    }
    return 0;
}
