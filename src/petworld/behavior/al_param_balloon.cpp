// The parameter balloon: its states (the frame grows, the contents fade in,
// stay, fade out, the frame shrinks), the side it takes by where its
// creature is on the screen, and the rows' animation toward the record.
#include "src/petworld/behavior/al_param_balloon.h"

#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/adx_task.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/world/alw_control_state.h"
#include "src/petworld/world/pet_state.h"

namespace {

constexpr const char* kSource = "petworld/al_parameter_fukidasi";
// Centre x of the panel at each side: side 0 uses 120 and side 1 uses 520.
constexpr float kLeftX = 120.0f;
constexpr float kRightX = 520.0f;
constexpr float kPanelY = 216.0f;
// The creature's name: the record's bytes from 18 on, ended by 0.
constexpr int kNameOffset = 18;
// The ability icons (placeholders of our own): a colour an ability.
constexpr std::uint32_t kAbilityColours[kBalloonRows] = {0x4080FF, 0x80E0FF, 0xFF8040, 0x60D060, 0xFFD040};

// Order matters: a state below kFadeOut counts as still open, which AL_BalloonOwnerGone tests so
// that it doesn't restart a close already under way.
enum : std::uint8_t {
    kStart = 0,
    kGrow = 1,
    kFadeIn = 3,
    kShown = 4,
    kRefreshedA = 5,
    kRefreshed = 6,
    kFadeOut = 7,
    kShrink = 9,
    kGone = 10,
};

// Takes the point into view space and divides by depth. The view looks down -z, so z >= 0 is at or
// behind the eye; the -1 returned then reads as off screen and also avoids dividing by zero.
float ProjectX(const float p[3]) {
    const qzMatrix& m = AlwControl.view;
    const float x = m.m[0] * p[0] + m.m[1] * p[1] + m.m[2] * p[2] + m.m[3];
    const float z = m.m[8] * p[0] + m.m[9] * p[1] + m.m[10] * p[2] + m.m[11];
    if (z >= 0.0f) return -1.0f;
    return x / -z * qzCurrentScreen.sx + qzCurrentScreen.cx;
}

// Without an owner or its entity this gives -1, the same answer as a point behind the view, so
// SideCheck closes the balloon in both cases.
float OwnerScreenX(const AL_BalloonWork* w) {
    if (!w->owner || !w->owner->entity) return -1.0f;
    const qzVector& p = w->owner->entity->pos;
    const float at[3] = {p.x, p.y, p.z};
    return AL_BalloonScreenX(at);
}

int Level(const VobiRecord* r, int i) { return r->bytes[vobi::kLevels + i]; }
int Tenths(const VobiRecord* r, int i) { return AL_BalloonTenths(r->bytes[vobi::kProgress + i]); }
int Points(const VobiRecord* r, int i) { return vobi::Get<std::uint16_t>(r, vobi::kPoints + 2 * i); }

void SideCheck(AL_BalloonWork* w) {
    // The timer returns to 0 on a side change, so the panel rests for 100 frames after each move.
    // Once past 100, the test runs every frame.
    if (++w->sideTimer <= 100) return;
    const float sx = OwnerScreenX(w);
    if (sx < 0.0f || sx > 640.0f) {
        w->state = kFadeOut;
        // The gap between 190 and 450 stops the panel flipping back and forth: a creature at 300
        // leaves it on whichever side it is.
        w->stateTimer = 0;
    } else if (sx >= 450.0f && w->side == 1) {
        w->targetX = kLeftX;
        w->side = 0;
        w->sideTimer = 0;
    } else if (sx <= 190.0f && w->side == 0) {
        w->targetX = kRightX;
        w->side = 1;
        w->sideTimer = 0;
    }
}

void CountUp(AL_BalloonWork* w) {
    for (int i = 0; i < kBalloonRows; ++i) {
        AL_BalloonRow& row = w->rows[i];
        const int points = Points(w->record, i);
        if (row.countUp) {
            // countUp is 0 when idle and 1 at a level-up. It wraps to 0 after 1023, which ends the
            // count; at one point every 8 frames, a single run adds at most 128.
            row.countUp = (row.countUp + 1) & 1023;
            if (row.countUp % 8 == 0 && row.points < points) ++row.points;
        }
        // A fall in the record is followed one point a frame, with no level-up needed.
        if (row.points > points) --row.points;
    }
}

// Moves the shown rows toward the record one tenth at a time: 60 frames' wait after a difference
// is found, then a step every 20. From level 1 with 8 tenths to level 2 with 2, a row shows 9, 10,
// level 2 with 0, 1, then 2.
void LevelStep(AL_BalloonWork* w) {
    const VobiRecord* r = w->record;
    if (!w->refreshPending) {
        for (int i = 0; i < kBalloonRows; ++i)
            if (w->rows[i].level != Level(r, i) || w->rows[i].tenths != Tenths(r, i)) {
                w->refreshPending = 1;
                w->refreshTimer = 60;
                break;
            }
        return;
    }
    if (--w->refreshTimer > 0) return;
    bool changed = false;
    for (int i = 0; i < kBalloonRows; ++i) {
        AL_BalloonRow& row = w->rows[i];
        if (row.level < Level(r, i) || row.tenths < Tenths(r, i)) {
            changed = true;
            if (++row.tenths > 10) {
                ++row.level;
                row.tenths = 0;
                row.countUp = 1;
                row.side = w->side;
                // The shown points still hold the value from before the rise, because CountUp
                // raises them only once countUp is set, so the difference is the gain to display.
                row.gained = static_cast<std::uint16_t>(Points(r, i) - row.points);
                // Several rows can rise close together; the 240-frame timer lets one jingle stand
                // for them all.
                if (w->jingleTimer == 0) {
                    JinglePlay("vobi_k_net_fine.adx");
                    w->jingleTimer = 240;
                }
            }
        } else if (row.tenths > Tenths(r, i)) {
            changed = true;
            --row.tenths;
        }
    }
    if (changed) {
        SePlay(0x4006);
        w->refreshTimer = 20;
    } else {
        w->refreshPending = 0;
    }
}

// The behaviour engine closes a creature's balloon when an interrupt fires.
void Rows() { AL_Interrupts.closeBalloon = AL_BalloonClose; }
// The initialiser exists for its call: it registers Rows during static initialisation, without an
// explicit caller.
const int registered = AL_RegisterBehaviorRows(Rows);

} // namespace

