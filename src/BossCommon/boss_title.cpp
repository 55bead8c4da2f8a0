// The boss title card, its letters and its subtitle row.
#include "src/BossCommon/boss_title.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

#include <cstring>

// Shows one boss title card at a time, with letters that appear one after another and an optional
// subtitle that fades in. The card task keeps its running state in work 3 and its own copy of the
// description in work 4, and each letter and the subtitle is a child task pointing into the rows
// of that copy. Creation fails while another card is up. Closing makes the card grow and fade, and
// the children then take their place, scale and alpha from it through CurrentBossTitle.
Task* CurrentBossTitle;
// The caller's list, borrowed and not freed here, so it has to stay loaded while the card is up.
qzTexList* CurrentBossTitleTexlist;

namespace {

constexpr const char* kSource = "boss_title";
constexpr float kDepth = 0.9f;
constexpr std::uint16_t kSubWait = 60;
constexpr float kSubFadeIn = 0.003f;
constexpr float kClosingGrowth = 1.08f;

BossTitleDesc* DescOf(Task* title) { return static_cast<BossTitleDesc*>(title->work4); }

bool TitleHeld() {
    return CurrentBossTitle && (BossTitleWorkOf(CurrentBossTitle)->flags & kTitleHold);
}

// The letters and the subtitle stand still in a pause, an object freeze, a
// mini event, or while the card is held.
bool ChildStill() { return ClockStopped || StageFrozen || ClockHeldByEvent || TitleHeld(); }
// Time stop and object freeze are left out on purpose of the test: there the children stand still
// but stay visible.
bool ChildHidden() { return ClockHeldByEvent || !HudVisible || TitleHeld(); }

// Gives a row the caller must free, or null when n is below 1 or the allocation fails.
BossTitleLetter* RowCopy(const BossTitleLetter* src, int n, int delayOverride) {
    if (n < 1) return nullptr;
    auto* row = static_cast<BossTitleLetter*>(
        MemAllocTagged(sizeof(BossTitleLetter) * static_cast<std::size_t>(n), kSource, __LINE__));
    if (row) BossTitleLettersCopy(row, src, n, delayOverride);
    return row;
}

void DrawBegin() {
    FogOnFlag = 0;
    qzFogApply();
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    qzTexListSetCurrent(CurrentBossTitleTexlist);
}

void DrawEnd() {
    FogOnFlag = 1;
    qzFogApply();
}

bool FirstChild(const Task* task) { return task->parent && task->parent->firstChild == task; }
// The first child's prev is the last child. The first child sets up the drawing state and the last
// restores it, so a lone child does both.
bool LastChild(const Task* task) { return task->parent && task->parent->firstChild->prev == task; }

void Quad(std::uint32_t id, float x, float y, float w, float h, float right, float bottom, std::uint32_t colour) {
    const qzScreenVertexTex v[4] = {{x, y, kDepth, 0.0f, 0.0f, colour},
                                    {x, y + h, kDepth, 0.0f, bottom, colour},
                                    {x + w, y, kDepth, right, 0.0f, colour},
                                    {x + w, y + h, kDepth, right, bottom, colour}};
    qzTexPolyListDraw(4, static_cast<int>(id), v, 1);
}

std::uint32_t WithAlpha(float alpha, std::uint32_t rgb) {
    // An alpha of 0.5 becomes 127, or 0x7F in the top byte. Nothing clamps it, so callers must
    // pass 0 to 1.
    return (static_cast<std::uint32_t>(static_cast<int>(alpha * 255.0f)) << 24) + (rgb & 0xFFFFFFu);
}

} // namespace

BossTitleWork* BossTitleWorkOf(Task* title) { return static_cast<BossTitleWork*>(title->work3); }
const BossTitleDesc* BossTitleDescOf(Task* title) { return DescOf(title); }

