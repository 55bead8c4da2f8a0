// Front-end mode 15, the emblem results: the grid of the emblem result screen
// (four columns: the three stories and the extras), moved by the pad, and the
// cell under the cursor replayed on confirm: a stage mission, a story from its
// saved point, the pet world, the kart menu or the boss attack. Leaving the
// front end for a stage or the pet world sets return route 6, so that the
// next front-end load reopens the grid where it was.
#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/emblem_result.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"

namespace {

constexpr int kThemeVoice = 19;
constexpr int kBackground = 4;
constexpr int kKartMode = 10;

enum EmblemStep : int {
    kStepOpen = 0,
    kStepVoice = 1,
    kStepGrid = 2,
    kStepBack = 3,
    kStepStage = 5,
    kStepKart = 6,
    kStepBossAttack = 7,
    kStepStory = 8,
    kStepPetRace = 9,
    kStepPetKarate = 10,
};

void PanelsOpen(int open) {
    EmblemResultWork& w = EmblemResult;
    w.title.open = open;
    w.categoryHeader.open = open;
    w.summary.open = open;
    w.list.open = open;
    w.marks.open = open;
    w.totals.open = 0;
}

void Close() {
    EmblemResult.header.active = 0;
    EmblemResult.header.open = 0;
    PanelsOpen(0);
    EmblemResult.message = -1;
    screenEffectWork.active = 0;
    FrontEndHelpShown = 0;
}

// The story-step bytes of a stage or the pet world started from here.
void StoryStepBytesPlain() {
    StoryStepBytes[0] = 0;
    StoryStepBytes[1] = 0;
    StoryStepBytes[2] = 0;
    StoryStepBytes[3] = 1;
}

bool ColumnOpen(int column) { return column != kEmblemLastStoryColumn || EmblemLastStoryUnlocked(); }

// The column next to the cursor (+1 right, -1 left), wrapping, over a locked
// last story.
int ColumnStep(int column, int direction) {
    int next = (column + direction + kEmblemColumns) % kEmblemColumns;
    if (!ColumnOpen(next)) next = (next + direction + kEmblemColumns) % kEmblemColumns;
    return next;
}

void Leave(int step) {
    MenuWorkSave();
    FrontEndReturnRoute = 6;
    Close();
    FrontEndStep = step;
}

void Confirm() {
    const int action = emblemResultNextPlay();
    switch (action) {
    case kEmblemPlayStage:
        SePlay(kSeMenuDecide);
        Leave(kStepStage);
        break;
    case kEmblemPlayStory:
        SePlay(kSeMenuDecide);
        Close();
        StorySelectFromEmblem();
        FrontEndStep = kStepStory;
        break;
    case kEmblemPlayPetRace:
    case kEmblemPlayPetKarate:
        SePlay(kSeMenuDecide);
        Leave(action == kEmblemPlayPetRace ? kStepPetRace : kStepPetKarate);
        break;
    case kEmblemPlayKart:
        // Refused until the kart menu has a flow to enter.
        if (!EmblemKartUnlocked() || !FrontEndHandlers[kKartMode]) {
            SePlay(kSeMenuRefused);
            break;
        }
        SePlay(kSeMenuDecide);
        Close();
        KartMenuFromEmblem();
        FrontEndStep = kStepKart;
        break;
    case kEmblemPlayBossAttack:
        SePlay(kSeMenuDecide);
        Close();
        BossAttackFromEmblem();
        FrontEndStep = kStepBossAttack;
        break;
    default:
        SePlay(kSeMenuRefused);
        break;
    }
}

void Grid(std::uint32_t press) {
    EmblemResultWork& w = EmblemResult;
    emblemResultSetMessage();
    if (press & (kMenuLeft | kMenuRight)) {
        w.category = static_cast<std::int8_t>(ColumnStep(w.category, (press & kMenuRight) ? 1 : -1));
        w.listCursor = 0;
        SePlay(kSeMenuCursor);
        return;
    }
    if (press & (kMenuUp | kMenuDown)) {
        const int next = w.listCursor + ((press & kMenuUp) ? -1 : 1);
        if (next >= 0 && next < EmblemCategoryCount(w.category)) {
            w.listCursor = static_cast<std::int8_t>(next);
            SePlay(kSeMenuCursor);
        }
        return;
    }
    if (press & kMenuBack) {
        SePlay(kSeMenuBack);
        Close();
        FrontEndStep = kStepBack;
        return;
    }
    if (press & kMenuConfirm) Confirm();
}

// A story continued from its saved point: the story-step request as the
// story select makes it for an episode.
int StoryContinue() {
    int story = EmblemResult.category;
    if (story < 0 || story > 2) story = 0;
    const std::uint8_t episode = SaveRecordData[kSaveRecordStoryProgress + story];
    StoryStepBytes[2] = static_cast<std::uint8_t>(story + 1);
    StoryStepBytes[3] = 1;
    MissionNumber = 0;
    StoryStepBytes[0] = episode;
    StoryStepBytes[1] = episode > 0 ? static_cast<std::uint8_t>(episode - 1) : episode;
    NextGameMode = kModeStoryStep;
    return 1;
}

int PetWorld() {
    StoryStepBytesPlain();
    PreviousStage = StageNumber;
    if (StagePendingMarker == 1) StagePendingMarker = 0;
    StageNumberSet(90);
    Player1Character = 0;
    NotWalkerPair = 0;
    PlayKind = 0;
    DemoMode = 0;
    PetEntry = 0;
    NextGameMode = kModeStageEntry;
    return 1;
}

} // namespace

void EmblemResultsEnter() {
    static const int kRows[] = {kRowEmblemResult};
    MenuRowsSwitch(kRows, 1, "advsng_3.adx");
    FrontEndStep = 0;
    // The lists follow the record as it is now; a cursor the new lists no
    // longer hold goes back to the first row of the first column.
    emblemResultBuild();
    EmblemResultWork& w = EmblemResult;
    if (w.category < 0 || w.category >= kEmblemColumns || !ColumnOpen(w.category)) {
        w.category = 0;
        w.listCursor = 0;
    }
    if (w.listCursor < 0 || w.listCursor >= EmblemCategoryCount(w.category)) w.listCursor = 0;
    w.message = -1;
    screenEffectWork.active = 1;
    screenEffectLoad(kBackground);
}

int EmblemResultsHandler() {
    EmblemResultWork& w = EmblemResult;
    const bool busy = w.header.busy != 0;
    switch (FrontEndStep) {
    case kStepOpen:
        w.header.active = 1;
        PanelsOpen(1);
        w.rankingDisplay = 0;
        w.message = -1;
        FrontEndStep = kStepVoice;
        break;
    case kStepVoice:
        if (busy) break;
        RowTableLookup(kThemeVoice);
        FrontEndStep = kStepGrid;
        break;
    case kStepGrid: Grid(MenuPress[0]); break;
    case kStepBack:
        if (busy) break;
        FrontEndStart();
        FrontEndMode = 1;
        MainMenuReopen(2);
        break;
    case kStepStage:
        if (busy) break;
        StoryStepBytesPlain();
        return 1;
    case kStepKart:
        if (busy) break;
        KartMenuEnter();
        FrontEndMode = kKartMode;
        break;
    case kStepBossAttack:
        if (busy) break;
        BossAttackEnter();
        FrontEndMode = 12;
        break;
    case kStepStory:
        if (busy) break;
        return StoryContinue();
    case kStepPetRace:
    case kStepPetKarate:
        if (busy) break;
        return PetWorld();
    default: break;
    }
    return 0;
}
