// Shared menu data (menu row 11) and the list routines of the menu screens.
// The texture list and its part table are the data library's
// "texlist_advShareData" and "advShareDataPvr"; without them nothing is drawn.
#include "src/frontend/advertise/adv_share_data.h"

#include "graphics/math/qz_geometry.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/menu_sprite_queue.h"

#include <cmath>

// Lays out numbers, times and lists for the menus and computes the points of items that fly in.
// The digit and time routines go through Queue to MenuPartQueue, which fills a sprite and hands it
// to the sprite queue, while the list and row routines call the draw function their caller
// supplies. AdvShareDataLoad looks up the shared pictures and loads their textures once; RowFree
// releases them, and ForgetLibraryData drops the pointers without a release when the data library
// goes. The draw calls need no check of their own, since a missing list or table simply queues
// nothing.
qzTexList* AdvShareTexList;
qzSpritePart* AdvShareParts;

namespace {

// Parts 0 to 9 are the digits themselves, so a digit's value serves directly as its part number.
constexpr int kPartTimeSeparator = 10;
constexpr int kPartTimeSeparatorAlt = 11;
constexpr int kPartBar = 13;
// Distance between neighbouring characters at scale 1; the layouts below multiply it by their
// scale.
constexpr float kDigitStep = 23.0f;

// Here `loaded` and g_loadedList are set together and cleared together, so a loaded row has a list
// to release.
MenuWorkHeader g_work;
qzTexList* g_loadedList; // the list that row 11's load filled

// Drops part numbers outside the shared table, because MenuPartQueue does not know the table's
// size and cannot check them.
void Queue(float x, float y, float z, int part, float scaleX, float scaleY, int flags) {
    if (part < 0 || part >= kAdvSharePartCount) return;
    MenuPartQueue(AdvShareTexList, AdvShareParts, part, x, y, z, scaleX, scaleY, 0, flags);
}

// Takes only the height and depth from `position`; x comes separately because it advances along
// the number.
void Digit(float x, const float* position, int digit, float scale) {
    Queue(x, position[1], position[2], digit, scale, scale, 0x22);
}

// Two digits of `value` from x; x after them.
float TwoDigits(float x, const float* position, int value, float scale) {
    // Hundreds are cut off: 123 is drawn as 23. At scale 1 the digits stand at x and x + 23, and x
    // + 46 is returned.
    Digit(x, position, value / 10 % 10, scale);
    Digit(x + kDigitStep * scale, position, value % 10, scale);
    return x + 2 * kDigitStep * scale;
}

// At scale 1 the pairs start at 0, 69 and 138 from the left edge, with the separators at 46 and
// 115.
void Time3(const float* position, const std::uint8_t* time, float scale, int separator) {
    float x = TwoDigits(position[0], position, time[0], scale);
    Queue(x, position[1], position[2], separator, scale, scale, 0x22);
    x = TwoDigits(x + kDigitStep * scale, position, time[1], scale);
    Queue(x, position[1], position[2], separator, scale, scale, 0x22);
    TwoDigits(x + kDigitStep * scale, position, time[2], scale);
}

// Releases the list remembered at load time and not AdvShareTexList, which a later
// AdvShareDataLoad may have looked up anew. A second call does nothing, so the task's release and
// AdvShareDataFree can both run.
void RowFree() {
    if (!g_work.loaded) return;
    if (g_loadedList) qzTexListRelease(g_loadedList);
    g_loadedList = nullptr;
    g_work.loaded = 0;
}

void RowFreeTask(Task*) { RowFree(); }

// The list and its parts live in the data library: when the library goes,
// nothing of them is left to release, and the next load starts anew.
void ForgetLibraryData() {
    // Cleared without a release. With `loaded` at 0, a RowFree that comes later cannot touch the
    // vanished list.
    g_loadedList = nullptr;
    g_work.loaded = 0;
    AdvShareTexList = nullptr;
    AdvShareParts = nullptr;
}

// The registration is a side effect of initialising this constant; the comma expression discards
// the call and yields true. It runs during static initialisation, so DataLibraryForgetRegister
// must not depend on globals of other sources being constructed already.
const bool g_forgetRegistered = (DataLibraryForgetRegister(ForgetLibraryData), true);

} // namespace