// Turns the relative ids of a row into real ones. An id of 5 followed by next, next and same
// becomes 5, 6, 7, 7, because each step builds on the id already resolved. A delayOverride of 0 or
// less keeps each letter's delay.
void BossTitleLettersCopy(BossTitleLetter* dest, const BossTitleLetter* src, int n, int delayOverride) {
    std::uint32_t previous = 0;
    for (int i = 0; i < n; ++i) {
        dest[i] = src[i];
        if (src[i].id == kTitleNextId)
            dest[i].id = previous + 1;
        else if (src[i].id == kTitleSameId)
            dest[i].id = previous;
        previous = dest[i].id;
        if (delayOverride > 0) dest[i].delay = static_cast<std::int16_t>(delayOverride);
    }
}

// Spacing is counted after each letter, the last included. Passing a letter's index as n therefore
// gives its offset from the row's left edge: widths 20 and 24 with spacing 2 put the second letter
// at 22.
float BossTitleRowWidth(int n, const BossTitleLetter* row, int spacing, float scale) {
    float width = 0.0f;
    for (int i = 0; i < n; ++i)
        width += static_cast<float>(row[i].width + spacing) * scale;
    return width;
}

Task* BossTitleCreate(Task* parent, const BossTitleDesc* desc) {
    if (CurrentBossTitle || !desc || !desc->texlist || !desc->letters) return nullptr;
    Task* task = parent ? TaskCreateChild(kTaskEntity, BossTitleExec, parent)
                        : TaskCreateWithWork(kTaskEntity, 3, BossTitleExec, "BossTitleExec");
    if (!task) return nullptr;
    task->destructor = BossTitleDestroy;
    auto* w = static_cast<BossTitleWork*>(MemCallocTagged(1, sizeof(BossTitleWork), kSource, __LINE__));
    auto* copy = static_cast<BossTitleDesc*>(MemAllocTagged(sizeof(BossTitleDesc), kSource, __LINE__));
    task->work3 = w;
    task->work4 = copy;
    if (!w || !copy) {
        TaskDelete(task);
        return nullptr;
    }
    *copy = *desc;
    // The copied pointers still lead to the caller's rows. They are cleared before anything else
    // can fail, so that BossTitleDestroy cannot free rows the card does not own.
    copy->letters = nullptr;
    copy->subLetters = nullptr;
    w->sound = StageNumber < 60 ? 0x801e : 2;
    // Zero means no time limit, since BossTitleExec counts down only from a positive value.
    w->timeLeft = (copy->flags & kTitleTimed) ? static_cast<std::uint16_t>(copy->time) : 0;
    if (!(copy->flags & kTitleScaled)) copy->scale = 1.0f;
    if (desc->subLetters && desc->subCount > 0) {
        copy->subLetters = RowCopy(desc->subLetters, desc->subCount, 0);
        if (!copy->subLetters) {
            TaskDelete(task);
            return nullptr;
        }
        const float width = BossTitleRowWidth(copy->subCount, copy->subLetters, 0, copy->scale);
        // The subtitle gets the card's copy, not desc, because it keeps a pointer to the row. Its
        // result is not checked: without it the card goes on with no subtitle.
        BossTitleSubCreate(task, copy, copy->x - width / 2.0f, copy->y);
    }
    copy->letters = RowCopy(desc->letters, desc->letterCount,
                            (copy->flags & kTitleOwnDelays) ? 0 : desc->delay);
    if (!copy->letters) {
        TaskDelete(task);
        return nullptr;
    }
    w->nextX = copy->x - BossTitleRowWidth(copy->letterCount, copy->letters, copy->spacing, copy->scale) / 2.0f;
    // desc's y is the bottom of the first letter, whose height places the whole row, and also the
    // top of the subtitle.
    w->nextY = copy->y - static_cast<float>(copy->letters[0].height) * copy->scale;
    w->current = copy->letters;
    // The first letter waits 20 frames longer than its delay. The count has 8 bits, so that delay
    // must not exceed 235.
    w->countdown = static_cast<std::uint8_t>(copy->letters[0].delay + 20);
    w->shown = 0;
    // The globals are set last, so a failed creation leaves no current card behind.
    CurrentBossTitleTexlist = desc->texlist;
    CurrentBossTitle = task;
    return task;
}

