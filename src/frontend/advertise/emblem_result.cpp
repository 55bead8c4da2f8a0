// The emblem result screen (menu row 18, "emblemResult"): every source of
// emblems by category, the emblems earned on each, the totals, and what the
// selected row can still be played for. The lists are rebuilt from the save
// record whenever the flow or the whole-menu reset asks, so they always follow
// the current record. A row whose stage has no module in the module table is
// shown, but offers nothing to play: the stage could not be entered.
#include "src/frontend/advertise/emblem_result.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "src/stage_module/stage_module.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Turns the save record into lists of rows, answers questions about the selected row, and runs the
// task that fades and draws it all. emblemResultBuild copies the definition rows that apply into
// g_built with their marks; drawing, messages and the next-play answer all start from those
// copies. The flow writes the open words, category and cursor in EmblemResult; Exec turns them
// into busy words, alphas and a scroll position, which Display only reads. EmblemResultTaskCreate
// fetches the sprite parts and EmblemResultLoad the textures. After the record changes the lists
// need a rebuild: until then the drawn marks are old, while emblemResultNextPlay already reads the
// new bytes.
EmblemResultWork EmblemResult;
EmblemResultMotion EmblemResultAnim;

namespace {

// --- Definition rows ---

constexpr EmblemRowDef kEnd = {-1, -1, 0, 0, -1, 0, {}};
// Stage row n of the 31 (the order of categories 5 and 6) has label sprites
// 189 + n and 222 + n.
constexpr EmblemRowDef StageRow(int stage, int character, int n) {
    // StageRow(28, 0, 3) gives label 192 for text language 0 and 225 for the others. The five
    // marks are the stage's five missions.
    return {stage, character, 189 + n, 222 + n, kEmblemStage, 5, {}};
}
// The stage is 0 only because a negative one would end the list; the stages behind a rank come
// from RankStages through the character.
constexpr EmblemRowDef RankRow(int kind, int character) { return {0, character, 161, 166, kind, 1, {}}; }
// Character -1 means the row gets no character icon when it is selected.
constexpr EmblemRowDef ProgressRow(int kind) { return {0, -1, 162, 167, kind, 1, {}}; }

// The order here is the order on screen. Stage 70 stands under character 6 here and under
// character 5 in the next table, and the character decides which of the two kart results each row
// reads.
constexpr EmblemRowDef kCategory0[] = {
    StageRow(13, 0, 0),  StageRow(10, 0, 1),  StageRow(3, 0, 2),   StageRow(28, 0, 3),  StageRow(22, 0, 4),
    StageRow(30, 0, 5),  RankRow(1, 0),       StageRow(9, 6, 6),   StageRow(17, 6, 7),  StageRow(70, 6, 8),
    StageRow(23, 6, 9),  StageRow(24, 6, 10), RankRow(3, 6),       StageRow(16, 4, 11), StageRow(5, 4, 12),
    StageRow(7, 4, 13),  StageRow(25, 4, 14), StageRow(32, 4, 15), RankRow(2, 4),       ProgressRow(7),
    kEnd,
};
constexpr EmblemRowDef kCategory1[] = {
    StageRow(14, 1, 16), StageRow(4, 1, 17),  StageRow(6, 1, 18),  StageRow(40, 1, 19), RankRow(4, 1),
    StageRow(11, 7, 20), StageRow(21, 7, 21), StageRow(27, 7, 22), StageRow(12, 7, 23), StageRow(43, 7, 24),
    RankRow(6, 7),       StageRow(18, 5, 25), StageRow(26, 5, 26), StageRow(8, 5, 27),  StageRow(70, 5, 28),
    StageRow(44, 5, 29), RankRow(5, 5),       ProgressRow(8),      kEnd,
};
constexpr EmblemRowDef kCategory2[] = {StageRow(34, 0, 30), RankRow(kEmblemLastStoryRank, 0), ProgressRow(9), kEnd};
constexpr EmblemRowDef kCategory3[] = {
    {90, -1, 163, 168, kEmblemPetRaces, 5, {}},
    {90, -1, 172, 173, kEmblemPetKarate, 4, {}},
    {71, -1, 164, 169, kEmblemKartRecords, 3, {}},
    {60, -1, 165, 170, kEmblemBossAttack, 3, {}},
    kEnd,
};
constexpr EmblemRowDef kCategoryEmpty[] = {kEnd};
// The 31 stage rows fit the 32 places of a built category; a longer table would be cut off by
// emblemResultBuild.
constexpr EmblemRowDef kAllStages[] = {
    StageRow(13, 0, 0),  StageRow(10, 0, 1),  StageRow(3, 0, 2),   StageRow(28, 0, 3),  StageRow(22, 0, 4),
    StageRow(30, 0, 5),  StageRow(9, 6, 6),   StageRow(17, 6, 7),  StageRow(70, 6, 8),  StageRow(23, 6, 9),
    StageRow(24, 6, 10), StageRow(16, 4, 11), StageRow(5, 4, 12),  StageRow(7, 4, 13),  StageRow(25, 4, 14),
    StageRow(32, 4, 15), StageRow(14, 1, 16), StageRow(4, 1, 17),  StageRow(6, 1, 18),  StageRow(40, 1, 19),
    StageRow(11, 7, 20), StageRow(21, 7, 21), StageRow(27, 7, 22), StageRow(12, 7, 23), StageRow(43, 7, 24),
    StageRow(18, 5, 25), StageRow(26, 5, 26), StageRow(8, 5, 27),  StageRow(70, 5, 28), StageRow(44, 5, 29),
    StageRow(34, 0, 30), kEnd,
};
// Categories 5 and 6 share one definition table but are built into separate lists. Categories 4
// and 7 hold only the end row, so their count is 0.
constexpr const EmblemRowDef* kDefinitions[kEmblemCategories] = {
    kCategory0, kCategory1, kCategory2, kCategory3, kCategoryEmpty, kAllStages, kAllStages, kCategoryEmpty,
};

// The stages each rank row counts, by character.
constexpr int kRankStages0[] = {13, 10, 3, 28, 22, 30, -1};
constexpr int kRankStages4[] = {16, 5, 7, 25, 32, -1};
constexpr int kRankStages6[] = {9, 17, 70, 23, 24, -1};
constexpr int kRankStages1[] = {14, 4, 6, 40, -1};
constexpr int kRankStages7[] = {11, 21, 27, 12, 43, -1};
constexpr int kRankStages5[] = {18, 26, 8, 70, 44, -1};
// Each list ends with -1. A character without a list gives null, which NextPlayRank answers with
// nothing to play.
const int* RankStages(int character) {
    switch (character) {
    case 0: return kRankStages0;
    case 4: return kRankStages4;
    case 6: return kRankStages6;
    case 1: return kRankStages1;
    case 7: return kRankStages7;
    case 5: return kRankStages5;
    default: return nullptr;
    }
}

// --- The save record as the screen reads it ---

constexpr int kKartStage = 70;
constexpr int kKartRowA = 60;
constexpr int kKartRowB = 61;
constexpr int kStoryStages = 60; // stage rows 0 to 59 are stage numbers
constexpr std::size_t kPetRaceOpen = kSaveRecordPetRaceOpen;
constexpr std::size_t kPetKarateOpen = kSaveRecordPetKarateOpen;
constexpr std::size_t kCourseEmblem = 12;
constexpr int kUnlockStoryCleared = 6; // 6, 7, 8: the three story parts
constexpr int kUnlockBossAttack = 9;   // 9, 10, 11: the three courses
constexpr int kUnlockLastStoryRank = 12;
constexpr int kRankA = 5;

const std::uint8_t* Record(std::size_t offset) { return SaveRecordData + offset; }
// The row is a record row, not always a stage number: kart results lie in rows 60 and 61. The
// first five bytes belong to the five missions, where 0 means no emblem yet and 5 is an A rank.
const std::uint8_t* StageResult(int row) { return Record(kSaveRecordStageRows + kStageRowSize * row); }
std::uint8_t Unlock(int n) { return *Record(kSaveRecordUnlocks + n); }
// The kart result record of a character: the second for character 5.
const std::uint8_t* KartResult(int character) { return StageResult(character == 5 ? kKartRowB : kKartRowA); }
// A stage's result record, the kart stage's by the character; null for a
// stage number with none.
const std::uint8_t* ResultFor(int stage, int character) {
    // The kart test has to come first, because stage 70 lies past the 60 story rows and the range
    // check below would answer null for it.
    if (stage == kKartStage) return KartResult(character);
    if (stage < 0 || stage >= kStoryStages) return nullptr;
    return StageResult(stage);
}
bool KartPlayed() { return StageResult(kKartRowA)[0] != 0 || StageResult(kKartRowB)[0] != 0; }
bool StoryCleared(int part) { return Unlock(kUnlockStoryCleared + part) != 0; }
bool EitherStoryCleared() { return StoryCleared(0) || StoryCleared(1); }
bool AnyZero(const std::uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i)
        if (bytes[i] == 0) return true;
    return false;
}
// The all-A-rank unlock byte of each rank kind 1 to 6.
constexpr int kRankUnlock[7] = {-1, 0, 4, 2, 1, 5, 3};

