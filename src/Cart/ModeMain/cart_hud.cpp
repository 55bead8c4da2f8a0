// The kart race HUD and the time-extension banner (see cart_hud.h).
#include "src/Cart/ModeMain/cart_hud.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "port/app_shell.h"
#include "src/Cart/ModeMain/cart.h"
#include "src/Cart/ModeMain/cart_gate.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/viewport.h"
#include "src/hud/hud.h"
#include "src/save/save_record.h"

#include <algorithm>

// Picture 18 of the "course" list, 256 x 256: the labels on the top rows,
// then the banner's two bars, the digits, the place numerals and suffixes.
// The sizes are the parts' own; the texture rectangles are where our demo
// picture lays them out (the picture is data).
qzSpritePart CartHudParts[kCartHudParts] = {
    {61, 14, 0, 0, 0, 0, 61, 14, 18, 0},      {63, 14, 0, 0, 61, 0, 124, 14, 18, 0},
    {43, 14, 0, 0, 124, 0, 167, 14, 18, 0},   {61, 14, 0, 0, 167, 0, 228, 14, 18, 0},
    {51, 11, 0, 0, 0, 14, 51, 25, 18, 0},     {253, 19, 0, 0, 0, 50, 253, 69, 18, 0},
    {253, 19, 0, 0, 0, 69, 253, 88, 18, 0},   {20, 24, 0, 0, 0, 88, 20, 112, 18, 0},
    {20, 24, 0, 0, 20, 88, 40, 112, 18, 0},   {20, 24, 0, 0, 40, 88, 60, 112, 18, 0},
    {20, 24, 0, 0, 60, 88, 80, 112, 18, 0},   {20, 24, 0, 0, 80, 88, 100, 112, 18, 0},
    {20, 24, 0, 0, 100, 88, 120, 112, 18, 0}, {20, 24, 0, 0, 120, 88, 140, 112, 18, 0},
    {20, 24, 0, 0, 140, 88, 160, 112, 18, 0}, {20, 24, 0, 0, 160, 88, 180, 112, 18, 0},
    {20, 24, 0, 0, 180, 88, 200, 112, 18, 0}, {29, 29, 0, 0, 51, 14, 80, 43, 18, 0},
    {32, 16, 0, 0, 0, 152, 32, 168, 18, 0},   {32, 16, 0, 0, 32, 152, 64, 168, 18, 0},
    {32, 16, 0, 0, 64, 152, 96, 168, 18, 0},  {32, 16, 0, 0, 96, 152, 128, 168, 18, 0},
    {32, 40, 0, 0, 0, 112, 32, 152, 18, 0},   {32, 40, 0, 0, 32, 112, 64, 152, 18, 0},
    {32, 40, 0, 0, 64, 112, 96, 152, 18, 0},  {32, 40, 0, 0, 96, 112, 128, 152, 18, 0},
    {32, 40, 0, 0, 128, 112, 160, 152, 18, 0}, {32, 40, 0, 0, 160, 112, 192, 152, 18, 0},
    {55, 36, 0, 0, 80, 14, 135, 50, 18, 0},   {88, 10, 0, 0, 160, 14, 248, 24, 18, 0},
    {25, 9, 0, 0, 135, 14, 160, 23, 18, 0},   {8, 8, 0, 0, 0, 168, 8, 176, 18, 0},
    {8, 8, 0, 0, 8, 168, 16, 176, 18, 0},     {8, 8, 0, 0, 16, 168, 24, 176, 18, 0},
};

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// The number records: two digits, the separator, the blank.
constexpr NumberSprite kTwoDigits = {0x49, 0x80, 99, 0, 0.0f, 0.0f, 0.5f, kWhite};
constexpr NumberSprite kSeparator = {0x21, 0x80, 0, 0, 0.0f, 0.0f, 0.5f, kWhite};
constexpr NumberSprite kBlank = {0x11, 0x80, 0, 0, 0.0f, 0.0f, 0.5f, kWhite};

CartTime BestTime; // copied when the HUD task is created

