// A story played whole as a player plays it, in process on the recording
// device: the program started on an empty save folder of the rig's own, the
// title, a new file on the file select, the main menu and the story select
// passed with the pad, and from there the game's own story flow carrying the
// play from event to stage. In each stage a driver (a function of what the
// player sees: the player, the goal, the enemies and bosses in view, the
// camera) answers with the buttons to hold; nothing of the game is written.
// After a stage the save file is read back from the folder with the save
// record's reader. Header only.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/Cart/ModeMain/cart_race_end.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/kart_race.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/story_select.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/object/o_goalring.h"
#include "src/object/o_levupdai.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/story.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/save_state_kept.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/temp_dir.h"

namespace testsupport {

// --- Steering ---------------------------------------------------------------
//
// The sign of z in a heading's direction: a heading h runs the player along
// (cos h, sign * sin h) on the ground plane, the mirror of the matrix turn
// of +x by h about y.
inline float HeadingZSign() {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, 0x4000);
    const qzVector unit = {1.0f, 0.0f, 0.0f};
    qzVector quarter;
    qzVecTransform(&m, &unit, &quarter);
    return quarter.z > 0.0f ? -1.0f : 1.0f;
}

// Every stage driver steers through this one function: the stick's direction
// names that run the player along (dx, dz) in the world, seen from `camera`.
// It is written for the mapping the pad code has today: the stick's angle
// (RIGHT 0, DOWN a quarter turn, LEFT a half, UP three quarters: the pad's Y
// grows downward) less the camera's yaw is the heading the player turns to,
// so that holding RIGHT runs away from the camera. When the mapping changes
// (UP away from the camera), this is the one place to change.
inline std::string SteerToward(float dx, float dz, const CameraView* camera) {
    if (dx * dx + dz * dz < 1e-6f) return "";
    constexpr float kTurn = 65536.0f / 6.2831853f;
    const float heading = std::atan2(HeadingZSign() * dz, dx) * kTurn;
    const float yaw = camera && CameraInputRelative ? static_cast<float>(camera->angles.y) : 0.0f;
    const int stick = static_cast<int>(std::lround((heading + yaw) / 8192.0f)) & 7;
    static const char* const kNames[8] = {"RIGHT",   "DOWN RIGHT", "DOWN", "DOWN LEFT",
                                          "LEFT",    "UP LEFT",    "UP",   "UP RIGHT"};
    return kNames[stick];
}

// The stick that runs the player away from the camera, along its view.
inline std::string SteerAwayFromCamera(const CameraView* camera) {
    if (!camera) return "";
    return SteerToward(camera->direction.x, camera->direction.z, camera);
}

// --- What the player sees ---------------------------------------------------

// The first task in the level lists whose logic is `exec`, or null.
inline Task* TaskInViewRunning(TaskFunc exec) {
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->exec == exec && t->entity) return t;
            t = t->next;
        } while (t && t != head);
    }
    return nullptr;
}
// The goal ring, once it is near enough to be placed.
inline const EntityData* GoalInView() {
    const Task* goal = TaskInViewRunning(GoalRingExec);
    return goal ? goal->entity : nullptr;
}

// A stage driver: called after every frame of the stage's play (counted from
// 1) with nothing cleared yet; an answer not empty replaces the pad's script
// from the next frame on ("hold 2 RIGHT", "hold 60 A").
using StageDriver = std::function<std::string(int frame)>;

// The driver of a run to the goal: away from the camera until the goal ring
// is in view, then at it; a jump whenever the player has not got 3 farther in
// the last 30 frames.
struct RunToGoalDriver {
    qzVector last = {};
    int since = 0;
    int jumpHold = 0;
    std::string operator()(int frame) {
        const EntityData* p = PlayerEntities[0];
        const CameraView* camera = CameraViews[0];
        if (!p) return "";
        std::string stick;
        if (const EntityData* goal = GoalInView())
            stick = SteerToward(goal->pos.x - p->pos.x, goal->pos.z - p->pos.z, camera);
        else
            stick = SteerAwayFromCamera(camera);
        if (frame == 1 || ++since >= 30) {
            const float dx = p->pos.x - last.x, dz = p->pos.z - last.z;
            if (frame > 1 && dx * dx + dz * dz < 9.0f) jumpHold = 20;
            last = p->pos;
            since = 0;
        }
        if (jumpHold > 0) {
            --jumpHold;
            return "hold 2 A " + stick;
        }
        return "hold 2 " + stick;
    }
};

