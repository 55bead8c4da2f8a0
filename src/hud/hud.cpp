// The stage HUD: number sprites from their descriptors, the score with its dim
// filler, the clock, rings, lives, win marks and pet key of stage play, and
// the technique pop-ups with the enemy chain that earns them.
#include "src/hud/hud.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/player/player.h"

#include <algorithm>

// Draws the stage counters as pictures from one texture list and pays out the score for techniques
// and enemy chains. Numbers go through DrawNumberSprite, which has NumberSpriteLayout turn a
// descriptor into digit cells and draws each cell as a picture. The horizontal origin is shared
// state: the ring counters recompute it from the window shape, and the lives and pet key drawn
// after them use the new value. A defeated enemy starts or lengthens a chain task; when the chain
// is broken, its destructor opens a pop-up, and the pop-up's own destructor adds the points to the
// score.
float HudOriginX = 40.0f;
float HudOriginY = 7.0f;
namespace {
qzTexName g_consoleNames[kConsolePictures];
} // namespace
qzTexList HudConsoleTexList = {g_consoleNames, kConsolePictures};
qzTexList* HudTexList = &HudConsoleTexList;
std::uint8_t SuperPairHud;
// Counts living pop-ups: raised in DispTechniqueScore, lowered in PopupDestroy. PopupDisplay
// divides by it to choose rows, so the two must stay paired.
std::int32_t TechniquePopupCount;
Task* EnemyChainTask;
// While this is set, ChainBroken reports a break and CounterOfDestructedEnemy starts no chain.
void (*ItemBoxEffectHook)(Task*);

namespace {

constexpr float kCell = 32.0f;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// The part and sprite records handed to the sprite drawer, filled per draw.
qzSpritePart g_part;
qzSprite g_sprite;

// The window's shape relative to 4:3, not its plain width to height ratio: 640 x 480 gives 1 and
// 1280 x 720 gives 1.333. A window without a size counts as 4:3, which avoids a division by zero.
float WindowAspect() {
    if (ScreenWidth <= 0 || ScreenHeight <= 0) return 1.0f;
    return (static_cast<float>(ScreenWidth) / 640.0f) / (static_cast<float>(ScreenHeight) / 480.0f);
}

int DigitCount(std::uint32_t v) {
    int n = 1;
    while (v >= 10) v /= 10, ++n;
    return n;
}

bool NoScoreStage() {
    const int s = StageNumber;
    return s > 60 || s == 19 || s == 20 || s == 29 || s == 33 || s == 42;
}

// Dim leading zeros in front of the score. Its value stays 0, and HudScoreDraw sets the limit
// before each draw to choose how many zeros appear.
NumberSprite g_scoreFiller = {0x49, 0x80, 0, 0, 16, 36, 0.5f, 0x80303030u};
NumberSprite g_score = {0x01, 0x40, 0, 0, 112, 36, 0.5f, kWhite};
// The five clock fields lend their flags, limits and scale; HudTimeFieldsDraw replaces their
// positions and values in a copy.
NumberSprite g_minutes = {0x49, 0x00, 99, 0, 24, 52, 0.5f, kWhite};
NumberSprite g_separator1 = {0x21, 0x00, 0, 0, 48, 52, 0.5f, kWhite};
NumberSprite g_seconds = {0x49, 0x00, 59, 0, 72, 52, 0.5f, kWhite};
NumberSprite g_separator2 = {0x21, 0x00, 0, 0, 96, 52, 0.5f, kWhite};
NumberSprite g_hundredths = {0x49, 0x00, 99, 0, 120, 52, 0.5f, kWhite};
NumberSprite g_rings = {0x49, 0x00, 999, 0, 64, 88, 0.5f, kWhite};
NumberSprite g_lives = {0x49, 0x00, 99, 0, 64, 431, 0.5f, kWhite};

} // namespace

void HudPictureDraw(qzTexList* list, int picture, float x, float y, float w, float h, float depth, std::uint32_t colour) {
    HudPicturePartDraw(list, picture, x, y, w, h, 0, 0, 255, 255, depth, colour);
}

