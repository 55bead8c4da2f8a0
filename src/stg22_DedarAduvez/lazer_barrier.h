// The laser barrier's body shared by every base that places one: what a base
// changes is a `LazerStyle` row (its models and texture list, the touch
// sound's volume, whether only the first tracker sounds, whether the beams
// have a pass of their own).
#pragma once

#include "src/core/task.h"

struct qzTexList;

struct LazerStyle {
    qzTexList** textures;   // made current while drawing (when set)
    const char* models;     // the template whose children are the right post, left post and beam
    int touchVolume;        // of sound 0x0F when a player touches a tracker
    bool firstTrackerOnly;  // only the first tracker's touch sounds
    bool additiveBeams;     // a beams-only pass draws with render flag 0x8000
};

// The slots, then the box variant's box or one tracker a present player.
void LazerSetup(Task* task, TaskFunc exec, TaskFunc display, TaskFunc destructor);
// One frame: trackers gone while time stands, else following their players.
void LazerStep(Task* task, const LazerStyle& style);
// The rows of posts and/or beams at the barrier's frame, fog off.
void LazerDraw(Task* task, const LazerStyle& style, bool posts, bool beams);
