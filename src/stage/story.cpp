// Story scripts and mini events: the fifteen scripts of the story modes,
// boss-attack runs and single-stage replays, the step that runs one of them,
// and the mini events due when a stage is entered with a given character.
// The step index comes from a save file, so it is bounded by its script.
#include "src/stage/story.h"

#include "port/app_shell.h"
#include "port/store.h"
#include "src/core/format_text.h"
#include "src/core/game_state.h"
#include "src/player/player.h"
#include "src/stage/stage_setup.h"

#include <iterator>

// Holds the story modes as constant step lists and turns the step at StoryStep into the next game
// mode. StoryStepRun looks the step up by StoryKind and StoryStep and hands it to
// StoryStepExecute, which writes GameMode and, for events and the ending, NextGameMode, so that
// the machine comes back for another step. Nothing here moves StoryStep on. The mini events are a
// separate table searched by stage and player 1's character; they depend on StoryAdvance, which
// starting one clears.
std::uint8_t StoryStepLast;
std::uint8_t StoryAdvance;
std::int32_t EventPlayList[4] = {-1, -1, -1, -1};

namespace {

// Unused slots default to -1, the empty mark, because 0 is a real event number: E(0) plays event
// 0.
constexpr StoryStepRecord E(int a, int b = -1, int c = -1, int d = -1) {
    return {kStoryEvents, 0, 0, 0, {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                                    static_cast<std::int16_t>(c), static_cast<std::int16_t>(d)}};
}
constexpr StoryStepRecord S(int stage, int character) {
    return {kStoryStage, static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(stage), 0, {-1, -1, -1, -1}};
}
constexpr StoryStepRecord F = {kStoryFrontEnd, 0, 0, 0, {-1, -1, -1, -1}};
constexpr StoryStepRecord X = {kStoryEnding, 0, 0, 0, {-1, -1, -1, -1}};

// Position in the array is the step index: index 0 plays event 0, index 1 is stage 13 with
// character 0. Inserting or removing a step shifts the later ones, so a saved index would then
// land on a different step.
constexpr StoryStepRecord kScript1[] = {
    E(0), S(13, 0), S(60, 0), E(2, 3), S(16, 4), E(4), S(20, 6), E(5), S(9, 6), E(6), S(10, 0),
    S(19, 0), S(3, 0), E(409, 50), S(5, 4), E(51, 411, 11), S(17, 6), E(52), S(7, 4), E(14), S(70, 6),
    E(15, 16), S(23, 6), S(28, 0), E(17), S(25, 4), S(63, 4), E(19), S(64, 0), E(420, 21), S(24, 6),
    E(22, 53), S(32, 4), S(33, 4), E(24, 54), S(22, 0), E(25), S(29, 6), E(26), S(30, 0), E(27),
    S(42, 0), E(28), X,
};
constexpr StoryStepRecord kScript2[] = {
    E(100), S(11, 7), E(101), S(61, 1), E(102, 103), S(18, 5), E(150), S(21, 7), E(105, 106), S(14, 1),
    E(107, 151), S(26, 5), E(109, 152), S(27, 7), E(111, 112), S(12, 7), E(113), S(20, 7), S(8, 5),
    S(62, 5), E(116), S(4, 1), S(19, 1), E(118, 409, 119), E(153, 411, 120, 154), S(70, 5), S(6, 1),
    E(122, 123), S(67, 7), E(524, 124), S(44, 5), S(33, 5), E(126, 127), S(43, 7), E(128), S(29, 7),
    E(129), S(40, 1), E(130), S(42, 1), E(131), X,
};
// An empty slot may stand between used ones: E(206, 207, -1, 0) leaves the third empty and puts
// event 0 in the fourth.
constexpr StoryStepRecord kScript3[] = {
    E(200, 201, 602, 203), S(36, 6), E(204, 205), S(65, 1), E(206, 207, -1, 0), S(66, 0), E(208, 210, 211), F,
};
constexpr StoryStepRecord kScript4[] = {E(360), F};
constexpr StoryStepRecord kScript5[] = {E(0), S(13, 0), F};
constexpr StoryStepRecord kScript6[] = {S(13, 0), E(532), F};
constexpr StoryStepRecord kScript7[] = {S(9, 6), F};
constexpr StoryStepRecord kScript8[] = {E(3), S(16, 4), F};
constexpr StoryStepRecord kScript9[] = {S(14, 1), E(429), F};
constexpr StoryStepRecord kScript10[] = {S(21, 7), F};
constexpr StoryStepRecord kScript11[] = {E(103), S(18, 5), F};
constexpr StoryStepRecord kScript12[] = {S(60, 0), S(20, 6), S(19, 0), S(63, 4), S(64, 0), S(33, 4), S(29, 6), S(42, 0), F};
constexpr StoryStepRecord kScript13[] = {S(61, 1), S(20, 7), S(62, 5), S(19, 1), S(67, 7), S(33, 5), S(29, 7), S(42, 1), F};
// The eight stages of script 12, then the eight of script 13, then stages 65 and 66; a change to
// either shorter run has to be repeated here by hand.
constexpr StoryStepRecord kScript14[] = {
    S(60, 0), S(20, 6), S(19, 0), S(63, 4), S(64, 0), S(33, 4), S(29, 6), S(42, 0), S(61, 1),
    S(20, 7), S(62, 5), S(19, 1), S(67, 7), S(33, 5), S(29, 7), S(42, 1), S(65, 1), S(66, 0), F,
};
constexpr StoryStepRecord kScript15[] = {E(350), F};

struct Script {
    const StoryStepRecord* steps;
    int count;
};
// The count comes from the array's type, so it follows the script when steps are added or removed.
template <std::size_t N> constexpr Script Of(const StoryStepRecord (&steps)[N]) { return {steps, static_cast<int>(N)}; }

// Entry 0 is an empty script, which lets the story kind, starting at 1, index the table directly.
constexpr Script kScripts[kStoryScriptCount + 1] = {
    {nullptr, 0},      Of(kScript1),  Of(kScript2),  Of(kScript3),  Of(kScript4),
    Of(kScript5),      Of(kScript6),  Of(kScript7),  Of(kScript8),  Of(kScript9),
    Of(kScript10),     Of(kScript11), Of(kScript12), Of(kScript13), Of(kScript14),
    Of(kScript15),
};

struct MiniEventRow {
    std::int16_t stage, character, event;
};
// A stage may appear twice with different characters, as 19 does (character 0 gives event 7,
// character 1 gives 117). No pair repeats, so the row order does not matter.
constexpr MiniEventRow kMiniEvents[] = {
    {60, 0, 1},   {19, 0, 7},    {3, 0, 8},     {5, 4, 10},    {7, 4, 13},
    {63, 4, 18},  {33, 4, 23},   {21, 7, 104},  {26, 5, 108},  {27, 7, 110},
    {8, 5, 114},  {62, 5, 115},  {19, 1, 117},  {6, 1, 121},   {33, 5, 125},
};

const MiniEventRow* MiniEventDue() {
    if (!StoryAdvance || !StoryKind) return nullptr;
    // Without a player 1 the character is -1, which matches no row, so the players must be loaded
    // before this is asked.
    const int character = PlayerWorks[0] ? PlayerWorks[0]->characterId : -1;
    for (const MiniEventRow& row : kMiniEvents) {
        if (row.stage == StageNumber && row.character == character) return &row;
    }
    return nullptr;
}

} // namespace