// A treasure hunt: at the piece the radar seeks, once the hunt has chosen
// its pieces and the player has control; nothing held otherwise. Standing on
// the spot where the radar puts the piece with nothing there to take (it is
// buried), the player digs: once still for 20 frames, Y every 8 frames until
// the action window shows the dig, then the action button every 8. When the
// window offers no dig after 40 frames there, the player walks to the
// untaken level-up stand in view for its upgrade and then back. While a
// window holds the play (an upgrade's description), jump every 30 frames
// turns its pages.
struct PieceHuntDriver {
    static constexpr int kDigAction = 61;
    int still = 0;
    int held = 0;
    bool toStand = false;
    std::string operator()(int = 0) {
        const EntityData* p = PlayerEntities[0];
        if (!p || !EmeraldHunt) return "";
        const int sought = EmeraldHuntSoughtSlot(EmeraldHunt);
        if (sought < 0 || EmeraldHunt->state < 4) return "";
        if (!PlayerControlEnabled[0]) return ++held % 30 == 0 ? "hold 1 A" : "";
        if (toStand) {
            if (const Task* stand = UntakenStand()) {
                const qzVector& s = stand->entity->pos;
                return "hold 2 " + SteerToward(s.x - p->pos.x, s.z - p->pos.z, CameraViews[0]);
            }
            toStand = false;
        }
        const qzVector& at = EmeraldHunt->pieces[sought].position;
        const float dx = at.x - p->pos.x, dz = at.z - p->pos.z;
        if (dx * dx + dz * dz > 1.0f) {
            still = 0;
            return "hold 2 " + SteerToward(dx, dz, CameraViews[0]);
        }
        const PlayerWork* w = PlayerWorks[0];
        if (++still < 20 || !w) return "";
        if (!DigOffered(*w) && still >= 40 && UntakenStand()) {
            toStand = true;
            return "";
        }
        if (w->currentAction != kDigAction) return still % 8 == 0 ? "hold 1 Y" : "";
        return still % 8 == 0 ? "hold 1 B" : "";
    }
    static bool DigOffered(const PlayerWork& w) {
        for (int i = 0; i < w.contextActionCount && i < 8; ++i)
            if (w.contextActions[i] == kDigAction) return true;
        return false;
    }
    static const Task* UntakenStand() {
        const Task* stand = TaskInViewRunning(ObjectLevUpDaiExec);
        return stand && stand->entity->mode == kLevUpUntaken ? stand : nullptr;
    }
};

// The way an entity faces on the ground plane, by its heading.
inline qzVector FacingOf(const EntityData& e) {
    const float r = static_cast<float>(e.rot.y) * (6.2831853f / 65536.0f);
    return {std::cos(r), 0.0f, HeadingZSign() * std::sin(r)};
}

// A walkers' duel: turn on the spot (the stick well to the walker's side) to
// face the rival (player 2); with it ahead, hold fire for 40 frames (a shot,
// then the lock-on sweep, whose lasers home in on it when the button is let
// go), and look again 50 frames later.
struct WalkerDuelDriver {
    int cooldown = 0;
    std::string operator()(int) {
        const EntityData* p = PlayerEntities[0];
        const EntityData* r = PlayerEntities[1];
        if (cooldown > 0 && --cooldown > 10) return "";
        if (!p || !r) return "";
        const float dx = r->pos.x - p->pos.x, dz = r->pos.z - p->pos.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < 1e-3f) return "";
        const qzVector f = FacingOf(*p);
        const float cosine = (f.x * dx + f.z * dz) / d;
        if (cosine < 0.98f) {
            // The stick well to the walker's side turns it on the spot.
            const float side = f.x * dz - f.z * dx;
            const float sx = side > 0.0f ? -f.z : f.z, sz = side > 0.0f ? f.x : -f.x;
            return "hold 2 " + SteerToward(sx, sz, CameraViews[0]);
        }
        if (cooldown == 0) {
            cooldown = 50;
            return "hold 40 B";
        }
        return "";
    }
};