void BossTitleExec(Task* task) {
    BossTitleWork* w = BossTitleWorkOf(task);
    if (ClockStopped || StageFrozen || ClockHeldByEvent || (w->flags & kTitleHold)) return;
    BossTitleDesc* d = DescOf(task);
    // The row advances only from a positive count, so each later letter needs a delay of 1 to 255;
    // a 0 would stop the row there.
    if (w->shown < d->letterCount && w->countdown > 0 && --w->countdown == 0) {
        const BossTitleLetter* letter = w->current;
        if (letter->id != kTitleGap) {
            BossTitleLetterCreate(task, letter, d, w->shown, w->nextX, w->nextY);
            if (w->sound != -1) SePlay(w->sound, nullptr, 0, 0);
        }
        // A gap creates no letter and plays no sound, but still takes its width and its index. The
        // indices therefore keep matching the row when BossTitleLetterExec measures it.
        w->nextX += static_cast<float>(letter->width + d->spacing) * d->scale;
        ++w->shown;
        ++w->current;
        // Past the last letter there is no entry to take a delay from: the row
        // simply ends.
        w->countdown = w->shown < d->letterCount ? static_cast<std::uint8_t>(w->current->delay) : 0;
    }
    // When the time runs out the card is marked deleted at once, without the closing fade.
    if (w->timeLeft > 0 && --w->timeLeft == 0) {
        TaskSetDeleted(task);
        return;
    }
    if (w->flags & kTitleClosing) {
        // A step of 0.25 ends the card on the 4th frame, with the scale grown about 1.36 times.
        d->scale *= kClosingGrowth;
        w->fade -= w->fadeStep;
        if (w->fade <= 0.0f) TaskSetDeleted(task);
    }
}

void BossTitleDestroy(Task* task) {
    // The description is null if its allocation failed during creation. The letter and subtitle
    // tasks only borrow these rows and do not free them.
    if (BossTitleDesc* d = DescOf(task)) {
        if (d->letters) MemFreeTagged(d->letters, kSource, __LINE__);
        if (d->subLetters) MemFreeTagged(d->subLetters, kSource, __LINE__);
        d->letters = nullptr;
        d->subLetters = nullptr;
    }
    if (CurrentBossTitle == task) {
        CurrentBossTitleTexlist = nullptr;
        CurrentBossTitle = nullptr;
    }
}

int BossTitleIsClosing() {
    return CurrentBossTitle && (BossTitleWorkOf(CurrentBossTitle)->flags & kTitleClosing) ? 1 : 0;
}

// The step must be above 0 for the fade to end. A second call starts the fade again from 1 but
// keeps the scale reached, and a held card does not move on until the hold is lifted.
void BossTitleClose(float step) {
    if (!CurrentBossTitle) return;
    BossTitleWork* w = BossTitleWorkOf(CurrentBossTitle);
    w->flags |= kTitleClosing;
    w->fade = 1.0f;
    w->fadeStep = step;
}