// True when the stage's module has a row in the module table in use: a stage
// without one cannot be entered, so nothing on its row can be played.
bool StageHasModule(int stage) {
    char buffer[16];
    const char* name = StageModuleName(stage, buffer, sizeof buffer);
    return name && ModuleTableFind(name);
}

// --- Built lists ---

EmblemRowDef g_built[kEmblemCategories][kEmblemCategoryRows];
// Rows of g_built at or past this count may be left over from an earlier build and must not be
// read.
int g_count[kEmblemCategories];

// A locked row stays in the list; it shows the locked sprite, has no message and offers nothing to
// play. Kinds not named here are never locked.
bool Locked(int kind) {
    switch (kind) {
    case kEmblemPetRaces: return *Record(kPetRaceOpen) == 0;
    case kEmblemPetKarate: return *Record(kPetKarateOpen) == 0;
    case kEmblemKartRecords: return !KartPlayed();
    case kEmblemBossAttack: return !EitherStoryCleared();
    default: return false;
    }
}

// The marks of a row; false when the row is left out of the list.
bool MarksFill(EmblemRowDef& row) {
    std::uint8_t* marks = row.marks;
    const int kind = row.kind;
    if (kind < 0) return false;
    if (kind == kEmblemStage) {
        const std::uint8_t* result = ResultFor(row.stage, row.character);
        // A stage whose first mission has no emblem is left out altogether, even if a later byte
        // were set.
        if (!result || result[0] == 0) return false;
        // The rank bytes serve as marks unchanged, since drawing only asks whether a mark is
        // nonzero. A result of 3, 0, 5, 0, 0 shows emblems in the first and third slots.
        std::memcpy(marks, result, 5);
        return true;
    }
    if (kind >= kEmblemRankFirst && kind <= kEmblemRankLast) {
        marks[0] = Unlock(kRankUnlock[kind]);
    } else if (kind >= kEmblemStoryFirst && kind <= kEmblemStoryLast) {
        // Kinds 7, 8 and 9 read unlock bytes 6, 7 and 8, the same bytes StoryCleared tests.
        marks[0] = Unlock(kUnlockStoryCleared + kind - kEmblemStoryFirst);
    } else if (kind == kEmblemPetRaces) {
        std::memcpy(marks, Record(kSaveRecordRaceEmblems1), 5);
    } else if (kind == kEmblemPetKarate) {
        std::memcpy(marks, Record(kSaveRecordRaceEmblems2), 4);
    } else if (kind == kEmblemKartRecords) {
        for (int c = 0; c < 3; ++c) marks[c] = *Record(kSaveRecordCourseRows + kCourseRowSize * c + kCourseEmblem);
    } else if (kind == kEmblemBossAttack) {
        for (int c = 0; c < 3; ++c) marks[c] = Unlock(kUnlockBossAttack + c);
    } else if (kind == kEmblemLastStoryRank) {
        marks[0] = Unlock(kUnlockLastStoryRank);
    }
    // Unlike stage rows, these rows are kept when every mark is 0, so the player sees the empty
    // slots still to be filled.
    return true;
}