// The heroes' battle: run at the rival (player 2); when it is within 40 on
// the ground plane and 15 in height and the player stands, jump, press jump
// again 6 frames later to home in on it, and run at it for the rest of 50
// frames before the next jump.
struct HeroBattleDriver {
    int step = 0; // frames since the jump, 0 when none is under way
    std::string operator()(int) {
        const EntityData* p = PlayerEntities[0];
        const EntityData* r = PlayerEntities[1];
        if (!p || !r) return "";
        const float dx = r->pos.x - p->pos.x, dz = r->pos.z - p->pos.z;
        const std::string stick = SteerToward(dx, dz, CameraViews[0]);
        if (step > 0) {
            ++step;
            if (step == 7) return "hold 1 A " + stick; // the homing press
            if (step >= 50) step = 0;
            return "hold 2 " + stick;
        }
        if (dx * dx + dz * dz < 40.0f * 40.0f && std::fabs(r->pos.y - p->pos.y) < 15.0f && (p->flags & 1)) {
            step = 1;
            return "hold 1 A " + stick;
        }
        return "hold 2 " + stick;
    }
};

// The story's kart race: the accelerator held from the start, the stick
// turned toward a point of the road 300 ahead of the kart along its middle,
// left or right of the way the kart moves (no turn within a small angle).
// The road as the kart sees it: the straight toward -z along x = 0, at
// z = -3200 (eight straights of 400) the wide bend to the right, a quarter
// circle of radius 840, then the straights toward +x along z = -4040.
struct KartRaceDriver {
    static constexpr float kBendZ = -3200.0f;
    static constexpr float kBendRadius = 840.0f;
    static constexpr float kAhead = 300.0f;
    bool pastBend = false;
    qzVector last = {};
    bool seen = false;
    std::string operator()(int) {
        const Task* kart = CartRacers[0];
        if (!kart || !kart->entity) return "hold 2 A";
        const qzVector at = kart->entity->pos;
        const float vx = at.x - last.x, vz = at.z - last.z;
        const bool moved = seen && vx * vx + vz * vz > 1.0f && vx * vx + vz * vz < 2500.0f;
        last = at;
        seen = true;
        if (at.z > kBendZ && at.x < kBendRadius / 2.0f) pastBend = false; // back at the start
        if (at.x >= kBendRadius && at.z < kBendZ - kBendRadius / 2.0f) pastBend = true;
        qzVector target;
        if (pastBend) {
            target = {at.x + kAhead, 0.0f, kBendZ - kBendRadius};
        } else if (at.z > kBendZ) {
            target = {0.0f, 0.0f, at.z - kAhead};
        } else {
            // Along the quarter circle about (840, -3200), from heading -z to +x.
            // (A point nearer ahead, on a circle a little wider than the
            // road's middle: a chord to it cuts the bend short.)
            const float r = kBendRadius + 20.0f;
            const float a = std::atan2(at.z - kBendZ, at.x - kBendRadius) + kAhead / 2.0f / r;
            target = {kBendRadius + r * std::cos(a), 0.0f, kBendZ + r * std::sin(a)};
        }
        if (!moved) return "hold 2 A";
        const float tx = target.x - at.x, tz = target.z - at.z;
        const float cross = (vx * tz - vz * tx) / (std::sqrt(vx * vx + vz * vz) * std::sqrt(tx * tx + tz * tz) + 1e-6f);
        if (cross > 0.02f) return "hold 2 A RIGHT";
        if (cross < -0.02f) return "hold 2 A LEFT";
        return "hold 2 A";
    }
};

// --- The rig ----------------------------------------------------------------