// Gives how much wider than 4:3 the screen is: 1 at 640 x 480, about 1.33 at 1280 x 720. A screen
// size not yet set also gives 1, so TimeExtDisplay's k becomes 0 and nothing divides by zero.
float Aspect() {
    if (ScreenWidth <= 0.0f || ScreenHeight <= 0.0f) return 4.0f / 3.0f / (4.0f / 3.0f);
    return (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f);
}

void Draw(const CartHudDraw* draws, int n) {
    for (int i = 0; i < n; ++i) CartHudSprite(draws[i].x, draws[i].y, draws[i].part);
}

} // namespace

// Only fills records and draws nothing. An empty time blanks the three numbers, but its two
// separators are still laid out, so the count is 5 in both cases.
int CartHudTimeLayout(float x, float y, const CartTime& time, NumberSprite out[5]) {
    const bool empty = time.min < 0;
    const int values[3] = {time.min, time.sec, time.hund};
    for (int i = 0; i < 3; ++i) {
        out[i] = empty ? kBlank : kTwoDigits;
        // The clamp comes before the unsigned cast, since a negative part would otherwise turn
        // into a huge number.
        out[i].value = empty ? 0u : static_cast<std::uint32_t>(std::max(values[i], 0));
        out[i].x = x + 37.0f * static_cast<float>(i);
        out[i].y = y;
    }
    for (int i = 0; i < 2; ++i) {
        out[3 + i] = kSeparator;
        out[3 + i].x = x + 16.0f + 37.0f * static_cast<float>(i);
        out[3 + i].y = y;
    }
    return 5;
}

std::int16_t CartHudNumberSpacing() { return CartPlayerCount == 2 ? 0 : 5; }

void CartHudTime(float x, float y, const CartTime& time) {
    NumberSprite records[5];
    const int n = CartHudTimeLayout(x, y, time, records);
    // NumberSpacing is a global, so it is set just for these five records and then put back for
    // whatever draws numbers next.
    const std::int16_t saved = NumberSpacing;
    NumberSpacing = CartHudNumberSpacing();
    for (int i = 0; i < n; ++i) DrawNumberSprite(&records[i]);
    NumberSpacing = saved;
}

int CartHudSecondsLayout(float x, float y, int seconds, CartHudDraw out[4]) {
    // Times above 99 seconds show as 99, as there are only two digit places. 45 gives parts 11 and
    // 12 (7 + 4 and 7 + 5); 7 leaves out the tens digit, keeps the ones digit at x + 100 and
    // returns 3, so callers must draw the returned count and not all four entries.
    seconds = std::clamp(seconds, 0, 99);
    int n = 0;
    out[n++] = {kCartHudTimeLeftLabel, x, y};
    if (seconds / 10) out[n++] = {kCartHudDigit0 + seconds / 10, x + 60.0f, y};
    out[n++] = {kCartHudDigit0 + seconds % 10, x + 100.0f, y};
    out[n++] = {kCartHudTimeLeftUnit, x + 140.0f, y + 16.0f};
    return n;
}

int CartHudPlaceLayout(float x, float y, int place, CartHudDraw out[3]) {
    out[0] = {kCartHudUnderline, x + 26.0f, y + 20.0f};
    // The numerals for places 1 to 6 are parts 22 to 27, straight after the four suffixes 18 to
    // 21. Place 2 takes numeral 23 and suffix 19; place 5 takes numeral 26 and the shared suffix
    // 21. The numeral is not clamped, so place has to be within 1 to 6.
    out[1] = {21 + place, x + 26.0f, y - 6.0f};
    out[2] = {place >= 1 && place <= 3 ? 17 + place : 21, x + 76.0f, y + 10.0f};
    return 3;
}

float CartHudLapsX(float x, float screenW, float screenH, float wideOffset) {
    const float k = (screenW / 640.0f) / (screenH / 480.0f);
    // Stretches x away from the screen's centre at 320, cuts it to a whole number, then takes off
    // wideOffset because CartHudSprite adds HudOriginX again when it draws.
    const int xi = static_cast<int>(static_cast<float>(static_cast<int>(x + (k - 1.0f) * (x - 320.0f))) - wideOffset);
    // A further 5 percent in whole-number arithmetic, outward on wide screens and inward on
    // others. With no offset, x = 460 gives 460 - 23 = 437 at 640 x 480, and 506 + 25 = 531 at
    // 1280 x 720.
    const int corrected = screenW / screenH > 1.6f ? xi + xi * 5 / 100 : xi - xi * 5 / 100;
    return static_cast<float>(corrected);
}

