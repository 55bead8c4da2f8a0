// Stage 39, the two-player streets: stage 17's set and objects on a land of
// its own, the street music held back by "BgmStart" until player 1's start
// pose reaches its frame, and "BgExec" with the sky about the camera and the
// land view bits of view 0 chosen from the camera's place.
#pragma once
#include <array>
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage39Descriptor;
extern const ObjectList Stage39ObjectList;
inline constexpr int kStage39ObjectRows = 51;

void Stage39Prolog();
void Stage39Load();
void Stage39Free();

// The start pose frame of phase 0 on which the street music begins.
inline constexpr int kStage39MusicPoseFrame = 74;
void Stage39BgmStartExec(Task* task);

inline constexpr float kStage39SkyHeight = 886.5248f;
inline constexpr int kStage39SoundRows = 17;
// View 0's land view bits for a camera at (x, z): 0x0E below z 100, else
// 0x1C below x 100, else 0x38.
std::uint32_t Stage39ViewBits(float x, float z);
// Whether the background is skipped on view `view` for the hide byte.
bool Stage39BackgroundHidden(int hide, int view);
void Stage39BgDisplay(Task* task);

// --- The model-binding table ---

// 25 groups of model texture lists, ended by null: the common effects' lists
// first, then 24 groups of the streets' models the stage places, looked up
// in the stage's data at each load. The stage table's load binds them by
// name; its release clears them.
inline constexpr int kStage39ModelGroups = 25;
inline constexpr int kStage39OwnModelGroups = kStage39ModelGroups - 1;
inline constexpr int kStage39GroupListsMax = 9;
extern const std::array<qzTexList* const*, kStage39ModelGroups + 1> Stage39ModelGroups;
// The name of list `list` of group `group` (1 to 24), null past its last.
const char* Stage39ModelGroupName(int group, int list);
// Fills the 24 own groups from the stage's data; a missing list is left out.
void Stage39ModelGroupsGather();
// Empties the 24 own groups.
void Stage39ModelGroupsForget();