// The balloon that open, close and refresh calls act on. One told to close is dropped from here,
// though its task lives on until its frame has shrunk.
Task* AL_BalloonTask;
// Replaceable projection; a substitute must also return a negative x for a point that can't be
// seen.
float (*AL_BalloonScreenX)(const float position[3]) = ProjectX;

// Rounds to the nearest tenth: 94 gives 9 and 95 gives 10, so progress up to 100 stays within 0 to
// 10.
int AL_BalloonTenths(int progress) { return (progress + 5) / 10; }

AL_BalloonWork* AL_GetBalloonWork(Task* balloon) {
    return balloon ? static_cast<AL_BalloonWork*>(balloon->work4) : nullptr;
}

void AL_BalloonOpen(Task* task) {
    VobiWork* vw = AL_GetVobiWork(task);
    if (!vw || !vw->record) return;
    // The old balloon fades in its own task while the new one grows, so two can exist for a while.
    if (AL_BalloonWork* old = AL_GetBalloonWork(AL_BalloonTask)) {
        old->state = kFadeOut;
        AL_BalloonTask = nullptr;
    }
    Task* balloon = TaskCreate(3, AL_BalloonExec, "ParamFukidasiExecutor");
    if (!balloon) return;
    // The state isn't set below: kStart is 0, so the start relies on this memory being zeroed, as
    // do the timers and counters.
    auto* w = static_cast<AL_BalloonWork*>(MemCallocTagged(1, sizeof(AL_BalloonWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(balloon);
        return;
    }
    balloon->work4 = w;
    balloon->display = AL_BalloonDisplay;
    balloon->destructor = AL_BalloonDestroy;
    w->owner = task;
    w->record = vw->record;
    // The panel takes the half opposite the creature. An unseen creature gives -1 and so gets the
    // right side.
    const bool right = OwnerScreenX(w) > 320.0f;
    w->side = right ? 0 : 1;
    w->x = w->targetX = right ? kLeftX : kRightX;
    w->y = w->targetY = kPanelY;
    // Rows start equal to the record, so only changes made after opening are animated.
    for (int i = 0; i < kBalloonRows; ++i) {
        w->rows[i].level = static_cast<std::uint8_t>(Level(w->record, i));
        w->rows[i].tenths = static_cast<std::uint8_t>(Tenths(w->record, i));
        w->rows[i].points = static_cast<std::uint16_t>(Points(w->record, i));
    }
    AL_BalloonTask = balloon;
}

void AL_BalloonOpenHeld(Task* task) {
    const int kind = AL_GetStageKind();
    if (kind < 1 || kind > 3) return;
    AL_BalloonOpen(task);
    // AL_BalloonOpen can return early and leave another creature's balloon current; the owner test
    // keeps that one from being moved.
    if (AL_BalloonWork* w = AL_GetBalloonWork(AL_BalloonTask); w && w->owner == task) {
        w->x = w->targetX = kLeftX;
        w->side = 0;
    }
}

void AL_BalloonClose(Task* task) {
    AL_BalloonWork* w = AL_GetBalloonWork(AL_BalloonTask);
    // A null task closes the current balloon whoever owns it.
    if (!w || (task && w->owner != task)) return;
    w->state = kFadeOut;
    AL_BalloonTask = nullptr;
}

void AL_BalloonRefresh(Task* task) {
    AL_BalloonWork* w = AL_GetBalloonWork(AL_BalloonTask);
    if (!w || w->owner != task) return;
    w->state = kRefreshed;
    // Needed here because AL_BalloonExec resets the timer only for changes made within its own
    // switch. A repeated call restarts the stay of about 181 frames.
    w->stateTimer = 0;
}

void AL_BalloonOwnerGone(Task* task) {
    // Walks the whole ring of level 3, where balloons are created, because a fading balloon is no
    // longer in AL_BalloonTask but still points at its owner and record.
    Task* head = TaskLevelHeads[3];
    if (!task || !head) return;
    Task* t = head;
    do {
        AL_BalloonWork* w = t->exec == AL_BalloonExec ? AL_GetBalloonWork(t) : nullptr;
        if (w && w->owner == task) {
            w->owner = nullptr;
            w->record = nullptr;
            if (w->state < kFadeOut) w->state = kFadeOut;
            if (AL_BalloonTask == t) AL_BalloonTask = nullptr;
        }
        t = t->next;
    } while (t != head);
}

void AL_BalloonExec(Task* balloon) {
    AL_BalloonWork* w = AL_GetBalloonWork(balloon);
    if (!w) return;
    ++w->stateTimer;
    // Later steps test the state at entry, so the animation starts the frame after kShown is
    // reached.
    const std::uint8_t was = w->state;
    switch (w->state) {
    case kStart:
        w->state = kGrow;
        break;
    case kGrow:
        if (++w->rowsShown >= kBalloonRows) w->state = kFadeIn;
        break;
    case kFadeIn:
        w->open += 0.1f;
        if (w->open > 1.0f) {
            w->open = 1.0f;
            w->state = kShown;
        }
        break;
    case kRefreshedA:
    case kRefreshed:
        if (w->stateTimer > 181) {
            w->state = kFadeOut;
            if (AL_BalloonTask == balloon) AL_BalloonTask = nullptr;
        }
        break;
    case kFadeOut:
        w->open -= 0.1f;
        if (w->open < 0.0f) {
            w->open = 0.0f;
            w->state = kShrink;
        }
        break;
    case kShrink:
        if (--w->rowsShown <= 0) {
            w->rowsShown = 0;
            w->state = kGone;
        }
        break;
    case kGone:
        TaskDelete(balloon);
        return;
    // kShown lands here and has no time limit: it lasts until a close, a refresh, the owner's end
    // or SideCheck changes it.
    default:
        break;
    }
    if (w->state != was) w->stateTimer = 0;
    w->angle[0] += 608;
    w->angle[1] += 384;
    if (was != kShown && was != kRefreshed) return;
    if (!w->record) return;
    SideCheck(w);
    // Covers 4% of the remaining distance each frame: from 120 to 520 the first step is 16, the
    // next 15.36.
    w->x += (w->targetX - w->x) * 0.04f;
    if (w->jingleTimer > 0) --w->jingleTimer;
    CountUp(w);
    LevelStep(w);
}

void AL_BalloonDisplay(Task* balloon) {
    const AL_BalloonWork* w = AL_GetBalloonWork(balloon);
    if (!w || w->state == kStart) return;
    // The panel, centred on y: a top piece 8 above a second top piece, a
    // middle piece of 40 a row shown and a bottom piece (our own flat pieces).
    const float middle = 40.0f * static_cast<float>(w->rowsShown);
    // With five rows, middle is 200 and top is 216 - 108 = 108, so the body spans 108 to 324.
    const float top = w->y - (middle + 16.0f) * 0.5f;
    AL_MenuDrawRect(0xC0F0E8D0u, w->x - 90.0f, top - 8.0f, w->x + 90.0f, top, 0.1f);
    AL_MenuDrawRect(0xC0F0E8D0u, w->x - 90.0f, top, w->x + 90.0f, top + 8.0f + middle + 8.0f, 0.1f);
    // The record is tested too, since the frame goes on shrinking after the owner is gone.
    if (w->open > 0.01f && w->record) {
        const float a = w->open;
        const std::uint32_t alpha = static_cast<std::uint32_t>(a * 255.0f) << 24;
        for (int i = 0; i < kBalloonRows; ++i) {
            const AL_BalloonRow& row = w->rows[i];
            const float y = w->y - 96.0f + 40.0f * static_cast<float>(i);
            AL_MenuDrawRect(alpha | kAbilityColours[i], w->x - 80.0f, y - 8.0f, w->x - 64.0f, y + 8.0f, 0.2f);
            AL_MenuDrawNumber4(row.level, w->x - 76.0f, y + 20.0f, a);
            AL_MenuDrawNumber4(row.points, w->x + 14.0f, y, a);
            AL_MenuDrawLevelBar(static_cast<std::uint32_t>(row.points), w->x - 23.0f, y, 92.0f, 4.0f, a);
            // While a level is still to be gained the gauge aims at full, as the row must pass 10
            // before the record's own tenths apply.
            const int target = row.level < Level(w->record, i) ? 10 : Tenths(w->record, i);
            AL_MenuDrawSegmentGauge(row.tenths, target, w->x - 23.0f, y + 6.0f, 90.0f, 4.0f, a);
            // Marks take the first 120 frames of the count, 60 each, while the points may go on
            // climbing.
            if (row.countUp < 1 || row.countUp > 120) continue;
            // The level-up mark, then the points gained: each rises half a
            // pixel a frame and fades over its last 30 frames.
            const int t = row.countUp <= 60 ? row.countUp : row.countUp - 60;
            // Full strength up to t = 30, then linear: t = 45 gives half and t = 60 gives 0.
            const float fade = t > 30 ? a * static_cast<float>(60 - t) / 30.0f : a;
            // The mark sits outside the panel toward mid-screen. It uses the side saved at the
            // level-up, so a later move doesn't make it jump across.
            const float mx = row.side == 1 ? w->x - 138.0f : w->x + 159.0f;
            const float my = y - 0.5f * static_cast<float>(t);
            const std::uint32_t markAlpha = static_cast<std::uint32_t>(fade * 255.0f) << 24;
            if (row.countUp <= 60) {
                AL_MenuDrawRect(markAlpha | 0xFFE040u, mx - 12.0f, my - 6.0f, mx + 12.0f, my + 6.0f, 0.3f);
            } else {
                AL_MenuDrawRect(markAlpha | 0xFFFFFFu, mx - 6.0f, my - 1.0f, mx, my + 1.0f, 0.3f);
                AL_MenuDrawNumber4(row.gained % 100, mx - 12.0f, my, fade);
            }
        }
        AL_MenuDrawName(w->record->bytes + kNameOffset, w->x - 60.0f, w->y - 124.0f, 10.0f, 12.0f, 0,
                        0xFFFFFFFFu);
    }
    AL_MenuSpriteColour = 0xFFFFFFFFu;
}

void AL_BalloonDestroy(Task* balloon) {
    // Covers a balloon that SideCheck closed, which stays current until its task ends; without
    // this the pointer would dangle.
    if (AL_BalloonTask == balloon) AL_BalloonTask = nullptr;
}
