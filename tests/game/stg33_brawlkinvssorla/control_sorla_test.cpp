// Stage 33's rival control: the machine as one table (the players' places,
// actions, contact and timers; the next state and the buttons and stick
// written for player 2), the rival's power at creation and after a reset,
// the arena's box, the updraft cycle and its lift on both fighters, the
// rising sprites, and the bound on the data's animation rows.
#include "src/stg33_brawlkinvssorla/control_sorla.h"

#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/rival/rival_battle.h"
#include "src/stg33_brawlkinvssorla/stg33.h"
#include "src/stg33_brawlkinvssorla/stg33_updraft.h"
#include "tests/game/object/object_fixture.h"

#include "graphics/model/qz_object.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// kLow draws 0.0019 first, kHigh 0.9999.
constexpr unsigned kLow = 7, kHigh = 10022;
// The height both fighters start from and the bottom of the arena's box. The heights in the rows
// are offsets from it, so a player 340 above the floor is at y 0.
constexpr float kFloor = -340.0f;

// Each test gets two live players and a freshly created control, then calls the control's exec
// directly. The inputs of that exec are set in globals and in the players' work, and its results
// are read back from the control's work and from player 2's pad globals.
class ControlSorlaTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        saved_ = {StageState, RetryCount};
        // Any frame but 0 will do. Frame 0 makes the exec reset the rival, which would put its
        // power back to 4 and zero the counters that a test has just set.
        StageFrameCounter = 100;
        StageState = kStagePlay;
        RetryCount = 0;
        // Any of the next three holds, left over from elsewhere, would make the exec return with
        // the cycle and the hatch untouched, so all of them are cleared before a test begins.
        ClockHeldByEvent = 0;
        TimeStopMask = 0;
        StageClearGuard[0] = StageClearGuard[1] = 0;
        RivalSpecialLock = 0;
        // Both players have to exist before the control is created, because creation already
        // writes player 2's power, which the power test reads before any exec has run.
        p1_ = AddPlayer(0, kCharBrawlkin, {0.0f, kFloor, 0.0f});
        p2_ = AddPlayer(1, kCharSorla, {100.0f, kFloor, 0.0f});
        ASSERT_NE(p1_, nullptr);
        ASSERT_NE(p2_, nullptr);
        WorkOf(p1_)->physicsKind = kCharBrawlkin;
        WorkOf(p2_)->physicsKind = kCharSorla;
        control_ = ControlSorlaCreate();
        ASSERT_NE(control_, nullptr);
    }
    // These globals outlive the fixture. StageState and RetryCount go back to what SetUp found, in
    // the order saved_ was filled, and the others are put to fixed idle values so that no lock or
    // armed special reaches the next test.
    void TearDown() override {
        StageState = saved_[0];
        RetryCount = saved_[1];
        PauseBlock = 0;
        RivalSpecialLock = 0;
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        for (auto& row : SpecialLevel) row[0] = row[1] = row[2] = 0;
        ObjectTest::TearDown();
    }
    // The control keeps its state in the task's untyped work4, and this is the typed view of it.
    // The pointer is fetched on each call, so a test can assign a whole new value through it.
    ControlSorlaWork* W() const { return static_cast<ControlSorlaWork*>(control_->work4); }
    // One exec with player 2's inputs released first, as the pad update does.
    void Step() {
        // Because the stick and both buttons are zeroed here, a value found after Step was written
        // by that very exec. Without this, a press from an earlier row would still be set and
        // could pass for a new one.
        StickAngle[1] = 0;
        StickMagnitude[1] = 0.0f;
        ButtonAHeld[1] = ButtonAPressed[1] = ButtonBXHeld[1] = ButtonBXPressed[1] = 0;
        ControlSorla(control_);
    }
    Task* p1_ = nullptr;
    Task* p2_ = nullptr;
    Task* control_ = nullptr;
    std::array<std::int16_t, 2> saved_{};
};

// One situation and what a single exec must make of it. Rows name only what differs from the
// defaults. Designated initialisers must follow the order of declaration, so a new field has to go
// where the existing rows still keep that order.
struct Row {
    const char* what;
    std::int8_t state;
    // Frame 5 of 100 is clear of the time limits and is not a multiple of 8, so a row that names
    // neither field is decided by something other than time.
    std::int16_t count = 5, duration = 100;
    float p1x = 0.0f;   // player 1 at (p1x, floor, 0)
    float dx = 100.0f;  // player 2 this far along +x from it
    // A negative value puts player 2 below player 1: the rows with player 1 10 and 9 above the
    // rival use -10 and -9.
    float dy = 0.0f;    // and this far above it
    std::int32_t yaw = 0x8000; // player 2's: 0x8000 faces player 1 from +x
    // This is the power a reset gives. It is above 3, so the chase does not turn into the wounded
    // chase unless a row lowers it.
    float power = 4.0f;
    std::uint16_t invulnerable = 0;
    std::uint8_t p1Action = 0, p2Action = 0;
    // Ground contact is given twice, for this frame and for the one before, because the states
    // differ in which they read. The jump rows clear p2Ground, while the dive row clears only
    // p2WasGround and still counts as in the air.
    bool p1Ground = true, p1WasGround = true, p2Ground = true, p2WasGround = true;
    std::int16_t motion = 0;
    // Zero stands for the top of a jump. The rows that expect a second jump or a glide leave it at
    // zero, and a rise of 1 keeps the rival in its present jump.
    float p2Rise = 0.0f;
    bool updraft = false;
    std::uint8_t lock = 0, special = 0;
    unsigned seed = kLow;
    // Expected:
    std::int8_t next;
    // The two pressed fields are compared in every row, so a row that leaves them out still
    // demands that nothing was pressed. Only actionHeld and magnitude can be skipped, by their -1.
    int jumpPressed = 0, jumpHeld = 0, actionPressed = 0, actionHeld = -1; // -1: not checked
    float magnitude = -1.0f;                                              // -1: not checked
};