int CartHudLapsLayout(float x, float y, int highestLap, float screenW, float screenH, CartHudDraw out[4]) {
    const float xs = CartHudLapsX(x, screenW, screenH, HudOriginX);
    // The value counts finished laps, so the lap being driven is one more: 1 shows as 2 / 3. The
    // clamp makes -1 (no racer) show lap 1 and keeps a finished race's 3 at lap 3.
    const int a = std::clamp(highestLap, 0, 2);
    out[0] = {kCartHudLapLabel, xs, y};
    out[1] = {kCartHudDigit0 + a + 1, xs + 60.0f, y - 8.0f};
    out[2] = {kCartHudLapSlash, xs + 90.0f, y - 8.0f};
    out[3] = {kCartHudDigit0 + 3, xs + 120.0f, y - 8.0f};
    return 4;
}

// Rounds up at 60 frames a second: 61 frames give 2, 60 and 1 both give 1, so 0 appears only once
// no frame is left.
int CartTimeLeftSeconds(std::int32_t frames) { return (frames + 59) / 60; }

void CartHudSprite(float x, float y, int part, float depth) {
    // A part number outside the table draws nothing, which keeps the index within CartHudParts.
    if (part < 0 || part >= kCartHudParts) return;
    qzSprite s{};
    s.x = x + HudOriginX;
    s.y = y;
    s.scaleX = s.scaleY = 1.0f;
    s.texList = static_cast<qzTexList*>(DataLibGetSymbol("texlist_course"));
    s.parts = CartHudParts;
    qzSpriteDraw(part, &s, depth, kSpriteBlend);
}

namespace {

void Seconds(float x, float y, int seconds) {
    CartHudDraw d[4];
    Draw(d, CartHudSecondsLayout(x, y, seconds, d));
}

void Place(float x, float y, int place) {
    CartHudDraw d[3];
    Draw(d, CartHudPlaceLayout(x, y, place, d));
}

void Laps(float x, float y, int lap) {
    CartHudDraw d[4];
    Draw(d, CartHudLapsLayout(x, y, lap, ScreenWidth, ScreenHeight, d));
}

int PlaceOf(const Task* kart) {
    const CartCarWork* w = CartWorkOf(const_cast<Task*>(kart));
    // A kart without work counts as last, which keeps the place within the numerals that
    // CartHudPlaceLayout can index.
    return w ? w->place : 6;
}
int LapOf(const Task* kart) {
    const CartCarWork* w = CartWorkOf(const_cast<Task*>(kart));
    return w ? w->highestLap : 0;
}

void StoryHud() {
    CartHudSprite(16.0f, 40.0f + 5.0f, kCartHudClockLabel);
    CartHudTime(92.0f, 43.0f, CartRaceTime);
    Seconds(16.0f, 64.0f, CartTimeLeftSeconds(CartTimeLeft));
    // The right-hand group stands against the right edge.
    const float saved = HudOriginX;
    // CartHudSprite adds HudOriginX to every x, so flipping its sign shifts this group the
    // opposite way from the left-hand one. It must be put back before the counters below are
    // drawn.
    HudOriginX = -saved;
    for (int i = 0; i < 2; ++i) {
        CartHudSprite(460.0f, 32.0f + 16.0f * static_cast<float>(i) + 5.0f, kCartHudLapLabel);
        CartHudTime(520.0f, 40.0f + 16.0f * static_cast<float>(i), CartSplits[i]);
    }
    HudOriginX = saved;
    DrawRingCounter(0, CartHudRingTop(0), (StageFrameCounter & 0xFFu) * 0x101u);
    // No character runs the kart stages: the course's driver gives the icon.
    DrawLivesCounter(CartCourseKind == kCartCourseKitso ? 6 : 5);
}

void OnePlayerHud() {
    CartHudSprite(16.0f, 40.0f + 7.0f, kCartHudClockLabel);
    CartHudTime(92.0f, 48.0f, CartRaceTime);
    if (CartHudShowsBestTime()) {
        CartHudSprite(16.0f, 56.0f + 7.0f, kCartHudBestLabel);
        CartHudTime(92.0f, 64.0f, BestTime);
    }
    Place(0.0f, 116.0f, PlaceOf(CartPlayerKarts[0]));
    const float saved = HudOriginX;
    HudOriginX = -saved;
    for (int i = 0; i < 3; ++i) {
        CartHudSprite(460.0f, 32.0f + 16.0f * static_cast<float>(i) + 7.0f, kCartHudLapLabel);
        CartHudTime(520.0f, 40.0f + 16.0f * static_cast<float>(i), CartSplits[i]);
    }
    HudOriginX = saved;
    // Called after HudOriginX is put back, because CartHudLapsX makes its own correction for the
    // right-hand side from the normal value.
    Laps(460.0f, 96.0f, LapOf(CartPlayerKarts[0]));
    DrawRingCounter(0, CartHudRingTop(0), kWhite);
}

void TwoPlayerHud() {
    // One row a player, in the order clock label, clock, place, laps. The second row lies below y
    // = 240, in the lower half of the screen.
    const float ys[2][4] = {{40.0f, 48.0f, 108.0f, 48.0f}, {280.0f, 288.0f, 352.0f, 296.0f}};
    for (int p = 0; p < 2; ++p) {
        CartHudSprite(16.0f, ys[p][0], kCartHudClockLabel);
        CartHudTime(92.0f, ys[p][1], CartRaceTime);
        Place(16.0f, ys[p][2], PlaceOf(CartPlayerKarts[p]));
        Laps(460.0f, ys[p][3], LapOf(CartPlayerKarts[p]));
    }
    // Each player's rings in its own half of the screen.
    DrawRingCounter(0, CartHudRingTop(0), kWhite);
    DrawRingCounter(1, CartHudRingTop(1), kWhite);
}

void LayoutExec(Task* t) { t->displayOverFade = CartLayoutDisplay; }

} // namespace

