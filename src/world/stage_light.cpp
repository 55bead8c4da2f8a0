// Stage light slots and the item stock: applying a light slot as the
// renderer's directional light, and per player side the queue of recent
// pickups with the HUD strip that slides in when one is added.
#include "src/world/stage_light.h"

#include <cstddef>
#include <cstring>

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/viewport.h"

namespace {
// Copies stored light slots into the renderer's lights and runs an animated queue of picked-up
// items for each side. ApplyLight reads a slot's basic or extended record and turns it by the
// matrix on top of the stack, so that matrix must be set first. For items, ItemStockAdd fills a
// stock, Extra_Exec advances its timers once per run and the display function draws what they say.
// The stocks in ItemStocks are the only link between those three steps.
constexpr int kIconTextures[kItemKinds] = {
    0x2253F, 0x22532, 0x2253B, 0x22535, 0x22530, 0x22537, 0x22539, 0x22541, 0x22533, 0x22538, 0x2253E, 0x22534, 0x22540,
    0x2253C, 0x2252E, 0x2253D, 0x22536, 0x2252F, 0x22531, 0x22542, 0x2253A, 0x22543, 0x22546, 0x22545, 0x22544};

bool ValidSlot(int n) { return n >= 0 && n < kStageLightSlots; }

Task* g_hudTask;

// Stages without the strip: rival battles, bosses and the kart race.
bool StripHidden(int stage) {
    switch (stage) {
    case 19:
    case 20:
    case 29:
    case 33:
    case 42:
    case 70:
    case 71: return true;
    default: return stage >= 60 && stage <= 67;
    }
}

// `h` is half the side. A negative texture draws the square in plain colour, which the callers use
// for backings.
void Square(float cx, float cy, float h, float depth, std::uint32_t colour, int texture) {
    if (texture < 0) {
        const qzScreenVertex v[4] = {{cx - h, cy - h, depth, colour}, {cx + h, cy - h, depth, colour},
                                     {cx - h, cy + h, depth, colour}, {cx + h, cy + h, depth, colour}};
        qzTexPolyListDrawEx(1, 4, v);
        return;
    }
    const qzScreenVertexTex v[4] = {{cx - h, cy - h, depth, 0, 0, colour}, {cx + h, cy - h, depth, 1, 0, colour},
                                    {cx - h, cy + h, depth, 0, 1, colour}, {cx + h, cy + h, depth, 1, 1, colour}};
    qzTexPolyListDraw(4, texture, v, 1);
}

// A square turned by `angle`, half-diagonal `d`.
void Diamond(float cx, float cy, float d, int angle, float depth, std::uint32_t colour, int texture) {
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        const int a = angle + i * 0x4000;
        x[i] = cx + d * qzCosAng(a);
        y[i] = cy + d * qzSinAng(a);
    }
    if (texture < 0) {
        // The corners were computed going round, so the last two change places to give the
        // row-by-row order Square uses.
        const qzScreenVertex v[4] = {{x[0], y[0], depth, colour}, {x[1], y[1], depth, colour},
                                     {x[3], y[3], depth, colour}, {x[2], y[2], depth, colour}};
        qzTexPolyListDrawEx(1, 4, v);
        return;
    }
    const qzScreenVertexTex v[4] = {{x[0], y[0], depth, 0, 0, colour}, {x[1], y[1], depth, 1, 0, colour},
                                    {x[3], y[3], depth, 0, 1, colour}, {x[2], y[2], depth, 1, 1, colour}};
    qzTexPolyListDraw(4, texture, v, 1);
}

// An unknown kind gives -1, which Square and Diamond draw untextured.
int Texture(int kind) { return kind >= 0 && kind < kItemKinds ? kIconTextures[kind] : -1; }