// The cursor is checked against the built count, so one left beyond the end of a shorter rebuilt
// list gives null. Callers then answer nothing to play, or no message.
const EmblemRowDef* Selected() {
    const int category = EmblemResult.category;
    if (category < 0 || category >= kEmblemCategories) return nullptr;
    const int row = EmblemResult.listCursor;
    if (row < 0 || row >= g_count[category]) return nullptr;
    return &g_built[category][row];
}

// The override of a character chosen for the next stage: used once.
int CharacterWithOverride(int character) {
    // The value -2 marks an override already spent. Asking uses it up, so both callers ask only
    // after the module check has passed and the stage is certain to be set up.
    if (SelectedCharacter.valid && SelectedCharacter.value != -2) {
        const int chosen = SelectedCharacter.value;
        SelectedCharacter.value = -2;
        return chosen;
    }
    return character;
}

// A mission of a stage for one player: the stage number (the previous one
// kept), the character, play kind 4, and the two-player, demo and repeat
// bytes that an earlier game may have left.
int StageSetUp(int stage, int character, int mission) {
    // These are the globals the next game starts from, and nothing here puts them back. Every test
    // that could refuse the stage has to be made before this call.
    MissionNumber = static_cast<std::uint8_t>(mission);
    PlayKind = 4;
    StageNumberSet(stage);
    Player1Character = character;
    TwoPlayerMode = 0;
    DemoMode = 0;
    StageRepeat = 0;
    NextGameMode = kModeStageEntry;
    // The answer is constant so that callers can return this call directly.
    return kEmblemPlayStage;
}

// The first of n bytes that is 0; -1 when all are set.
int FirstZero(const std::uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i)
        if (bytes[i] == 0) return i;
    return -1;
}
// The first of the five ranks that is not A; -1 when all are.
int FirstBelowA(const std::uint8_t* ranks) {
    for (int i = 0; i < 5; ++i)
        if (ranks[i] != kRankA) return i;
    return -1;
}

// Offers the first mission without an emblem, whatever the ranks of the others: bytes 5, 3, 0, 0,
// 0 give mission 2. The bytes come from the record, not from the row's built marks.
int NextPlayStage(const EmblemRowDef& row) {
    const std::uint8_t* result = ResultFor(row.stage, row.character);
    if (!result) return kEmblemPlayNothing;
    const int mission = FirstZero(result, 5);
    if (mission < 0) return kEmblemPlayNothing;
    if (row.stage == kKartStage) {
        if (!StageHasModule(kKartStage)) return kEmblemPlayNothing;
        // The kart stage is set up with the row's own character, which also names the result
        // record being filled. Clearing the valid flag drops a pending override instead of using
        // it.
        SelectedCharacter.valid = 0;
        return StageSetUp(kKartStage, row.character, mission);
    }
    // The last story's stage is played from its final base.
    if (row.stage == 34) {
        // The result bytes were read from row 34, but the stage entered is 36 with character 6, so
        // it is the module of 36 that has to exist.
        if (!StageHasModule(36)) return kEmblemPlayNothing;
        return StageSetUp(36, 6, mission);
    }
    if (!StageHasModule(row.stage)) return kEmblemPlayNothing;
    return StageSetUp(row.stage, CharacterWithOverride(row.character), mission);
}