void CartLayoutDisplay(Task*) {
    // With the HUD off this also skips the refresh of CartPlayerKarts and the hiding of the boost
    // texts below.
    if (CartHudOff) return;
    // TwoPlayerHud lays out both halves in a single pass, so the two-player race draws in viewport
    // 0 and restores the earlier viewport at the end.
    const bool split = CartPlayerCount == 2;
    if (split) {
        ViewportSave();
        ViewportApply(0);
    }
    // Must come before the HUD functions, which read places and laps through these pointers.
    CartPlayerKarts[0] = CartRacers[0];
    CartPlayerKarts[1] = CartRacers[1];
    // The story flag is tested first, so it decides the layout whatever the player count.
    if (CartStoryFlag)
        StoryHud();
    else if (split)
        TwoPlayerHud();
    else
        OnePlayerHud();
    // The boost-ready texts show only while the race runs.
    if (CartRaceOver) {
        CartBoostText[0].shown = 0;
        CartBoostText[1].shown = 0;
    }
    if (split) ViewportRestore();
}

CartTime CartHudBestTime() { return BestTime; }

bool CartHudShowsBestTime() { return !(CartCourseKind == kCartCourseExtra && ExtraCourse && ExtraCourse->variant == 1); }

float CartHudRingTop(int player) {
    if (CartStoryFlag) return 48.0f;
    if (CartPlayerCount == 2) return player == 1 ? 262.0f : 16.0f;
    return 32.0f;
}

void CartLayoutCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, LayoutExec, "layoutExec");
    CartHudOff = 0;
    // The extra course keeps its best time blank: no save place is given for
    // the extra courses' best times, so none is kept to show.
    BestTime = {-1, 0, 0};
    if (CartCourseKind >= kCartCourseMini1 && CartCourseKind <= kCartCourseMini3) {
        const std::uint8_t* row =
            SaveRecordData + kSaveRecordCourseRows + kCourseRowSize * static_cast<std::size_t>(CartCourseKind - kCartCourseMini1);
        // The first three bytes of the course's row are minutes, seconds and hundredths. A minutes
        // byte of 0xFF becomes -1 through the signed cast and so shows as an empty time. This is a
        // copy: a record saved later shows only after the next creation.
        BestTime = {static_cast<std::int8_t>(row[0]), static_cast<std::int8_t>(row[1]), static_cast<std::int8_t>(row[2])};
    }
    if (t) t->displayOverFade = CartLayoutDisplay;
}