// Player 1's strip, in the pause menu too, unless the HUD is hidden, the
// pause menu is hidden, two players play, or the stage has no strip. The
// pause menu's hide word is read only while paused: it is updated only then,
// and a pause left with both hide buttons held would otherwise keep the strip
// hidden through play.
void HudDisplay(Task*) {
    const bool pauseHidden = StageState == kStagePause && PauseMenuHidden;
    if (TwoPlayerMode || !HudVisible || pauseHidden || StripHidden(StageNumber)) return;
    ItemStockHudDraw(0, 0.0f, 424.0f, 640.0f);
}

} // namespace

std::uint8_t StageLightBasic[kStageLightSlots][32];
std::uint8_t StageLightExtended[kStageLightSlots][48];
std::uint8_t StageLightSaved[48];
void StageLightKeepLoaded() { std::memcpy(StageLightSaved, StageLightExtended[0], sizeof StageLightSaved); }
std::uint8_t LightMode;
std::uint8_t LightMode2 = 2;
std::uint8_t LightSideSlot[2];
std::uint8_t LightSpare[2];
ItemStock ItemStocks[3];

void LightSlotsReset() {
    LightMode = 0;
    LightSideSlot[0] = LightSideSlot[1] = 0;
    LightSpare[0] = LightSpare[1] = 0;
    LightMode2 = 2;
    qzControlFlags = (qzControlFlags | 0x1u) & ~0x1Eu;
}

int LightSlotSet(int index, const LightSlot* record) {
    if (!ValidSlot(index) || !record) return 0;
    std::memcpy(StageLightBasic[index], record, sizeof(LightSlot));
    return 1;
}

// Writes the slot's ambient factor only; diffuse keeps its own. It shows at the next ApplyLight,
// and not at all while the slot's extended record is in use.
int LightSetIntensity(int index, float value) {
    if (!ValidSlot(index)) return 0;
    std::memcpy(StageLightBasic[index] + offsetof(LightSlot, ambient), &value, sizeof value);
    return 1;
}

void LightModeSet(int value) { LightMode = static_cast<std::uint8_t>(value); }
void LightMode2Set(int value) { LightMode2 = static_cast<std::uint8_t>(value); }
void LightSlotForPlayer(int player, int slot) { LightSideSlot[player & 1] = static_cast<std::uint8_t>(slot); }

// ApplyLight does not update this, so applying another slot for a while leaves what the viewport
// hook puts back unchanged.
std::int32_t CurrentLightSlot;

namespace {

// The viewports (core) put the current light back after a screen change.
const bool g_viewportHookSet = [] {
    ViewportLightReapply = [] { ApplyLight(CurrentLightSlot); };
    return true;
}();

} // namespace

void ApplyLight(int n) {
    if (!ValidSlot(n)) return;
    LightSlot basic;
    LightSlotEx ex;
    std::memcpy(&basic, StageLightBasic[n], sizeof basic);
    std::memcpy(&ex, StageLightExtended[n], sizeof ex);
    const float* dirSource = basic.direction;
    // Flag bit 0 selects the extended record, whose colours are used as they are. The basic record
    // scales one colour twice: 0.5 with an ambient factor of 0.4 gives 0.2.
    if (ex.flags & 1) {
        qzAmbientSet(ex.ambient[0], ex.ambient[1], ex.ambient[2]);
        qzLightColorSet(0, ex.diffuse[0], ex.diffuse[1], ex.diffuse[2]);
        dirSource = ex.direction;
    } else {
        qzAmbientSet(basic.colour[0] * basic.ambient, basic.colour[1] * basic.ambient, basic.colour[2] * basic.ambient);
        qzLightColorSet(0, basic.colour[0] * basic.diffuse, basic.colour[1] * basic.diffuse, basic.colour[2] * basic.diffuse);
    }
    QXVLightRecord& rec = qzLights[0].record;
    const float fixed[7] = {0.0f, 0.0f, 1.0f, 90.0f, 4.0f, 0.0f, -3.0f};
    std::memcpy(rec.angular, fixed, sizeof rec.angular);
    std::memcpy(rec.distance, fixed + 4, sizeof rec.distance);
    qzLightColorSet(1, 1.0f, 1.0f, 1.0f);
    qzLightApply(1);
    qzControlFlags |= 0x1;
    const qzVector d = {dirSource[0], dirSource[1], dirSource[2]};
    qzVector turned;
    qzVecTransform(qzMatrixStack.top, &d, &turned);
    rec.direction[0] = -turned.x * qzLight0DirScale;
    rec.direction[1] = -turned.y * qzLight0DirScale;
    rec.direction[2] = -turned.z * qzLight0DirScale;
    // The light stands 100000 units back against its direction, far enough for its rays to be
    // almost parallel: (0, -1, 0) puts it at (0, 100000, 0) before the transform.
    const qzVector far = {d.x * -100000.0f, d.y * -100000.0f, d.z * -100000.0f};
    qzVector pos;
    qzPointTransform(qzMatrixStack.top, &far, &pos, 0);
    rec.position[0] = pos.x, rec.position[1] = pos.y, rec.position[2] = pos.z;
    qzLightApply(0);
}