// Looks for a rank below A on the stages of the row's character. Missions are the outer loop, so a
// low mission on a later stage comes before a higher mission on an earlier one. For character 1,
// with stages 14 and 4 at A in mission 0 and stage 6 at rank 4 there, the answer is mission 0 of
// stage 6, even if mission 1 of stage 14 is also below A.
int NextPlayRank(const EmblemRowDef& row) {
    const int* stages = RankStages(row.character);
    if (!stages) return kEmblemPlayNothing;
    for (int mission = 0; mission < 5; ++mission) {
        for (const int* s = stages; *s >= 0; ++s) {
            const std::uint8_t* result = ResultFor(*s, row.character);
            // Stages whose first mission byte is 0 are passed over, as they are in the list. On
            // other stages a mission still at 0 counts as below A and can be chosen.
            if (!result || result[0] == 0 || result[mission] == kRankA) continue;
            // A stage without a module only passes the search on to the next stage; it does not
            // end it.
            if (!StageHasModule(*s)) continue;
            return StageSetUp(*s, CharacterWithOverride(row.character), mission);
        }
    }
    return kEmblemPlayNothing;
}

} // namespace

const EmblemRowDef* EmblemCategoryDefinition(int category) {
    if (category < 0 || category >= kEmblemCategories) return nullptr;
    return kDefinitions[category];
}

int EmblemCategoryCount(int category) {
    if (category < 0 || category >= kEmblemCategories) return 0;
    return g_count[category];
}

const EmblemRowDef* EmblemCategoryRow(int category, int row) {
    if (row < 0 || row >= EmblemCategoryCount(category)) return nullptr;
    return &g_built[category][row];
}

// The last story needs both of the first two parts cleared, while the boss attack row opens with
// either.
int EmblemLastStoryUnlocked() { return StoryCleared(0) && StoryCleared(1) ? 1 : 0; }

int EmblemKartUnlocked() {
    return StoryBlock[kStoryBlockKartRewards] != 0 || StoryBlock[kStoryBlockKartRewards + 1] != 0 ? 1 : 0;
}

// Fills each category from the top and closes the gaps left by omitted rows, so a built row number
// is not the row number in the definition table.
void emblemResultBuild() {
    for (int c = 0; c < kEmblemCategories; ++c) {
        int count = 0;
        // Stops at the end row or when the 32 places are full.
        for (const EmblemRowDef* def = kDefinitions[c]; def->stage >= 0 && count < kEmblemCategoryRows; ++def) {
            // Works on a copy because the definitions are constant and one table can serve two
            // categories.
            EmblemRowDef copy = *def;
            // MarksFill writes only the bytes its kind has; the rest of the 12 stay 0 from here.
            std::memset(copy.marks, 0, sizeof copy.marks);
            if (!MarksFill(copy)) continue;
            const bool locked = copy.kind > 0 && Locked(copy.kind);
            const int label = locked ? kEmblemLockedSprite : copy.label;
            const int other = locked ? kEmblemLockedSprite : copy.labelOther;
            // Both places of a pair hold the same sprite; ListDraw shows the selection by size.
            // With pet races open, category 3 gets 163 in table 3 and 168 in table 11; while
            // locked, both tables get 171.
            EmblemResultAnim.sprites[c][count][0] = label;
            EmblemResultAnim.sprites[c][count][1] = label;
            EmblemResultAnim.sprites[c + kEmblemCategories][count][0] = other;
            EmblemResultAnim.sprites[c + kEmblemCategories][count][1] = other;
            // The count moves on only here, after the sprites, so that a row and its sprites share
            // one index.
            g_built[c][count++] = copy;
        }
        g_count[c] = count;
    }
}

