// The boss work, the power gauge and the hint messenger.
#include "src/BossCommon/boss.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_messenger.h"
#include "src/world/move.h"

#include <algorithm>

namespace {

// Builds and frees the work block a boss task carries in its work 4, runs the power gauge as a
// separate task, and places a hint messenger above a player after a retry. The gauge's exec
// function moves its state from waiting to filling, following and closing. Its display function
// turns that state into a list of pieces laid from right to left, then draws them one by one. The
// gauge reads the power through a pointer while it follows, so the float it was given must outlive
// the gauge task.
constexpr const char* kSource = "boss";

// The entry order is the texture number: 0 is the bar, 1 to 5 the frame and 6 to 10 the label.
// Names and the enum below must change together.
qzTexName g_guageNames[kBossGuagePictures] = {
    {kBossGuageNames[0], 0, nullptr},  {kBossGuageNames[1], 0, nullptr}, {kBossGuageNames[2], 0, nullptr},
    {kBossGuageNames[3], 0, nullptr},  {kBossGuageNames[4], 0, nullptr}, {kBossGuageNames[5], 0, nullptr},
    {kBossGuageNames[6], 0, nullptr},  {kBossGuageNames[7], 0, nullptr}, {kBossGuageNames[8], 0, nullptr},
    {kBossGuageNames[9], 0, nullptr},  {kBossGuageNames[10], 0, nullptr}, {kBossGuageNames[11], 0, nullptr}};

// Textures of the gauge list.
enum { kFill = 0, kLeftCap = 1, kBesideLeft = 2, kMiddle = 3, kBesideRight = 4, kRightCap = 5, kLabel0 = 6 };

constexpr float kFrameY = 45.0f;
constexpr float kPiece = 16.0f;
constexpr float kFramePriority = -1.5f;
constexpr float kFillPriority = -1.49f;
constexpr int kFrameAttr = kSpriteBlend;
constexpr int kFillAttr = kSpriteBlend | kSpriteColored;
constexpr std::uint16_t kWaitFrames = 40;
constexpr float kCloseEnd = 10.0f;

BossPowerGuageWork* GuageOf(Task* task) { return static_cast<BossPowerGuageWork*>(task->work4); }

BossGuagePiece FramePiece(float x, float y, int texture) {
    return {x, y, kPiece, kPiece, 8.0f, 8.0f, texture, kFrameAttr, kFramePriority, false};
}

void FrameLayout(const BossPowerGuageWork& w, float x0, std::vector<BossGuagePiece>& out) {
    if (w.mode != kGuageClose) {
        // Two pieces for each unit of power plus two caps. A maximum of 3 gives 8 pieces: right
        // cap, its neighbour, four middles, the left neighbour and the left cap.
        const int n = static_cast<int>(2.0f * w.maximum + 2.0f);
        for (int i = 0; i < n; ++i) {
            int texture = kMiddle;
            if (i == 0)
                texture = kRightCap;
            else if (i == 1)
                texture = kBesideRight;
            else if (i == n - 2)
                texture = kBesideLeft;
            else if (i == n - 1)
                texture = kLeftCap;
            out.push_back(FramePiece(x0 - kPiece * static_cast<float>(i), kFrameY, texture));
        }
        return;
    }
    // Closing: the frame shortened to the bar's length, ended by the left cap.
    float r = w.shown + 32.0f;
    float x = x0;
    for (int i = 0;; ++i) {
        // r is the length still to cover, starting at the bar plus 32 for the two caps. A shown
        // length of 96 takes it from 128 down to 0 in 8 pieces, as many as the open frame has for
        // a maximum of 3.
        const int texture = i == 0 ? kRightCap : (r <= 16.0f ? kLeftCap : kMiddle);
        BossGuagePiece piece = FramePiece(x, kFrameY, texture);
        float step = kPiece;
        if (r > 16.0f && r <= 32.0f) {
            if (i == 1) {
                const float narrow = r - 16.0f;
                piece.width = narrow;
                piece.centreX = narrow * 0.5f;
                piece.x = x0 - narrow;
                step = narrow;
            } else {
                piece.x = x + (32.0f - r);
            }
            // With r forced to 16 the subtraction below leaves 0, so the next turn picks the left
            // cap and the loop ends.
            r = 16.0f;
        }
        out.push_back(piece);
        x -= step;
        r -= kPiece;
        if (texture == kLeftCap || r < 0.0f) break;
    }
}

void FillLayout(const BossPowerGuageWork& w, float x0, std::vector<BossGuagePiece>& out) {
    if (w.mode != kGuageFill && w.mode != kGuageFollow) return;
    if (w.shown < 0.0f) return;
    // Tied to the following mode, so a bar that is still filling from empty is not drawn red.
    const bool red = w.mode == kGuageFollow && w.shown <= 32.0f;
    const auto fill = [&](float x, float width) {
        out.push_back({x, kFrameY, width, 10.0f, 0.0f, 5.0f, kFill, kFillAttr, kFillPriority, red});
    };
    if (w.shown <= 16.0f) {
        // A short bar is a single piece cut to whole units: at 10.4 it is 10 wide with its left
        // edge at x0 - 18.4.
        fill(x0 - 8.0f - w.shown, static_cast<float>(static_cast<int>(w.shown)));
        return;
    }
    float x = x0 - 8.0f;
    for (float r = w.shown; r > 0.0f; r -= kPiece) {
        x -= kPiece;
        // The last piece keeps its full width and is moved right over its neighbour, so the bar
        // still ends at its exact length. For 40 the left edges are x0 - 24, x0 - 40 and x0 - 48.
        fill(r <= 16.0f ? x + (16.0f - r) : x, kPiece);
    }
}

void DrawPiece(const BossGuagePiece& p) {
    // A 16 x 16 part scaled to the piece, so a narrowed piece keeps its anchor
    // at the same fraction of its width. The sprite holds it through a 32-bit
    // pointer: it lives in static storage, below 4 GiB, never on the stack.
    static qzSpritePart part;
    // The anchor is restated in the part's 16 units: 5 on a piece 10 wide becomes 8, and the scale
    // of 0.625 brings it back to 5. A fill shorter than one unit has width 0, hence the fallback
    // divisor.
    part = {16,
                               16,
                               static_cast<std::int16_t>(p.centreX * 16.0f / (p.width > 0.0f ? p.width : 16.0f)),
                               static_cast<std::int16_t>(p.centreY * 16.0f / p.height),
                               0,
                               0,
                               256,
                               256,
                               static_cast<std::int16_t>(p.texture),
                               0};
    qzSprite sprite{};
    sprite.x = p.x;
    sprite.y = p.y;
    sprite.scaleX = p.width / 16.0f;
    sprite.scaleY = p.height / 16.0f;
    sprite.texList = &BossPowerGuageTexlist;
    sprite.parts = &part;
    if (p.attr & kSpriteColored) {
        // Alpha first: opaque blue, or red once the bar holds a unit of power or less.
        ConstantColor[0] = 1.0f;
        ConstantColor[1] = p.red ? 1.0f : 0.0f;
        ConstantColor[2] = 0.0f;
        ConstantColor[3] = p.red ? 0.0f : 1.0f;
    }
    qzSpriteDraw(0, &sprite, p.priority, p.attr);
}

} // namespace