// How a stage of the story went.
struct StoryStageOutcome {
    bool entered = false;  // its play began
    bool cleared = false;  // it was cleared
    int frames = 0;        // frames of play to the clear (or to the limit)
    int character = -1;    // player 1's character in the play
};

class StoryRig {
  public:
    // The program on the recording device, its data the build folder's, its
    // save folder empty.
    // With `saveFile` (a card file image) as file 01 of the folder instead:
    // a story resumed at the step the file keeps.
    explicit StoryRig(const std::vector<unsigned char>& saveFile = {}) {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(BuildFolderOf(DataDllPath())) / "resource/gd_PC";
        const fs::path target = fs::path(folder_.path()) / "resource/gd_PC";
        std::error_code ec;
        fs::create_directories(target / "SAVEDATA", ec);
        for (const fs::directory_entry& entry : fs::directory_iterator(source, ec))
            if (entry.path().filename() != "SAVEDATA") fs::create_symlink(entry.path(), target / entry.path().filename(), ec);
        if (!saveFile.empty()) folder_.Write("resource/gd_PC/SAVEDATA/ZENTHRA__S01", saveFile);
        keptMs_ = QXVTimer_GetInstance()->currentMs;
        keptSecondJoined_ = BattleFlow.secondKept;
        keptKartPlayers_ = KartRace.twoPlayers;
        keptKartSource_ = KartRace.source;
        keptPlayKind_ = PlayKind;
        program_ = std::make_unique<StageRunRig>(folder_.path(), platform::gpu::Backend::Recording);
    }
    ~StoryRig() {
        program_.reset();
        QXVTimer_GetInstance()->currentMs = keptMs_;
        // The two-player menu's joined second player and the kart menu's
        // players go too: a later program's two-player menu asks player 2
        // to join again.
        BattleFlow.secondKept = keptSecondJoined_;
        KartRace.twoPlayers = keptKartPlayers_;
        KartRace.source = keptKartSource_;
        PlayKind = keptPlayKind_;
        // The story, the file and the record it played go with the rig (kept_,
        // put back as it goes): a stage entered by a later test in the same
        // program must not find the story's mini events due nor its player
        // with the upgrades the story took, and a later program's title must
        // not find a file in use.
    }
    StoryRig(const StoryRig&) = delete;
    StoryRig& operator=(const StoryRig&) = delete;

    bool started() const { return program_ && program_->started(); }
    std::string saveFolder() const { return folder_.path() + "/resource/gd_PC/SAVEDATA"; }
    long frame() const { return frame_; }

    // One program frame with `buttons` pressed in it (none when empty).
    void Press(const std::string& buttons) {
        FrameScriptParse(buttons.empty() ? std::string() : std::to_string(frame_) + " press " + buttons + "\n");
        Step();
    }
    // One program frame under the script in force.
    // The rig stands in for the main loop, its clock too: whatever the game
    // times in milliseconds (an event's waits, the staff roll) moves on a
    // 60th of a second a frame, at any machine speed.
    void Step() {
        FrameScriptFrameSet(frame_);
        QXVTimer* timer = QXVTimer_GetInstance();
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        AppServicesGet().frame();
        ++frame_;
    }
    void Idle(long frames) {
        for (long i = 0; i < frames; ++i) Press("");
    }
    // Frames until `done` holds (at most `limit`), pressing `buttons` every
    // eighth frame so that each press is a new one.
    template <typename Done> bool Until(Done done, const std::string& buttons, long limit) {
        for (long i = 0; i < limit; ++i) {
            if (done()) return true;
            Press(i % 8 == 7 ? buttons : "");
        }
        return done();
    }

    static bool InFrontEnd(int mode) { return GameMode == kModeFrontEndRun && FrontEndMode == mode; }