// --- The time-extension banner ---

float CartTimeExtBarAX(float x, float k, bool wide) {
    // The x of the bar drawn with kCartHudBarB. It runs against the banner's x: with k = 0 on a
    // narrow screen, 700 gives -349 and 200 gives 151, so this bar enters from the left.
    return wide ? 400.0f - x + 1.0f - k * (-x - 320.0f) - 120.0f : k * (-x - 320.0f) + 400.0f - x + 1.0f - 50.0f;
}

float CartTimeExtBarBX(float x, float k, bool wide) {
    // The x of the bar drawn with kCartHudBarA, which follows the banner's x: 700 gives 650 and
    // 200 gives 150 with k = 0. At rest the two bars are one unit apart for every k, as both take
    // the same shape correction; change the two formulas together.
    return wide ? x - k * (-x - 320.0f) - 120.0f : x + k * (-x - 320.0f) - 50.0f;
}

namespace {

// Phase in the entity's action byte, the counter in its counter word.
void TimeExtDisplay(Task* t) {
    const EntityData* e = t->entity;
    const bool split = CartPlayerCount == 2;
    if (split) {
        ViewportSave();
        ViewportApply(0);
    }
    const float k = Aspect() - 1.0f;
    const bool wide = ScreenHeight > 0.0f && ScreenWidth / ScreenHeight > 1.6f;
    const float saved = HudOriginX;
    // The bar formulas already allow for the screen's shape, so CartHudSprite must not add its own
    // offset.
    HudOriginX = 0.0f;
    // The lower bar behind, the upper one in front of it.
    CartHudSprite(CartTimeExtBarAX(e->pos.x, k, wide), e->pos.y + 1.0f, kCartHudBarB, -1.0f);
    CartHudSprite(CartTimeExtBarBX(e->pos.x, k, wide), e->pos.y, kCartHudBarA, 0.0f);
    HudOriginX = saved;
    if (split) ViewportRestore();
}

} // namespace

void CartTimeExtExec(Task* t) {
    EntityData* e = t->entity;
    if (!e) {
        TaskSetDeleted(t);
        return;
    }
    // Set-up runs once and goes straight on into the first slide step in the same call.
    if (e->mode == 0) {
        e->mode = 1;
        t->displayOverFade = TimeExtDisplay;
        e->pos.x = 700.0f;
        e->pos.y = 200.0f;
    }
    switch (e->action) {
    case 0:
        ++e->counter;
        // Moves 25 units a frame: counter 1 gives 700 and counter 20 gives 225, then the next
        // phase sets the resting 200.
        e->pos.x = 700.0f - 25.0f * static_cast<float>(e->counter - 1);
        if (e->counter >= 20) {
            e->action = 1;
            e->counter = 0;
        }
        break;
    case 1:
        e->pos.x = 200.0f;
        if (++e->counter > 120) {
            // Starting the last phase at 20 makes its first step 21, which gives x = 200 again, so
            // the banner leaves without a jump.
            e->counter = 20;
            e->action = 2;
        }
        break;
    default:
        ++e->counter;
        // The same formula carried on past the rest position: counter 41 gives -300, where the
        // task ends. Since x keeps falling, each bar leaves on the side opposite to the one it
        // came from.
        e->pos.x = 700.0f - 25.0f * static_cast<float>(e->counter - 1);
        if (e->counter > 40) TaskSetDeleted(t);
        break;
    }
}

void CartTimeExtCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, CartTimeExtExec, "timeExtExec");
    // The banner keeps its whole state in the entity, so a task that got none is removed at once.
    if (t && !t->entity) TaskDelete(t);
}

// Parts 28 and 30 are given by bare index, so moving rows in CartHudParts means changing these two
// functions as well.
const qzSpritePart* CartSpriteRectA() { return &CartHudParts[28]; }
const qzSpritePart* CartSpriteRectB() { return &CartHudParts[30]; }
