// Stage 22, the machine factory whose gravity turns: its module (descriptor,
// load, release and the per-frame hook that keeps the gravity state in step
// with the gravity vector), its object list, the gravity helpers its objects
// share, and the object-set manager that keeps the transport tubes alive and
// plays the story voice hints.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;
struct qzVector;

extern ModuleDescriptor Stage22Descriptor;
extern const ObjectList Stage22ObjectList;
inline constexpr int kStage22ObjectRows = 79;

// The module table's prolog of "stg22": installs the descriptor.
void Stage22Prolog();
void Stage22Load();
void Stage22Free();
void Stage22Hook(Task* task);
void Stage22RegisterMotions();
void Stage22ReleaseShared();

// The axis code of a vector: 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z, from tests
// in that order, a later match replacing an earlier one, each beyond 0.9.
// 0 also stands for "no dominant axis"; straight down gives 3.
int GravityAxisCodeOf(const qzVector* v);
// 1 when the point lies strictly inside the walled gravity room, else 0.
int GravityRoomTest(const qzVector* point);
// The gravity angles of a direction (16-bit units): x = asin(-g.z), z =
// -atan2(-g.x, -g.y), z 0 when g.x and g.y are both 0.
void GravityAnglesOf(const qzVector* g, std::int32_t* angleX, std::int32_t* angleZ);
// The gravity state of the collision world from a new direction: the
// direction, its two angles and its axis code.
void GravitySetDirection(const qzVector* g);

// The object-set manager "ObjSetManExec" and its slot.
extern Task* Stage22ObjSetMan;
void ObjSetManExec(Task* task);
void Stage22ObjSetManDestroy(Task* task);
// The points of the two location voice hints and their radius.
inline constexpr float kStage22HintRadius = 90.0f;
// Story voice clips of the manager.
inline constexpr int kStage22VoiceStart = 1735;
inline constexpr int kStage22VoiceTwoMinutes = 1736;
inline constexpr int kStage22VoiceReminder = 1737;
inline constexpr int kStage22VoicePointA = 1738;
inline constexpr int kStage22VoicePointB = 1739;

// The stage's motion rows: motions 200, 201 and 86, ended by id -1.
extern StageMotionRow Stage22MotionRows[4];
