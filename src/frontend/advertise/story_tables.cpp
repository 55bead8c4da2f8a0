// The story select's game data: the episodes of each story (the script step
// each starts at) and the synopsis rows shown before a story resumes, with
// their text blocks. Tests may put another synopsis table in use, so the
// screens reach it only through SynopsisTableRow.
#include "src/frontend/advertise/story_select.h"

#include <array>

namespace {

// Steps of the three story scripts at which an episode begins (an event list
// or a stage that a player may start from).
constexpr std::int16_t kEpisodeSteps[kStoryCount][kStoryEpisodesMax] = {
    {0, 3, 5, 7, 9, 12, 13, 15, 17, 19, 21, 24, 27, 31, 36},
    {0, 2, 4, 6, 8, 10, 12, 14, 16, 20, 23, 27, 29, 32, 36},
    {0, 2, 4, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

// Two blocks of text a story: the first read at once, the second 160 pixels
// further down the roll (170 with the second voice language).
constexpr SynopsisBlock kBlocks[kStoryCount][2] = {
    {{690, 1600, {0, 0}}, {691, 1601, {160, 170}}},
    {{692, 1602, {0, 0}}, {693, 1603, {160, 170}}},
    {{694, 1604, {0, 0}}, {695, 1605, {160, 170}}},
};

// Rows of story 0 from row 0, of story 1 from row 24, of story 2 from row
// 46; each story's rows take effect two steps of progress apart.
constexpr int kRowCount = 48;
struct Table {
    std::array<SynopsisRow, kRowCount + 1> rows;
};
constexpr Table Build() {
    Table t{};
    constexpr int kFirstPicture[kStoryCount] = {0, 1, 8};
    constexpr int kSecondPicture[kStoryCount] = {2, 10, 8};
    for (int row = 0; row < kRowCount; ++row) {
        const int story = row >= kSynopsisFirstRow[2] ? 2 : row >= kSynopsisFirstRow[1] ? 1 : 0;
        const int n = row - kSynopsisFirstRow[story];
        t.rows[row] = {story, 2 * n, (n & 1) ? kSecondPicture[story] : kFirstPicture[story], kBlocks[story], 2};
    }
    t.rows[kRowCount] = {-1, 0, 0, nullptr, 0};
    return t;
}
constexpr Table kTable = Build();

const SynopsisRow* g_table = kTable.rows.data();
int g_rows = kRowCount;

} // namespace

const SynopsisRow* SynopsisTable() { return g_table; }
int SynopsisTableRows() { return g_rows; }

void SynopsisTableUse(const SynopsisRow* table, int rows) {
    g_table = table ? table : kTable.rows.data();
    g_rows = table ? (rows > 0 ? rows : 0) : kRowCount;
}

const SynopsisRow* SynopsisTableRow(int row) {
    if (row < 0 || row >= g_rows) return nullptr;
    return &g_table[row];
}

int StoryEpisodeStep(int story, int episode) {
    if (story < 0 || story >= kStoryCount) return -1;
    if (episode < 0 || episode >= kStoryEpisodeCounts[story]) return -1;
    return kEpisodeSteps[story][episode];
}
