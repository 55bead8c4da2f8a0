// The pad driver of the guard robot Blazer's fight (stage 61), shared by the
// boss run and the second story's run: it reads only what a player sees of
// the fight and answers with the buttons to hold, as a frame-script fragment
// for the next frame on. Header only.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "port/frame_script.h"
#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/BossBlazer/boss_blazer.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "tools/testing/story_rig.h"

namespace testsupport {

// A player on the pad alone, steering by what it sees. While the robot
// makes its passes it stands near the arena's middle, where they come over.
// From the robot's last step it sees where the flying robot's line passes it
// and when: a line that passes more than 10 aside it steps under while the
// robot is over 40 frames off; a line over it, it holds jump for 60 frames
// once the robot is 26 frames off, so its ball meets the cockpit on the
// robot's top (a jump on distance alone meets a robot that comes at another
// speed, or beside it, in the wrong place). Thrown aside, the stick leads it
// back toward the middle while the robot is far off and not coming. While the
// robot is down for its missiles or aims its energy gun, and while anything
// that would hurt it is out (missiles, a bomb, the lock-on reticle), it runs
// round a ring on the far side of the middle from the robot (the stick,
// eight ways, toward where it runs as the camera shows it), so that every missile
// comes down and every bomb bursts where it was. Nothing of the fight is
// written: every point lost is a hit the collision pass found. A `picture`
// is shot at the first jump.
// Called after each frame of the fight: the buttons from the next frame on
// ("hold 60 A", "press LEFT", "shot <file>"), empty to leave the pad as it is.
struct BlazerPassJumper {
    std::string picture;
    bool shot = false;
    int wait = 0;
    int jumps = 0;
    float power = kBlazerPower;
    std::vector<int> hitStates;
    bool cleared = false;
    int lives = -1;
    bool died = false;
    static BossWork* Boss() { return BlazerTask ? static_cast<BossWork*>(BlazerTask->work4) : nullptr; }
    // A shape in play that would hurt the player on a touch (the robot's own
    // body aside).
    static bool Danger(const Task* t) {
        const EntityData* e = t->entity;
        if (!e || !e->colli || !e->colli->shapes) return false;
        if (t == BlazerTask) return false;
        for (int i = 0; i < e->colli->shapeCount; ++i) {
            const CollisionShape& s = e->colli->shapes[i];
            if (!(s.flags & kShapeDisabled) && (s.damage & kGroboHurtsPlayers) && (s.damage & 0x3) && e->colli->type != 0)
                return true;
        }
        return false;
    }
    static void Collect(Task* head, std::vector<const Task*>& out) {
        if (!head) return;
        Task* t = head;
        do {
            if (Danger(t)) out.push_back(t);
            Collect(t->firstChild, out);
            t = t->next;
        } while (t && t != head);
    }
    // Every such shape but the cockpit and the machine gun's mark, and the
    // lock-on reticle, where a bomb is to come.
    static std::vector<const Task*> Dangers() {
        std::vector<const Task*> out;
        for (int level = 0; level < kTaskLevels - 1; ++level)
            Collect(TaskLevelHeads[level], out);
        if (GroboBossWork* g = GroboBossWorkOf(BlazerTask)) {
            // The mark runs ahead of the robot on a pass: the jump at the
            // robot goes over it.
            std::erase(out, g->cockpit);
            std::erase(out, g->aimCursor);
            if (g->lockCursor && std::find(out.begin(), out.end(), g->lockCursor) == out.end())
                out.push_back(g->lockCursor);
        }
        return out;
    }
    // The stick held toward the world direction (dx, dz) as the player's
    // camera shows it.
    static std::string Toward(float dx, float dz) { return SteerToward(dx, dz, CameraViews[0]); }
    qzVector robotWas = {};
    bool robotSeen = false;
    std::string operator()(int = 0) {
        if (StageClearGuard[0]) cleared = true;
        EntityData* p = PlayerEntities[0];
        if (lives < 0) lives = PlayerLives[0];
        died = died || PlayerLives[0] != lives;
        if (!BlazerTask || !p) return "";
        const EntityData& e = *BlazerTask->entity;
        const float stepX = robotSeen ? e.pos.x - robotWas.x : 0.0f, stepZ = robotSeen ? e.pos.z - robotWas.z : 0.0f;
        robotWas = e.pos;
        robotSeen = true;
        if (BossWork* b = Boss(); b && b->power < power) {
            hitStates.push_back(e.action);
            power = b->power;
        }
        if (!PlayerControlEnabled[0] || e.action == kBlazerIntro) return "";
        if (wait > 0 && --wait > 0) return "";
        const bool ground = (p->flags & kEntityOnGround) != 0;
        const std::vector<const Task*> dangers = Dangers();
        const bool down = e.action == kBlazerLand || e.action == kBlazerGroundTurn ||
                          e.action == kBlazerMissileVolleys || e.action == kBlazerLockOnAttack;
        if (down || !dangers.empty()) {
            // Round a ring of 120 on the far side of the arena's middle from
            // the robot, against the clock: the reticle chases at 2 a frame,
            // slower than a run, and missiles come down where the player was.
            const float ox = e.pos.x > 0.0f ? -40.0f : 40.0f;
            const float cx = ox - p->pos.x, cz = -p->pos.z;
            const float r = std::sqrt(cx * cx + cz * cz) + 1e-3f;
            const float ux = cx / r, uz = cz / r;
            const float pull = std::clamp((r - 120.0f) / 30.0f, -1.0f, 1.0f);
            const float dx = -uz + ux * pull, dz = ux + uz * pull;
            return "press " + Toward(dx, dz);
        }
        if (!ground || e.pos.y <= 5.0f) return "";
        const float dx = e.pos.x - p->pos.x, dz = e.pos.z - p->pos.z;
        const float d2 = dx * dx + dz * dz;
        // Where the flying robot's line passes the player, from its last step:
        // the frames until it is nearest and how far aside it is then.
        const float v2 = stepX * stepX + stepZ * stepZ;
        const float t = v2 > 0.25f ? (dx * -stepX + dz * -stepZ) / v2 : -1.0f;
        const float ox = dx + stepX * std::max(t, 0.0f), oz = dz + stepZ * std::max(t, 0.0f);
        const bool coming = t > 0.0f;
        const bool over = coming && ox * ox + oz * oz < 10.0f * 10.0f;
        if (over && t <= 26.0f && !(e.flags & kGroboInvulnerable)) {
            const std::string what = picture.empty() || shot ? "hold 60 A" : "shot " + picture;
            shot = shot || !picture.empty();
            wait = 90;
            ++jumps;
            return what;
        }
        if (coming && !over && t > 40.0f) return "press " + Toward(ox, oz);
        if (!coming && d2 > 150.0f * 150.0f && p->pos.x * p->pos.x + p->pos.z * p->pos.z > 20.0f * 20.0f)
            return "press " + Toward(-p->pos.x, -p->pos.z);
        return "";
    }
};

} // namespace testsupport