// Runs every row through exactly one exec, from a state written by hand, so a transition is tested
// without playing through the states that lead to it.
TEST_F(ControlSorlaTest, StateTable) {
    // Many limits are pinned from both sides. At 25 units the chase starts a combo and at 26 it
    // runs on; 300 frames go on and 301 choose a new move; 31 above starts the second jump and 30
    // does not. Moving such a limit by one turns a row over.
    const Row rows[] = {
        // opening
        {.what = "opening: over: chase", .state = kSorlaOpening, .count = 61, .duration = 60, .next = kSorlaChase},
        {.what = "opening: hurt: chase", .state = kSorlaOpening, .invulnerable = 5, .next = kSorlaChase},
        {.what = "opening: player 1 opens up: jab", .state = kSorlaOpening, .p1Action = 71, .next = kSorlaJab},
        {.what = "opening: waits", .state = kSorlaOpening, .count = 60, .duration = 60, .next = kSorlaOpening},
        // chase
        {.what = "chase: below 3: wounded", .state = kSorlaChase, .power = 2.5f, .next = kSorlaWounded, .magnitude = 1.0f},
        {.what = "chase: motion 23", .state = kSorlaChase, .motion = 23, .next = kSorlaMotion23, .magnitude = 0.0f},
        {.what = "chase: an opening within 20: jump attack", .state = kSorlaChase, .dx = 15, .p1Action = 71, .next = kSorlaJump, .jumpPressed = 1, .jumpHeld = 1},
        {.what = "chase: an opening at 30: combo", .state = kSorlaChase, .dx = 30, .p1Action = 72, .next = kSorlaCombo, .actionPressed = 1},
        {.what = "chase: the rival in action 69", .state = kSorlaChase, .p2Action = 69, .next = kSorlaRivalAction69},
        {.what = "chase: within 25: combo", .state = kSorlaChase, .dx = 25, .next = kSorlaCombo, .actionPressed = 1},
        {.what = "chase: at 26 it runs at player 1", .state = kSorlaChase, .dx = 26, .next = kSorlaChase, .actionPressed = 0, .magnitude = 1.0f},
        {.what = "chase: turned away it turns", .state = kSorlaChase, .yaw = 0, .next = kSorlaChase, .magnitude = 0.2f},
        {.what = "chase: 300 frames go on", .state = kSorlaChase, .count = 300, .next = kSorlaChase},
        {.what = "chase: at 4 after 300: circle", .state = kSorlaChase, .count = 301, .seed = kHigh, .next = kSorlaCircle},
        {.what = "chase: at 3.5, c 0 + 2: circle", .state = kSorlaChase, .count = 301, .power = 3.5f, .next = kSorlaCircle},
        {.what = "chase: at 3.5, c 2 + 2: jump attack", .state = kSorlaChase, .count = 301, .power = 3.5f, .seed = kHigh, .next = kSorlaJump, .jumpPressed = 1},
        {.what = "chase again: at 2 never circles", .state = kSorlaChaseAgain, .count = 301, .power = 2.0f, .next = kSorlaJump, .jumpPressed = 1},
        {.what = "chase: the updraft: jump attack", .state = kSorlaChase, .count = 301, .updraft = true, .next = kSorlaJump, .jumpPressed = 1},
        {.what = "chase again: motion 23", .state = kSorlaChaseAgain, .motion = 23, .next = kSorlaMotion23},
        // wounded chase
        {.what = "wounded: at 3 back to chase", .state = kSorlaWounded, .power = 3.0f, .next = kSorlaChase},
        {.what = "wounded: the rival in action 69", .state = kSorlaWounded, .power = 2.0f, .p2Action = 69, .next = kSorlaRivalAction69},
        {.what = "wounded: an opening near: jump attack", .state = kSorlaWounded, .dx = 30, .power = 2.0f, .p1Action = 72, .next = kSorlaJump, .jumpPressed = 1},
        {.what = "wounded: 120 frames go on", .state = kSorlaWounded, .count = 120, .power = 2.0f, .next = kSorlaWounded},
        {.what = "wounded: not by one wall: second special", .state = kSorlaWounded, .count = 121, .power = 2.0f, .next = kSorlaSpecial2},
        {.what = "wounded: by one wall, player 1 in 69: first special", .state = kSorlaWounded, .count = 121, .p1x = 126, .dx = 10, .power = 2.0f, .p1Action = 69, .next = kSorlaSpecial1},
        {.what = "wounded: by one wall, player 1 10 above: first special", .state = kSorlaWounded, .count = 121, .p1x = 126, .dx = 10, .dy = -10, .power = 2.0f, .next = kSorlaSpecial1},
        {.what = "wounded: by one wall, 9 above: jump attack", .state = kSorlaWounded, .count = 121, .p1x = 126, .dx = 10, .dy = -9, .power = 2.0f, .next = kSorlaJump, .jumpPressed = 1},
        // jumps
        {.what = "jump: landed after 2", .state = kSorlaJump, .count = 2, .next = kSorlaChase},
        {.what = "jump: ground within 2 holds", .state = kSorlaJump, .count = 1, .next = kSorlaJump, .jumpPressed = 0, .jumpHeld = 1},
        {.what = "jump: at the top 31 above: second jump", .state = kSorlaJump, .dy = 31, .p2Ground = false, .next = kSorlaSecondJump, .jumpHeld = 1},
        {.what = "jump: at the top 30 above holds", .state = kSorlaJump, .dy = 30, .p2Ground = false, .next = kSorlaJump, .jumpHeld = 1},
        {.what = "jump: still rising holds", .state = kSorlaJump, .dy = 40, .p2Ground = false, .p2Rise = 1.0f, .next = kSorlaJump, .jumpHeld = 1},
        {.what = "second jump: landed: chase again", .state = kSorlaSecondJump, .count = 2, .next = kSorlaChaseAgain},
        {.what = "second jump: at the top: glide", .state = kSorlaSecondJump, .dy = 31, .p2Ground = false, .next = kSorlaGlideCorner, .jumpPressed = 1, .jumpHeld = 1},
        {.what = "second jump: rising", .state = kSorlaSecondJump, .dy = 31, .p2Ground = false, .p2Rise = 1.0f, .next = kSorlaSecondJump},
        // glides
        {.what = "glide: the rival in 69", .state = kSorlaGlideCorner, .p2Action = 69, .p2Ground = false, .next = kSorlaRivalAction69},
        {.what = "glide: player 1 in 69: to the centre", .state = kSorlaGlideCorner, .p1Action = 69, .p2Ground = false, .next = kSorlaToCentre},
        {.what = "glide: landed: chase", .state = kSorlaGlideCorner, .next = kSorlaChase},
        {.what = "glide: over: chase", .state = kSorlaGlideCorner, .count = 101, .p2Ground = false, .next = kSorlaChase},
        {.what = "glide: to a corner, jump held", .state = kSorlaGlideCorner, .p2Ground = false, .next = kSorlaGlideCorner, .jumpPressed = 0, .jumpHeld = 1, .magnitude = 1.0f},
        {.what = "action 69: player 1 too: to the centre", .state = kSorlaRivalAction69, .p1Action = 69, .p2Action = 69, .next = kSorlaToCentre, .jumpPressed = 1},
        {.what = "action 69: over: chase", .state = kSorlaRivalAction69, .next = kSorlaChase},
        {.what = "action 69: player 1 in the air near: glide at it", .state = kSorlaRivalAction69, .dx = 10, .p2Action = 69, .p1Ground = false, .next = kSorlaGlideAtPlayer, .jumpPressed = 1},
        {.what = "action 69: above 160 heads +x", .state = kSorlaRivalAction69, .dy = 501, .p2Action = 69, .next = kSorlaRivalAction69, .magnitude = 1.0f},
        {.what = "action 69: between 140 and 160 no stick", .state = kSorlaRivalAction69, .dy = 490, .p2Action = 69, .next = kSorlaRivalAction69, .magnitude = 0.0f},
        {.what = "action 69: the limit: glide at it", .state = kSorlaRivalAction69, .count = 60, .duration = 60, .dy = 490, .p2Action = 69, .next = kSorlaGlideAtPlayer, .jumpPressed = 1},
        {.what = "glide at: the rival in 69", .state = kSorlaGlideAtPlayer, .p2Action = 69, .p2Ground = false, .next = kSorlaRivalAction69},
        {.what = "glide at: player 1 in 69", .state = kSorlaGlideAtPlayer, .p1Action = 69, .p2Ground = false, .next = kSorlaToCentre},
        {.what = "glide at: landed", .state = kSorlaGlideAtPlayer, .next = kSorlaChase},
        {.what = "glide at: above player 1: dive", .state = kSorlaGlideAtPlayer, .dx = 5, .dy = 50, .p2Ground = false, .next = kSorlaDive, .actionPressed = 1},
        {.what = "glide at: frame 4 lets go of jump", .state = kSorlaGlideAtPlayer, .count = 4, .p2Ground = false, .next = kSorlaGlideAtPlayer, .jumpPressed = 0, .jumpHeld = 0, .magnitude = 1.0f},
        {.what = "glide at: frame 5 presses jump", .state = kSorlaGlideAtPlayer, .count = 5, .p2Ground = false, .next = kSorlaGlideAtPlayer, .jumpPressed = 1, .jumpHeld = 1},
        {.what = "glide at: frame 6 holds it", .state = kSorlaGlideAtPlayer, .count = 6, .p2Ground = false, .next = kSorlaGlideAtPlayer, .jumpPressed = 0, .jumpHeld = 1},
        {.what = "dive: in the air holds action", .state = kSorlaDive, .p2WasGround = false, .next = kSorlaDive, .actionPressed = 0, .actionHeld = 1, .magnitude = 1.0f},
        {.what = "dive: down: landing", .state = kSorlaDive, .next = kSorlaLanding},
        {.what = "landing: in its action 62 waits", .state = kSorlaLanding, .p2Action = 62, .next = kSorlaLanding},
        {.what = "landing: on the ground: chase", .state = kSorlaLanding, .p2Action = 65, .next = kSorlaChase},
        {.what = "landing: in the air: second jump", .state = kSorlaLanding, .p2Action = 60, .p2WasGround = false, .next = kSorlaSecondJump},
        // circle
        {.what = "circle: the updraft: chase", .state = kSorlaCircle, .updraft = true, .next = kSorlaChase},
        {.what = "circle: player 1 in 69: to the centre", .state = kSorlaCircle, .p1Action = 69, .next = kSorlaToCentre},
        {.what = "circle: within 25: combo, no press", .state = kSorlaCircle, .dx = 25, .next = kSorlaCombo, .actionPressed = 0},
        {.what = "circle: an opening at 30: jab", .state = kSorlaCircle, .dx = 30, .p1Action = 72, .next = kSorlaJab, .actionPressed = 1},
        {.what = "circle: an opening at 26: jab", .state = kSorlaCircle, .dx = 26, .p1Action = 73, .next = kSorlaJab, .actionPressed = 1},
        {.what = "circle: over: chase", .state = kSorlaCircle, .count = 101, .next = kSorlaChase},
        {.what = "circle: circles at 1.0", .state = kSorlaCircle, .next = kSorlaCircle, .magnitude = 1.0f},
        // combo and jab
        {.what = "combo: player 1 up again (10): chase", .state = kSorlaCombo, .p1Action = 10, .p1WasGround = false, .next = kSorlaChase},
        {.what = "combo: punch at 15", .state = kSorlaCombo, .count = 15, .dx = 20, .next = kSorlaCombo, .actionPressed = 1, .magnitude = 0.2f},
        {.what = "combo: the last punch, facing: chase", .state = kSorlaCombo, .count = 78, .dx = 20, .next = kSorlaChase, .actionPressed = 1},
        {.what = "combo: between punches", .state = kSorlaCombo, .count = 20, .dx = 20, .next = kSorlaCombo, .actionPressed = 0},
        {.what = "combo: player 1 off the ground: circle", .state = kSorlaCombo, .count = 20, .dx = 20, .p1WasGround = false, .next = kSorlaCircle},
        {.what = "combo: 361 frames: circle", .state = kSorlaCombo, .count = 361, .dx = 20, .next = kSorlaCircle},
        {.what = "jab: every 8 frames", .state = kSorlaJab, .count = 8, .next = kSorlaJab, .actionPressed = 1},
        {.what = "jab: at 128 facing: chase", .state = kSorlaJab, .count = 128, .next = kSorlaChase, .actionPressed = 1},
        {.what = "jab: 120 is a jab frame", .state = kSorlaJab, .count = 120, .next = kSorlaJab, .actionPressed = 1},
        {.what = "jab: 121: circle", .state = kSorlaJab, .count = 121, .next = kSorlaCircle},
        {.what = "jab: player 1 up again: chase", .state = kSorlaJab, .p1Action = 10, .p1WasGround = false, .next = kSorlaChase},
        // to the centre and the specials
        {.what = "centre: the updraft on the ground: first special", .state = kSorlaToCentre, .updraft = true, .next = kSorlaSpecial1},
        {.what = "centre: the updraft in the air: chase", .state = kSorlaToCentre, .p2Ground = false, .updraft = true, .next = kSorlaChase},
        {.what = "centre: hurt: chase", .state = kSorlaToCentre, .invulnerable = 5, .next = kSorlaChase},
        {.what = "centre: close with an opening: jab", .state = kSorlaToCentre, .dx = 20, .p1Action = 72, .lock = 10, .next = kSorlaJab, .actionPressed = 1},
        {.what = "centre: within 10 of the origin: first special", .state = kSorlaToCentre, .p1x = -100, .dy = 340, .next = kSorlaSpecial1},
        {.what = "centre: on its way, the lock running", .state = kSorlaToCentre, .lock = 10, .next = kSorlaToCentre, .magnitude = 1.0f},
        {.what = "centre: no special lately: circle at once", .state = kSorlaToCentre, .next = kSorlaCircle, .actionPressed = 1},
        {.what = "centre: 600 frames: circle", .state = kSorlaToCentre, .count = 600, .lock = 10, .next = kSorlaCircle},
        {.what = "first special: hurt: chase", .state = kSorlaSpecial1, .invulnerable = 5, .next = kSorlaChase},
        {.what = "first special: an opening within 20: punch", .state = kSorlaSpecial1, .dx = 15, .p1Action = 72, .lock = 10, .next = kSorlaSpecial1, .actionPressed = 1},
        {.what = "first special: the lock and 120 frames", .state = kSorlaSpecial1, .count = 120, .lock = 10, .next = kSorlaSpecial1},
        {.what = "first special: 121 frames: fire, circle", .state = kSorlaSpecial1, .count = 121, .lock = 10, .next = kSorlaCircle, .actionPressed = 1},
        {.what = "first special: fire in the updraft: opening", .state = kSorlaSpecial1, .updraft = true, .next = kSorlaOpening, .actionPressed = 1},
        {.what = "second special: used after a hit: chase", .state = kSorlaSpecial2, .invulnerable = 5, .lock = 10, .next = kSorlaChase},
        {.what = "second special: armed and hurt waits", .state = kSorlaSpecial2, .invulnerable = 5, .lock = 10, .special = 1, .next = kSorlaSpecial2},
        {.what = "second special: the lock out: fire", .state = kSorlaSpecial2, .special = 1, .next = kSorlaCircle, .actionPressed = 1},
        {.what = "second special: an opening within 20: punch", .state = kSorlaSpecial2, .dx = 15, .p1Action = 72, .lock = 10, .special = 1, .next = kSorlaSpecial2, .actionPressed = 1},
        // motion 23
        {.what = "motion 23: over: chase", .state = kSorlaMotion23, .next = kSorlaChase},
        {.what = "motion 23: low: to the centre", .state = kSorlaMotion23, .motion = 23, .next = kSorlaMotion23, .magnitude = 1.0f},
        // after a miss
        {.what = "missed: nothing", .state = kSorlaMissed, .next = kSorlaMissed, .actionPressed = 0, .magnitude = 0.0f},
    };
    for (const Row& r : rows) {
        // Names the row in any failure below, since all rows share the same expectation lines.
        SCOPED_TRACE(r.what);
        *W() = {};
        // The work has just been cleared as a whole, so nothing the previous row left in it, such
        // as the hatch frame, can sway this one.
        W()->state = r.state;
        W()->count = r.count;
        W()->duration = r.duration;
        // The cycle is left inside or outside the phase, as the row's updraft.
        W()->updraft = r.updraft ? 1 : 0;
        // The updraft runs from cycle 1200 to 4200, and the exec works the flag out again from the
        // cycle. Setting the flag alone would not last. 2000 and 100 are far from both edges, so
        // one exec cannot cross them.
        W()->cycle = r.updraft ? 2000 : 100;
        p1_->entity->pos = {r.p1x, kFloor, 0.0f};
        // Some rows place player 2 outside the box on purpose: 501 above the floor is y 161, over
        // the box's top of 144, and 10 below it is y -350. They pass only if the state is decided
        // from these positions before the box pulls the player back. Clamped first, the rows with
        // 10 and 9 above would look the same.
        p2_->entity->pos = {r.p1x + r.dx, kFloor + r.dy, 0.0f};
        // Yaw 0 faces +x and 0x8000 faces -x. With player 2 on the +x side, the default looks at
        // player 1 and 0 looks away, which is why that row expects the weak turning stick of 0.2.
        p2_->entity->rot.y = r.yaw;
        // A player's entity counter holds the frames of invulnerability left after a hit, and the
        // machine reads a value above zero as having been hurt.
        p2_->entity->counter = r.invulnerable;
        p1_->entity->action = r.p1Action;
        p2_->entity->action = r.p2Action;
        // The flags are assigned whole, not merged, so the ground bit is the only one a row can
        // start with.
        p1_->entity->flags = r.p1Ground ? kEntityOnGround : 0;
        p2_->entity->flags = r.p2Ground ? kEntityOnGround : 0;
        WorkOf(p1_)->prevEntityFlags = r.p1WasGround ? kEntityOnGround : 0;
        WorkOf(p2_)->prevEntityFlags = r.p2WasGround ? kEntityOnGround : 0;
        WorkOf(p1_)->footProbe.floorHeight = kFloor;
        WorkOf(p2_)->motion.currentEntry = r.motion;
        WorkOf(p2_)->speed.y = r.p2Rise;
        WorkOf(p2_)->walkerHealth = r.power;
        // A running lock keeps the rival waiting in a special, and at 0 it may fire. Rows that
        // test some other way out of a special or of the way to the centre therefore give it 10.
        RivalSpecialLock = r.lock;
        // Slot 0 belongs to the first special and slot 1 to the second. Only slot 1 takes the
        // row's value, which lets the second special tell whether it is still armed or already
        // used.
        SpecialLevel[1][0] = SpecialLevel[1][2] = 0;
        SpecialLevel[1][1] = r.special;
        // Seeding again for each row keeps the draws independent of the rows before it, so rows
        // can be added or moved freely. At power 3.5 the low seed gives c = 0 + 2 and circles,
        // while the high one gives 2 + 2, which is over 3.5, and jumps.
        platform::crt::Srand(r.seed);
        Step();
        EXPECT_EQ(W()->state, r.next);
        EXPECT_EQ(ButtonAPressed[1], r.jumpPressed);
        // The condition covers both fields: a press must also show as held, so a row that expects
        // a press need not name jumpHeld.
        EXPECT_EQ(ButtonAHeld[1], r.jumpHeld || r.jumpPressed ? 1 : 0);
        EXPECT_EQ(ButtonBXPressed[1], r.actionPressed);
        if (r.actionHeld >= 0) {
            EXPECT_EQ(ButtonBXHeld[1], r.actionHeld);
        }
        if (r.magnitude >= 0.0f) {
            EXPECT_FLOAT_EQ(StickMagnitude[1], r.magnitude);
        }
        // Arming is checked only on the exec that enters a special. A row that starts in one and
        // stays there has its lock and level from the row itself, so these expectations would not
        // hold for it.
        const bool armed = r.next != r.state && (r.next == kSorlaSpecial1 || r.next == kSorlaSpecial2);
        if (armed) {
            // Entering sets the lock to its full 120 and marks one slot, clearing the other. The
            // wounded row at frame 121 away from the walls ends with slot 0 at 0 and slot 1 at 1.
            EXPECT_EQ(RivalSpecialLock, 120);
            EXPECT_EQ(SpecialLevel[1][0], r.next == kSorlaSpecial1 ? 1 : 0);
            EXPECT_EQ(SpecialLevel[1][1], r.next == kSorlaSpecial2 ? 1 : 0);
        }
    }
}

