// The staff roll: the credits scroll up in a column on the right half of the
// screen, headings in the large font and lines in the small one, with a few
// pictures among them, while pictures of the finished story cross-fade on the
// left. The ending module runs it for a story; an event that ends in the
// credits sets it up without pictures, starts it on its cue and frees it.
#pragma once
#include <cstdint>

struct Task;

// Roll types: none (no story pictures), the first story, the second.
inline constexpr int kStaffRollNone = 0;
inline constexpr int kStaffRollFirst = 1;
inline constexpr int kStaffRollSecond = 2;

// The roll type stored by the set-up; the release frees its picture list.
extern std::int32_t StaffRollType;
// 1 from the start of the roll task until it ends.
extern std::int32_t StaffRollRunning;
// The y of row 0, going down by the scroll speed each frame from 600.
extern float StaffRollPosition;
// Frames since the start, as the picture schedule reads them.
extern float StaffRollFrameTotal;
// Frames since the whole table has passed.
extern std::int32_t StaffRollEndCounter;
// The story picture shown on the left (-1 none) and its brightness 0 to 1.
extern std::int32_t StaffRollPicture;
extern float StaffRollPictureAlpha;
// Units a frame; the start chooses it by the story, an event's cue may set
// its own after the start.
extern float StaffRollSpeed;

inline constexpr float kStaffRollSpeedFirst = 2.3003976f;
inline constexpr float kStaffRollSpeedSecond = 2.1709006f;
inline constexpr float kStaffRollStartPosition = 600.0f;

// --- The roll table ---
inline constexpr int kStaffRollRows = 549;
inline constexpr int kStaffRollRowStep = 40;
enum StaffRollKind : std::int32_t {
    kStaffRollEmpty = 0,
    kStaffRollSmallText = 1,
    kStaffRollLargeText = 2,
    kStaffRollPictureFirst = 3, // 3 to 9: picture cell kind + 106
    kStaffRollPictureLast = 9,
};
struct StaffRollRow {
    std::int32_t kind;
    float colour[4]; // the constant material colour, alpha first
    const char* text;
};
const StaffRollRow* StaffRollTable();

// --- The cells of the "staffRoll" list and the glyph tables ---
// Cells 0 to 56 the small font's glyphs, 57 to 108 the large font's, 109 to
// 115 pictures drawn centred.
inline constexpr int kStaffRollCells = 116;
inline constexpr int kStaffRollSmallGlyphs = 57;
inline constexpr int kStaffRollLargeGlyphs = 52;
inline constexpr int kStaffRollGlyphCount = kStaffRollSmallGlyphs + kStaffRollLargeGlyphs;
inline constexpr int kStaffRollPictureCellOffset = 106;
inline constexpr int kStaffRollMaxCharacters = 128;
inline constexpr float kStaffRollMissingAdvance = 12.0f;
inline constexpr float kStaffRollGlyphGap = 2.0f;
struct StaffRollGlyph {
    char character;
    std::int32_t cell;
    float width; // filled by the set-up from the cell's width
};
// The 109 glyph entries: the small font's first, then the large font's.
const StaffRollGlyph* StaffRollGlyphs();
// Width and height of a cell (its pivot after the set-up too).
struct StaffRollCellSize {
    std::int16_t width, height, pivotX, pivotY;
};
StaffRollCellSize StaffRollCellSizeOf(int cell);

// One row's glyphs: each drawn cell and its advance from the row's start,
// and the row's total width. Characters the row's font has not take 12 and
// draw nothing; at most 128 characters are read.
struct StaffRollGlyphPlace {
    std::int32_t cell;
    float advance;
};
struct StaffRollLine {
    StaffRollGlyphPlace glyphs[kStaffRollMaxCharacters];
    std::int32_t count;
    float width;
};
void StaffRollLayout(const char* text, int kind, StaffRollLine* out);

// Whether a row of this kind is drawn at screen y.
bool StaffRollRowShown(int kind, float y);

// --- The pictures of the story ---
struct StaffRollScheduleEntry {
    std::int32_t start;   // frame
    std::int32_t picture; // -1 none
};
// The schedule of a roll type; null (count 0) for none.
const StaffRollScheduleEntry* StaffRollSchedule(int type, int* count);
// The picture of the last entry that starts below the frame total; -1 when
// none has.
int StaffRollScheduledPicture(int type, float frameTotal);

// --- Operations ---
// Pivots of the picture cells, glyph widths, the "staffRoll" list and, for
// type 1 or 2, the story's picture list ("shotHero", "shotDark").
void StaffRollSetup(int type);
// The start: speed by the story byte, the task "starffRollExec" at level 2,
// the start values, the running flag.
void starffRollExec();
// Deletes a running roll task and releases the lists.
void StaffRollFree();

void StaffRollExec(Task* task);
void StaffRollDisplay(Task* task);
