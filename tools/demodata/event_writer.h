// Event file sets: the effect-data block, the event message file, the
// texture-name list, the scene file and the motion file, high byte first as
// the console stored them (the scene and message files built for the event
// load address 0x8125FE60).
#pragma once
#include "tools/demodata/demo_files.h"

#include <string>
#include <utility>
#include <vector>

namespace demodata {

constexpr std::uint32_t kEventFileAddress = 0x8125FE60u;

struct EventSubtitlePlan {
    int row, frame, param;
};
struct EventSoundPlan {
    int row, frame;
    int se = -1, staffRollSpeed = -1, voice = -1;
    std::string music, jingle;
};
struct EventScreenPlan {
    int row, frame, type;
    std::uint32_t value;
    int texture = 0, duration = 0, x = 0, y = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    int fadeOut = 0;
};
struct EventEffectPlan {
    int row, frame, kind, locator = 0;
    float scale = 1.0f, v[3] = {0, 0, 0};
};
struct EventLightPlan {
    int lane, row, frame, type;
    float params[10];
};
struct EventBlarePlan {
    int row, frame, lifetime, limit;
    int slots[6] = {-1, -1, -1, -1, -1, -1};
};
struct EventModelEffectPlan {
    int row, frame, model, copies;
    float pos[3] = {0, 0, 0};
    float speed = 1.0f, scale = 1.0f;
    int angleY = 0, angleX = 0, spread = 0, trailKind = 0, trailPeriod = 0;
};
struct EventMoviePlan {
    int row, frame, type, param = 0, x = 0, y = 0;
    float depth = 0.0f;
    std::string name;
};
struct EventBlockPlan {
    std::vector<EventSubtitlePlan> subtitles;
    std::vector<EventSoundPlan> sounds;
    std::vector<EventScreenPlan> screens;
    std::vector<EventEffectPlan> effects;
    std::vector<EventLightPlan> lights;
    std::vector<EventBlarePlan> blares;
    std::vector<EventModelEffectPlan> modelEffects;
    std::vector<EventMoviePlan> movies;
};
// The 239,616-byte block (not compressed).
Bytes EventEffectBlock(const EventBlockPlan& plan);

struct EventMessagePlan {
    int event;
    std::vector<std::string> lines;
};
// The message file: entries, their lines and texts, ended by event -1.
Bytes EventMessageFile(const std::vector<EventMessagePlan>& entries);

// The texture-name list: offsets from the file start.
Bytes EventTexListFile(const std::vector<std::string>& names);

// A scene file of scene 0 (`lengths[0]`, the whole event) and scenes 1 to N
// (`lengths[1..]`), each played scene with an empty step list; with
// `cameraMotion` non-zero, each played scene's one camera uses that motion
// index. No entities.
Bytes EventSceneFile(const std::vector<int>& lengths, std::uint32_t cameraMotion = 0);
// A motion file of `motions` camera motions of `frames` frames each (no keys).
Bytes EventMotionFile(int motions, int frames);

} // namespace demodata

namespace demodata {

// A demo scene with something to see, and its motion file: scene 0 holds a
// ground; each played scene a walking cube that casts shadows onto the
// ground's shadow plane and into a shadow texture and is the target of blare
// slot 0, a pillar drawn without fog, a spinning lamp lit by both lights, a
// hidden cube, its own camera sweep, one locator (the effects' point) and a
// step list of one hop. `textures` texture sizes go into the size table
// (width, height pairs); `accent` colours the walking cube.
struct EventSceneFiles {
    Bytes scene;
    Bytes motions;
};
EventSceneFiles EventDemoScene(const std::vector<int>& lengths, const std::vector<std::pair<int, int>>& textures,
                               std::uint32_t accent);

constexpr std::uint32_t kMiniEventFileAddress = 0x816DFE60u;
// A mini event's data file (not compressed, built for 0x816DFE60): the
// character `character` takes part and wears a box over its head, turning
// and bobbing over `frames` frames; the camera motion (`frames` long) sweeps
// past in front of the start position and looks at it.
Bytes MiniEventDataFile(int frames, int character = 0);

} // namespace demodata
