// The staff roll: its table, fonts and picture schedules, the roll task that
// scrolls and cross-fades, and its drawing.
#include "src/frontend/staff_roll.h"

#include "engine/Base/Log.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/event/event_timeline.h"
#include "src/frontend/front_end.h"

#include <array>
#include <cstdio>
#include <iterator>

// Runs a scrolling roll of names beside cross-fading story pictures, as a task. StaffRollSetup
// loads the texture lists and fills in the glyph widths, starffRollExec resets the roll's state
// and creates the task, and StaffRollFree deletes the task and releases the lists. While the task
// lives, StaffRollExec moves the position and the picture fade, and StaffRollDisplay draws from
// those globals. Set-up has to come first, since layout and drawing use its widths and lists. The
// roll ends itself once the table has passed, and StaffRollRunning shows that to whoever polls it.
std::int32_t StaffRollType;
std::int32_t StaffRollRunning;
float StaffRollPosition;
float StaffRollFrameTotal;
std::int32_t StaffRollEndCounter;
std::int32_t StaffRollPicture = -1;
float StaffRollPictureAlpha;
float StaffRollSpeed;

namespace {

// A full fade takes 60 frames, so going from one story picture to the next takes about 120: out,
// swap, in.
constexpr float kFadeStep = 1.0f / 60.0f;
constexpr float kTableHeight = static_cast<float>(kStaffRollRows * kStaffRollRowStep);
constexpr float kPassedBelow = -200.0f;
constexpr int kEndFrames = 60;
constexpr float kColumnX = 440.0f;
constexpr float kShotX = 50.0f, kShotY = 50.0f;
constexpr float kTextTop = -50.0f, kTextBottom = 550.0f;
constexpr float kPictureTop = -280.0f, kPictureBottom = 760.0f;
constexpr int kTextFlags = kSpriteColored | kSpriteBlend;
constexpr int kPictureFlags = kSpriteBlend;

// --- The roll table: headings and lines of our own ---

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Alpha comes first, then red, green and blue; ColourSet copies the four into ConstantColor in
// this order.
constexpr float kGreen[4] = {1.0f, 0.0f, 0.586f, 0.0f};
constexpr float kYellow[4] = {1.0f, 1.0f, 1.0f, 0.0f};

StaffRollRow Row(int kind, const float* colour, const char* text) {
    StaffRollRow r{kind, {colour[0], colour[1], colour[2], colour[3]}, text};
    return r;
}

// 90 sections of a heading, its lines and empty rows, the story pictures'
// six cells at their rows, and the closing lines among the last pictures.
std::array<StaffRollRow, kStaffRollRows> BuildTable() {
    static const char* const kHeadings[] = {
        "Zenthra",        "Game Design", "Programming",       "Character Art", "Stage Design",
        "Sound and Music", "Cut Scenes", "Testing",           "Localization",  "Tools",
        "Production",     "Menus",       "Special Thanks",    "Story",         "Support",
    };
    static const char* const kLines[] = {
        "THE ZENTHRA PROJECT", "ZENTHRA TEAM", "ZENTHRA CONTRIBUTORS", "ZENTHRA COMMUNITY", "ZENTHRA BUILD TEAM",
    };
    std::array<StaffRollRow, kStaffRollRows> rows{};
    int r = 0;
    // Only the heading and the lines are written; empty rows are stepped over and keep the zeroed
    // state from rows{}. Each caller has to make its sections add up: the first loop gives 38 * 5
    // = 190 rows, exactly up to the first picture.
    const auto section = [&](int s, int lines, int empty) {
        rows[static_cast<std::size_t>(r++)] = Row(kStaffRollLargeText, kYellow, kHeadings[s % 15]);
        for (int i = 0; i < lines; ++i)
            rows[static_cast<std::size_t>(r++)] = Row(kStaffRollSmallText, kWhite, kLines[(s + i) % 5]);
        r += empty;
    };
    // Rows 0 to 189: 38 sections of two lines and two empty rows.
    for (int s = 0; s < 38; ++s) section(s, 2, 2);
    // The first picture, with two empty rows after it.
    rows[190].kind = 4;
    r = 193;
    // Rows 193 to 503: 52 sections, the first 34 with three lines, every
    // third with three empty rows.
    for (int b = 0; b < 52; ++b) section(38 + b, b < 34 ? 3 : 2, b % 3 == 0 ? 3 : 2);
    const struct {
        int row, kind;
        const float* colour;
        const char* text;
    } tail[] = {
        {504, 5, kWhite, nullptr},
        {506, kStaffRollSmallText, kWhite, "ZENTHRA"},
        {508, kStaffRollSmallText, kWhite, "A GAME OF OUR OWN"},
        {512, 3, kWhite, nullptr},
        {515, kStaffRollSmallText, kGreen, "PRESENTED BY"},
        {517, kStaffRollSmallText, kWhite, "THE ZENTHRA PROJECT"},
        {520, kStaffRollSmallText, kGreen, "PICTURES AND MUSIC"},
        {521, kStaffRollSmallText, kGreen, "ARE OUR OWN"},
        {524, kStaffRollSmallText, kGreen, "(C) ZENTHRA PROJECT"},
        {529, 6, kWhite, nullptr},
        {531, kStaffRollSmallText, kGreen, "THANKS FOR PLAYING!"},
        {536, 9, kWhite, nullptr},
        {543, 8, kWhite, nullptr},
        {548, kStaffRollSmallText, kGreen, "THE END"},
    };
    for (const auto& t : tail) {
        // A picture row needs neither text nor colour, so only its kind is set; StaffRollDisplay
        // works out the cell from that kind.
        if (t.kind >= kStaffRollPictureFirst) rows[static_cast<std::size_t>(t.row)].kind = t.kind;
        else rows[static_cast<std::size_t>(t.row)] = Row(t.kind, t.colour, t.text);
    }
    return rows;
}

// --- Fonts: glyph entries and the cells of the "staffRoll" list ---

constexpr char kSmallCharacters[kStaffRollSmallGlyphs + 1] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ[]/&@!?+-:,.\"~'_*%0123456789=()";

// The list: the small font's sheet, the large font's, seven pictures.
constexpr int kRollPictures = 9;
// The order is tied to BuildCells, which refers to these by index: 0 is the small sheet, 1 the
// large one, 2 to 8 the pictures.
const char* const kRollNames[kRollPictures] = {
    "staffroll_font_s", "staffroll_font_l", "staffroll_pic3", "staffroll_pic4", "staffroll_pic5",
    "staffroll_pic6",   "staffroll_pic7",   "staffroll_pic8", "staffroll_pic9",
};
qzTexName g_rollNames[kRollPictures];
qzTexList g_rollList = {g_rollNames, kRollPictures};

// The small font: 16 x 16 places on a 256 x 256 sheet, letters and digits 11
// wide, marks 9; the large font: 32 x 32 places, capitals 17 wide, small
// letters 14. Pictures: 256 x 128 each, pivots set by the set-up.
bool IsMark(char c) { return !((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')); }
std::array<qzSpritePart, kStaffRollCells> BuildCells() {
    std::array<qzSpritePart, kStaffRollCells> cells{};
    for (int i = 0; i < kStaffRollSmallGlyphs; ++i) {
        const std::int16_t w = IsMark(kSmallCharacters[i]) ? 9 : 11;
        // A character's index in kSmallCharacters is also its place on the sheet: 'Q' is 16, so it
        // lies at x 0, y 16. Reordering the string without the sheet would draw the wrong glyphs.
        const auto x = static_cast<std::int16_t>(i % 16 * 16), y = static_cast<std::int16_t>(i / 16 * 16);
        cells[static_cast<std::size_t>(i)] = {w, 16, 0, 0, x, y, static_cast<std::int16_t>(x + w),
                                              static_cast<std::int16_t>(y + 16), 0, 0};
    }
    for (int j = 0; j < kStaffRollLargeGlyphs; ++j) {
        // Capitals take the first 26 places. 'a' is j = 26, so column 2 of row 3: x 64, y 96 and
        // 14 wide.
        const std::int16_t w = j < 26 ? 17 : 14;
        const auto x = static_cast<std::int16_t>(j % 8 * 32), y = static_cast<std::int16_t>(j / 8 * 32);
        cells[static_cast<std::size_t>(kStaffRollSmallGlyphs + j)] = {
            w, 28, 0, 0, x, y, static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + 28), 1, 0};
    }
    for (int p = 0; p < 7; ++p)
        cells[static_cast<std::size_t>(kStaffRollGlyphCount + p)] = {256, 128, 0, 0, 0, 0, 256, 256,
                                                                     static_cast<std::int16_t>(2 + p), 0};
    return cells;
}
std::array<qzSpritePart, kStaffRollCells> g_cells = BuildCells();

std::array<StaffRollGlyph, kStaffRollGlyphCount> BuildGlyphs() {
    std::array<StaffRollGlyph, kStaffRollGlyphCount> glyphs{};
    // Widths stay 0 until StaffRollSetup copies them from the cells; a layout made before that
    // would space its glyphs by kStaffRollGlyphGap alone.
    for (int i = 0; i < kStaffRollSmallGlyphs; ++i) glyphs[static_cast<std::size_t>(i)] = {kSmallCharacters[i], i, 0.0f};
    for (int j = 0; j < kStaffRollLargeGlyphs; ++j) {
        const char c = static_cast<char>(j < 26 ? 'A' + j : 'a' + (j - 26));
        glyphs[static_cast<std::size_t>(kStaffRollSmallGlyphs + j)] = {c, kStaffRollSmallGlyphs + j, 0.0f};
    }
    return glyphs;
}
std::array<StaffRollGlyph, kStaffRollGlyphCount> g_glyphs = BuildGlyphs();

// --- The story pictures ---

constexpr int kHeroShots = 38;
constexpr int kDarkShots = 47;
char g_shotNameText[kHeroShots + kDarkShots][24];
qzTexName g_heroNames[kHeroShots];
qzTexName g_darkNames[kDarkShots];
qzTexList g_heroList = {g_heroNames, kHeroShots};
qzTexList g_darkList = {g_darkNames, kDarkShots};
// One 256 x 192 cell over a whole story picture; its picture is set per draw.
qzSpritePart g_shotCell = {256, 192, 0, 0, 0, 0, 256, 256, 0, 0};
qzSprite g_shotSprite;
qzSprite g_rollSprite;

// Each entry names the picture due once the frame total has passed its start. Starts must rise,
// because the lookup keeps the last one passed. The first two lie before frame 1, so picture 0 is
// due at once, and the closing -1 fades to no picture.
constexpr StaffRollScheduleEntry kHeroSchedule[] = {
    {-60, -1},  {-33, 0},   {206, 1},   {447, 2},   {687, 3},   {926, 4},   {1167, 5},  {1406, 6},
    {1646, 7},  {1886, 8},  {2126, 9},  {2367, 10}, {2608, 11}, {2847, 12}, {3207, 13}, {3447, 14},
    {3686, 15}, {3927, 16}, {4167, 17}, {4407, 18}, {4646, 19}, {4887, 20}, {5127, 21}, {5367, 22},
    {5607, 23}, {5788, 24}, {6027, 25}, {6267, 26}, {6507, 27}, {6747, 28}, {6988, 29}, {7228, 30},
    {7467, 31}, {7707, 32}, {7947, 33}, {8187, 34}, {8426, 35}, {8668, 36}, {8907, 37}, {9147, -1},
};
// Here only the -1 entry lies before frame 1, so no story picture is due until frame 135.
constexpr StaffRollScheduleEntry kDarkSchedule[] = {
    {-60, -1},  {134, 0},   {326, 1},   {548, 2},   {732, 3},   {924, 4},   {1145, 5},  {1336, 6},
    {1528, 7},  {1749, 8},  {1942, 9},  {2162, 10}, {2354, 11}, {2545, 12}, {2766, 13}, {2958, 14},
    {3149, 15}, {3370, 16}, {3561, 17}, {3784, 18}, {3975, 19}, {4166, 20}, {4389, 21}, {4579, 22},
    {4800, 23}, {4992, 24}, {5183, 25}, {5405, 26}, {5596, 27}, {5788, 28}, {6009, 29}, {6200, 30},
    {6422, 31}, {6613, 32}, {6804, 33}, {7026, 34}, {7217, 35}, {7409, 36}, {7631, 37}, {7822, 38},
    {8043, 39}, {8235, 40}, {8427, 41}, {8648, 42}, {8839, 43}, {9061, 44}, {9252, 45}, {9443, 46},
    {9665, -1},
};

qzTexList* ShotList(int type) {
    if (type == kStaffRollFirst) return &g_heroList;
    if (type == kStaffRollSecond) return &g_darkList;
    return nullptr;
}

void ShotNamesPrepare() {
    for (int i = 0; i < kHeroShots + kDarkShots; ++i) {
        char* text = g_shotNameText[i];
        if (i < kHeroShots) std::snprintf(text, sizeof g_shotNameText[i], "shot_hero_%02d", i);
        else std::snprintf(text, sizeof g_shotNameText[i], "shot_dark_%02d", i - kHeroShots);
        // Both lists share one text array: index 38 is the first dark one and becomes
        // shot_dark_00. The entries point into that array, so it has to live as long as they do.
        qzTexName& entry = i < kHeroShots ? g_heroNames[i] : g_darkNames[i - kHeroShots];
        entry = {text, 0, nullptr};
    }
}

Task* g_rollTask;
// Whether the lists are loaded (a set-up not yet freed).
bool g_setUp;

void ColourSet(const float* colour) {
    for (int i = 0; i < 4; ++i) ConstantColor[i] = colour[i];
}

} // namespace

const StaffRollRow* StaffRollTable() {
    // Built on the first call and kept for the whole run, so callers may hold the pointer.
    static const std::array<StaffRollRow, kStaffRollRows> table = BuildTable();
    return table.data();
}

const StaffRollGlyph* StaffRollGlyphs() { return g_glyphs.data(); }

StaffRollCellSize StaffRollCellSizeOf(int cell) {
    if (cell < 0 || cell >= kStaffRollCells) return {0, 0, 0, 0};
    const qzSpritePart& p = g_cells[static_cast<std::size_t>(cell)];
    return {p.width, p.height, p.anchorX, p.anchorY};
}

void StaffRollLayout(const char* text, int kind, StaffRollLine* out) {
    out->count = 0;
    out->width = 0.0f;
    if (!text) return;
    // Both fonts sit in one glyph array, the small one first, and both have capitals, so this
    // range decides which 'A' is found.
    const int first = kind == kStaffRollLargeText ? kStaffRollSmallGlyphs : 0;
    const int last = kind == kStaffRollLargeText ? kStaffRollGlyphCount : kStaffRollSmallGlyphs;
    for (int i = 0; i < kStaffRollMaxCharacters && text[i]; ++i) {
        const StaffRollGlyph* found = nullptr;
        for (int g = first; g < last; ++g)
            if (g_glyphs[static_cast<std::size_t>(g)].character == text[i]) {
                found = &g_glyphs[static_cast<std::size_t>(g)];
                break;
            }
        if (!found) {
            // A space is in neither font and ends up here: it takes room but gives no glyph. So
            // does a small letter in small text, or a digit in large text.
            out->width += kStaffRollMissingAdvance;
            continue;
        }
        // Each glyph keeps its distance from the start of the line. In large text "To" has its T
        // at 0 and its o at 17 + kStaffRollGlyphGap. The total width includes the gap after the
        // last glyph.
        out->glyphs[out->count++] = {found->cell, out->width};
        out->width += found->width + kStaffRollGlyphGap;
    }
}

bool StaffRollRowShown(int kind, float y) {
    // Both limits are inclusive. Pictures get a wider range below, since they hang from their
    // centre and still show when their row has just left the screen.
    if (kind == kStaffRollSmallText || kind == kStaffRollLargeText) return y >= kTextTop && y <= kTextBottom;
    if (kind >= kStaffRollPictureFirst && kind <= kStaffRollPictureLast) return y >= kPictureTop && y <= kPictureBottom;
    return false;
}

const StaffRollScheduleEntry* StaffRollSchedule(int type, int* count) {
    if (type == kStaffRollFirst) {
        *count = static_cast<int>(std::size(kHeroSchedule));
        return kHeroSchedule;
    }
    if (type == kStaffRollSecond) {
        *count = static_cast<int>(std::size(kDarkSchedule));
        return kDarkSchedule;
    }
    *count = 0;
    return nullptr;
}

int StaffRollScheduledPicture(int type, float frameTotal) {
    int count = 0;
    const StaffRollScheduleEntry* schedule = StaffRollSchedule(type, &count);
    int picture = -1;
    // The comparison is strict: in the first roll a total of 206 still gives picture 0, and 207
    // gives picture 1. A type without a schedule has count 0 and gives -1.
    for (int i = 0; i < count; ++i)
        if (static_cast<float>(schedule[i].start) < frameTotal) picture = schedule[i].picture;
    return picture;
}

void StaffRollSetup(int type) {
    for (int c = kStaffRollGlyphCount; c < kStaffRollCells; ++c) {
        qzSpritePart& p = g_cells[static_cast<std::size_t>(c)];
        // The halves, 128 and 64, come from the unchanged size, so repeating the set-up gives the
        // same pivots.
        p.anchorX = static_cast<std::int16_t>(p.width / 2);
        p.anchorY = static_cast<std::int16_t>(p.height / 2);
    }
    for (StaffRollGlyph& g : g_glyphs) g.width = static_cast<float>(g_cells[static_cast<std::size_t>(g.cell)].width);
    for (int i = 0; i < kRollPictures; ++i) g_rollNames[i] = {kRollNames[i], 0, nullptr};
    TexlistLoad("staffRoll", &g_rollList);
    ShotNamesPrepare();
    if (type == kStaffRollFirst) TexlistLoad("shotHero", &g_heroList);
    else if (type == kStaffRollSecond) TexlistLoad("shotDark", &g_darkList);
    // StaffRollFree needs this type to know which story list to release, so it has to stay
    // unchanged until then.
    StaffRollType = type;
    g_setUp = true;
}

void starffRollExec() {
    // The speed follows StoryKind, while the story pictures follow the type given to
    // StaffRollSetup.
    StaffRollSpeed = StoryKind == 1 ? kStaffRollSpeedFirst : kStaffRollSpeedSecond;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, StaffRollExec, "starffRollExec");
    StaffRollPosition = kStaffRollStartPosition;
    StaffRollPicture = -1;
    StaffRollPictureAlpha = 0.0f;
    StaffRollEndCounter = 0;
    StaffRollFrameTotal = 0.0f;
    g_rollTask = task;
    if (!task) {
        // Nothing would ever clear the running flag: the roll counts as done.
        StaffRollRunning = 0;
        Magic::Base::Log(Magic::Base::kLogWarning1, "staffroll", "no work area for the staff roll; it ends");
        return;
    }
    task->display = StaffRollDisplay;
    StaffRollRunning = 1;
}

void StaffRollFree() {
    // The task goes before the lists, so its display cannot draw from released ones. A roll that
    // ran out has already deleted its task and cleared the flag, so it is not deleted twice.
    if (StaffRollRunning && g_rollTask) TaskDelete(g_rollTask);
    g_rollTask = nullptr;
    StaffRollRunning = 0;
    // A repeated call, or one without a set-up, ends here and releases nothing.
    if (!g_setUp) return;
    qzTexListRelease(&g_rollList);
    if (qzTexList* shots = ShotList(StaffRollType)) qzTexListRelease(shots);
    g_setUp = false;
}

void StaffRollExec(Task* task) {
    StaffRollPosition -= StaffRollSpeed;
    StaffRollFrameTotal += 1.0f;
    if (StaffRollType != kStaffRollNone) {
        const int picture = StaffRollScheduledPicture(StaffRollType, StaffRollFrameTotal);
        // The old picture must fade out before the new one is taken: a mismatch lowers the level,
        // and the swap waits until ValueApproachStep reports no more movement. At the start the
        // level is 0 with no picture, so the first one due is taken at once and fades in from the
        // next frame.
        if (picture == StaffRollPicture) ValueApproachStep(&StaffRollPictureAlpha, 1.0f, kFadeStep);
        else if (!ValueApproachStep(&StaffRollPictureAlpha, 0.0f, kFadeStep)) StaffRollPicture = picture;
    }
    // Counting starts when the table's lower end is more than 200 above the top of the screen. The
    // counter has to exceed 60, so the task goes on the 61st such frame.
    if (StaffRollPosition + kTableHeight < kPassedBelow) {
        if (++StaffRollEndCounter > kEndFrames) {
            TaskDelete(task);
            // Without this, the pointer would still name the deleted task.
            g_rollTask = nullptr;
            StaffRollRunning = 0;
        }
    }
}

void StaffRollDisplay(Task*) {
    if (StaffRollType != kStaffRollNone && StaffRollPicture >= 0) {
        g_shotCell.texIndex = static_cast<std::int16_t>(StaffRollPicture);
        g_shotSprite = {};
        g_shotSprite.x = kShotX;
        g_shotSprite.y = kShotY;
        g_shotSprite.scaleX = g_shotSprite.scaleY = 1.0f;
        g_shotSprite.texList = ShotList(StaffRollType);
        g_shotSprite.parts = &g_shotCell;
        // All four components carry the fade level, alpha included. Afterwards they are set to 1,
        // not to what they held before.
        for (float& c : ConstantColor) c = StaffRollPictureAlpha;
        // Depth -2 puts the story picture behind the text and roll pictures at -1.
        qzSpriteDraw(0, &g_shotSprite, -2.0f, kTextFlags);
        for (float& c : ConstantColor) c = 1.0f;
    }
    g_rollSprite = {};
    g_rollSprite.scaleX = g_rollSprite.scaleY = 1.0f;
    g_rollSprite.texList = &g_rollList;
    g_rollSprite.parts = g_cells.data();
    const StaffRollRow* rows = StaffRollTable();
    StaffRollLine line;
    for (int i = 0; i < kStaffRollRows; ++i) {
        const StaffRollRow& row = rows[i];
        if (row.kind == kStaffRollEmpty) continue;
        const float y = static_cast<float>(i * kStaffRollRowStep) + StaffRollPosition;
        if (!StaffRollRowShown(row.kind, y)) continue;
        if (row.kind == kStaffRollSmallText || row.kind == kStaffRollLargeText) {
            // Each text row puts the constant colour back, so a heading's yellow does not reach
            // later draws.
            float kept[4];
            for (int c = 0; c < 4; ++c) kept[c] = ConstantColor[c];
            ColourSet(row.colour);
            StaffRollLayout(row.text, row.kind, &line);
            g_rollSprite.y = y;
            for (int g = 0; g < line.count; ++g) {
                // Half the line's width is taken off, so lines of different length share the
                // centre at x 440.
                g_rollSprite.x = kColumnX - line.width / 2.0f + line.glyphs[g].advance;
                qzSpriteDraw(line.glyphs[g].cell, &g_rollSprite, -1.0f, kTextFlags);
            }
            ColourSet(kept);
        } else {
            g_rollSprite.x = kColumnX;
            g_rollSprite.y = y;
            qzSpriteDraw(row.kind + kStaffRollPictureCellOffset, &g_rollSprite, -1.0f, kPictureFlags);
        }
    }
}

// --- The staff roll as an event starts, polls and ends it ---

// The event that carries the staff roll sets it up, starts and frees it
// through the event layer's hooks.
namespace {
// Initialising this constant runs the lambda at program start, which is what fills in the hooks;
// the value itself is not used. Passing the address of StaffRollSpeed lets the event layer reach
// the speed while the roll moves.
const bool g_eventHooksRegistered = [] {
    EventStaffRoll = {StaffRollSetup, starffRollExec, StaffRollFree, &StaffRollSpeed};
    return true;
}();
} // namespace

void StaffRollStart() {
    // An event that did not set the roll up gets the roll without pictures.
    if (!g_setUp) StaffRollSetup(kStaffRollNone);
    starffRollExec();
}

// A roll that was never started, or whose task could not be made, also counts as finished, so a
// caller that waits on this is not held up.
int StaffRollStep() { return StaffRollRunning ? 0 : 1; }

void StaffRollEnd() { StaffRollFree(); }