void ApplyPlayerLight(int player) { ApplyLight(LightSideSlot[player & 1]); }

int (*ItemStockCharacterOf)(int player) = nullptr;

// Never null: without the hook or a character the spare stock answers. Players whose characters
// fall in the same group share one stock.
ItemStock* ItemStockGet(int player) {
    const int character = ItemStockCharacterOf ? ItemStockCharacterOf(player) : -1;
    if (character < 0) return &ItemStocks[2];
    switch (character) {
    case 0:
    case 2:
    case 4:
    case 6:
    case 8: return &ItemStocks[0];
    default: return &ItemStocks[1];
    }
}

// Both sides' stocks, and the spare too: it answers for an empty player slot
// and should not show what an earlier game left in it.
void ItemStockReset() {
    for (ItemStock& s : ItemStocks) {
        s.count = 0;
        s.fade = 0.0f;
        s.bump = 0.0f;
    }
}

// Entries 10-19 are the queue, oldest first, and 0-9 are icons dropping out. When the queue is
// full, everything moves down one place, so the oldest lands in entry 9 and starts its 60-step
// fall.
int ItemStockAdd(int kind, int player) {
    if (kind < 0 || kind >= kItemKinds) return 0;
    ItemStock* s = ItemStockGet(player);
    if (s->count >= 10) {
        std::memmove(&s->entries[0], &s->entries[1], 19 * sizeof(ItemStockEntry));
        s->count = 9;
        s->entries[9].timer = 60;
        // The move lowered each index by one; adding 1 here cancels that in the drawn position, so
        // the icons start where they were and slide over as bump decays.
        s->bump += 1.0f;
    } else {
        s->bump = 0.0f;
    }
    // 30 also means not yet shown: the drawing skips such an entry until ItemStockHudStep, with
    // the strip fully in, starts counting it down.
    s->entries[10 + s->count] = {kind, 30};
    ++s->count;
    float pos[3] = {0.0f, 0.0f, 0.0f};
    if (player >= 0 && player < 8 && PlayerEntities[player]) {
        pos[0] = PlayerEntities[player]->pos.x;
        pos[1] = PlayerEntities[player]->pos.y;
        pos[2] = PlayerEntities[player]->pos.z;
    }
    SePlayAt(kind < 21 ? 0x800F : 0x8011, pos, 0, 0, 120);
    return 1;
}

