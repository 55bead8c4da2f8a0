// The stage select map (menu row 2): the fixed table of 33 entries, which of
// them can be played (ranked in the save record and built into this program),
// the cursor moves between them with the map's four areas, the choice written
// into the game state, and the map's animation and drawing.
//
// An entry whose stage module cannot be found (not built, or its stub file
// missing) is treated like one never reached: it is not drawn, the cursor
// passes it by, and the flow refuses it.
#include "src/frontend/advertise/stage_map.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "src/stage_module/stage_module.h"

#include <cstring>

// Runs the map in steps around two shared records, StageMap for requests and selection and
// StageMapAnim for motion and availability. StageMapTaskCreate resets them and StageMapLoad fills
// g_built; until that has run, every entry counts as locked. Each exec step then refreshes
// availability, replaces a selection that cannot be played, and moves fade, scroll and panel one
// step toward their targets, which the display step draws. StageMapCursorMove changes only the
// selection and the area, so the scroll catches up over later exec steps. StageMapMissionCheck
// judges the choice under the cursor, and StageMapStart writes it into the game state.
StageMapWork StageMap;
StageMapMotion StageMapAnim;

// The order is part of the data: banner sprites are picked by entry index, entries from 24 on
// belong to area 3, and entries 23 and 9 are the fallback selections. Inserting or moving an entry
// means changing those constants and the banner parts with it.
const StageMapEntry StageMapTable[kStageMapEntries] = {
    {23, 6, 19, 1}, {28, 0, 19, 4}, {25, 4, 19, 5}, {26, 5, 18, 5}, {21, 7, 17, 1}, {18, 5, 15, 2},
    {12, 7, 15, 5}, {9, 6, 11, 6},  {16, 4, 15, 1}, {11, 7, 11, 4}, {8, 5, 11, 5},  {10, 0, 13, 6},
    {6, 1, 13, 1},  {4, 1, 10, 4},  {3, 0, 10, 5},  {5, 4, 11, 1},  {7, 4, 9, 2},   {31, 0, 8, 6},
    {70, 5, 6, 5},  {14, 1, 4, 4},  {70, 6, 4, 6},  {17, 6, 6, 3},  {90, 0, 4, 1},  {13, 0, 1, 4},
    {22, 0, 29, 3}, {24, 6, 25, 2}, {43, 7, 24, 3}, {32, 4, 23, 4}, {27, 7, 25, 1}, {34, 0, 26, 4},
    {40, 1, 28, 6}, {30, 0, 27, 5}, {44, 5, 24, 6},
};

