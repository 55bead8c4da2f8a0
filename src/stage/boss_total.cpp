// The boss-attack total: once the course's last boss falls, the course is
// marked done, its bosses' times summed and recorded, and a screen lists each
// boss with its time one by one before it shows the total.
#include "src/stage/results.h"

#include "platform/memory/game_alloc.h"
#include "port/sound.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/hud/score_window.h"
#include "src/save/save_record.h"
#include "src/stage/story.h"

// TotalBossScoreStart stores the results first and then starts the screen, so leaving the screen
// early loses no record. The screen is one task: BossTotalExec moves it through four states by a
// frame counter, and BossTotalDisplay reads the same work block to draw what has been reached so
// far. The boss rows come from the shared BossAttack list at each draw, while the total is a copy
// taken at the start. BossTotalTask holds the current screen, and a new start marks the old one
// deleted.
Task* BossTotalTask;

namespace {

constexpr int kTick = 0x801C;
constexpr std::uint32_t kConfirm = 0x0C;
constexpr int kOpenAfter = 120;
// The counter is tested before it is raised, so it must reach 30 from 0: entries appear 31 steps
// apart.
constexpr int kEntryEvery = 30;
constexpr int kTotalAfter = 60;
constexpr int kTotalHold = 1800;
constexpr int kUnlockFirst = 9;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

enum BossTotalState : std::uint8_t { kWaitOpen, kListing, kWaitTotal, kTotalShown };

struct BossTotalWork {
    std::uint8_t state;
    std::int32_t frames;
    std::int32_t listed;
    BossAttackEntry total;
    qzTexList* bossPictures;
    qzTexList* resultPictures;
};

void Next(BossTotalWork* w, BossTotalState state) {
    w->state = state;
    w->frames = -1; // raised to 0 at the end of this frame
}

bool ConfirmPressed() { return ((GamePads[0].pressed | GamePads[1].pressed) & kConfirm) != 0; }

void TimeDraw(const BossAttackEntry& t, float x, float y) {
    const std::uint32_t parts[3] = {static_cast<std::uint32_t>(t.minutes), static_cast<std::uint32_t>(t.seconds),
                                    static_cast<std::uint32_t>(t.hundredths)};
    for (int i = 0; i < 3; ++i) {
        const NumberSprite n = {0x59, 0x80, 99, parts[i], x + 40.0f * static_cast<float>(i), y, 0.5f, kWhite};
        DrawNumberSprite(&n);
    }
}

void BossTotalExec(Task* task) {
    auto* w = static_cast<BossTotalWork*>(task->work2);
    switch (w->state) {
    case kWaitOpen:
        if (w->frames >= kOpenAfter) {
            ScoreWindowPictures(w->resultPictures);
            // The windows live on with the stage's other level-2 tasks.
            ScoreWindow(540, 100, 96 + 32.0f * static_cast<float>(BossAttack.count) + 16, 96, true);
            ScoreWindow(540, 100, 440, 392, true);
            Next(w, kListing);
        }
        break;
    case kListing:
        // Tested before the wait, so an empty list goes straight on to the total's wait, and the
        // last entry adds no listing delay of its own.
        if (w->listed >= BossAttack.count) {
            Next(w, kWaitTotal);
        } else if (w->frames >= kEntryEvery) {
            ++w->listed;
            SePlay(kTick);
            w->frames = -1;
        }
        break;
    case kWaitTotal:
        if (w->frames >= kTotalAfter) {
            SePlay(kTick);
            Next(w, kTotalShown);
        }
        break;
    case kTotalShown:
        // Confirm from either pad counts only in this state; presses during the listing do
        // nothing.
        if (w->frames >= kTotalHold || ConfirmPressed()) {
            TaskSetDeleted(task);
            return;
        }
        break;
    }
    ++w->frames;
}

void BossTotalDisplay(Task* task) {
    const auto* w = static_cast<const BossTotalWork*>(task->work2);
    // The listed count follows BossAttack.count as it stands, so the array bound is needed here to
    // keep the reads inside entries.
    for (int i = 0; i < w->listed && i < BossAttack.count && i < kBossAttackEntries; ++i) {
        const BossAttackEntry& e = BossAttack.entries[i];
        // With three bosses the rows start at 104, 136 and 168; the last picture ends at 200,
        // inside the 208 that BossTotalExec computes for the list window.
        const float y = 104.0f + 32.0f * static_cast<float>(i);
        if (w->bossPictures) HudPictureDraw(w->bossPictures, e.picture, 120.0f, y, 128.0f, 32.0f, 0.91f, kWhite);
        TimeDraw(e, 380.0f, y + 24.0f);
    }
    if (w->state == kTotalShown) TimeDraw(w->total, 380.0f, 424.0f);
}

void BossTotalDestroy(Task* task) {
    auto* w = static_cast<BossTotalWork*>(task->work2);
    if (w) {
        ScoreWindowPictures(nullptr);
        if (w->bossPictures) TexlistRelease(w->bossPictures);
        if (w->resultPictures) TexlistRelease(w->resultPictures);
    }
    // A newer screen may already have taken the pointer, so it is cleared only when it still names
    // this task.
    if (BossTotalTask == task) BossTotalTask = nullptr;
}

} // namespace