    // From the program's start: the title, Start, a new file on the file
    // select, the main menu (its single-player choice opens the story select
    // while that is its only item), the story select, the first story. True
    // when the story has begun; `failure` says where it stopped otherwise.
    bool NewFileToFirstStory(std::string& failure) {
        if (!Until([] { return InFrontEnd(0) && FrontEndStep > 0; }, "", 900)) return Fail(failure, "no title");
        Idle(120);
        if (!Until([] { return InFrontEnd(9); }, "START", 400)) return Fail(failure, "no file select after Start");
        Idle(25);
        if (!Until([] { return InFrontEnd(1); }, "A", 900)) return Fail(failure, "the new file did not reach the main menu");
        Idle(60);
        if (!Until([] { return InFrontEnd(2); }, "A", 600)) return Fail(failure, "no story select from the main menu");
        Idle(100);
        if (!Until([] { return GameMode != kModeFrontEndRun; }, "A", 900))
            return Fail(failure, "the story select did not start a story");
        if (StoryKind != 1) return Fail(failure, "the story begun is not the first");
        return true;
    }

    // As NewFileToFirstStory, loading file 01 instead (confirm, left to
    // "yes", confirm) and confirming the story's synopsis: the story resumes
    // at the file's step.
    bool LoadedFileToFirstStory(std::string& failure) {
        if (!Until([] { return InFrontEnd(0) && FrontEndStep > 0; }, "", 900)) return Fail(failure, "no title");
        Idle(120);
        if (!Until([] { return InFrontEnd(9); }, "START", 400)) return Fail(failure, "no file select after Start");
        Idle(25);
        Press("A");
        Idle(15);
        Press("LEFT");
        Idle(10);
        Press("A");
        if (!Until([] { return InFrontEnd(1); }, "", 900)) return Fail(failure, "the file did not load");
        Idle(60);
        if (!Until([] { return InFrontEnd(2); }, "A", 600)) return Fail(failure, "no story select from the main menu");
        Idle(100);
        if (!Until([] { return GameMode != kModeFrontEndRun; }, "A", 1500))
            return Fail(failure, "the story select did not start a story");
        if (StoryKind != 1) return Fail(failure, "the story begun is not the first");
        return true;
    }

    // As NewFileToFirstStory and LoadedFileToFirstStory, the story select's
    // cursor moved right to the second story before the confirm.
    bool NewFileToSecondStory(std::string& failure) { return FileToSecondStory(false, failure); }
    bool LoadedFileToSecondStory(std::string& failure) { return FileToSecondStory(true, failure); }

    // Lets the story run (events and all, no input) until `stage` is in play,
    // then plays it under `driver` for at most `limit` frames or to its
    // clear, and lets the story go on until the play has left the stage.
    // `eventSeen` tells whether an event played on the way in.
    StoryStageOutcome PlayStage(int stage, const StageDriver& driver, long limit, bool* eventSeen = nullptr,
                                long waitLimit = 9000) {
        StoryStageOutcome outcome;
        bool event = false;
        FrameScriptClear();
        for (long i = 0; i < waitLimit && !(GameMode == kModeStagePlay && StageState == kStagePlay); ++i) {
            event = event || GameMode == kModeEventRun;
            Press("");
        }
        if (eventSeen) *eventSeen = event;
        if (GameMode != kModeStagePlay || StageNumber != stage) return outcome;
        outcome.entered = true;
        outcome.character = Player1Character;
        while (outcome.frames < limit) {
            Step();
            ++outcome.frames;
            // A clear, or the kart race's goal: the ending car picks the kart
            // up (the race has no clear guard).
            if (StageClearGuard[0] || (stage == 70 && CartPickUpFlag)) {
                outcome.cleared = true;
                break;
            }
            if (GameMode != kModeStagePlay || StageNumber != stage) break;
            const std::string what = driver ? driver(outcome.frames) : std::string();
            if (!what.empty()) FrameScriptParse(std::to_string(frame_) + " " + what + "\n");
        }
        FrameScriptClear();
        // The clear's result and the save that follows it.
        for (long i = 0; i < 3000 && GameMode == kModeStagePlay && StageNumber == stage; ++i) Step();
        return outcome;
    }

