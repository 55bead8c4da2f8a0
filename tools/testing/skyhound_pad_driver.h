// The pad driver of the SkyHound fight (stage 62) for a treasure hunter,
// shared by the boss run and the second story's run: it reads only what a
// player sees of the fight and answers with the buttons for the next frame,
// as a frame-script fragment. Header only.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/SkyHound/sky_hound.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"

namespace testsupport {

// A treasure hunter on the pad alone from the start of the fight, played as a
// player watching the screen plays it: each frame the driver reads where she,
// the gunship and its cockpit are and what the gunship is doing, and gives
// the pad's buttons for the next frame (the stick's eight ways, jump and
// action); it writes nothing into the game. She runs to the middle of the
// wall of a tower that faces the arena's middle across x, coming at it
// straight from 40 out; 25 short of it she jumps and glides into it, clings,
// climbs it with the stick up and pulls herself over onto its top. There she
// waits for the gunship to hover still within 120 of her, not blinking, with
// its cockpit a little inside the 200 from the arena's middle within which it
// takes hits;
// then she jumps toward it, glides out steering at the cockpit, and dives
// when the dive (5 a frame down, her glide speed on ahead) will bring her
// onto it. After each dive, or a fall, she climbs the tower nearest to where
// the gunship last hovered, and when it hovers still by another tower she
// goes over to that one.
struct SkyHoundPadHunter {
    enum Phase { kToWall, kGlideIn, kClimb, kOver, kOnTop, kAttack };
    Phase phase = kToWall;
    int frames = 0; // in the phase
    int tower = 0;
    bool inward = false; // on the straight run at the wall
    bool diving = false;
    bool hovered = false;
    qzVector lastHover = {};
    qzVector last = {};
    int dives = 0;
    int climbs = 0;
    int lives = -1;
    int livesLost = 0;
    bool cleared = false;
    float power = kSkyHoundPower;
    std::vector<int> hitStates;  // the gunship's state as each point went
    std::vector<int> hitActions; // hers then
    static qzVector TowerAt(int i) { return {i & 1 ? -200.0f : 200.0f, 0.0f, i & 2 ? -150.0f : 150.0f}; }
    static int Nearest(const qzVector& at) {
        int nearest = 0;
        float best = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const qzVector c = TowerAt(i);
            const float d = (c.x - at.x) * (c.x - at.x) + (c.z - at.z) * (c.z - at.z);
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        return nearest;
    }
    // Where the cockpit shows: the centre of its shape.
    static qzVector Cockpit() {
        qzVector c = SkyHoundTask->entity->pos;
        GroboBossWork* g = GroboBossWorkOf(SkyHoundTask);
        if (g && g->cockpit && g->cockpit->entity && g->cockpit->entity->colli)
            CollisionShapeWorldCenter(g->cockpit->entity, &g->cockpit->entity->colli->shapes[0], &c);
        return c;
    }
    // The stick held toward the world direction (dx, dz) as the player's
    // camera shows it: the stick's angle is the world yaw turned by the
    // camera's (up runs away from the camera, right to its right).
    static const char* Way(float dx, float dz) {
        static const char* const kWays[8] = {"RIGHT", "DOWN RIGHT", "DOWN", "DOWN LEFT",
                                              "LEFT",  "UP LEFT",    "UP",   "UP RIGHT"};
        const int cameraYaw = CameraViews[0] ? CameraViews[0]->angles.y : 0;
        const double stick = std::atan2(dz, dx) + cameraYaw * (3.14159265 / 32768.0);
        const int k = static_cast<int>(std::lround(stick / (3.14159265 / 4.0)));
        return kWays[(k % 8 + 8) % 8];
    }
    static std::string Toward(float dx, float dz) { return std::string(" ") + Way(dx, dz); }
    // The buttons held in the next frame, for that frame alone; none when
    // empty (the last press has run out by then).
    static std::string Press(const std::string& buttons) { return buttons.empty() ? "" : "press" + buttons; }
    static BossWork* Boss() { return SkyHoundTask ? static_cast<BossWork*>(SkyHoundTask->work4) : nullptr; }
    void Go(Phase next) {
        phase = next;
        frames = 0;
    }
    std::string operator()(int = 0) {
        if (StageClearGuard[0]) cleared = true;
        const EntityData* p = PlayerEntities[0];
        if (!p) return "";
        if (lives < 0) lives = PlayerLives[0];
        if (PlayerLives[0] < lives) {
            ++livesLost;
            lives = PlayerLives[0];
            hovered = false;
            Go(kToWall);
        }
        if (!SkyHoundTask || !PlayerControlEnabled[0]) return "";
        const EntityData& e = *SkyHoundTask->entity;
        if (BossWork* b = Boss(); b && b->power < power) {
            hitStates.push_back(e.action);
            hitActions.push_back(p->action);
            power = b->power;
        }
        const float bvx = e.pos.x - last.x, bvz = e.pos.z - last.z;
        last = e.pos;
        if (e.action == kSkyHoundIntro || e.action == kSkyHoundDefeat) return "";
        const bool hovering = (e.action == kSkyHoundMissileRun || e.action == kSkyHoundHoverTurn ||
                               e.action == kSkyHoundMissileVolleys || e.action == kSkyHoundLockOnAttack ||
                               e.action == kSkyHoundChooseAttack) &&
                              bvx * bvx + bvz * bvz < 0.01f;
        if (hovering) {
            hovered = true;
            lastHover = e.pos;
        }
        ++frames;
        const bool ground = (p->flags & kEntityOnGround) != 0;
        const qzVector t = TowerAt(tower);
        const float side = t.x > 0.0f ? 1.0f : -1.0f;
        const float wx = t.x - side * 15.0f; // the wall's face
        switch (phase) {
        case kToWall:
            if (frames == 1) {
                tower = Nearest(hovered ? lastHover : p->pos);
                inward = false;
                return Press("");
            }
            if (!ground) return Press("");
            if (!inward) {
                const float dx = wx - side * 40.0f - p->pos.x, dz = t.z - p->pos.z;
                if (dx * dx + dz * dz > 6.0f * 6.0f) return Press(Toward(dx, dz));
                inward = true;
            }
            if (side * (wx - p->pos.x) > 25.0f) return Press(Toward(wx - p->pos.x, t.z - p->pos.z));
            Go(kGlideIn);
            return Press(Toward(side, 0.0f) + " A");
        case kGlideIn:
            if (p->action == 69) {
                ++climbs;
                Go(kClimb);
                return Press(" UP");
            }
            if (frames > 3 && ground) {
                Go(kToWall);
                return Press("");
            }
            return Press(Toward(side, 0.0f) + (frames >= 3 ? " A" : ""));
        case kClimb:
            if (p->action == 70) {
                Go(kOver);
                return Press("");
            }
            if (p->action != 69) {
                Go(kToWall);
                return Press("");
            }
            return Press(" UP");
        case kOver:
            if (ground) Go(p->pos.y > 95.0f ? kOnTop : kToWall);
            return Press("");
        case kOnTop: {
            if (!ground || p->pos.y < 95.0f) {
                Go(kToWall);
                return Press("");
            }
            if (!hovering) return Press("");
            const float dx = e.pos.x - p->pos.x, dz = e.pos.z - p->pos.z;
            if (dx * dx + dz * dz > 120.0f * 120.0f) {
                if (Nearest(e.pos) != tower) Go(kToWall);
                return Press("");
            }
            const qzVector c = Cockpit();
            if ((e.flags & kGroboInvulnerable) || c.x * c.x + c.z * c.z > 198.0f * 198.0f) return Press("");
            ++dives;
            diving = false;
            Go(kAttack);
            return Press(Toward(dx, dz) + " A");
        }
        case kAttack: {
            if (frames > 3 && ground) {
                Go(p->pos.y > 95.0f ? kOnTop : kToWall);
                return Press("");
            }
            const qzVector c = Cockpit();
            const float dx = c.x - p->pos.x, dz = c.z - p->pos.z;
            if (diving) return Press(Toward(dx, dz));
            const qzVector& v = PlayerMoveWorks[0]->velocity;
            const float fall = std::max(0.0f, (p->pos.y - c.y - 4.0f) / 5.0f);
            const float lead = std::sqrt(v.x * v.x + v.z * v.z) * fall + 2.0f;
            if (frames >= 7 && dx * dx + dz * dz < lead * lead) {
                diving = true;
                return Press(" B");
            }
            return Press(Toward(dx, dz) + (frames >= 7 ? " A" : ""));
        }
        }
        return "";
    }
};

} // namespace testsupport