// Not a plain query: answer 0 means that the globals for the next game have already been written
// and a character override may be used up. The other answers leave the choice of what to start to
// the caller.
int emblemResultNextPlay() {
    const EmblemRowDef* row = Selected();
    if (!row) return kEmblemPlayNothing;
    const int kind = row->kind;
    if (kind == kEmblemStage) return NextPlayStage(*row);
    if (kind >= kEmblemRankFirst && kind <= kEmblemRankLast) return NextPlayRank(*row);
    if (kind >= kEmblemStoryFirst && kind <= kEmblemStoryLast) {
        // Starts at the row's own part and runs to the third. With kind 8, part 1 cleared and part
        // 2 not, the answer is still the story; an open part before the row's own is not looked
        // at.
        for (int part = kind - kEmblemStoryFirst; part < 3; ++part)
            if (!StoryCleared(part)) return kEmblemPlayStory;
        return kEmblemPlayNothing;
    }
    // Both pet rows need the module of stage 90 and a nonzero answer for save file 0; the other
    // kinds do not use this.
    const bool garden = StageHasModule(90) && AL_SaveFileExists(0);
    switch (kind) {
    case kEmblemPetRaces:
        return !Locked(kind) && AnyZero(Record(kSaveRecordRaceEmblems1), 5) && garden ? kEmblemPlayPetRace
                                                                                       : kEmblemPlayNothing;
    case kEmblemPetKarate:
        return !Locked(kind) && AnyZero(Record(kSaveRecordRaceEmblems2), 4) && garden ? kEmblemPlayPetKarate
                                                                                       : kEmblemPlayNothing;
    case kEmblemKartRecords: {
        const std::uint8_t course0 = *Record(kSaveRecordCourseRows + kCourseEmblem);
        const std::uint8_t course1 = *Record(kSaveRecordCourseRows + kCourseRowSize + kCourseEmblem);
        return KartPlayed() && (course0 == 0 || course1 == 0) && StageHasModule(71) ? kEmblemPlayKart
                                                                                     : kEmblemPlayNothing;
    }
    case kEmblemBossAttack: {
        const bool missing = Unlock(kUnlockBossAttack) == 0 || Unlock(kUnlockBossAttack + 1) == 0 ||
                             Unlock(kUnlockBossAttack + 2) == 0;
        return EitherStoryCleared() && missing ? kEmblemPlayBossAttack : kEmblemPlayNothing;
    }
    case kEmblemLastStoryRank: {
        // Looks for a rank that is not A, not for a missing emblem. Ranks 5, 5, 3, 0, 0 give
        // mission 2 here, while the stage row of the same record would offer mission 3.
        const int mission = FirstBelowA(StageResult(34));
        if (mission < 0 || !StageHasModule(36)) return kEmblemPlayNothing;
        return StageSetUp(36, 6, mission);
    }
    default: return kEmblemPlayNothing;
    }
}

// Only stores the id; Display draws it. This has to run again after the category, cursor or lists
// change, or the old message stays. No row, a locked row and an unknown kind all give -1.
void emblemResultSetMessage() {
    const EmblemRowDef* row = Selected();
    int message = -1;
    if (row) {
        switch (row->kind) {
        case kEmblemStage: {
            // Indexed by character. Characters 2 and 3 have no rows in the definition tables,
            // hence their -1.
            static constexpr int kByCharacter[8] = {640, 643, -1, -1, 642, 645, 641, 644};
            // Tested before the table because this row carries character 0 and would otherwise get
            // message 640.
            if (row->stage == 34) message = 653;
            else if (row->character >= 0 && row->character < 8) message = kByCharacter[row->character];
            break;
        }
        case 1: message = 646; break;
        case 2: message = 648; break;
        case 3: message = 647; break;
        case 4: message = 649; break;
        case 5: message = 651; break;
        case 6: message = 650; break;
        case 7:
        case 8:
        case 9: message = 652; break;
        case kEmblemPetRaces: message = Locked(row->kind) ? -1 : 654; break;
        case kEmblemPetKarate: message = Locked(row->kind) ? -1 : 659; break;
        case kEmblemKartRecords: message = Locked(row->kind) ? -1 : 655; break;
        case kEmblemBossAttack: message = Locked(row->kind) ? -1 : 656; break;
        case kEmblemLastStoryRank: message = 657; break;
        default: break;
        }
    }
    EmblemResult.message = message;
}

// Counts 60 frames a second, so an hour is 60 * 60 * 60 = 216000 frames. A count of 223380 gives
// hour 1, minute 62 % 60 = 2 and second 3723 % 60 = 3, written as 1:02:03.
void EmblemPlayTimeText(std::uint32_t frames, char* text) {
    constexpr std::uint32_t kHour = 216000;
    std::uint32_t hours = frames / kHour;
    std::uint32_t minutes = frames / 3600 % 60;
    std::uint32_t seconds = frames / 60 % 60;
    // The longest text, 999:59:59, is nine characters and the ending zero, exactly the 10 bytes
    // given to snprintf. Without this cap a longer hour count would push the seconds out of the
    // text.
    if (hours >= 1000) {
        hours = 999;
        minutes = 59;
        seconds = 59;
    }
    std::snprintf(text, 10, "%u:%02u:%02u", hours, minutes, seconds);
}

void EmblemResultTotals(int* emblems, char* timeText) {
    *emblems = SaveRecordData[kSaveRecordEmblemCount];
    std::uint32_t frames = 0;
    // Copied byte by byte, so the offset in the record need not be aligned for a 32-bit read. The
    // value is taken in the byte order of the machine.
    std::memcpy(&frames, SaveRecordData + kSaveRecordPlayTime, sizeof frames);
    EmblemPlayTimeText(frames, timeText);
}

