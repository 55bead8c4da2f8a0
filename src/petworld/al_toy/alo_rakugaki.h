// Ground doodles: a picture a creature draws flat on the ground in front of
// it, filling in over three strokes while its crayon field touches it, and
// the choice of picture from what the creature has learned. At most 100
// doodles live at a time.
#pragma once

struct Task;
struct VobiRecord;
struct qzVector;

inline constexpr int kDoodleMax = 100;
inline constexpr int kDoodleKinds = 16;
inline constexpr int kDoodleStrokeFrames = 580;
inline constexpr int kDoodleActiveFrames = 1800;
inline constexpr int kCrayonAttribute = 169;

// A doodle of picture kind 0 to 15 on the ground below the point, turned to
// yaw and tilted as the ground; null when it cannot be made.
Task* ALO_CreateDoodle(const qzVector* point, int kind, int yaw);
void AL_DoodleExec(Task* task);
void AL_DoodleDisplay(Task* task);
void AL_DoodleDestructor(Task* task);
// The doodles alive now; whether one more may be started.
int AL_DoodleCount();
bool AL_DoodleRoomForMore();
// The doodle's alpha after 0 to 3 strokes.
int AL_DoodleStrokeAlpha(int strokes);
// The square the display draws: 4 x 4, 0.1 above the doodle's origin, the
// picture across it (texture coordinates 0 to 1), white with the strokes'
// alpha.
struct qzScreenVertexTex;
void AL_DoodleQuad(int strokes, qzScreenVertexTex out[4]);
// A learned picture (kinds 0 to 5, an entry's progress 50 or more, capped
// at 50 in the record as it is read) four times in five when there are any;
// otherwise the record type's own picture (6, 7 or 8).
int AL_DoodlePickKind(VobiRecord* record);