void AdvShareDataLoad() {
    (void)g_forgetRegistered;
    // Both pointers are looked up on every call, even when the textures are loaded; only the
    // texture load below is skipped then.
    AdvShareTexList = static_cast<qzTexList*>(DataLibGetSymbol("texlist_advShareData"));
    AdvShareParts = static_cast<qzSpritePart*>(DataLibGetSymbol("advShareDataPvr"));
    if (g_work.loaded || !AdvShareTexList) return;
    // A failed load leaves `loaded` at 0, so the next call tries again.
    if (TexlistLoad("advShareData", AdvShareTexList) != 1) return;
    g_loadedList = AdvShareTexList;
    g_work.loaded = 1;
}

void AdvShareDataFree() { RowFree(); }

void AdvShareDataTaskCreate() {
    MenuScreenTaskCreate(kRowAdvShareData, &g_work, sizeof g_work, NullTaskFunc, nullptr, RowFreeTask,
                         "advShareDataExec");
    // Looked up here too, so the parts can be centred even if AdvShareDataLoad has not run yet.
    // Centring again is harmless, since it derives the anchors from the sizes alone.
    AdvShareParts = static_cast<qzSpritePart*>(DataLibGetSymbol("advShareDataPvr"));
    if (AdvShareParts) MenuPartsCentre(AdvShareParts, kAdvSharePartCount);
}

// Halves are rounded down: a part 23 wide gets anchor 11. The table must hold at least `count`
// parts and must not be null when `count` is above 0.
void MenuPartsCentre(qzSpritePart* parts, int count) {
    for (int i = 0; i < count; ++i) {
        parts[i].anchorX = static_cast<std::int16_t>(parts[i].width / 2);
        parts[i].anchorY = static_cast<std::int16_t>(parts[i].height / 2);
    }
}

void AdvSharePartDraw(const float* position, int part, float scale) {
    Queue(position[0], position[1], position[2], part, scale, scale, 0x22);
}

void AdvShareBarDraw(const float* position, float scaleY) {
    Queue(position[0], position[1], position[2], kPartBar, 1.0f, scaleY, 0x20);
}

// Draws from the left edge at `position`. A `digits` of 0 uses as many as the value needs, and at
// least one; otherwise its absolute value is a fixed width with leading zeros. Width 4 shows 57 as
// 0057, and width 2 shows 305 as 05. Negative values are drawn as 0.
void AdvShareNumberDraw(int digits, const float* position, int value, float scale) {
    if (value < 0) value = 0;
    int count = 0;
    if (digits == 0) {
        for (int v = value; v > 0; v /= 10) ++count;
        if (count == 0) count = 1;
    } else {
        count = digits < 0 ? -digits : digits;
    }
    int divisor = 1;
    // Ends at the place value of the first digit, 1000 for four digits. The width must stay at 10
    // or below for this to fit an int.
    for (int i = 1; i < count; ++i) divisor *= 10;
    float x = position[0];
    for (int i = 0; i < count; ++i, divisor /= 10) {
        Digit(x, position, value / divisor % 10, scale);
        x += kDigitStep * scale;
    }
}

void AdvShareNumberDrawRight(int width, const float* position, int value, float scale) {
    if (value < 0) value = 0;
    if (width < 1) width = 1;
    // `position` is the place of the last digit. With width 4, scale 1 and x = 200 the first place
    // is 131; the value 57 leaves 131 and 154 blank and draws 5 at 177 and 7 at 200.
    float x = position[0] - (width - 1) * kDigitStep * scale;
    int divisor = 1;
    for (int i = 1; i < width; ++i) divisor *= 10;
    bool leading = true;
    for (int i = 0; i < width; ++i, divisor /= 10) {
        const int digit = value / divisor % 10;
        // The last place ends the blanks whatever its digit is, so the value 0 still shows one 0.
        if (digit != 0 || i == width - 1) leading = false;
        if (!leading) Digit(x, position, digit, scale);
        x += kDigitStep * scale;
    }
}

void AdvShareTimeDraw(const float* position, const std::uint8_t* time, float scale) {
    Time3(position, time, scale, kPartTimeSeparator);
}

void AdvShareTimeDrawAlt(const float* position, const std::uint8_t* time, float scale) {
    Time3(position, time, scale, kPartTimeSeparatorAlt);
}