namespace {

// Entries 24 to 32 stand in columns 23 to 29, while the earlier ones end at column 19, so the
// index alone tells that an entry lies in the last area.
constexpr int kFirstAreaThree = 24;
constexpr int kFallbackFirst = 23;
constexpr int kFallbackSecond = 9;
constexpr int kPartCount = 104;
constexpr float kFadeStep = 1.0f / 30.0f;
// Scroll pixels per exec step. From 0 to -320 takes seven steps: six of 46 reach -276 and the
// seventh is cut short at the target.
constexpr int kScrollStep = 46;
constexpr float kPanelStep = 23.0f;
constexpr float kWideRatio = 1.6f;
// The stage an entry of this stage is played as (its results stay on its own row).
constexpr int kPlayedAsFrom = 34;
constexpr int kPlayedAs = 36;
constexpr int kPlayedAsCharacter = 6;
// The garden's destination in each mission slot and the icon part of each.
constexpr int kGardenDestinations[6] = {0, 6, 4, 1, 7, 5};
constexpr int kGardenIcons[6] = {5, 6, 1, 4, 0, 3};
// Icon part by character id.
constexpr int kCharacterIcons[8] = {5, 4, 6, 0, 1, 3, 6, 0};
constexpr int kRankLetters[6] = {88, 87, 86, 85, 84, 83};
constexpr int kPartRetroIcon = 2;
constexpr int kPartGardenIcon = 7;
constexpr int kPartBannerFirst = 8;
// Banners for text language 0 fill parts 8 to 40, one per entry; the other set follows at 41 to
// 73. The offset therefore has to equal the number of entries.
constexpr int kBannerLanguageOffset = 33;
constexpr int kPartSlotFace = 74;
// Indexed by slot like the open faces, but slot 0 is never drawn locked, so the parts used are 79
// to 82 and part 78 remains the open face of slot 4.
constexpr int kPartLockedFace = 78;
constexpr int kPartSeparator = 89;
constexpr int kPartRing = 90;
constexpr int kPartMissionBack = 91;
constexpr int kPartInfoBackShort = 92;
constexpr int kPartInfoBackLong = 93;
constexpr int kPartValueRow = 94;
constexpr int kPartValueRowOther = 98;
constexpr int kPartEmblemLabel = 102;
// The panels' backs, behind everything drawn on them (a more negative
// depth lies farther back).
constexpr float kBackDepth = -98.0f;
// The wide-window picture: its size in its own pixels, as the snap points use them.
constexpr float kWideMapWidth = 2238.0f;
constexpr float kWideWindowWidth = 853.0f;
constexpr int kWideSnapArea1 = 532;
// The picture is 2238 wide and the window shows 853 of it, so 1385 is the furthest left edge that
// still fills the window: 1385 + 853 = 2238.
constexpr int kWideSnapArea2 = 1385;
// The wide picture's depth: a screen's background stands at 0.99.
constexpr float kWideDepth = 0.99f;
// The background tiles of "stageMapBG" at scroll 0.
constexpr float kTiles[18][2] = {{1024, 0},   {768, 0},   {512, 0},    {256, 0},    {0, 0},      {1024, 256},
                                 {768, 256},  {512, 256}, {256, 256},  {0, 256},    {1664, 0},   {1408, 0},
                                 {1664, 256}, {1408, 256}, {1280, 0},  {1280, 128}, {1280, 256}, {1280, 384}};

qzTexList* g_list;
qzTexList* g_background;
qzSpritePart* g_parts;
qzSpritePart g_tileParts[18];
QXVTexBinding* g_widePicture;
int g_wideLeft;
std::uint8_t g_built[kStageMapEntries];

// A height of zero gives ratio 0, which avoids the division and counts as a narrow window.
float Ratio() { return ScreenHeight > 0.0f ? ScreenWidth / ScreenHeight : 0.0f; }
bool Wide() { return Ratio() > kWideRatio; }

// Points straight into the live save record, so a write through the result changes the save data.
// The row number is not checked here.
std::uint8_t* RowBytes(int row) {
    return SaveRecordData + kSaveRecordStageRows + kStageRowSize * static_cast<std::size_t>(row);
}

bool GardenOpen(int destination) {
    return destination >= 0 && destination < 8 && SaveRecordData[kSaveRecordPetKeys + destination] != 0;
}

bool AnyGardenOpen() {
    for (int d = 0; d < 8; ++d)
        if (GardenOpen(d)) return true;
    return false;
}

// Readers go through this instead of StageMap.selected, since the flow can write that word too; a
// value outside the table reads as entry 9 and cannot index past the end.
int Selected() {
    const int s = StageMap.selected;
    return s >= 0 && s < kStageMapEntries ? s : kFallbackSecond;
}

bool Available(int entry) { return entry >= 0 && entry < kStageMapEntries && StageMapAnim.available[entry] != 0; }

// Clamps on reading and leaves the stored cursor as it is. A cursor left at 5 on the garden, which
// has six slots, reads as 4 on a stage with five missions.
int MissionCursor() {
    const int limit = StageMapKindOf(Selected()) == kStageMapKindGarden ? 6 : 5;
    const int c = StageMap.missionCursor;
    return c < 0 ? 0 : c >= limit ? limit - 1 : c;
}

// Stage 34 is tested through the module of stage 36, because that is the one StageMapStart will
// run. The garden is looked up by its own module name and needs both the table entry and a file
// size query that returns 0.
bool StagePlayable(int stage) {
    if (stage == kStageMapGarden) return ModuleTableFind("VOBIMAIN") && QXVFileGetSize("VOBIMAIN.prs", nullptr) == 0;
    return StageModuleAvailable(stage == kPlayedAsFrom ? kPlayedAs : stage);
}

// Shifts the scroll by the part of a wide window that lies left of the 640-pixel frame. At
// 1280x720 the aspect factor is 2 / 1.5 = 1.333, so the target is 320 * -0.333, cut to -106.
int AreaZeroTarget() {
    if (!Wide()) return 0;
    const float aspect = (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f);
    return static_cast<int>(320.0f * (1.0f - aspect));
}

int ScrollTarget(int area) {
    switch (area) {
    case 1: return -320;
    case 2: return -640;
    // The last area mirrors the first: with -106 for area 0 this gives -1280 + 106 = -1174, and in
    // a narrow window plain -1280.
    case 3: return -1280 - AreaZeroTarget();
    default: return AreaZeroTarget();
    }
}

// The area after a move to `entry`, from the current scroll.
int AreaAfterMove(int entry) {
    if (entry >= kFirstAreaThree) return 3;
    const int area = StageMap.area;
    // Left edge of the entry's cell on the screen. In a narrow window at scroll 0, column 13 gives
    // 780, past 521, so area 0 becomes 1; at scroll -320, column 4 gives -80 and area 1 goes back
    // to 0.
    const int x = StageMapAnim.scroll + 60 * StageMapTable[entry].column;
    if (!Wide()) {
        if (x > 59 && x < 521) return area;
        if (x >= 521) return area < 2 ? area + 1 : area;
        return area > 0 ? area - 1 : 0;
    }
    if (area == 0 && x > 660) return 1;
    if (area == 1 && x >= 841) return 2;
    // In a wide window, leaving area 3 to the left skips area 2. At scroll -1174, column 19 lies
    // at 1140 - 1174 = -34, and the move lands in area 1.
    if (x <= 59) return area == 3 ? 1 : area > 0 ? area - 1 : 0;
    return area;
}

// The last step is cut to the target, so the value never swings past it and ends exactly on it.
// StageMapExec depends on that: it reports motion by comparing the old and new values for
// equality.
float Approach(float value, float target, float step) {
    if (value < target) return value + step > target ? target : value + step;
    if (value > target) return value - step < target ? target : value - step;
    return value;
}

// The shared constant colour is stored alpha first. Queued parts are drawn with the colour set
// before them, so each change of brightness needs its own call ahead of Part.
void Colour(float rgb, float alpha = 1.0f) {
    ConstantColor[0] = alpha;
    ConstantColor[1] = rgb;
    ConstantColor[2] = rgb;
    ConstantColor[3] = rgb;
}

void Part(int part, float x, float y, float depth, float scale = 1.0f) {
    // Part numbers here are sums of a base and an entry, slot or rank; a sum outside the 104 parts
    // draws nothing instead of reading past the array.
    if (part < 0 || part >= kPartCount) return;
    MenuPartQueue(g_list, g_parts, part, x, y, depth, scale, scale, 0, kSpriteBlend | kSpriteColored);
}

int IconPart(int entry) {
    const StageMapEntry& e = StageMapTable[entry];
    if (e.stage == kStageMapRetro) return kPartRetroIcon;
    if (e.stage == kStageMapGarden) return kPartGardenIcon;
    // The mask keeps the index inside the eight-entry table whatever the character id is.
    return kCharacterIcons[e.character & 7];
}

// Extra offset that lines the icons up with the wide picture. It compares exact scroll values, so
// it applies only once the scroll rests on one of them and is 0 while the map glides.
float IconShift() {
    if (!Wide()) return 0.0f;
    switch (StageMapAnim.scroll) {
    case -320: return -215.0f;
    case -640: return -109.0f;
    case -1280: return -20.0f;
    default: return 0.0f;
    }
}

void HintBand() {
    constexpr std::uint32_t kBand = 0x600000FFu;
    const qzScreenVertex quad[4] = {
        {0.0f, 26.0f, 0.9f, kBand}, {640.0f, 26.0f, 0.9f, kBand}, {0.0f, 58.0f, 0.9f, kBand}, {640.0f, 58.0f, 0.9f, kBand}};
    // Only the blend bits of the current material are replaced, so that the band mixes with the
    // ground under it; its other attributes stay as they were.
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    qzTexPolyListDrawEx(1, 4, quad);
}

// The wide picture's left edge in its own pixels: snapped at the areas'
// scrolls, gliding toward the area's snap point in between.
void WideLeftStep() {
    // Runs from the drawing, not from the exec, so the edge moves once per drawn frame and stands
    // still while the ground is fully faded out.
    const int scroll = StageMapAnim.scroll;
    if (scroll == 0) g_wideLeft = 0;
    else if (scroll == -320) g_wideLeft = kWideSnapArea1;
    else if (scroll == -640 || scroll == -1280) g_wideLeft = kWideSnapArea2;
    else {
        static const int kSnaps[4] = {0, kWideSnapArea1, kWideSnapArea2, kWideSnapArea2};
        const int target = kSnaps[StageMap.area & 3];
        g_wideLeft = static_cast<int>(Approach(static_cast<float>(g_wideLeft), static_cast<float>(target), kScrollStep));
    }
    if (g_wideLeft < 0) g_wideLeft = 0;
    if (StageMap.area == 3 && g_wideLeft > kWideSnapArea2) g_wideLeft = kWideSnapArea2;
}

void BackgroundDrawAtOnce() {
    const float fade = StageMapAnim.backgroundFade;
    if (Wide()) {
        WideLeftStep();
        if (!g_widePicture) return;
        const float aspect = (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f);
        // Turns the left edge into texture coordinates. At snap point 532, u0 is 532 / 2238 =
        // 0.238 and u1 is 1385 / 2238 = 0.619.
        const float u0 = static_cast<float>(g_wideLeft) / kWideMapWidth;
        const float u1 = (static_cast<float>(g_wideLeft) + kWideWindowWidth) / kWideMapWidth;
        // Brightness = fade; the colour is RGBA.
        const std::uint32_t level = static_cast<std::uint32_t>(fade * 255.0f);
        // The level goes into all three colour bytes while alpha stays full. A fade of 0.5 gives
        // level 127 and the colour 0x7F7F7FFF. The fade must stay within 0 to 1, or the bytes
        // would spill into each other.
        const std::uint32_t colour = level << 24 | level << 16 | level << 8 | 0xFFu;
        QXVDrawSprite2D(g_widePicture, (aspect - 1.0f) * -320.0f, 0.0f, 640.0f * aspect, 480.0f, kWideDepth, u0, 0.0f,
                        u1, 1.0f, colour);
        return;
    }
    if (!g_background) return;
    Colour(fade);
    for (int i = 0; i < 18; ++i) {
        const float x = kTiles[i][0] + static_cast<float>(StageMapAnim.scroll);
        // Tiles wholly outside the view are skipped, with a margin of 256 pixels on the right that
        // wide coordinates could reach.
        if (x < -256.0f || x > 896.0f) continue;
        // Tiles 14 to 17 are the four half-size ones, stacked 128 pixels apart in the strip at x
        // 1280.
        const float size = i >= 14 ? 128.0f : 256.0f;
        g_tileParts[i] = {static_cast<std::int16_t>(size), static_cast<std::int16_t>(size), 0, 0, 0, 0, 256, 256,
                          static_cast<std::int16_t>(i), 0};
        MenuPartQueue(g_background, g_tileParts, i, x, kTiles[i][1], -1000.0f, 1.0f, 1.0f, 0, kSpriteColored);
    }
}

// The map's ground is drawn at once, before everything else of the map (the
// hint band and its text, drawn at once too, and the queued sprites), and
// without writing depth: whatever comes after lies over it, whichever way
// the depths of 2D drawing run.
void BackgroundDraw() {
    if (StageMapAnim.backgroundFade == 0.0f) return;
    const std::uint8_t lock = qzDepthStateLock;
    const int state = qzDepthStateGet();
    // The translucent depth state writes no depth; held while the ground is
    // drawn, since the drawers choose their own state.
    qzDepthStateLock = 0;
    qzDepthStateTranslucent();
    qzDepthStateRefresh(); // also when another drawer set the device's states itself
    qzDepthStateLock = 1;
    BackgroundDrawAtOnce();
    qzDepthStateLock = 0;
    // The caller's state is put back while the lock is open, and only then does the lock return to
    // its old value. The default case keeps the translucent state set above.
    switch (state) {
    case kDepthOpaque: qzDepthStateOpaque(); break;
    case kDepthAlphaTest: qzDepthStateAlphaTest(); break;
    default: break;
    }
    qzDepthStateLock = lock;
}

void IconsDraw() {
    const float shift = IconShift();
    const int selected = Selected();
    for (int i = 0; i < kStageMapEntries; ++i) {
        if (!Available(i)) continue;
        const StageMapEntry& e = StageMapTable[i];
        const float x = 30.0f + 60.0f * static_cast<float>(e.column) + static_cast<float>(StageMapAnim.scroll) + shift;
        const float y = 30.0f + 60.0f * static_cast<float>(e.row);
        if (i == selected && StageMap.cursorShown) {
            // Five degrees per frame make one pulse in 72 frames, converted to angle units with
            // 65536 to the turn. Frame 0 gives scale 1.2, frame 18 gives 16384 units and 1.1, and
            // frame 36 gives 32768 units and 1.0.
            const std::int32_t angle = static_cast<std::int32_t>((FrameCounter * 5u % 360u) * 65536u / 360u);
            const float scale = 1.1f + 0.1f * qzCosAng(angle);
            Colour(1.0f);
            Part(IconPart(i), x, y, -100.0f, scale);
            // The ring takes the same scale as the icon and lies one unit of depth in front of it,
            // so the two pulse as one.
            Part(kPartRing, x, y, -99.0f, scale);
        } else {
            Colour(0.8f);
            Part(IconPart(i), x, y, -100.0f);
        }
    }
    // The mission prompt takes the band while the mission panel is up.
    if (StageMap.cursorShown && !StageMap.infoTextShown) {
        HintBand();
        static const float kAt[3] = {0.0f, 28.0f, -50.0f};
        MenuMessageDrawCached(76, kAt, 1.0f);
    }
}

void EmblemCounterDraw() {
    Colour(0.5f);
    Part(kPartSeparator, 470.0f, 440.0f, -92.0f);
    Colour(1.0f);
    Part(TextLanguage == 0 ? kPartEmblemLabel : kPartEmblemLabel + 1, 470.0f, 440.0f, -91.0f);
    const float at[3] = {600.0f, 440.0f, -90.0f};
    AdvShareNumberDrawRight(7, at, EmblemCount, 0.7f);
}

// A missing row or a mission outside 0 to 4 reads as rank 0, so the slots can be drawn without a
// results row: the first open, the others locked.
int Rank(const std::uint8_t* row, int mission) { return row && mission >= 0 && mission < 5 ? row[mission] : 0; }

void SlotsDraw(const std::uint8_t* row, float depth) {
    const float px = StageMapAnim.panelX, py = StageMapAnim.panelY;
    for (int i = 0; i < 5; ++i) {
        const float x = px - 100.0f + 50.0f * static_cast<float>(i), y = py - 10.0f;
        Colour(1.0f);
        // A mission shows its locked face until the one before it has a rank, the same rule
        // StageMapMissionCheck uses to refuse it.
        Part(i > 0 && Rank(row, i - 1) == 0 ? kPartLockedFace + i : kPartSlotFace + i, x, y, depth);
        if (Rank(row, i) != 0) {
            const float at[3] = {x, y, -89.0f};
            AdvShareBarDraw(at, 1.0f);
        }
        const int rank = Rank(row, i);
        // The letter parts run backwards: rank 0 takes part 88 and rank 5 takes part 83. A saved
        // value above 5 is drawn as 5.
        Part(kRankLetters[rank > 5 ? 5 : rank], x, y + 40.0f, depth - 1.0f);
    }
}

void MissionRowDraw(int entry) {
    const int kind = StageMapKindOf(entry);
    const float px = StageMapAnim.panelX, py = StageMapAnim.panelY;
    Colour(0.5f);
    Part(kPartMissionBack, px, py, kBackDepth);
    if (kind == kStageMapKindGarden) {
        // The garden has no results row, so a row of nine half-size faces stands in for the ranks.
        // The first eight light up with their destinations; the ninth stays dim.
        for (int d = 0; d < 9; ++d) {
            Colour(d < 8 && GardenOpen(d) ? 1.0f : 0.5f);
            Part(kPartSlotFace, px - 100.0f + 25.0f * static_cast<float>(d), py - 10.0f, -90.0f, 0.5f);
        }
        return;
    }
    SlotsDraw(StageMapResultsRow(entry), -90.0f);
    Colour(1.0f);
    const int banner = kPartBannerFirst + entry + (TextLanguage != 0 ? kBannerLanguageOffset : 0);
    Part(banner, px - 110.0f, py - 50.0f, -93.0f);
}

// The row must not be null and the mission must be 0 to 4, since both go straight into the
// offsets; InfoPanelDraw sees to that.
void ValueRows(const std::uint8_t* row, int mission, bool full) {
    const float px = StageMapAnim.panelX, py = StageMapAnim.panelY;
    const int first = TextLanguage != 0 ? kPartValueRowOther : kPartValueRow;
    const std::uint8_t* record = row + kStageRowRanking + kRankingMissionSize * static_cast<std::size_t>(mission);
    std::int16_t rings = 0, plays = 0;
    std::int32_t score = 0;
    // Copied byte by byte because the save record is a plain byte array, with no promise that
    // these fields are aligned for direct reads.
    std::memcpy(&rings, record, sizeof rings);
    std::memcpy(&score, record + 4, sizeof score);
    std::memcpy(&plays, row + 6 + 2 * mission, sizeof plays);
    const int rows[4] = {0, 1, 2, 3};
    const int shown = full ? 4 : 2;
    for (int k = 0; k < shown; ++k) {
        // The short form keeps the time and the play count and closes the gap between them: k = 1
        // picks row 3 but draws it on the second line, at py + 84.
        const int r = full ? rows[k] : (k == 0 ? 0 : 3);
        const float y = py + 60.0f + 24.0f * static_cast<float>(k);
        Colour(1.0f);
        Part(first + r, px - 60.0f, y, -95.0f);
        Part(kPartSeparator, px, y + 10.0f, -96.0f);
        const float at[3] = {px + 130.0f, y, -94.0f};
        const float timeAt[3] = {px + 20.0f, y, -94.0f};
        switch (r) {
        case 0: AdvShareTimeDraw(timeAt, record + 8, 0.6f); break;
        case 1: AdvShareNumberDrawRight(7, at, rings, 0.6f); break;
        case 2: AdvShareNumberDrawRight(7, at, score, 0.6f); break;
        default: AdvShareNumberDrawRight(7, at, plays, 0.6f); break;
        }
    }
}

void InfoPanelDraw(int entry) {
    const int kind = StageMapKindOf(entry);
    const float px = StageMapAnim.panelX, py = StageMapAnim.panelY;
    const int mission = MissionCursor();
    if (kind == kStageMapKindGarden) {
        StageMap.slotCount = 6;
        Colour(0.5f);
        Part(kPartInfoBackShort, px, py, kBackDepth);
        for (int s = 0; s < 6; ++s) {
            Colour(GardenOpen(kGardenDestinations[s]) ? 1.0f : 0.5f);
            Part(kGardenIcons[s], px - 125.0f + 50.0f * static_cast<float>(s), py + 29.0f, -90.0f);
        }
        Colour(1.0f);
        Part(kPartRing, px - 125.0f + 50.0f * static_cast<float>(mission), py + 29.0f, -89.0f);
        return;
    }
    StageMap.slotCount = 5;
    const std::uint8_t* row = StageMapResultsRow(entry);
    // Story missions 0, 3 and 4 get the long panel with four values. Missions 1 and 2 and the kart
    // race get the short one with two.
    const bool full = kind == kStageMapKindStory && (mission == 0 || mission == 3 || mission == 4);
    Colour(0.5f);
    Part(full ? kPartInfoBackLong : kPartInfoBackShort, px, py, kBackDepth);
    SlotsDraw(row, -90.0f);
    Colour(1.0f);
    // The ring uses the clamped cursor and the 50-pixel step of the slots, so mission 2 puts it at
    // px - 1, over the middle slot.
    Part(kPartRing, px - 101.0f + 50.0f * static_cast<float>(mission), py + 29.0f, -88.0f);
    if (row) ValueRows(row, mission, full);
}

void RowFreeTask(Task*) { StageMapFree(); }

} // namespace