// While something is animating, the strip slides in, and timers run only once fade reaches 1.
// After that it holds for 60 calls and then slides out.
void ItemStockHudStep(ItemStock* s) {
    const bool newest = s->count > 0 && s->entries[9 + s->count].timer > 0;
    if (newest || s->entries[9].timer > 0 || s->bump > 0.0f) {
        s->fade += 0.1f;
        if (s->fade >= 1.0f) {
            s->fade = 1.0f;
            for (int i = 0; i < s->count; ++i)
                if (s->entries[10 + i].timer > 0) --s->entries[10 + i].timer;
            // Falling icons lie together from entry 9 downwards, the latest first, so the first
            // idle entry ends the search.
            for (int i = 9; i >= 0 && s->entries[i].timer > 0; --i) --s->entries[i].timer;
            if (s->bump > 1.0f) s->bump *= 0.96f;
            else s->bump = s->bump - 0.04f < 0.0f ? 0.0f : s->bump - 0.04f;
        }
        s->hold = 60;
    } else if (s->hold > 0) {
        --s->hold;
        s->fadeSpeed = 0.0f;
    } else if (s->fade > -0.3f) {
        // The speed grows each call from the zero set during the hold: from 1, fade passes -0.3
        // after about 51 calls.
        s->fadeSpeed -= 0.001f;
        s->fade += s->fadeSpeed;
    }
}

void ItemStockHudDraw(int player, float x0, float y0, float e) {
    const ItemStock* s = ItemStockGet(player);
    const bool paused = StageState == kStagePause;
    if (!paused && StageNumber == 90) return;
    // With fade 1 and bump 0, x0 = 0 and e = 640, entry 10 is at 620 and entry 19 at 260, so the
    // oldest is rightmost. At fade 0 they all gather at 700, beyond the right edge. `plain`
    // ignores the animation, for the pause menu.
    auto xAt = [&](int k, bool plain) {
        return plain ? x0 + e * (1.09375f - (k - 8) * 0.0625f) : x0 + e * (1.09375f - (k - 8 + s->bump) * s->fade * 0.0625f);
    };
    for (int i = s->count - 1; i >= 0; --i) {
        const int k = 10 + i;
        const ItemStockEntry& q = s->entries[k];
        if (paused) {
            Square(xAt(k, true), y0, e * 0.5f * 0.05f, 0.98f + k * 0.001f, 0xFFFFFFFF, Texture(q.kind));
            continue;
        }
        if (q.timer >= 30) continue;
        // A new icon pops in large and shrinks: at timer 29 its side is about 0.074 of e, at 0 it
        // is 0.05.
        const float size = q.timer > 0 ? 0.05f + q.timer * 0.00083333335f : 0.05f;
        const float h = e * 0.5f * size;
        const float x = xAt(k, false);
        Square(x, y0, h - 2.0f, 0.9f + k * 0.001f, 0x80000000, -1);
        Square(x, y0, h, 0.9f + k * 0.001f, 0xFFFFFFFF, Texture(q.kind));
    }
    if (paused) return;
    for (int k = 9; k >= 0; --k) {
        const ItemStockEntry& d = s->entries[k];
        if (d.timer <= 0) continue;
        // With e = 640 the icon falls 4 units a step, 236 by the last step drawn.
        const float y = y0 + (60 - d.timer) * e * 0.00625f;
        const int angle = 0xD400 - d.timer * 768;
        const float diag = e * 0.5f * 1.4142135f * 0.05f;
        Diamond(xAt(k, false), y, diag - 2.0f, angle, 0.9f + k * 0.001f, 0x80000000, -1);
        Diamond(xAt(k, false), y, diag, angle, 0.98f + k * 0.001f, 0xFFFFFFFF, Texture(d.kind));
    }
}

// The stage set-up creates this task ("Extra_Exec") at play start; it hangs
// its strip on the display pass the first time it runs.
void Extra_Exec(Task* task) {
    if (!task->display) {
        task->display = HudDisplay;
        g_hudTask = task;
    }
    // The spare stock is not stepped, so entries added to it stay at timer 30 and are not drawn in
    // play.
    ItemStockHudStep(&ItemStocks[0]);
    ItemStockHudStep(&ItemStocks[1]);
}

void Extra_Destructor(Task* task) {
    if (g_hudTask == task) g_hudTask = nullptr;
}