    // After the story's last stage: its closing events and the staff roll
    // (no input), until the front end is back.
    bool StoryToItsEnd(bool& rollSeen, long limit = 30000) {
        rollSeen = false;
        FrameScriptClear();
        for (long i = 0; i < limit && GameMode != kModeFrontEndRun; ++i) {
            rollSeen = rollSeen || GameMode == kModeEndingRun;
            Press("");
        }
        return GameMode == kModeFrontEndRun;
    }

    // From the front end after a story: the title if it shows, Start, the
    // main menu's single-player panel, right to BOSS ATTACK and confirm. True
    // when the boss attack menu opened.
    bool OpenBossAttack(std::string& failure) {
        if (!Until([] { return InFrontEnd(1) && FrontEndStep == 2; }, "START", 1800))
            return Fail(failure, "the main menu did not come back after the story");
        Idle(20);
        if (!Until([] { return InFrontEnd(1) && FrontEndStep == 4; }, "A", 300))
            return Fail(failure, "the single-player panel did not open");
        Idle(20);
        if (!Until([] { return NewMenu.groups[kGroupSingle].cursor == 3; }, "RIGHT", 200))
            return Fail(failure, "the panel's cursor did not reach BOSS ATTACK");
        if (NewMenu.groups[kGroupSingle].disabled[3]) return Fail(failure, "BOSS ATTACK is locked");
        Idle(10);
        if (!Until([] { return InFrontEnd(12); }, "A", 600)) return Fail(failure, "BOSS ATTACK did not open");
        return true;
    }

    // From the boss attack menu: back to the main menu's single-player
    // panel, left to the story and confirm, the story select, right to the
    // second story and confirm (its synopsis too). True when the second
    // story has begun.
    bool BackToSecondStoryFromBossAttack(std::string& failure) {
        if (!Until([] { return InFrontEnd(1) && FrontEndStep == 4; }, "B", 600))
            return Fail(failure, "back from BOSS ATTACK did not reopen the single-player panel");
        Idle(20);
        if (!Until([] { return NewMenu.groups[kGroupSingle].cursor == 0; }, "LEFT", 200))
            return Fail(failure, "the panel's cursor did not reach the story");
        Idle(10);
        if (!Until([] { return InFrontEnd(2); }, "A", 600)) return Fail(failure, "no story select from the panel");
        Idle(100);
        return SecondStoryFromStorySelect(failure);
    }

    // From the boss attack menu: back to the main menu's list, down to two
    // players and confirm; on the two-player menu player 2's Start, both
    // players' confirms, right to the kart race and confirm. True when the
    // kart menu opened (for two players: the caller checks).
    bool OpenKartForTwo(std::string& failure) {
        if (!Until([] { return InFrontEnd(1) && FrontEndStep == 2; }, "B", 900))
            return Fail(failure, "back from BOSS ATTACK did not bring the main menu's list");
        Idle(20);
        if (!Until([] { return NewMenu.groups[kGroupMainList].cursor == 1; }, "DOWN", 100))
            return Fail(failure, "the list's cursor did not reach two players");
        Idle(10);
        if (!Until([] { return InFrontEnd(16) && FrontEndStep == 13; }, "A", 300))
            return Fail(failure, "the two-player menu did not open");
        Idle(20);
        if (!Until([] { return FrontEndStep == 14; }, "START2", 120)) return Fail(failure, "player 2 did not join");
        Press("A");
        Idle(5);
        Press("A2");
        if (!Until([] { return InFrontEnd(16) && FrontEndStep == 2; }, "", 100))
            return Fail(failure, "the two players' confirms did not open the game kinds");
        Idle(10);
        if (!Until([] { return BattleA.kindCursor == 6; }, "RIGHT", 200))
            return Fail(failure, "the kinds' cursor did not reach the kart race");
        if (!BattleA.kindEnabled[6]) return Fail(failure, "KART FOR TWO is locked");
        Idle(10);
        if (!Until([] { return InFrontEnd(10); }, "A", 600)) return Fail(failure, "KART FOR TWO did not open");
        return true;
    }