// The retro stage counts as a story stage here, so code that must treat it apart compares the
// stage number itself. An index outside the table is also reported as story.
int StageMapKindOf(int entry) {
    if (entry < 0 || entry >= kStageMapEntries) return kStageMapKindStory;
    const int stage = StageMapTable[entry].stage;
    if (stage == kStageMapKart) return kStageMapKindKart;
    if (stage == kStageMapGarden) return kStageMapKindGarden;
    return kStageMapKindStory;
}

const std::uint8_t* StageMapResultsRow(int entry) {
    if (entry < 0 || entry >= kStageMapEntries) return nullptr;
    const StageMapEntry& e = StageMapTable[entry];
    // Kart results sit above the ordinary stage rows: the entry with character 5 reads row 61 and
    // the one with character 6 reads row 60. This test must come before the limit of 60 below,
    // which would turn stage 70 away.
    if (e.stage == kStageMapKart) return RowBytes(e.character == 5 ? 61 : 60);
    if (e.stage < 0 || e.stage >= 60) return nullptr;
    return RowBytes(e.stage);
}

int StageMapEntryBuilt(int entry) { return entry >= 0 && entry < kStageMapEntries && g_built[entry] != 0; }

// Keeps the answers in g_built, so the availability update in each active frame reads flags
// instead of looking for modules again.
void StageMapModulesCheck() {
    for (int i = 0; i < kStageMapEntries; ++i) g_built[i] = StagePlayable(StageMapTable[i].stage) ? 1 : 0;
}

