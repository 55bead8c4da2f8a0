// The guard robots' title card: the boss's name typed letter by letter from
// a letter sheet with a click, its title picture fading in above, and a
// scanning banner with a hum running across below.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossGuardRobo/GroboLib/grobo_models.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

#include <algorithm>

namespace {

constexpr const char* kFile = "b_grobo_title";
constexpr int kClickSound = 2;
constexpr int kScanSound = 3;
constexpr int kAttr = 0x22;

// These lists carry no length: LettersExec steps through them one pair at a time and stops only at
// the end code, so each list must finish with it.
const GroboTitlePair kZovOzez[] = {{5, 60},  {2, 25},  {16, 25}, {19, 55}, {3, 5},   {8, 15},  {6, 15},
                                   {19, 40}, {5, 15},  {11, 15}, {11, 15}, {14, 15}, {20, 20}};
const GroboTitlePair kBlazer[] = {{3, 60},  {1, 25},  {17, 25}, {19, 55}, {7, 5},   {11, 15}, {14, 15},
                                  {19, 40}, {13, 15}, {7, 15},  {11, 15}, {14, 15}, {20, 20}};
const GroboTitlePair kSkyHound[] = {{12, 60}, {0, 25},  {18, 25}, {19, 60}, {5, 5},   {9, 15},  {15, 15}, {8, 15},
                                    {10, 15}, {6, 15},  {19, 45}, {4, 20},  {11, 20}, {6, 20},  {20, 20}};

struct HolderWork {
    qzTexList* picture;
    const GroboTitlePair* text;
};

// `current` is the next letter to type and `text` the start of the list. The entity's action
// counts the letters typed, so `current` stays at `text` plus that count.
struct LettersWork {
    const GroboTitlePair* current;
    const GroboTitlePair* text;
    qzTexList* sheet;
};

struct PictureWork {
    qzTexList* picture;
    float alpha;
    float step;
};

// The texture rows at the window's top and bottom edge. Both advance together, so they stay 78
// apart.
struct BannerWork {
    qzTexList* picture;
    std::int32_t t1, t2;
};

template <typename T> T* Alloc(Task* task) {
    // The block comes zeroed, which the picture's alpha relies on to fade in from nothing. On
    // failure work2 is left alone and the caller gets null.
    auto* w = static_cast<T*>(MemCallocTagged(1, sizeof(T), kFile, __LINE__));
    if (w) task->work2 = w;
    return w;
}

template <typename T> T* Work(const Task* t) { return static_cast<T*>(t->work2); }

bool Paused() { return ClockStopped || StageFrozen || ClockHeldByEvent; }

// Each display makes its early returns before this call, so whatever switches the fog off also
// reaches FogBack.
void FogOff() {
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
}
void FogBack() {
    FogOnFlag = 1;
    qzFogApply();
}

void SetColour(float alpha) {
    ConstantColor[0] = alpha;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 1.0f;
}

void DrawPart(qzTexList* list, const qzSpritePart& part, float x, float y, float depth) {
    // Sprite records hold 32-bit links, so the part lives in static storage.
    static qzSpritePart slot;
    // One slot serves all the callers, so it holds just the part of the latest call.
    slot = part;
    qzSprite sprite{};
    sprite.x = x;
    sprite.y = y;
    sprite.scaleX = sprite.scaleY = 1.0f;
    sprite.texList = list;
    sprite.parts = &slot;
    qzSpriteDraw(0, &sprite, depth, kAttr);
}

// --- Letters ---

void LettersExec(Task* task) {
    if (Paused()) return;
    EntityData* e = task->entity;
    LettersWork* w = Work<LettersWork>(task);
    // The end code stops the typing where it stands.
    if (w->current->code == kGroboLetterEnd && e->counter == 0) return;
    // The wait runs down first and the letter is typed on the call that brings it to zero: a first
    // wait of 60 types the first letter on the 60th unpaused call.
    if (e->counter > 0) e->counter -= 1;
    if (e->counter != 0) return;
    const std::uint8_t code = w->current->code;
    if (code == kGroboLetterEnd) return;
    // A space makes no click but still counts as a typed letter, so the ones after it keep their
    // place.
    if (code != kGroboLetterSpace) {
        SePlay(kClickSound, nullptr, 0, 0);
        GroboVoicesVolume(kClickSound, nullptr, -10);
        GroboVoicesPan(kClickSound, nullptr, 30);
    }
    e->action += 1;
    w->current += 1;
    // The wait stored with a letter is the pause before that letter, so it is loaded once
    // `current` has moved on to it.
    e->counter = w->current->wait;
}

void LettersDisplay(Task* task) {
    if (ClockHeldByEvent) return;
    const EntityData* e = task->entity;
    const LettersWork* w = Work<LettersWork>(task);
    FogOff();
    SetColour(1.0f);
    float x = e->pos.x;
    for (int i = 0; i < e->action; ++i) {
        const int code = w->text[i].code;
        const int width = GroboLetterWidthOf(code);
        if (code != kGroboLetterSpace && code != kGroboLetterEnd && w->sheet) {
            const qzSpritePart part = {static_cast<std::int16_t>(width), 32, 0, 0, 0, 0,
                                       static_cast<std::int16_t>(width * 8), 256, static_cast<std::int16_t>(code), 0};
            // The depth depends on how many letters are typed so far, not on which one is drawn,
            // so the whole line shifts by 0.01 with each new letter.
            DrawPart(w->sheet, part, x, e->pos.y, e->pos.z + e->action * 0.01f);
        }
        // The pen moves on even where nothing was drawn. Codes 5 and 2 are 13 and 22 wide, so the
        // first three letters start at 0, 15 and 39.
        x += static_cast<float>(width + 2);
    }
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    FogBack();
}

// --- Picture ---

void PictureExec(Task* task) {
    if (Paused()) return;
    PictureWork* w = Work<PictureWork>(task);
    // With the step of 0.008 set at creation the picture is opaque after about 125 unpaused calls;
    // the cap keeps rounding from pushing alpha past 1.
    if (w->alpha < 1.0f) w->alpha = std::min(w->alpha + w->step, 1.0f);
}

void PictureDisplay(Task* task) {
    if (ClockHeldByEvent) return;
    const EntityData* e = task->entity;
    const PictureWork* w = Work<PictureWork>(task);
    if (!w->picture) return;
    FogOff();
    SetColour(w->alpha);
    for (int i = 0; i < 8; ++i) {
        const qzSpritePart part = {32, 18, 0, 0, static_cast<std::int16_t>(32 * i), 0,
                                   static_cast<std::int16_t>(32 * i + 32), 18, static_cast<std::int16_t>(1 + i), 0};
        DrawPart(w->picture, part, e->pos.x + 32.0f * i, e->pos.y, e->pos.z);
    }
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    FogBack();
}

// --- Banner ---

void BannerExec(Task* task) {
    if (Paused()) return;
    BannerWork* w = Work<BannerWork>(task);
    w->t1 += 1;
    w->t2 += 1;
    // Starting from -78, t1 reaches 257 on the 335th unpaused call, when the window has left the
    // 256 rows of the picture.
    if (w->t1 > 256) {
        TaskSetDeleted(task);
        return;
    }
    // The hum is asked for again on each unpaused call and belongs to this task, which lets
    // BannerDestroy stop it by owner.
    SePlayTimed(kScanSound, task, 1, 0, 2);
    SeSetVolumeOwned(task, -1, -60);
    SeSetPanOwned(task, -1, 60);
}

void BannerDestroy(Task* task) { SeStopByOwner(task); }

void BannerDisplay(Task* task) {
    if (ClockHeldByEvent) return;
    const EntityData* e = task->entity;
    const BannerWork* w = Work<BannerWork>(task);
    if (!w->picture) return;
    GroboBannerStrip strips[3];
    const int n = GroboBannerStrips(w->t1, w->t2, e->pos.y, strips);
    FogOff();
    for (int i = 0; i < n; ++i) {
        const GroboBannerStrip& s = strips[i];
        SetColour(s.alpha);
        const qzSpritePart part = {256, static_cast<std::int16_t>(s.height), 0, 0, 0, static_cast<std::int16_t>(s.v0),
                                   256, static_cast<std::int16_t>(s.v1), 0, 0};
        DrawPart(w->picture, part, e->pos.x, s.y, e->pos.z);
    }
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    FogBack();
}

// The holder does nothing itself; it is the parent that keeps the letters, picture and banner
// together.
void HolderExec(Task* task) {
    (void)task;
}

} // namespace