namespace {

// One part of a list as a w x h quad whose anchor (in the part's 32 x 32
// units) sits at (x, y), tinted by an ARGB colour.
void HudSpriteDraw(qzTexList* list, const qzSpritePart& part, float x, float y, float w, float h,
                   std::int32_t angle, float depth, std::uint32_t colour, int flags) {
    // ConstantColor is shared drawing state, so it is kept here and put back after the draw;
    // otherwise the tint would carry over to later drawing.
    const float saved[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
    ConstantColor[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    ConstantColor[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    ConstantColor[2] = static_cast<float>(colour & 0xFF) / 255.0f;
    ConstantColor[3] = static_cast<float>(colour >> 24) / 255.0f;
    g_part = part;
    g_sprite = {};
    g_sprite.x = x;
    g_sprite.y = y;
    // Parts are 32 units wide and high, so a width of 128 becomes a scale of 4.
    g_sprite.scaleX = w / 32.0f;
    g_sprite.scaleY = h / 32.0f;
    g_sprite.angle = angle;
    g_sprite.texList = list;
    g_sprite.parts = &g_part;
    // The sprite drawer takes a priority of at most -1, the nearest: depth 1
    // gives -1, smaller depths lie behind.
    qzSpriteDraw(0, &g_sprite, -1.0f / depth, kSpriteColored | kSpriteBlend | flags);
    std::copy(saved, saved + 4, ConstantColor);
}

} // namespace

// One picture of a list as a w x h quad with its top-left corner at (x, y),
// tinted by an ARGB colour.
void HudPicturePartDraw(qzTexList* list, int picture, float x, float y, float w, float h, int s0, int t0, int s1,
                        int t1, float depth, std::uint32_t colour) {
    const qzSpritePart part = {32, 32, 0, 0, static_cast<std::int16_t>(s0), static_cast<std::int16_t>(t0),
                               static_cast<std::int16_t>(s1), static_cast<std::int16_t>(t1),
                               static_cast<std::int16_t>(picture), 0};
    HudSpriteDraw(list, part, x, y, w, h, 0, depth, colour, 0);
}

void HudPictureTurnedDraw(qzTexList* list, int picture, float cx, float cy, float w, float h, std::int32_t angle,
                          float depth, std::uint32_t colour) {
    // The anchor 16, 16 is the middle of the part, so cx, cy is the picture's centre and the point
    // it turns about.
    const qzSpritePart part = {32, 32, 16, 16, 0, 0, 255, 255, static_cast<std::int16_t>(picture), 0};
    HudSpriteDraw(list, part, cx, cy, w, h, angle, depth, colour, kSpriteRotate);
}


// --- Number sprites ---

int NumberSpriteLayout(const NumberSprite* sprite, NumberCell* cells) {
    // Lays the digits out from right to left and returns how many cells were filled; cells needs
    // room for kNumberCellsMax entries.
    const std::uint8_t flags = sprite->flags, layout = sprite->layout;
    std::uint32_t shown = sprite->value;
    int n;
    if (flags & 0x08) {
        shown = std::min(sprite->value, sprite->limit);
        // The width comes from the limit, not the value, so the field keeps its place as the
        // number grows: 7 with a limit of 99 is laid out as two digits.
        n = DigitCount(sprite->limit);
    } else {
        n = DigitCount(sprite->value);
    }
    // Forces exactly two digits, zeros included; higher digits of a larger value are not reached.
    if (flags & 0x10) n = 2;
    // A cell size of 0 means the standard 32 units; a scale of 0.5 then gives digits 16 units
    // wide.
    const float s = ((flags & 0x01) ? sprite->scale : 1.0f) * (sprite->cell > 0.0f ? sprite->cell / kCell : 1.0f);
    // Decides what y means: the top of the digits with 0x10, the bottom with 0x20, otherwise their
    // middle.
    const float shift = (layout & 0x10) ? 0.0f : (layout & 0x20) ? kCell * s : 16.0f * s;
    // The digits' pitch: their size and the extra spacing set for the call.
    const float pitch = kCell * s + static_cast<float>(NumberSpacing);
    float x;
    // Finds the left edge of the last digit. With 0x80, x is the first digit's left edge; with
    // 0x40 the last digit is fixed one cell right of x; otherwise x is the middle of the left
    // edges. Three digits at pitch 16 around x = 64 start at 80, then 64 and 48.
    if (layout & 0x80) x = sprite->x + pitch * static_cast<float>(n - 1);
    else if (layout & 0x40) x = sprite->x + kCell * s;
    else x = sprite->x + pitch * static_cast<float>(n - 1) / 2;
    const float y = sprite->y - shift + HudOriginY;
    // Flag 0x80 puts the number at the nearest depth; otherwise the low three layout bits set it
    // back in tiny steps, so overlapping numbers have a fixed order.
    const float depth = (flags & 0x80) ? 1.0f : 0.90909f - static_cast<float>(layout & 7) * 0.00001f;

    int count = 0;
    bool draw = true;
    for (int i = 0; i < n && i < kNumberCellsMax; ++i) {
        const int digit = (flags & 0x20) ? 10 : static_cast<int>(shown % 10);
        shown /= 10;
        if (draw) cells[count++] = {digit, x + HudOriginX, y, kCell * s, depth};
        // The last digit is drawn in any case, so 0 shows as 0. Further digits need something left
        // of the value, or a flag that asks for zeros: 7 in a two-digit field stops after the 7,
        // while with 0x40 it becomes 07.
        draw = (flags & 0x40) || shown != 0 || (flags & 0x10);
        x -= pitch;
    }
    return count;
}

void DrawNumberSprite(const NumberSprite* sprite) {
    NumberCell cells[kNumberCellsMax];
    const int count = NumberSpriteLayout(sprite, cells);
    for (int i = 0; i < count; ++i) {
        const NumberCell& c = cells[i];
        HudPictureDraw(HudTexList, c.glyph, c.x, c.y, c.size, c.size, c.depth, sprite->colour);
    }
}

namespace {
// The player's breath countdown draws its digits through this; the player
// layer may not include the HUD.
const bool g_numberSpriteHookSet = [] {
    DrawNumberSpriteHook = DrawNumberSprite;
    return true;
}();
} // namespace

// --- The HUD ---

std::uint32_t HudBlinkColour() {
    // The low byte runs through two rises and falls, so the colour repeats every 128 frames. Green
    // and blue climb from 0 to 252 while red stays full: at 32 the result is 0xFFFF8080, halfway
    // from red to white.
    const std::uint32_t b = StageFrameCounter & 0xFF;
    std::uint32_t v;
    if (b < 64) v = b;
    else if (b < 128) v = 127 - b;
    else if (b < 192) v = b - 128;
    else v = 255 - b;
    v *= 4;
    return 0xFFFF0000u | (v << 8) | v;
}

// Chooses a limit whose digits make up eight together with the score's: 250 has three digits, so
// 99999 adds five zeros. From eight digits on, 0 means no filler.
std::uint32_t HudScoreFillerLimit(std::uint32_t score) {
    if (score < 10) return 9999999;
    if (score < 100) return 999999;
    if (score < 1000) return 99999;
    if (score < 10000) return 9999;
    if (score < 100000) return 999;
    if (score < 1000000) return 99;
    if (score < 10000000) return 9;
    return 0;
}

void HudScoreDraw() {
    g_scoreFiller.limit = HudScoreFillerLimit(Score);
    // A limit of 0 would still lay out one digit, so the filler has to be skipped here.
    if (g_scoreFiller.limit != 0) DrawNumberSprite(&g_scoreFiller);
    g_score.value = Score;
    DrawNumberSprite(&g_score);
}

void HudTimeFieldsDraw(float x, float y, int minutes, int seconds, int hundredths) {
    NumberSprite* fields[5] = {&g_minutes, &g_separator1, &g_seconds, &g_separator2, &g_hundredths};
    const int values[5] = {minutes, 0, seconds, 0, hundredths};
    for (int i = 0; i < 5; ++i) {
        // Works on a copy so the shared field keeps its own position and value.
        NumberSprite sprite = *fields[i];
        sprite.x = x + 24.0f * static_cast<float>(i);
        sprite.y = y;
        // Negative values become 0 before the cast, which would otherwise turn them into huge
        // unsigned numbers capped at the limit.
        sprite.value = static_cast<std::uint32_t>(values[i] < 0 ? 0 : values[i]);
        DrawNumberSprite(&sprite);
    }
}

void HudTimeDraw(int upperRow) {
    // Turns the frames of the current second into hundredths, cut down to a whole number: 30
    // frames give 49.98, shown as 49.
    const int hundredths = static_cast<int>(StageTime.frames * 100 * 0.01666);
    HudTimeFieldsDraw(24.0f, upperRow ? 36.0f : 52.0f, StageTime.minutes, StageTime.seconds, hundredths);
}

// Kind 0 sits below score and clock, kind 1 is 16 units higher for stages without a score, and
// kind 2 is the two-player row, where player 1 moves to the right.
void HudRingsDraw(int kind, std::uint32_t blink, int player) {
    const float a = WindowAspect();
    // Moves the group left on wide windows: the origin is 40 at 4:3 and 40 - 92 = -52 at a factor
    // of 1.333. The new value stays for whatever is drawn next.
    HudOriginX = 40.0f - (a - 1.0f) * 276.0f;
    const float iconTop = kind == 0 ? 64.0f : kind == 1 ? 48.0f : 32.0f;
    const float numberY = kind == 0 ? 88.0f : kind == 1 ? 72.0f : 56.0f;
    float iconX = HudOriginX + 12.0f;
    float numberX = 64.0f;
    if (kind == 2 && player == 1) {
        // The second player's group sits at the right of the screen.
        if (a > 1.6f) iconX = 389.0f;
        else if (a == 4.0f / 3.0f || a == 1.0f) iconX = 336.0f;
        else iconX = 384.0f - (64.0f / a - 320.0f) * (a - 1.0f);
        // NumberSpriteLayout adds HudOriginX again, so it is taken off here. The 52 is the same
        // distance from icon to number as in the left group, 64 - 12.
        numberX = iconX - HudOriginX + 52.0f - (a < 1.6f && a > 1.0f ? 36.0f : 0.0f);
    }
    HudPictureDraw(HudTexList, kConsoleRing, iconX, iconTop + HudOriginY, 32.0f, 32.0f, 0.90909f, kWhite);
    const int shownPlayer = (kind != 2 && SuperPairHud) ? 1 : player;
    NumberSprite sprite = g_rings;
    sprite.x = numberX;
    sprite.y = numberY;
    sprite.value = static_cast<std::uint32_t>(std::max<int>(PlayerRings[shownPlayer & 1], 0));
    // The blink colour is used only at exactly zero rings; a negative count shows 0 in white.
    sprite.colour = PlayerRings[shownPlayer & 1] == 0 ? blink : kWhite;
    DrawNumberSprite(&sprite);
}

// Builds the number without drawing it. The 24 units below the icon's top match the spacing in
// HudRingsDraw.
NumberSprite RingCounterNumber(int player, float y, std::uint32_t pulse) {
    NumberSprite sprite = g_rings;
    sprite.x = 64.0f;
    sprite.y = y + 24.0f;
    const int rings = PlayerRings[player & 1];
    sprite.value = static_cast<std::uint32_t>(std::max<int>(rings, 0));
    sprite.colour = rings == 0 ? pulse : kWhite;
    return sprite;
}

// Recomputes HudOriginX first, since both the icon here and the number's layout depend on it.
void DrawRingCounter(int player, float y, std::uint32_t pulse) {
    HudOriginX = 40.0f - (WindowAspect() - 1.0f) * 276.0f;
    HudPictureDraw(HudTexList, kConsoleRing, HudOriginX + 12.0f, y + HudOriginY, 32.0f, 32.0f, 0.90909f, kWhite);
    const NumberSprite sprite = RingCounterNumber(player, y, pulse);
    DrawNumberSprite(&sprite);
}

void HudLivesDraw() {
    const int kind = PlayerWorks[0] ? PlayerWorks[0]->physicsKind : 0;
    DrawLivesCounter(kind);
}

void DrawLivesCounter(int kind) {
    // A kind outside the icon range falls back to the first life icon, so the picture index stays
    // within the life icons.
    const int icon =
        SuperPairHud ? kConsoleSuperPair : kConsoleLifeIcons + (kind >= 0 && kind < kConsoleLifeKinds ? kind : 0);
    const float x = HudOriginX + 16.0f, y = HudOriginY + 411.0f;
    HudPictureDraw(HudTexList, icon, x, y, 32.0f, 32.0f, 0.90909f, kWhite);
    NumberSprite sprite = g_lives;
    // These kinds have an icon two pictures wide, so the number moves 8 units right to make room.
    if (!SuperPairHud && (kind == 3 || kind == 7 || kind == 14)) {
        HudPictureDraw(HudTexList, kConsoleLifeSecondPart, x + 32.0f, y, 32.0f, 32.0f, 0.90909f, kWhite);
        sprite.x += 8.0f;
    }
    sprite.value = static_cast<std::uint32_t>(std::max<int>(PlayerLives[0], 0));
    DrawNumberSprite(&sprite);
}

namespace {

void WinMarksDraw(int player) {
    if (TwoPlayerMode == 2) return;
    const float a = WindowAspect();
    const float e = (a - 1.0f) * 288.0f;
    const float c = a < 1.6f ? 35.0f : 58.0f;
    // Mark centres, counted from the left edge for player 0 and mirrored from the right edge for
    // player 1. At 4:3 they are 67 and 105, and 573 and 535; wider windows push both pairs
    // outwards.
    const float xs[2][2] = {{32.0f - e + c, 70.0f - e + c}, {608.0f + e - c, 570.0f + e - c}};
    for (int mark = 0; mark < 2; ++mark) {
        // The first mark lights up with one win and the second with two; unearned marks stay as
        // dim shapes.
        const std::uint32_t colour = MatchWins[player] > mark ? kWhite : 0x80404040u;
        HudPictureDraw(HudTexList, kConsoleWinMark, xs[player][mark] - 16.0f, 32.0f, 32.0f, 32.0f, 0.90909f, colour);
    }
}

} // namespace

void HudDraw() {
    if (!HudVisible || !HudCountersShown) return;
    // Taken once, so both players' ring counters blink in step.
    const std::uint32_t blink = HudBlinkColour();
    const bool noScore = NoScoreStage();
    if (!TwoPlayerMode) {
        if (!noScore) HudScoreDraw();
        HudTimeDraw(noScore ? 1 : 0);
        // Goes before the lives and the pet key, because it updates the HudOriginX that both are
        // placed by.
        if (HudRingsVisible == 1) HudRingsDraw(noScore ? 1 : 0, blink, 0);
        if (HudLivesVisible == 1) HudLivesDraw();
        if (!noScore && PetKeyFound) {
            HudPictureDraw(HudTexList, kConsolePetKey, HudOriginX + 112.0f, HudOriginY + 80.0f, 32.0f, 32.0f, 0.90909f,
                        kWhite);
        }
        return;
    }
    if (HudRingsVisible == 1) {
        HudRingsDraw(2, blink, 0);
        HudRingsDraw(2, blink, 1);
    }
    WinMarksDraw(0);
    WinMarksDraw(1);
}

// --- Technique pop-ups and the enemy chain ---

namespace {

struct PopupWork {
    std::uint8_t picture;
    std::uint8_t leaving;
    std::int16_t points;
    // Distance still to slide, in steps of 16 units. It starts at 40 and loses 2 per visible draw,
    // so the slide takes 20 draws.
    std::int16_t slide;
    std::int16_t frames;
};

constexpr int kPopupLeave = 60;
constexpr int kPopupEnd = 121;
// The colour of each rating's points.
constexpr std::uint32_t kRatingColours[11] = {
    0xFFFFFFFFu, 0xFFC0C0FFu, 0xFFA0E0FFu, 0xFFA0FFA0u, 0xFFE0FF80u, 0xFFFFFF60u,
    0xFFFFD040u, 0xFFFFA040u, 0xFFFF7040u, 0xFFFF4040u, 0xFFFF40FFu,
};
int g_popupPlace;

// Once 60 frames have passed the pop-up switches from its rating to its points, and at 121, or as
// soon as the stage-clear guard is set, it ends. The score is left to PopupDestroy, so ending
// early does not lose the points.
void PopupExec(Task* task) {
    auto* work = static_cast<PopupWork*>(task->work2);
    if (work->frames >= kPopupLeave) work->leaving = 1;
    if (work->frames >= kPopupEnd || StageClearGuard[0]) {
        TaskSetDeleted(task);
        return;
    }
    ++work->frames;
}

void PopupDestroy(Task* task) {
    const auto* work = static_cast<const PopupWork*>(task->work2);
    if (work) {
        // Summed in 64 bits so the addition cannot wrap before it is capped at kScoreMax; negative
        // points add nothing.
        const std::uint64_t sum = static_cast<std::uint64_t>(Score) + static_cast<std::uint64_t>(std::max<int>(work->points, 0));
        Score = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, kScoreMax));
        HudCounters.score = Score;
    }
    // Runs even without work, because the pop-up was counted when it was created.
    --TechniquePopupCount;
}

void PopupDisplay(Task* task) {
    if (!HudVisible) return;
    auto* work = static_cast<PopupWork*>(task->work2);
    if (work->slide > 0) work->slide = static_cast<std::int16_t>(std::max(0, work->slide - 2));
    // Must come before the modulo below, which would otherwise divide by zero.
    if (TechniquePopupCount <= 0) return;
    // Each draw call takes the next row, so three pop-ups use rows 0, 1 and 2 and then start again
    // at 0. No pop-up stores its own row.
    const int place = g_popupPlace % TechniquePopupCount;
    g_popupPlace = (place + 1) % TechniquePopupCount;
    // The pop-ups move with the HUD's widening on every window shape, not
    // only past a ratio of 1.6: the HUD's counters move on every wide
    // window, and the pop-ups stay beside the score that they pay into.
    const float widen = (WindowAspect() - 1.0f) * -276.0f;
    const float y = 114.0f + 24.0f * static_cast<float>(place);
    // Picture 10 stays on screen for the whole time instead of giving way to its points; picture 0
    // has no image and shows nothing until the points appear.
    if (!work->leaving || work->picture == 10) {
        if (work->picture == 0) return;
        HudPictureDraw(HudTexList, kConsoleRatings - 1 + work->picture, 16.0f - work->slide * 16.0f + widen, y, 128.0f, 32.0f, 0.90909f,
                    kWhite);
        return;
    }
    NumberSprite sprite = {0x01, 0x80, 0, static_cast<std::uint32_t>(std::max<int>(work->points, 0)),
                           work->slide * 16.0f + 16.0f + widen, y, 0.5f, kRatingColours[work->picture]};
    DrawNumberSprite(&sprite);
}

struct ChainWork {
    // Enemies after the first: the work starts zeroed and the first defeat only creates the task,
    // so three enemies give 2 and a bonus of 200.
    std::int32_t count;
    std::int32_t ended;  // the chain ended by landing or an item box
};

// The chain holds while the player has no entity or both low flag bits are clear. With one of them
// set it still holds for characters 0 and 1 during actions 60 to 69.
bool ChainBroken() {
    if (ItemBoxEffectHook) return true;
    const EntityData* entity = PlayerEntities[0];
    if (!entity || !(entity->flags & 0x3)) return false;
    const int id = PlayerWorks[0] ? PlayerWorks[0]->characterId : -1;
    const bool airAction = (id == 0 || id == 1) && entity->action >= 60 && entity->action <= 69;
    return !airAction;
}

void ChainExec(Task* task) {
    if (!ChainBroken()) return;
    // Set before the task is deleted, because ChainDestroy pays the bonus only for a chain that
    // ended this way. A task removed by other means pays nothing.
    static_cast<ChainWork*>(task->work2)->ended = 1;
    if (EnemyChainTask == task) EnemyChainTask = nullptr;
    TaskSetDeleted(task);
}

void ChainDestroy(Task* task) {
    const auto* work = static_cast<const ChainWork*>(task->work2);
    // Covers a task destroyed without going through ChainExec; otherwise the next defeated enemy
    // would count on a deleted task.
    if (EnemyChainTask == task) EnemyChainTask = nullptr;
    if (work && work->ended) {
        const int bonus = EnemyChainBonus(work->count);
        if (bonus) DispTechniqueScore(bonus);
    }
}

// Returns zeroed work, or null after storing null in work2; the caller then has to delete the
// task.
template <typename T> T* WorkAlloc(Task* task) {
    auto* work = static_cast<T*>(MemCallocTagged(1, sizeof(T), "score", __LINE__));
    task->work2 = work;
    return work;
}

} // namespace

// Counts the steps reached: 850 passes 800 but not 1000 and gives picture 7, below 100 gives 0,
// and 2000 or more gives 10.
int TechniquePicture(int points) {
    constexpr int kSteps[10] = {100, 200, 300, 400, 500, 600, 800, 1000, 1500, 2000};
    int picture = 0;
    while (picture < 10 && points >= kSteps[picture]) ++picture;
    return picture;
}

void DispTechniqueScore(int points) {
    if (TwoPlayerMode) return;
    Task* task = TaskCreate(3, PopupExec, "DispTechniqueScore");
    if (!task) return;
    auto* work = WorkAlloc<PopupWork>(task);
    if (!work) {
        TaskDelete(task);
        return;
    }
    *work = {static_cast<std::uint8_t>(TechniquePicture(points)), 0, static_cast<std::int16_t>(points), 40, 0};
    // The destructor is set and the count raised only once the work exists, so a failed allocation
    // leaves the count unchanged.
    task->destructor = PopupDestroy;
    task->displayOverFade = PopupDisplay;
    ++TechniquePopupCount;
}

// Its steps are those of TechniquePicture, so each bonus gets its own rating: a count of 7 pays
// 800 and shows picture 7. Counts above 10 stay at 2000.
int EnemyChainBonus(int count) {
    constexpr int kBonus[11] = {0, 100, 200, 300, 400, 500, 600, 800, 1000, 1500, 2000};
    if (count <= 0) return 0;
    return kBonus[count < 10 ? count : 10];
}

// The enemy's own points are added in every mode; the chain is for single play only and leaves out
// characters 6 and 7.
void CounterOfDestructedEnemy(int points) {
    ScoreAdd(points);
    if (TwoPlayerMode || ItemBoxEffectHook) return;
    const int id = PlayerWorks[0] ? PlayerWorks[0]->characterId : -1;
    if (id == 6 || id == 7) return;
    // A chain started now would be ended by ChainExec on its first run, so none is created.
    if (ChainBroken()) return;
    if (EnemyChainTask) {
        ++static_cast<ChainWork*>(EnemyChainTask->work2)->count;
        return;
    }
    Task* task = TaskCreate(3, ChainExec, "CounterOfDestructedEnemy");
    if (!task) return;
    if (!WorkAlloc<ChainWork>(task)) {
        TaskDelete(task);
        return;
    }
    task->destructor = ChainDestroy;
    EnemyChainTask = task;
}