void StageMapAvailabilityUpdate() {
    for (int i = 0; i < kStageMapEntries; ++i) {
        bool reached;
        if (StageMapKindOf(i) == kStageMapKindGarden) reached = AnyGardenOpen();
        else reached = StageMapResultsRow(i)[0] != 0;
        StageMapAnim.available[i] = reached && g_built[i] ? 1 : 0;
    }
}

int StageMapGardenDestination(int slot) { return slot >= 0 && slot < 6 ? kGardenDestinations[slot] : -1; }

// Scans the whole table and keeps the best available entry. From entry 9 (column 11, row 4) with
// all entries available, up gives entry 15, down entry 10, left entry 13 in column 10, and right
// entry 11 in column 13.
int StageMapCursorMove(int direction) {
    const int current = Selected();
    const StageMapEntry& from = StageMapTable[current];
    int best = -1;
    for (int i = 0; i < kStageMapEntries; ++i) {
        if (i == current || !Available(i)) continue;
        const StageMapEntry& e = StageMapTable[i];
        switch (direction) {
        case 0: // up: same column, the largest smaller row
            if (e.column == from.column && e.row < from.row && (best < 0 || e.row > StageMapTable[best].row)) best = i;
            break;
        case 1: // down: same column, the smallest larger row
            if (e.column == from.column && e.row > from.row && (best < 0 || e.row < StageMapTable[best].row)) best = i;
            break;
        case 2:
        case 3: {
            const bool left = direction == 2;
            if (left ? e.column >= from.column : e.column <= from.column) break;
            if (best < 0) {
                best = i;
                break;
            }
            const StageMapEntry& b = StageMapTable[best];
            const bool nearerColumn = left ? e.column > b.column : e.column < b.column;
            if (nearerColumn) {
                best = i;
            } else if (e.column == b.column) {
                // Within the nearest column the smaller row distance wins. Going right from row 4
                // to column 13, entry 11 in row 6 is 2 away and entry 12 in row 1 is 3 away. On a
                // tie the earlier table entry stays.
                const int de = e.row > from.row ? e.row - from.row : from.row - e.row;
                const int db = b.row > from.row ? b.row - from.row : from.row - b.row;
                if (de < db) best = i;
            }
            break;
        }
        default: return 0;
        }
    }
    if (best < 0) return 0;
    StageMap.area = static_cast<std::int8_t>(AreaAfterMove(best));
    StageMap.selected = static_cast<std::int8_t>(best);
    return 1;
}