void AdvShareTimeDrawLong(const float* position, const std::int32_t* time, float scale) {
    // Moved 12 to the left whatever the scale. At scale 1 the three-digit first field then takes 0
    // to 46 from there, the separators stand at 69 and 138, and the pairs start at 92 and 161.
    const float shifted[3] = {position[0] - 12.0f, position[1], position[2]};
    const int minutes = time[0] < 0 ? 0 : time[0];
    float x = shifted[0];
    Digit(x, shifted, minutes / 100 % 10, scale);
    Digit(x + kDigitStep * scale, shifted, minutes / 10 % 10, scale);
    Digit(x + 2 * kDigitStep * scale, shifted, minutes % 10, scale);
    x += 3 * kDigitStep * scale;
    Queue(x, shifted[1], shifted[2], kPartTimeSeparator, scale, scale, 0x22);
    x = TwoDigits(x + kDigitStep * scale, shifted, time[1] < 0 ? 0 : time[1], scale);
    Queue(x, shifted[1], shifted[2], kPartTimeSeparator, scale, scale, 0x22);
    TwoDigits(x + kDigitStep * scale, shifted, time[2] < 0 ? 0 : time[2], scale);
}

void AdvShareMinSecDraw(const float* position, const std::uint8_t* time, float scale) {
    const float x = TwoDigits(position[0], position, time[0], scale);
    Queue(x, position[1], position[2], kPartTimeSeparator, scale, scale, 0x22);
    TwoDigits(x + kDigitStep * scale, position, time[1], scale);
}

// Moves the selected entry, top + cursor, by one toward the target per call; the window scrolls
// only once the cursor is at its edge. With window 5, top 0, cursor 4 and target 6, two calls
// raise top to 2 and leave the cursor at 4. The target must be a valid entry, as nothing here
// knows the list's length.
void MenuListStep(MenuListView* view) {
    std::int32_t& top = *view->top;
    std::int32_t& cursor = *view->cursor;
    // Target 0 jumps to the start in one call instead of scrolling back row by row.
    if (view->target == 0) {
        top = 0;
        cursor = 0;
        return;
    }
    if (view->target < top + cursor) {
        if (--cursor < 0) {
            cursor = 0;
            --top;
        }
    } else if (view->target > top + cursor) {
        if (++cursor >= view->window) {
            cursor = view->window - 1;
            ++top;
        }
    }
}

void MenuListDraw(const MenuListView* view, const MenuListDescription* list, float scale) {
    float x = list->x;
    float y = list->y;
    float depth = list->depth;
    const int top = *view->top;
    // Stops at the end of the list too, so a list shorter than its window leaves the remaining
    // rows empty.
    for (int i = 0; i < view->window && top + i < list->count; ++i) {
        const int entry = top + i;
        const bool selected = i == *view->cursor;
        const int index = list->entries[entry * 2 + (selected ? 0 : 1)];
        const float s = selected ? scale : 1.0f;
        // A negative index leaves out the entry's own picture; the extra part below and the step
        // to the next row still happen.
        if (index >= 0) {
            if (list->mode == 1) {
                const MenuListPicture& p = list->pictures[index + list->languageOffset];
                const float w = p.width * s;
                const float h = p.height * s;
                // Pictures are placed by their top left corner, so half the scaled size is taken
                // off, and growth stays centred. Texel edges are divided by the texture size: 64
                // in a texture 256 wide gives 0.25. The depth is passed as a reciprocal, -101
                // becoming 0.01, so it must not be -1.
                MenuPictureQueueAdd(list->textures[p.slot], x - w / 2 + 2, y - h / 2, w, h, -1.0f / (depth + 1.0f),
                                    p.left / list->textureWidth, p.top / list->textureHeight,
                                    p.right / list->textureWidth, p.bottom / list->textureHeight, list->colour);
            } else if (list->draw) {
                // Drawn parts get the language offset only while TextLanguage is above 0; the
                // pictures above always add it.
                const int part = index + (TextLanguage > 0 ? list->languageOffset : 0);
                const float at[3] = {x, y, depth};
                list->draw(part, at, s, 0x22);
            }
        }
        const int extra = selected ? list->extraSelected : list->extraOther;
        if (extra >= 0 && list->draw) {
            const float at[3] = {x, y, depth};
            list->draw(extra, at, s, 0x22);
        }
        x += list->stepX;
        y += list->stepY;
        depth = list->depth + list->stepDepth;
    }
}

