// Walks given in the world's ways (+x, -z ...) played as a player whose
// stick steers relative to the camera plays them: each frame, the stick that
// runs the player that way as camera 0 shows it. For runs whose course is
// fixed in the stage's world (a trigger, a switch, a gate). Header only.
#pragma once
#include <string>
#include <vector>

#include "port/frame_script.h"
#include "src/core/camera_view.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

namespace testsupport {

// From program frame `from`, for `frames` frames: the way (dx, dz) on the
// ground plane (none when both are 0) and the `buttons` held with it.
struct WorldLeg {
    long from = 0;
    long frames = 1;
    float dx = 0.0f;
    float dz = 0.0f;
    const char* buttons = "";
};

// From a stage driver: the next frame's buttons of `legs` (nothing when no
// leg holds that frame).
inline void WorldLegsNextFrame(const std::vector<WorldLeg>& legs) {
    const long next = FrameScriptFrame() + 1;
    std::string held;
    for (const WorldLeg& leg : legs) {
        if (next < leg.from || next >= leg.from + leg.frames) continue;
        if (leg.dx != 0.0f || leg.dz != 0.0f) {
            const std::string way = SteerToward(leg.dx, leg.dz, CameraViews[0]);
            if (!way.empty()) held += " " + way;
        }
        if (*leg.buttons) held += std::string(" ") + leg.buttons;
    }
    if (!held.empty()) ScriptNextFrame("hold 1" + held);
}

} // namespace testsupport