namespace {

// --- The task ---

constexpr float kFadeStep = 1.0f / 30.0f;
constexpr float kMessageAt[3] = {0.0f, 400.0f, -12.0f};
constexpr float kListX = 245.0f;
constexpr float kListY = 176.0f;
constexpr float kRowStep = 40.0f;
// Sprite depths, as the other menu screens place theirs (the main menu's
// items at -9, in front of the background's -12000); the emblem, at -5,
// stands in front of its slot.
constexpr float kDepth = -9.0f;
constexpr float kDepthMark = -5.0f; // the emblem on its slot
constexpr int kCursorIcons[8] = {178, 174, 179, 175, 180, 176, 179, 175};

qzTexList* g_list;
qzSpritePart* g_parts;
// The pictures are loaded only for text languages 2 to 5 and are null otherwise, so each is tested
// before it is drawn or released.
QXVTexBinding* g_titlePicture;
QXVTexBinding* g_labelPicture;
QXVTexBinding* g_recordPicture;

// The order must match the alpha array of EmblemResultAnim: Exec fades panel i with alpha i, and
// Display picks its panels by the same numbers. Valid for i from 0 to 7.
EmblemPanel* Panel(int i) {
    EmblemPanel* panels[kEmblemPanels] = {&EmblemResult.title,   &EmblemResult.categoryHeader,
                                          &EmblemResult.totals,  &EmblemResult.summary,
                                          &EmblemResult.list,    &EmblemResult.marks,
                                          &EmblemResult.unused[0], &EmblemResult.unused[1]};
    return panels[i];
}

// CategoryHeaderDraw indexes its four widths with the language minus 2, so this range and that
// table have to change together.
bool PcLanguage() { return TextLanguage >= 2 && TextLanguage <= 5; }

// A part number outside the 259 parts draws nothing. All components of the shared ConstantColor
// are set to alpha and stay that way after the call.
void Sprite(int part, float x, float y, float scale, float alpha, std::int32_t angle = 0) {
    if (part < 0 || part >= kEmblemSpriteCount) return;
    for (float& c : ConstantColor) c = alpha;
    MenuPartQueue(g_list, g_parts, part, x, y, kDepth, scale, scale, angle, 0x22);
}

// White in the upper three bytes and alpha in the lowest: 0.5 gives 127, so 0xFFFFFF7F. Alpha has
// to stay within 0 to 1, or it no longer fits the low byte.
std::uint32_t Colour(float alpha) { return 0xFFFFFF00u | static_cast<std::uint32_t>(alpha * 255.0f); }

// Busy words are cleared first and set again by the fades, so they describe this step alone.
void Exec(Task*) {
    EmblemResultWork& w = EmblemResult;
    for (int i = 0; i < kEmblemPanels; ++i) Panel(i)->busy = 0;
    // Once the screen is inactive every panel is closed here, whatever the flow left open. The
    // alphas are not touched, so the panels still fade out from where they stand and the screen
    // stays busy meanwhile. The message does not fade and goes at once.
    if (!w.header.active) {
        for (int i = 0; i < kEmblemPanels; ++i) Panel(i)->open = 0;
        w.message = -1;
    }
    int busy = 0;
    for (int i = 0; i < kEmblemPanels; ++i) {
        EmblemPanel* panel = Panel(i);
        float& alpha = EmblemResultAnim.alpha[i];
        if (ValueApproachStep(&alpha, panel->open ? 1.0f : 0.0f, kFadeStep)) panel->busy = 1;
        busy |= panel->busy;
    }
    // The count is at most 32 and fits the signed byte. It is refreshed only while the list is
    // open and keeps its last value during the fade out.
    if (w.list.open) w.listCount = static_cast<std::int8_t>(EmblemCategoryCount(w.category));
    // The view points at the scroll fields of EmblemResultAnim but takes the cursor by value.
    // ListDraw and MarksDraw both start from that scrollTop, which keeps marks beside their rows.
    MenuListView view{&EmblemResultAnim.scrollTop, &EmblemResultAnim.scrollState, w.listCursor, kEmblemVisibleRows};
    MenuListStep(&view);
    w.header.busy = busy;
}

void TitleDraw(float alpha) {
    if (PcLanguage()) {
        // If the picture did not load, no title is drawn; the sprite title is not used in its
        // place.
        if (g_titlePicture) MenuPictureQueueAdd(g_titlePicture, 59.0f, 34.0f, 468.0f, 32.0f, 5.0f, 0, 0, 1, 1, Colour(alpha));
        return;
    }
    Sprite(0, 100.0f, 50.0f, 1.0f, alpha);
}

void CategoryHeaderDraw(float alpha) {
    constexpr float kY = 114.0f;
    const int category = EmblemResult.category;
    Sprite(142, 180.0f, kY, 1.0f, alpha);
    if (category == 3 && PcLanguage()) {
        // Widths in texels of a 512 wide picture, drawn at half size around x 180. For language 2,
        // 340 texels become 170 units, from x 95 to 265. The top 32 texels are this header; the
        // row labels follow below it.
        static constexpr float kWidths[4] = {340.0f, 430.0f, 395.0f, 395.0f};
        const float w = kWidths[TextLanguage - 2] * 0.5f;
        if (g_labelPicture)
            MenuPictureQueueAdd(g_labelPicture, 180.0f - w / 2, kY - 8.0f, w, 16.0f, 5.0f, 0.0f, 0.0f,
                                kWidths[TextLanguage - 2] / 512.0f, 32.0f / 512.0f, Colour(alpha));
    } else if (category >= 0 && category < kEmblemCategories) {
        // Categories 0 to 3 and 4 to 7 have separate groups of four sprites. Category 5 gives 84 +
        // 1 = 85 in language 0 and 106 + 1 = 107 in the others.
        const int base = category < 4 ? (TextLanguage == 0 ? 153 : 157) : (TextLanguage == 0 ? 84 : 106);
        Sprite(base + category % 4, 180.0f, kY, 1.0f, alpha);
    }
    Sprite(143, 80.0f, kY, 1.0f, alpha, 0x4000);
    Sprite(143, 280.0f, kY, 1.0f, alpha, -0x4000);
}

void TimeDraw(const float* at, const char* text, float alpha) {
    for (float& c : ConstantColor) c = alpha;
    float x = at[0];
    for (const char* p = text; *p; ++p) {
        const float position[3] = {x, at[1], at[2]};
        // The digit value is also the part number and the colon is part 10, so the text may hold
        // only digits and colons.
        AdvSharePartDraw(position, *p == ':' ? 10 : *p - '0', 0.8f);
        x += 18.0f;
    }
}

void SummaryDraw(float alpha) {
    Sprite(188, 444.0f, 114.0f, 1.0f, alpha);
    Sprite(76, 364.0f, 111.0f, 1.0f, alpha);
    int emblems = 0;
    char time[16];
    EmblemResultTotals(&emblems, time);
    // The shared number and part drawing takes no alpha argument, so the fade has to be put in
    // ConstantColor before it.
    for (float& c : ConstantColor) c = alpha;
    const float count[3] = {466.0f, 114.0f, kDepth};
    AdvShareNumberDraw(3, count, emblems, 1.2f);
    Sprite(81, 496.0f, 117.0f, 1.0f, alpha);
    const float all[3] = {551.0f, 117.0f, kDepth};
    for (float& c : ConstantColor) c = alpha;
    AdvShareNumberDraw(3, all, kEmblemsAll, 0.8f);
    Sprite(83, 364.0f, 141.0f, 1.0f, alpha);
    const float at[3] = {440.0f, 144.0f, kDepth};
    TimeDraw(at, time, alpha);
}

// The PC strip of a label sprite for the languages with their own pictures.
int PcStrip(int sprite) {
    switch (sprite) {
    case 166: return 1;
    case 167: return 2;
    case 168: return 3;
    case 169: return 4;
    case 170: return 5;
    case 173: return 6;
    default: return 0;
    }
}

void ListDraw(float alpha) {
    const int category = EmblemResult.category;
    const int count = EmblemCategoryCount(category);
    // Tables 0 to 7 serve language 0 and 8 to 15 the others, so category 3 in language 1 reads
    // table 11.
    const int table = category + (TextLanguage == 0 ? 0 : kEmblemCategories);
    for (int i = 0; i < kEmblemVisibleRows; ++i) {
        const int row = EmblemResultAnim.scrollTop + i;
        // The rows run upward from scrollTop, so the first one past the end finishes the list.
        if (row < 0 || row >= count) break;
        const float y = kListY + kRowStep * static_cast<float>(i);
        const bool selected = row == EmblemResult.listCursor;
        const int sprite = EmblemResultAnim.sprites[table][row][selected ? 1 : 0];
        const int strip = PcLanguage() ? PcStrip(sprite) : 0;
        if (strip && g_labelPicture) {
            // Each strip is a sixteenth of the picture's height. Strip 3, the pet races label,
            // covers 0.1875 to 0.25.
            const float h = 0.5f / 8.0f;
            const float top = h * static_cast<float>(strip);
            MenuPictureQueueAdd(g_labelPicture, kListX - 83.0f, y - 16.0f, 166.0f, 32.0f, 5.0f, 0.0f, top, 1.0f,
                                top + h, Colour(alpha));
        } else {
            Sprite(sprite, kListX, y, selected ? 1.1f : 1.0f, alpha);
        }
        const int character = g_built[category][row].character;
        // Rows of character -1, such as story progress and the extras, get no icon; the check also
        // keeps the index inside the eight entries.
        if (selected && sprite != kEmblemLockedSprite && character >= 0 && character < 8)
            Sprite(kCursorIcons[character], kListX - 160.0f, y, 1.0f, alpha);
    }
}

void MarksDraw(float alpha) {
    const int category = EmblemResult.category;
    const int count = EmblemCategoryCount(category);
    for (int i = 0; i < kEmblemVisibleRows; ++i) {
        const int row = EmblemResultAnim.scrollTop + i;
        if (row < 0 || row >= count) break;
        const EmblemRowDef& r = g_built[category][row];
        // Limited to the 12 bytes of the marks array, since the loop below indexes it.
        const int marks = r.markCount < 0 ? 0 : (r.markCount > 12 ? 12 : r.markCount);
        // Five marks or fewer stand 38 apart, at x 395, 433, 471, 509 and 547. From six on they
        // are set 18 apart and drawn at half alpha, so that 12 end at x 593. The definition tables
        // go no higher than five.
        const bool packed = marks >= 6;
        const float step = packed ? 18.0f : 38.0f;
        const float a = packed ? alpha * 0.5f : alpha;
        const float y = kListY + kRowStep * static_cast<float>(i);
        for (int m = 0; m < marks; ++m) {
            const float x = 395.0f + step * static_cast<float>(m);
            Sprite(152, x, y, 1.0f, a);
            // The empty slot is drawn either way; a nonzero mark, whatever its rank, adds the
            // emblem on top.
            if (!r.marks[m]) continue;
            for (float& c : ConstantColor) c = a;
            const float at[3] = {x, y, kDepthMark};
            AdvSharePartDraw(at, 13, 1.0f);
        }
    }
}

// Panels faded to 0 are skipped. Alphas 2, 6 and 7 have no drawing here. The message is drawn at a
// fixed 1.0, outside the panel fades.
void Display(Task*) {
    const float* a = EmblemResultAnim.alpha;
    if (a[0] != 0.0f) TitleDraw(a[0]);
    if (a[1] != 0.0f) CategoryHeaderDraw(a[1]);
    if (a[3] != 0.0f) SummaryDraw(a[3]);
    if (a[4] != 0.0f) ListDraw(a[4]);
    if (a[5] != 0.0f) MarksDraw(a[5]);
    for (float& c : ConstantColor) c = 0.0f;
    if (EmblemResult.message >= 0) MenuMessageDrawCached(EmblemResult.message, kMessageAt, 1.0f);
}

void RowFreeTask(Task*) { EmblemResultFree(); }

void MotionReset() { std::memset(&EmblemResultAnim, 0, sizeof EmblemResultAnim); }

} // namespace