int StageMapMissionCheck() {
    const int entry = Selected();
    const int mission = MissionCursor();
    switch (StageMapKindOf(entry)) {
    case kStageMapKindGarden: return GardenOpen(kGardenDestinations[mission]) ? 3 : 0;
    case kStageMapKindKart: {
        const std::uint8_t* row = StageMapResultsRow(entry);
        // The first mission is open at once; each later one needs a rank in the mission before it.
        // Mission 3, for example, looks at row[2].
        return mission == 0 || row[mission - 1] != 0 ? 2 : 0;
    }
    default: {
        const std::uint8_t* row = StageMapResultsRow(entry);
        if (!row) return 0;
        return mission == 0 || row[mission - 1] != 0 ? 1 : 0;
    }
    }
}

// Only the garden's destination is checked here. Ranks and availability are not, so a caller has
// to ask StageMapMissionCheck before starting a stage or the kart race.
int StageMapStart() {
    const int entry = Selected();
    const StageMapEntry& e = StageMapTable[entry];
    if (StageMapKindOf(entry) == kStageMapKindGarden) {
        const int destination = kGardenDestinations[MissionCursor()];
        if (!GardenOpen(destination)) return 0;
        // Setting the stage clears the override's marker: read it first.
        const bool overridePending = SelectedCharacter.valid == 1;
        // Saved before StageNumberSet, which replaces the number being saved.
        PreviousStage = StageNumber;
        StageNumberSet(kStageMapGarden);
        TwoPlayerMode = 0;
        DemoMode = 0;
        NextGameMode = kModeStageEntry;
        // Destinations 6 and 7 are not character numbers of their own: slot 1 leads to destination
        // 6 and is played as character 2, slot 4 to destination 7 and character 3. The others use
        // the destination number directly.
        Player1Character = destination == 6 ? 2 : destination == 7 ? 3 : destination;
        if (overridePending) {
            SelectedCharacter.valid = 0;
            // The value -2 means that no character is set, so it leaves the one chosen above. A
            // real value is used once and then put back to -2.
            if (SelectedCharacter.value != -2) {
                Player1Character = SelectedCharacter.value;
                SelectedCharacter.value = -2;
            }
        }
        return 3;
    }
    const bool playedAs = e.stage == kPlayedAsFrom;
    StageNumberSet(playedAs ? kPlayedAs : e.stage);
    Player1Character = playedAs ? kPlayedAsCharacter : e.character;
    // The retro stage has no missions, so a cursor left over from another entry must not reach the
    // game.
    MissionNumber = static_cast<std::uint8_t>(e.stage == kStageMapRetro ? 0 : MissionCursor());
    TwoPlayerMode = 0;
    DemoMode = 0;
    NextGameMode = kModeStageEntry;
    return 1;
}