// Two separate causes lead to a reset: frame 0 of the stage, whatever its state, and the stage's
// state before play. The second does not apply while the rival is in its intro or wait state, and
// the cases take each condition by itself.
TEST_F(ControlSorlaTest, PowerIsThreeAtCreationAndFourAfterEveryReset) {
    // No exec has run yet, so this is the value written at creation; the first reset replaces it
    // with 4.
    EXPECT_EQ(WorkOf(p2_)->walkerHealth, 3.0f);
    EXPECT_NE(control_->firstChild, nullptr) << "the gauge";
    struct Case {
        std::uint32_t frame;
        std::int16_t stage;
        std::int8_t state;
        bool reset;
    } cases[] = {{0, kStagePlay, kSorlaChase, true},
                 {5, kStagePrePlay, kSorlaChase, true},
                 {5, kStagePrePlay, kSorlaIntro, false},
                 {5, kStagePrePlay, kSorlaWait, false},
                 {5, kStagePlay, kSorlaCircle, false}};
    for (const Case& c : cases) {
        StageFrameCounter = c.frame;
        StageState = c.stage;
        *W() = {};
        W()->state = c.state;
        // These starting values are all different from what a reset writes, so a reset is visible
        // in each. The duration of 1000 keeps the circle from ending by time at frame 50.
        W()->count = 50;
        W()->duration = 1000;
        W()->cycle = 70;
        WorkOf(p2_)->walkerHealth = 2.0f;
        Step();
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_EQ(WorkOf(p2_)->walkerHealth, c.reset ? 4.0f : 2.0f);
        // A reset leaves both counters at exactly 0, so the same exec must not advance them as
        // well. Without a reset they go on by one, from 50 to 51 and from 70 to 71.
        EXPECT_EQ(W()->count, c.reset ? 0 : 51);
        EXPECT_EQ(W()->cycle, c.reset ? 0 : 71);
        if (c.reset) {
            EXPECT_EQ(W()->duration, 60);
        }
    }
}