const std::uint8_t GroboLetterWidth[kGroboLetterWidths] = {19, 22, 22, 16, 17, 13, 17, 15, 5, 13,
                                                          15, 17, 14, 14, 15, 15, 7,  13, 25, 7};

// Codes outside the table count as zero wide, so they add only the gap of 2 that LettersDisplay
// puts after each letter.
int GroboLetterWidthOf(int code) {
    if (code < 0 || code >= kGroboLetterWidths) return 0;
    return GroboLetterWidth[code];
}

const GroboTitlePair* GroboTitleText(int kind) {
    switch (kind) {
    case 0: return kZovOzez;
    case 1: return kBlazer;
    case 2: return kSkyHound;
    default: return nullptr;
    }
}

// Cuts a window 78 high, showing rows t1 to t2, into a solid middle and two edges that fade by
// their height. For t1 = 27 and t2 = 105 the bottom edge is 5 high at alpha 0.5, the middle 66 at
// 1.0 and the top 7 at 0.7. The sums need t2 = t1 + 78.
int GroboBannerStrips(int t1, int t2, float y, GroboBannerStrip out[3]) {
    const int m1 = t1 % 10, m2 = t2 % 10;
    const GroboBannerStrip raw[3] = {
        {y + 78.0f - m2, static_cast<float>(m2), static_cast<float>(t2 - m2), static_cast<float>(t2),
         std::min(0.1f * m2, 1.0f)},
        {y + m1, static_cast<float>(78 - m1 - m2), static_cast<float>(t2 - 78 + m1), static_cast<float>(t2 - m2), 1.0f},
        {y, static_cast<float>(m1), static_cast<float>(t2 - 78), static_cast<float>(t2 - 78 + m1),
         std::max(0.1f * m1, 0.0f)},
    };
    int n = 0;
    for (GroboBannerStrip s : raw) {
        // Strips wholly outside the picture are dropped. While t1 is negative so is its remainder,
        // and this test discards the top strip with its negative height.
        if (s.v0 > 256.0f || s.v1 < 0.0f) continue;
        // Rows above the picture are cut off and the strip moves down by as much. At t1 = -68 the
        // middle starts as 86 high from row -76 and ends as 10 high from row 0, at y + 68.
        if (s.v0 < 0.0f) {
            s.height += s.v0;
            s.y -= s.v0;
            s.v0 = 0.0f;
        }
        if (s.v1 > 256.0f) {
            s.v1 = 256.0f;
            s.height = 256.0f - s.v0;
        }
        out[n++] = s;
    }
    return n;
}