qzTexList BossPowerGuageTexlist = {g_guageNames, kBossGuagePictures};

// Allocates the work, then the move, then the motion, and undoes the earlier steps when one fails.
// The caller gets a complete block or null, with work 4 cleared again if it had been set.
BossWork* BossWorkCreate(Task* task, int withMove) {
    if (!task) return nullptr;
    auto* work = static_cast<BossWork*>(MemCallocTagged(1, sizeof(BossWork), kSource, __LINE__));
    if (!work) return nullptr;
    task->work4 = work;
    if (withMove) {
        work->move = MoveWorkCreate(task);
        if (!work->move) {
            task->work4 = nullptr;
            MemFreeTagged(work, kSource, __LINE__);
            return nullptr;
        }
    }
    work->motion = static_cast<MotionCtrl*>(MemCallocTagged(1, sizeof(MotionCtrl), kSource, __LINE__));
    if (!work->motion) {
        if (work->move) {
            MemFreeTagged(task->work2, kSource, __LINE__);
            task->work2 = nullptr;
        }
        task->work4 = nullptr;
        MemFreeTagged(work, kSource, __LINE__);
        return nullptr;
    }
    return work;
}

BossWork* BossWorkCreateWithMove(Task* task) { return BossWorkCreate(task, 1); }

// Call it once for a work: the pointer is overwritten, and BossWorkFree releases just the block it
// finds there.
void* BossWorkAllocExtra(BossWork* work, std::size_t size) {
    if (!work) return nullptr;
    work->extra = MemCallocTagged(1, size, kSource, __LINE__);
    return work->extra;
}

// Releases the blocks the work points to but leaves the work itself on the task. The pointers are
// cleared, so a second call frees nothing.
void BossWorkFree(Task* task) {
    auto* work = task ? static_cast<BossWork*>(task->work4) : nullptr;
    if (!work) return;
    if (work->extra) {
        MemFreeTagged(work->extra, kSource, __LINE__);
        work->extra = nullptr;
    }
    if (work->motion) {
        MemFreeTagged(work->motion, kSource, __LINE__);
        work->motion = nullptr;
    }
    if (work->move) {
        // The move and the task's work 2 are the same block, so it is freed once and both pointers
        // are cleared.
        MemFreeTagged(task->work2, kSource, __LINE__);
        work->move = nullptr;
        task->work2 = nullptr;
    }
}