// There are two kinds of stop. A miss by player 1 parks the rival but lets the arena go on,
// whereas a clock hold stops the arena too.
TEST_F(ControlSorlaTest, AMissHoldsTheRivalButTheUpdraftRunsOn) {
    W()->state = kSorlaChase;
    // This is the first cycle of the updraft, so the flag can turn on only if the arena's part of
    // the exec runs in spite of the miss.
    W()->cycle = 1200;
    WorkOf(p1_)->powerUpFlags = kPowerMissed;
    Step();
    EXPECT_EQ(W()->state, kSorlaMissed);
    EXPECT_EQ(StickMagnitude[1], 0.0f);
    EXPECT_EQ(W()->updraft, 1);
    WorkOf(p1_)->powerUpFlags = 0;
    // A time stop, a mini event or the stage's end hold everything.
    for (auto set : {+[] { ClockHeldByEvent = 1; }, +[] { TimeStopMask = 2; }, +[] { StageClearGuard[0] = 1; }}) {
        // Both values are read before the hold is set. The cycle would move in any exec that is
        // not held, so finding it equal proves that the exec stopped early.
        const std::int32_t cycle = W()->cycle;
        const float hatch = W()->hatchFrame;
        set();
        Step();
        EXPECT_EQ(W()->cycle, cycle);
        EXPECT_EQ(W()->hatchFrame, hatch);
        // All three are released on every pass, so the next one tests a single hold and not a pile
        // of them.
        ClockHeldByEvent = 0;
        TimeStopMask = 0;
        StageClearGuard[0] = 0;
    }
}