Task* GroboTitleCreate(Task* parent, const qzVector* position, int kind) {
    const GroboTitlePair* text = GroboTitleText(kind);
    // An unknown kind has no text and ends here, before a task is made and before `kind` indexes
    // the texture list names below.
    if (!parent || !position || !text) return nullptr;
    Task* holder = TaskCreateChild(kTaskEntity, HolderExec, parent);
    if (!holder) return nullptr;
    HolderWork* hw = Alloc<HolderWork>(holder);
    if (!hw) {
        TaskDelete(holder);
        return nullptr;
    }
    holder->entity->pos = *position;
    hw->picture = static_cast<qzTexList*>(DataLibGetSymbol(kGroboTitleTexLists[kind]));
    hw->text = text;

    Task* letters = TaskCreateChild(kTaskEntity, LettersExec, holder);
    LettersWork* lw = letters ? Alloc<LettersWork>(letters) : nullptr;
    Task* picture = lw ? TaskCreateChild(kTaskEntity, PictureExec, holder) : nullptr;
    PictureWork* pw = picture ? Alloc<PictureWork>(picture) : nullptr;
    Task* banner = pw ? TaskCreateChild(kTaskEntity, BannerExec, holder) : nullptr;
    BannerWork* bw = banner ? Alloc<BannerWork>(banner) : nullptr;
    // Each step above runs only if the one before it worked, so a null here covers a failure
    // anywhere in the chain. The displays are set only after this, when the work they read without
    // a check exists.
    if (!bw) {
        TaskDelete(holder);
        return nullptr;
    }
    letters->display = LettersDisplay;
    lw->text = text;
    lw->current = text;
    lw->sheet = static_cast<qzTexList*>(DataLibGetSymbol(kGroboLetterTexList));
    letters->entity->counter = text[0].wait;
    letters->entity->pos = {position->x, position->y + 16.0f, position->z};

    picture->display = PictureDisplay;
    pw->picture = hw->picture;
    pw->step = 0.008f;
    picture->entity->pos = {position->x - 8.0f, position->y + 32.0f, position->z};

    banner->display = BannerDisplay;
    banner->destructor = BannerDestroy;
    bw->picture = hw->picture;
    // The banner starts one window height back, so its first rows come in at the bottom edge.
    bw->t1 = -78;
    bw->t2 = 0;
    banner->entity->pos = {position->x, position->y + 55.0f, position->z};
    return holder;
}