void MenuPartRowDraw(const MenuPartRow* row) {
    float at[3] = {row->position[0], row->position[1], row->position[2]};
    for (int i = 0; i < row->count; ++i) {
        const int part = row->first + i;
        if (row->draw) row->draw(part, at, 1.0f, 0x22);
        // Moves from centre to centre: half of each neighbour plus 1, so widths 40 and 30 give 20
        // + 15 + 1 = 36. The test keeps the last part from reading the width of one beyond the
        // row.
        if (i + 1 < row->count)
            at[0] += static_cast<float>(row->parts[part].width / 2 + row->parts[part + 1].width / 2 + 1);
    }
}

namespace {

// Projects through its own camera, looking along negative z from the given height. That camera
// stays set afterwards, so later drawing that needs another must set it again.
void RingProject(float height, const qzVector* point, float* out) {
    qzCamera camera{};
    camera.position = {0.0f, height, 0.0f};
    camera.direction = {0.0f, 0.0f, -1.0f};
    camera.roll = 0;
    camera.fov = 0x2AAA;
    camera.near = -1.0f;
    camera.far = -60000.0f;
    qzCameraSet(&camera);
    qzPointToScreen(out, point);
}

// A full turn is 65536 units: 90 degrees gives 16384. Negative degrees give negative units.
std::int32_t DegreesToAngle(float degrees) { return static_cast<std::int32_t>(degrees * 65536.0f / 360.0f); }

} // namespace

// `a` runs from 0 to 180. The item goes around half the ring from its near side to its far side,
// while the blend below pulls it from the projected ring point to the target.
void MenuRingPoint(const MenuRing* ring, float* out, float a) {
    const std::int32_t angle = DegreesToAngle(90.0f - a);
    qzVector p = {qzCosAng(angle) * ring->radius, 0.0f, qzSinAng(angle) * ring->radius};
    if (ring->roll != 0) {
        const float c = qzCosAng(ring->roll);
        const float s = qzSinAng(ring->roll);
        // Turns the ring about the z axis. The new vector is built completely from the old p
        // before it is assigned, so x and y need no temporaries.
        p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    }
    p.z += ring->depthOffset;
    float projected[2] = {};
    RingProject(2.0f, &p, projected);
    // At 0 the item is on the ring, at 180 exactly on the target. Halfway, a projected x of 300
    // and a target of 320 give 310.
    out[0] = projected[0] + (ring->targetX - projected[0]) * a / 180.0f;
    out[1] = projected[1] + (ring->targetY - projected[1]) * a / 180.0f;
}

// Follows the same circle, as sin(a) equals cos(90 - a), but without roll or target: the result is
// the projected point itself, seen from a lower camera.
void MenuRingPointFlat(const MenuRingFlat* ring, float* out, float a) {
    const std::int32_t angle = DegreesToAngle(a);
    const qzVector p = {qzSinAng(angle) * ring->radius, 0.0f, qzCosAng(angle) * ring->radius + ring->depthOffset};
    RingProject(0.8f, &p, out);
}

// z is used twice, as the sprite's own depth and as the depth given to the queue. The caller must
// make sure `part` lies within the table.
void MenuPartQueue(qzTexList* list, qzSpritePart* parts, int part, float x, float y, float z, float scaleX,
                   float scaleY, std::int32_t angle, int flags) {
    if (!list || !parts) return;
    qzSprite sprite{};
    sprite.x = x;
    sprite.y = y;
    sprite.z = z;
    sprite.scaleX = scaleX;
    sprite.scaleY = scaleY;
    sprite.angle = angle;
    sprite.texList = list;
    sprite.parts = parts;
    MenuSpriteQueueAdd(&sprite, part, z, flags);
}

// The last step is cut to the target: 177 goes to 180 and, when hiding, 4 goes to 0. A full slide
// takes 30 calls, and a direction change in the middle continues from the current step.
int MenuSlideStep(int step, int shown) {
    constexpr int kSlide = 6;
    const int target = shown ? kMenuSlideFull : 0;
    if (step < target) return step + kSlide > target ? target : step + kSlide;
    if (step > target) return step - kSlide < target ? target : step - kSlide;
    return step;
}

void MenuFlyInPoint(const MenuKeyframe& key, int step, float* out) {
    // The slide step serves directly as the ring's 0 to 180 parameter, so a panel fully slid in
    // has its item exactly at the keyframe's x and y. With offset -100 and radius 50 the item's z
    // goes from -50 to -150.
    const MenuRing ring{key.x, key.y, 0, DegreesToAngle(key.degrees), -100.0f, 50.0f};
    MenuRingPoint(&ring, out, static_cast<float>(step));
}