void BossWorkSetPoint(const qzVector* offset, const qzVector* position, BossWork* work) {
    work->point = {position->x + offset->x, position->y + offset->y, position->z + offset->z};
}

Task* BossPowerGuageCreate(Task* parent, const float* power) {
    Task* task = parent ? TaskCreateChild(kTaskEntity, BossPowerGuageExec, parent)
                        : TaskCreateWithWork(kTaskEntity, 3, BossPowerGuageExec, "BossPowerGuageExec");
    if (!task) return nullptr;
    auto* w = static_cast<BossPowerGuageWork*>(MemCallocTagged(1, sizeof(BossPowerGuageWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = w;
    w->power = power;
    w->fillStep = 0.8f;
    w->drainStep = 0.4f;
    // The power at this moment becomes the full length of the bar, so it must be set before the
    // gauge is created. The zeroed block already starts in the waiting mode.
    w->maximum = *power;
    task->displayAfterSorted = BossPowerGuageDisplay;
    task->destructor = NullTaskFunc;
    return task;
}

void BossPowerGuageExec(Task* task) {
    if (ClockStopped || ClockHeldByEvent) return;
    BossPowerGuageWork* w = GuageOf(task);
    const float full = w->maximum * kGuageUnitsPerPower;
    switch (w->mode) {
    case kGuageWait:
        // The count is tested before it is raised, so the mode changes on the 41st running frame.
        if (w->count++ == kWaitFrames) w->mode = kGuageFill;
        break;
    case kGuageFill:
        // A power of 3 is 96 units, which takes about 120 frames at 0.8 a frame.
        w->shown += w->fillStep;
        if (w->shown >= full) {
            w->shown = full;
            w->mode = kGuageFollow;
        }
        break;
    case kGuageFollow: {
        // A rising power never lengthens the bar.
        const float target = *w->power * kGuageUnitsPerPower;
        // The bar drains by 0.4 a frame and stops at the target, so losing one unit of power shows
        // over about 80 frames.
        if (w->shown > target) w->shown = std::max(w->shown - w->drainStep, target);
        if (w->shown <= 0.0f) {
            w->mode = kGuageClose;
            // The length is set back to full because closing uses it for the frame, which then
            // shrinks from its whole size.
            w->shown = full;
        }
        break;
    }
    default:
        // Closing takes 1.6 a frame: from 96 the length drops below 10 on the 54th frame and the
        // task is marked deleted.
        w->shown -= 2.0f * w->fillStep;
        if (w->shown < kCloseEnd) TaskSetDeleted(task);
        break;
    }
}

float BossPowerGuageBaseX(float windowWidth, float windowHeight) {
    // A 4:3 window makes the bracket 0 and gives 582. At 1280 x 720 it is one third, which moves
    // the gauge right to about 679.
    return 612.0f + 292.0f * ((windowWidth / 640.0f) / (windowHeight / 480.0f) - 1.0f) - 30.0f;
}

// The label's textures are taken from last to first because the pieces run leftwards: 10 at x0,
// down to 6 at x0 - 64.
void BossPowerGuageLayout(const BossPowerGuageWork& w, float x0, std::vector<BossGuagePiece>& out) {
    FrameLayout(w, x0, out);
    for (int k = 0; k < 5; ++k)
        out.push_back(FramePiece(x0 - kPiece * static_cast<float>(k), kFrameY + 16.0f, kLabel0 + 4 - k));
    FillLayout(w, x0, out);
}

void BossPowerGuageDisplay(Task* task) {
    // ClockStopped is not tested here, so a time stop freezes the gauge but leaves it visible,
    // while a mini event hides it.
    if (ClockHeldByEvent) return;
    static std::vector<BossGuagePiece> pieces;
    pieces.clear();
    BossPowerGuageLayout(*GuageOf(task), BossPowerGuageBaseX(ScreenWidth, ScreenHeight), pieces);
    FogOnFlag = 0;
    qzFogApply();
    qzTexListSetCurrent(&BossPowerGuageTexlist);
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    for (const BossGuagePiece& p : pieces)
        DrawPiece(p);
    // Clears the colour the last fill piece left in the shared constants.
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    FogOnFlag = 1;
    qzFogApply();
}

Task* BossHintCreate(int n, int player, Task* owner) {
    if (RetryCount < 1) return nullptr;
    const EntityData* at = PlayerEntities[player];
    if (!at) return nullptr;
    const qzVector position = {at->pos.x, at->pos.y + 20.0f, at->pos.z};
    // The hint number starts at 0 and rises with the retries up to n - 1: with n = 3, one retry
    // gives 0 and five give 2. n must be at least 1.
    return MsgerCreate(2, owner, &position, player, std::min<int>(n, RetryCount) - 1);
}