void StageMapExec(Task*) {
    if (!StageMap.header.active) {
        StageMap.backgroundShown = 0;
        StageMap.iconsShown = 0;
        StageMap.missionRowShown = 0;
        StageMap.infoPanelShown = 0;
        StageMap.forcedZero = 0;
    }
    StageMap.header.busy = 0;
    StageMap.clearedA = 0;
    StageMap.clearedB = 0;
    StageMap.clearedC = 0;
    // Must come before the selection is tested below, or an entry opened since the last frame
    // would still be taken for locked.
    if (StageMap.header.active) StageMapAvailabilityUpdate();

    int selected = Selected();
    if (!Available(selected)) {
        StageMap.area = 0;
        // Entry 9 is taken even when it is locked too, so the selection can still be unavailable
        // after this; StageMapDisplay tests for that before it draws the ranks.
        selected = Available(kFallbackFirst) ? kFallbackFirst : kFallbackSecond;
        StageMap.selected = static_cast<std::int8_t>(selected);
    } else {
        const int stage = StageMapTable[selected].stage;
        // These stages hold their area fixed on every step, overriding the area that
        // StageMapCursorMove worked out from the scroll.
        if (stage == 11) StageMap.area = 1;
        else if (stage == 13 || stage == 14 || stage == kStageMapGarden) StageMap.area = 0;
        else if ((stage == 16 || stage == 18) && Ratio() < kWideRatio) StageMap.area = 2;
    }
    StageMap.slotCount = StageMapKindOf(selected) == kStageMapKindGarden ? 6 : 5;

    const float fade = Approach(StageMapAnim.backgroundFade, StageMap.backgroundShown ? 1.0f : 0.0f, kFadeStep);
    StageMap.backgroundMoving = fade != StageMapAnim.backgroundFade;
    StageMapAnim.backgroundFade = fade;

    const int scroll = static_cast<int>(Approach(static_cast<float>(StageMapAnim.scroll),
                                                 static_cast<float>(ScrollTarget(StageMap.area)), kScrollStep));
    if (scroll != StageMapAnim.scroll) StageMap.backgroundMoving = 1;
    StageMapAnim.scroll = scroll;

    const StageMapEntry& e = StageMapTable[selected];
    // Places the panel on the side away from the selected icon, using the scroll just computed.
    // Column 4 at scroll 0 gives 240, so the panel goes right to 480; column 11 at scroll -320
    // gives 340, which is no longer below the limit, so it goes left to 160.
    const float targetX = scroll + 60 * e.column < 340 ? 480.0f : 160.0f;
    const float targetY = 60 * e.row < 240 ? 200.0f : 140.0f;
    const float px = Approach(StageMapAnim.panelX, targetX, kPanelStep);
    const float py = Approach(StageMapAnim.panelY, targetY, kPanelStep);
    StageMap.panelMoving = px != StageMapAnim.panelX || py != StageMapAnim.panelY;
    StageMapAnim.panelX = px;
    StageMapAnim.panelY = py;

    // Stays set while the fade, the scroll or the panel is moving, and drops in the first step
    // where none of them changed.
    StageMap.header.busy = StageMap.backgroundMoving || StageMap.panelMoving;
}