// Adds the columns apart, then carries from hundredths up: 1:40.70 and 2:35.50 give 3 min, 75 s,
// 120 hundredths, then 76 s and 20, and so 4:16.20. A sum of 100 minutes or more becomes 99:59.99,
// and no entries give zero.
BossAttackEntry BossTimeSum(const BossAttackEntry* entries, int count) {
    std::int64_t minutes = 0, seconds = 0, hundredths = 0;
    for (int i = 0; i < count; ++i) {
        minutes += entries[i].minutes;
        seconds += entries[i].seconds;
        hundredths += entries[i].hundredths;
    }
    seconds += hundredths / 100;
    hundredths %= 100;
    minutes += seconds / 60;
    seconds %= 60;
    if (minutes > 99) return {0, 99, 59, 99};
    return {0, static_cast<std::int32_t>(minutes), static_cast<std::int32_t>(seconds),
            static_cast<std::int32_t>(hundredths)};
}

void TotalBossScoreStart() {
    // Kinds 12 to 14 become courses 0 to 2; other kinds leave before the record is touched.
    const int course = StoryKind - 12;
    if (course < 0 || course > 2) return;
    SaveRecordData[kSaveRecordUnlocks + kUnlockFirst + course] = 1;
    const int count = BossAttack.count < 0 ? 0 : BossAttack.count > kBossAttackEntries ? kBossAttackEntries
                                                                                          : BossAttack.count;
    BossAttack.courseTotals[course] = BossTimeSum(BossAttack.entries, count);
    const BossAttackEntry total = BossAttack.courseTotals[course];
    BossTimeRecord(course, total.minutes, total.seconds, total.hundredths);
    // Must follow the unlock byte and the time record, so that one save covers both.
    SaveRecordUpdate();
    execTotalBossScore(total);
}

Task* execTotalBossScore(const BossAttackEntry& total) {
    if (BossTotalTask) TaskSetDeleted(BossTotalTask);
    Task* task = TaskCreate(2, BossTotalExec, "execTotalBossScore");
    if (!task) return nullptr;
    // The zeroed block is itself the start state: kWaitOpen, frame 0, nothing listed.
    auto* w = static_cast<BossTotalWork*>(MemCallocTagged(1, sizeof(BossTotalWork), "score", __LINE__));
    if (!w) {
        // The destructor is not set yet, so BossTotalDestroy does not run for this task.
        TaskDelete(task);
        return nullptr;
    }
    w->total = total;
    w->bossPictures = TexlistCreate("bossResult");
    w->resultPictures = TexlistCreate("RESULT");
    task->work2 = w;
    // Its windows come after it in the same level: the list and the totals
    // are drawn in the pass after theirs.
    task->displayAfterSorted = BossTotalDisplay;
    task->destructor = BossTotalDestroy;
    BossTotalTask = task;
    return task;
}