    // The save file as the save record's reader finds it on disk now, once no
    // write is waiting; false when it cannot be read whole.
    bool ReadSave() {
        for (int i = 0; i < 600 && CardWriteTask; ++i) Press("");
        if (CardWriteTask) return false;
        return SaveRecordLoad(kSaveLoadProbe) == 1;
    }
    // Bytes of the record last read.
    static int SavedStoryStep(int story) { return SaveRecordRead[kSaveRecordStoryProgress + story - 1]; }
    // The record last read keeps the first story's clear (its unlock byte,
    // the one the main menu's BOSS ATTACK reads).
    static int SavedFirstStoryCleared() { return SaveRecordRead[kSaveRecordUnlocks + 6]; }
    // The same for the second story (the byte after).
    static int SavedSecondStoryCleared() { return SaveRecordRead[kSaveRecordUnlocks + 7]; }
    // How many of the kart race's two rows (one a story's racer) the record
    // last read keeps cleared: the two-player kart race opens with both.
    static int SavedKartRowsCleared() {
        int n = 0;
        for (const std::size_t row : {std::size_t{60}, std::size_t{61}})
            n += SaveRecordRead[kSaveRecordStageRows + kStageRowSize * row] != 0 ? 1 : 0;
        return n;
    }
    // The mission-1 grade the record last read keeps for `stage` (0 when it
    // has not been cleared); -1 for a stage the record has no row for.
    static int SavedStageGrade(int stage) {
        // The stages' own rows are 0 to 59, the final base's five share one;
        // the bosses keep times of their own and the kart race a row by
        // character. The duels and the heroes' battles end without a result
        // and keep no grade.
        if (stage < 0 || stage > 59) return -1;
        if (stage == 19 || stage == 20 || stage == 29 || stage == 33 || stage == 42) return -1;
        const int row = stage >= 33 && stage <= 38 ? 34 : stage;
        return SaveRecordRead[kSaveRecordStageRows + kStageRowSize * static_cast<std::size_t>(row)];
    }

  private:
    // The title, Start, file 01 made new or loaded, the main menu, the story
    // select, right to the second story and confirm (its synopsis too).
    bool FileToSecondStory(bool loaded, std::string& failure) {
        if (!Until([] { return InFrontEnd(0) && FrontEndStep > 0; }, "", 900)) return Fail(failure, "no title");
        Idle(120);
        if (!Until([] { return InFrontEnd(9); }, "START", 400)) return Fail(failure, "no file select after Start");
        Idle(25);
        if (loaded) {
            Press("A");
            Idle(15);
            Press("LEFT");
            Idle(10);
            Press("A");
        }
        if (!Until([] { return InFrontEnd(1); }, loaded ? "" : "A", 900))
            return Fail(failure, loaded ? "the file did not load" : "the new file did not reach the main menu");
        Idle(60);
        if (!Until([] { return InFrontEnd(2); }, "A", 600)) return Fail(failure, "no story select from the main menu");
        Idle(100);
        return SecondStoryFromStorySelect(failure);
    }
    // On the story select: right to the second story and confirm (its
    // synopsis too).
    bool SecondStoryFromStorySelect(std::string& failure) {
        if (!Until([] { return StoryMain.columnCursor == 1; }, "RIGHT", 200))
            return Fail(failure, "the story select's cursor did not reach the second story");
        Idle(20);
        if (!Until([] { return GameMode != kModeFrontEndRun; }, "A", 1500))
            return Fail(failure, "the story select did not start a story");
        if (StoryKind != 2) return Fail(failure, "the story begun is not the second");
        return true;
    }
    static bool Fail(std::string& failure, const char* what) {
        failure = what;
        return false;
    }
    SaveStateKept kept_;
    TempDir folder_;
    std::unique_ptr<StageRunRig> program_;
    long frame_ = 0;
    double keptMs_ = 0.0;
    std::int8_t keptSecondJoined_ = 0;
    std::int8_t keptKartPlayers_ = 0;
    std::int8_t keptKartSource_ = 0;
    std::uint8_t keptPlayKind_ = 0;
};

} // namespace testsupport