// The box spans -145 to 145 in x and z and -340 to 144 in y. The edges belong to it, as the first
// case stays put, and each axis is clamped by itself: y 150 becomes 144 while x 145.5 becomes 145.
TEST_F(ControlSorlaTest, BothFightersAreHeldInTheBox) {
    struct Case {
        qzVector at, expected;
    } cases[] = {
        {{145.0f, 144.0f, -145.0f}, {145.0f, 144.0f, -145.0f}},
        {{145.5f, 150.0f, -146.0f}, {145.0f, 144.0f, -145.0f}},
        {{-146.0f, -341.0f, 146.0f}, {-145.0f, -340.0f, 145.0f}},
    };
    for (const Case& c : cases) {
        // In this state the rival gives no input, so the exec's effect on the positions comes down
        // to the box.
        W()->state = kSorlaMissed;
        p1_->entity->pos = c.at;
        p2_->entity->pos = c.at;
        Step();
        for (Task* p : {p1_, p2_}) {
            EXPECT_EQ(p->entity->pos.x, c.expected.x);
            EXPECT_EQ(p->entity->pos.y, c.expected.y);
            EXPECT_EQ(p->entity->pos.z, c.expected.z);
        }
    }
}

// A corner replaces the current choice only if it lies ahead and is strictly nearer. Corner 0, at
// (145, -145), is the starting choice and is taken even from behind. In the last case it and the
// corner ahead at (-145, 145) are both about 249 away, so the tie leaves corner 0.
TEST_F(ControlSorlaTest, AimsAtTheNearestCornerAheadOfPlayerOne) {
    struct Case {
        qzVector p1;
        std::int32_t yaw;
        qzVector corner;
    } cases[] = {
        {{100.0f, 0.0f, 100.0f}, 0x0000, {145.0f, 0.0f, 145.0f}}, // the nearest ahead
        {{-100.0f, 0.0f, 100.0f}, 0x8000, {-145.0f, 0.0f, 145.0f}},
        {{-100.0f, 0.0f, -100.0f}, 0x8000, {-145.0f, 0.0f, -145.0f}},
        // The corner ahead only as near as corner 0 (behind): corner 0 stays.
        {{100.0f, 0.0f, 100.0f}, 0x8000, {145.0f, 0.0f, -145.0f}},
    };
    for (const Case& c : cases) {
        p1_->entity->pos = c.p1;
        p1_->entity->rot.y = c.yaw;
        const qzVector got = Stg33CornerAhead(p1_->entity);
        EXPECT_EQ(got.x, c.corner.x) << c.p1.x << " " << c.yaw;
        EXPECT_EQ(got.z, c.corner.z) << c.p1.x << " " << c.yaw;
    }
}