Task* BossTitleLetterCreate(Task* title, const BossTitleLetter* letter, const BossTitleDesc* desc, int index,
                            float x, float y) {
    Task* task = TaskCreateChild(kTaskEntity, BossTitleLetterExec, title);
    if (!task) return nullptr;
    auto* w = static_cast<BossTitleLetterWork*>(MemCallocTagged(1, sizeof(BossTitleLetterWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = w;
    w->index = static_cast<std::uint16_t>(index);
    w->letter = letter;
    w->colour = 0xFF000000u | (desc->colour & 0xFFFFFFu);
    w->x = x;
    w->y = y;
    w->scale = desc->scale;
    // The part of the texture the letter fills: 24 of 32 gives 0.75.
    w->right = static_cast<float>(letter->width) / static_cast<float>(letter->texWidth);
    w->bottom = static_cast<float>(letter->height) / static_cast<float>(letter->texHeight);
    task->displayAfterSorted = BossTitleLetterDisplay;
    task->destructor = NullTaskFunc;
    return task;
}

void BossTitleLetterExec(Task* task) {
    // BossTitleIsClosing is 0 when there is no current card, which is what makes the uses of
    // CurrentBossTitle below valid. Until closing starts, a letter keeps the place and colour it
    // was created with.
    if (ChildStill() || !BossTitleIsClosing()) return;
    auto* w = static_cast<BossTitleLetterWork*>(task->work4);
    const BossTitleDesc* d = DescOf(CurrentBossTitle);
    const BossTitleWork* t = BossTitleWorkOf(CurrentBossTitle);
    w->scale = d->scale;
    w->colour = WithAlpha(t->fade, d->colour);
    // The row is centred again at the new scale, then the letter is offset by those before it.
    // With x = 320, two letters 20 wide, no spacing and scale 1.08, the row starts at 298.4 and
    // the second letter at 320.
    w->x = d->x - BossTitleRowWidth(d->letterCount, d->letters, d->spacing, d->scale) / 2.0f +
           BossTitleRowWidth(w->index, d->letters, d->spacing, d->scale);
    w->y = d->y - static_cast<float>(d->letters[0].height) * d->scale;
}

void BossTitleLetterDisplay(Task* task) {
    if (ChildHidden()) return;
    const auto* w = static_cast<const BossTitleLetterWork*>(task->work4);
    if (FirstChild(task)) DrawBegin();
    Quad(w->letter->id, w->x, w->y, static_cast<float>(w->letter->width) * w->scale,
         static_cast<float>(w->letter->height) * w->scale, w->right, w->bottom, w->colour);
    if (LastChild(task)) DrawEnd();
}

Task* BossTitleSubCreate(Task* title, const BossTitleDesc* desc, float x, float y) {
    Task* task = TaskCreateChild(kTaskEntity, BossTitleSubExec, title);
    if (!task) return nullptr;
    auto* w = static_cast<BossTitleSubWork*>(MemCallocTagged(1, sizeof(BossTitleSubWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = w;
    w->scale = desc->scale;
    w->alpha = 0.0f;
    w->glyphs = desc->subLetters;
    w->colour = desc->colour & 0xFFFFFFu;
    // Kept in 8 bits, so a subtitle can have at most 255 glyphs.
    w->count = static_cast<std::uint8_t>(desc->subCount);
    w->wait = kSubWait;
    w->x = x;
    w->y = y;
    task->displayAfterSorted = BossTitleSubDisplay;
    task->destructor = NullTaskFunc;
    return task;
}

void BossTitleSubExec(Task* task) {
    if (ChildStill()) return;
    auto* w = static_cast<BossTitleSubWork*>(task->work4);
    // After 60 frames of waiting the fade-in takes about 334 more, at 0.003 a frame.
    if (w->wait > 0)
        --w->wait;
    else if (w->alpha < 1.0f)
        w->alpha = w->alpha + kSubFadeIn < 1.0f ? w->alpha + kSubFadeIn : 1.0f;
    if (BossTitleIsClosing()) {
        const BossTitleDesc* d = DescOf(CurrentBossTitle);
        w->x = d->x - BossTitleRowWidth(d->subCount, d->subLetters, 0, d->scale) / 2.0f;
        w->y = d->y;
        w->scale = d->scale;
        // The card's fade replaces the subtitle's alpha, however far the fade-in had come.
        w->alpha = BossTitleWorkOf(CurrentBossTitle)->fade;
    }
}

void BossTitleSubDisplay(Task* task) {
    if (ChildHidden()) return;
    const auto* w = static_cast<const BossTitleSubWork*>(task->work4);
    if (FirstChild(task)) DrawBegin();
    // Glyphs are drawn 16 units wide whatever their entries say, while the row was centred by the
    // entries' widths, so these need to be 16 for the subtitle to sit in the middle.
    const float side = 16.0f * w->scale;
    const std::uint32_t colour = WithAlpha(w->alpha, w->colour);
    float x = w->x;
    for (int i = 0; i < w->count; ++i) {
        Quad(w->glyphs[i].id, x, w->y, side, side, 1.0f, 1.0f, colour);
        x += side;
    }
    if (LastChild(task)) DrawEnd();
}