void StageMapDisplay(Task*) {
    BackgroundDraw();
    const int entry = Selected();
    const bool retro = StageMapTable[entry].stage == kStageMapRetro;
    if (StageMap.iconsShown) {
        IconsDraw();
        if (!StageMap.infoPanelShown) EmblemCounterDraw();
    }
    // A selection nothing could be chosen at (the fallback entry while it is
    // locked) shows no ranks.
    if (StageMap.missionRowShown && !retro && Available(entry)) MissionRowDraw(entry);
    if (StageMap.infoPanelShown && !retro) InfoPanelDraw(entry);
    if (StageMap.infoTextShown) {
        HintBand();
        static const float kAt[3] = {0.0f, 28.0f, -50.0f};
        if (StageMapKindOf(entry) == kStageMapKindGarden) MenuMessageDrawCached(78, kAt, 1.0f);
        else MenuMissionPromptDraw(kAt, 1.0f);
    }
    // Clears the shared constant colour, so the last panel's colour is not left behind for later
    // drawing.
    Colour(0.0f, 0.0f);
}

void StageMapLoad() {
    // Stands before the loaded test, so modules are looked up again on every call, even when the
    // textures are already in memory.
    StageMapModulesCheck();
    if (StageMap.header.loaded) return;
    g_list = TexlistCreate("stageMap");
    if (Wide()) g_widePicture = QXVTextureLoadFile("/QXV/stageMapBG/StageMap.dds");
    g_background = TexlistCreate("stageMapBG");
    StageMap.header.loaded = 1;
}