// The figures fit 0.03 for each unit below 170, held to at most 0.8. At 150 that is 20 x 0.03 =
// 0.6; at 143 it would be 0.81 and is cut to 0.8. From 170 up there is no lift, and it must not
// turn negative at 200.
TEST(Stg33Updraft, LiftByHeightAboveTheFloor) {
    struct Case {
        float above, lift;
    } cases[] = {{0.0f, 0.8f}, {143.0f, 0.8f}, {150.0f, 0.6f}, {169.0f, 0.03f}, {170.0f, 0.0f}, {200.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(Stg33UpdraftLift(kFloor + c.above), c.lift, 1e-4f) << c.above;
}

// The cases stand on both sides of each edge of the cycle: 1200 and 4200 are still inside the
// updraft, 1199 and 4201 are not. 5400 still counts on, but 5401 starts over and comes out as 1.
TEST_F(ControlSorlaTest, UpdraftCycleLiftsBothFightersAndRaisesSprites) {
    W()->state = kSorlaMissed;
    TwoPlayerMode = 0; // a rival battle is not battle mode
    // The two heights are chosen to give different lifts, 0.8 on the floor and 0.6 at 150 above
    // it, so a lift worked out for one player and given to both would show.
    p1_->entity->pos = {0.0f, kFloor, 0.0f};
    p2_->entity->pos = {50.0f, kFloor + 150.0f, 0.0f};
    struct Case {
        std::int32_t cycle;
        int updraft;
        std::int32_t cycleAfter;
    } cases[] = {{1199, 0, 1200}, {1200, 1, 1201}, {4200, 1, 4201}, {4201, 0, 4202}, {5400, 0, 5401}, {5401, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        W()->cycle = c.cycle;
        // The forces are cleared and any waiting command is taken out first, so what is read after
        // Step belongs to this case alone.
        MoveOf(p1_)->force = {};
        MoveOf(p2_)->force = {};
        TakeCommand(0);
        TakeCommand(1);
        Step();
        EXPECT_EQ(W()->updraft, c.updraft);
        EXPECT_EQ(W()->cycle, c.cycleAfter);
        EXPECT_FLOAT_EQ(MoveOf(p1_)->force.y, c.updraft ? 0.8f : 0.0f);
        EXPECT_NEAR(MoveOf(p2_)->force.y, c.updraft ? 0.6f : 0.0f, 1e-5f);
        // The force takes effect through a command, so both must be there during the updraft.
        // Outside it, -1 means that no command was waiting.
        EXPECT_EQ(TakeCommand(0), c.updraft ? kCommandForce : -1);
        EXPECT_EQ(TakeCommand(1), c.updraft ? kCommandForce : -1);
    }
    ASSERT_NE(BvsSSpriteParent, nullptr);
    int sprites = 0;
    // Sibling tasks form a ring, so the last one's next is the first child again and not null. The
    // loop turns that into null; without it the walk would never end.
    for (Task* s = BvsSSpriteParent->firstChild; s; s = s->next == BvsSSpriteParent->firstChild ? nullptr : s->next) {
        ++sprites;
        // Step runs only the control's exec, so these are the values given at the spawn: a height
        // in a band of 170 units from below the floor to a little above it, and a scale drawn
        // between 0.4 and 0.5.
        EXPECT_GE(s->entity->pos.y, -460.0f);
        EXPECT_LT(s->entity->pos.y, -290.0f);
        EXPECT_GE(s->entity->scale.x, 0.4f);
        EXPECT_LT(s->entity->scale.x, 0.5f);
    }
    // Two of the six cases, 1200 and 4200, lie in the phase, and each adds one sprite under the
    // same parent.
    EXPECT_EQ(sprites, 2) << "one a frame of the phase";
}

TEST_F(ControlSorlaTest, ASpriteRisesFor60FramesThenGoes) {
    EffectSpriteBvsSManSpawn();
    ASSERT_NE(BvsSSpriteParent, nullptr);
    Task* s = BvsSSpriteParent->firstChild;
    ASSERT_NE(s, nullptr);
    const float y = s->entity->pos.y;
    // The rise function is called by hand, so the count of frames is exact: 59 calls at 3 units
    // each make the 177 expected below.
    for (int i = 0; i < 59; ++i) BvsSSpriteRise(s);
    EXPECT_EQ(s->entity->counter, 59);
    EXPECT_FLOAT_EQ(s->entity->pos.y, y + 177.0f);
    EXPECT_EQ(s->exec, BvsSSpriteRise);
    BvsSSpriteRise(s);
    // The 60th call neither moves the counter nor deletes the sprite itself. It makes TaskDelete
    // the sprite's next exec, so the task is still valid to read here.
    EXPECT_EQ(s->exec, TaskDelete);
    EXPECT_EQ(s->entity->counter, 59);
    // The parent forgets itself when it goes, so a later phase makes another.
    Task* parent = BvsSSpriteParent;
    // A local copy is passed because deleting the parent clears the global pointer. If that
    // pointer stayed set, the next updraft would hang its sprites on a dead task.
    TaskDelete(parent);
    EXPECT_EQ(BvsSSpriteParent, nullptr);
}

// The hatch moves 0.2 of a frame per exec in both directions: 19 / 0.2 = 95 execs to open, and one
// exec after the phase brings it from 19 to 18.8.
TEST_F(ControlSorlaTest, TheHatchEasesOpenIn95FramesAndShut) {
    W()->state = kSorlaMissed;
    W()->cycle = 1200;
    int frames = 0;
    // The limit of 200 ends the loop if the hatch never gets there, so the test fails on the count
    // instead of hanging. Starting at cycle 1200, even 200 execs stay inside the updraft.
    while (W()->hatchFrame < 19.0f && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 95);
    // The first cycle past the updraft, where the hatch must turn round at once.
    W()->cycle = 4201;
    Step();
    EXPECT_FLOAT_EQ(W()->hatchFrame, 18.8f);
}

// The count comes from data, so it is cut to the whole rows that fit in the room given. The cases
// fit 20 units a row: 100 holds 5, so 6 or a million become 5, and 19 holds none. A negative count
// gives 0, so it cannot turn into a huge unsigned size.
TEST(Stg33UvRows, TheCountIsHeldToTheRowsTheLibraryHolds) {
    struct Case {
        std::int32_t count;
        std::size_t room;
        std::int32_t usable;
    } cases[] = {{5, 100, 5}, {6, 100, 5}, {1000000, 100, 5}, {3, 19, 0}, {-1, 100, 0}, {0, 100, 0}};
    for (const Case& c : cases) EXPECT_EQ(Stg33UvRowsUsable(c.count, c.room), c.usable) << c.count << " " << c.room;
}

TEST(Stg33Title, CardsByPhysicsKind) {
    const BossTitleDesc* hunter = SorlaTitleDesc(kCharBrawlkin, nullptr);
    const BossTitleDesc* bat = SorlaTitleDesc(kCharSorla, nullptr);
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(bat, nullptr);
    // A kind without a card gives null, here and for the texture name below, so a caller has to
    // check before using the result.
    EXPECT_EQ(SorlaTitleDesc(6, nullptr), nullptr);
    EXPECT_STREQ(SorlaTitleTexName(kCharBrawlkin), "TITLETEX_BRAWLKIN");
    EXPECT_STREQ(SorlaTitleTexName(kCharSorla), "TITLETEX_SORLA");
    EXPECT_EQ(SorlaTitleTexName(3), nullptr);
}

} // namespace

namespace {

// There are 13 frames, 0 to 12, and 12 is itself shown before the wrap. The function returns the
// next frame and leaves the storing to its caller.
TEST(Stg33DangerSign, TheFrameRunsZeroToTwelveAndWraps) {
    const std::uint16_t cases[][2] = {{0, 1}, {1, 2}, {11, 12}, {12, 0}};
    for (const auto& c : cases) EXPECT_EQ(Stg33DangerFrameNext(c[0]), c[1]) << c[0];
}

// The walk steps from chunk to chunk by each one's length until it meets a texture chunk, the
// strips (64) or the end (255). The frame replaces the low 14 bits of the texture word and the top
// two stay: 0xBFFF with frame 3 keeps 0x8000 and becomes 0x8003.
TEST(Stg33DangerSign, TheFrameGoesIntoTheFirstTextureWordKeepingItsTopBits) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> polygons;
        // Counted in words from the start of the list. After a material of four words (0 to 3) and
        // two null chunks (4 and 5), the texture chunk's head is word 6 and its texture word is 7.
        int word; // index of the texture word, -1: none
        std::uint16_t frame;
        std::uint16_t after;
    } cases[] = {
        {"texture chunk first", {8, 0x0005, 64, 255}, 1, 7, 0x0007},
        {"both flag bits kept", {8, 0xC00B, 64, 255}, 1, 12, 0xC00C},
        {"bit 14 alone kept", {9, 0x7FFF, 64, 255}, 1, 0, 0x4000},
        {"bit 15 alone kept", {8, 0xBFFF, 64, 255}, 1, 3, 0x8003},
        {"after a material and two null chunks", {17, 2, 0x1234, 0x5678, 0, 0, 8, 0x0001, 64, 255}, 7, 12, 0x000C},
        {"after a bits chunk", {1, 8, 0x0002, 255}, 2, 4, 0x0004},
        {"the second texture chunk left alone", {8, 0x0001, 9, 0x0002, 255}, 1, 5, 0x0005},
        {"none before the strips", {17, 2, 0x1234, 0x5678, 64, 8, 0x0003, 255}, -1, 5, 0},
        {"none at all", {255}, -1, 5, 0},
    };
    // The reference is not const because the frame is written straight into the case's own list.
    for (Case& c : cases) {
        std::vector<std::uint16_t> before = c.polygons;
        EXPECT_EQ(Stg33DangerFrameSet(c.polygons.data(), c.frame), c.word >= 0) << c.what;
        if (c.word >= 0) {
            EXPECT_EQ(c.polygons[static_cast<std::size_t>(c.word)], c.after) << c.what;
            // The old copy gets the one permitted change, so comparing the whole lists afterwards
            // catches a write to any other word. Where no texture word is expected, the copy stays
            // as it was and the list must match it untouched.
            before[static_cast<std::size_t>(c.word)] = c.after;
        }
        EXPECT_EQ(c.polygons, before) << c.what << ": nothing else written";
    }
    // A missing list is answered like one without a texture chunk: false, with nothing read.
    EXPECT_FALSE(Stg33DangerFrameSet(nullptr, 1));
}

// The callback must accept a null node and a node without a model. It adds the hide bit to the
// flags and does not overwrite them, which the 0x20 set beforehand proves by still being there.
TEST(Stg33Hatch, TheNodeCallbackHidesEachNodeFromTheWalk) {
    Stg33HatchNodeDraw(nullptr);
    qzObject node{};
    node.evalFlags = 0x20;
    Stg33HatchNodeDraw(&node); // no model: only hidden
    EXPECT_EQ(node.evalFlags, 0x20u | kQzEvalHide);
}

} // namespace