const StoryStepRecord* StoryScriptStep(int kind, int step) {
    if (kind < 1 || kind > kStoryScriptCount) return nullptr;
    const Script& script = kScripts[kind];
    if (step < 0 || step >= script.count) return nullptr;
    return &script.steps[step];
}

int StoryScriptLength(int kind) { return kind >= 1 && kind <= kStoryScriptCount ? kScripts[kind].count : 0; }

void StoryStepExecute(const StoryStepRecord* step) {
    switch (step->kind) {
    case kStoryEvents:
        // All four slots are copied, empty ones too, so no event of an earlier step stays in the
        // list.
        for (int i = 0; i < 4; ++i) EventPlayList[i] = step->events[i];
        GameMode = kModeEventLoad;
        NextGameMode = kModeStoryStep;
        break;
    case kStoryStage: {
        const int stage = step->stage;
        GameMode = (stage == 34 || stage == 35 || stage == 37 || stage == 38) ? kModeStageEntryChain : kModeStageEntry;
        // Story stages are for one player; a split screen, two-player or demo setting left from
        // earlier play would otherwise carry into the stage.
        SplitScreen = 0;
        TwoPlayerMode = 0;
        DemoMode = 0;
        Player1CharacterSet(step->character);
        StageNumberSet(stage);
        if (MetricsEnabled == 1) {
            char text[20];
            FormatText(text, "%d", stage);
            MetricsLogEvent("Started stage", "Stage No", text);
        }
        break;
    }
    case kStoryFrontEnd:
        GameMode = kModeToFrontEnd;
        break;
    case kStoryEnding:
        GameMode = kModeEndingLoad;
        NextGameMode = kModeStoryStep;
        break;
    default:
        break;
    }
}

void StoryStepRun() {
    if (StoryKind >= 1 && StoryKind <= kStoryScriptCount) {
        // A step index past the script (a damaged or foreign save) leaves the
        // story for the front end rather than reading past the script.
        const StoryStepRecord* step = StoryScriptStep(StoryKind, StoryStep);
        if (step) StoryStepExecute(step);
        else GameMode = kModeToFrontEnd;
    }
    // Recorded even when the step was missing or the kind was out of range.
    StoryStepLast = StoryStep;
}

int MiniEventCheck() { return MiniEventDue() ? 1 : 0; }

void MiniEventStart() {
    const MiniEventRow* row = MiniEventDue();
    if (!row) return;
    MiniEventLoad(row->event);
    // With the flag cleared, MiniEventCheck answers 0 until a step sets it again, so the same
    // event does not start twice.
    StoryAdvance = 0;
}