void StageMapFree() {
    if (!StageMap.header.loaded) return;
    if (g_list) TexlistRelease(g_list);
    if (g_background) TexlistRelease(g_background);
    if (g_widePicture) QXVPictureRelease(g_widePicture);
    // The pointers are cleared along with the flag, since the ground drawing tests them for null,
    // and a second call returns at the top without releasing anything twice.
    g_list = nullptr;
    g_background = nullptr;
    g_widePicture = nullptr;
    StageMap.header.loaded = 0;
}

void StageMapTaskCreate() {
    MenuScreenTaskCreate(kRowStageMap, &StageMap.header, sizeof StageMap, StageMapExec, StageMapDisplay, RowFreeTask,
                         "stageMapExec");
    // The panel starts at x 0, y 300 and glides from there to its target, and all availability
    // flags start at 0 until an active exec step fills them.
    StageMapAnim = StageMapMotion{};
    StageMapAnim.panelY = 300.0f;
    g_wideLeft = 0;
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("stageMapPvr"));
    if (g_parts) {
        // Moves the anchor to the middle, so a part 50 wide gets anchor 25 and is placed and
        // scaled about its centre. The value comes from the size and not from the old anchor, so
        // repeating it on the same data changes nothing.
        auto centre = [](int first, int last) {
            for (int i = first; i <= last; ++i) {
                g_parts[i].anchorX = static_cast<std::int16_t>(g_parts[i].width / 2);
                g_parts[i].anchorY = static_cast<std::int16_t>(g_parts[i].height / 2);
            }
        };
        centre(0, 7);
        // The ranges leave out the banners (8 to 73) and the two info panel backs (92 and 93),
        // which keep the anchors from the data file.
        centre(74, 91);
        centre(94, 103);
    }
    // The entry for stage 34 is played as stage 36, which counts the plays.
    std::memcpy(RowBytes(kPlayedAsFrom) + 6, RowBytes(kPlayedAs) + 6, 10);
}