// The order matters: the motion record also holds the sprite tables that the build fills. Clearing
// it afterwards would turn every label into sprite 0.
void EmblemResultReset() {
    MotionReset();
    emblemResultBuild();
}

// Does nothing while already loaded. The text language at this moment decides which pictures are
// read, so a change of language needs EmblemResultFree and another load.
void EmblemResultLoad() {
    if (EmblemResult.header.loaded) return;
    g_list = TexlistCreate("emblemResult");
    if (PcLanguage()) {
        char path[96];
        std::snprintf(path, sizeof path, "\\QXV\\titlemenu\\title_%d.dds", TextLanguage);
        g_titlePicture = QXVTextureLoadFile(path);
        std::snprintf(path, sizeof path, "\\QXV\\emblem_moji0_0%d.pak", TextLanguage);
        // Both textures come from this pak and are read before it is closed. For language 3 it is
        // emblem_moji0_03.pak.
        QXVPakOpen(path);
        std::snprintf(path, sizeof path, "emblem_moji0_0%d\\emblem_moji0_0%d.dds", TextLanguage, TextLanguage);
        QXVPakTextureLoad(path, &g_labelPicture);
        std::snprintf(path, sizeof path, "emblem_moji0_0%d\\wr_moji0_0%d.dds", TextLanguage, TextLanguage);
        QXVPakTextureLoad(path, &g_recordPicture);
        QXVPakClose();
    }
    // Set even if a picture failed to load, so a failure is not tried again until after a free.
    EmblemResult.header.loaded = 1;
}

void EmblemResultFree() {
    if (!EmblemResult.header.loaded) return;
    // Goes through the addresses, so the globals themselves become null and drawing after a free
    // skips the pictures.
    for (QXVTexBinding** picture : {&g_titlePicture, &g_labelPicture, &g_recordPicture}) {
        if (*picture) QXVPictureRelease(*picture);
        *picture = nullptr;
    }
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    // Lets EmblemResultLoad run again; a second free before that returns at once.
    EmblemResult.header.loaded = 0;
}

void EmblemResultTaskCreate() {
    MenuScreenTaskCreate(kRowEmblemResult, &EmblemResult.header, sizeof EmblemResult, Exec, Display, RowFreeTask,
                         "emblemResultExec");
    // 0 would count as a message to draw, so none has to be -1.
    EmblemResult.message = -1;
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("emblemResultPvr"));
    // The part table may be missing, and centring is then skipped. The table comes from the data
    // library and is not released in EmblemResultFree.
    if (g_parts) MenuPartsCentre(g_parts, kEmblemSpriteCount);
    // Builds the lists at creation, so rows and counts are there before the task first runs.
    EmblemResultReset();
}
