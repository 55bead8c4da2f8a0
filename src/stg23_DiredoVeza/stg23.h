// Stage 23, the desert base of the fox's walker: its module (descriptor,
// load and release), its object list, the view-bit classifier "BgClip" that
// picks which land pieces and backdrop the camera sees, and the backdrop
// task "BgExec" with its ambience and sand falls.
#pragma once
#include <cstdint>

#include "src/stage_kit/sand/desert_base_models.h"

struct LandTable;
struct ModuleDescriptor;
struct ObjectList;
struct SeBankTable;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage23Descriptor;
extern const ObjectList Stage23ObjectList;
inline constexpr int kStage23ObjectRows = 89;
extern const SeBankTable Stage23SoundTable;

void Stage23Prolog();
void Stage23Load();
void Stage23Free();

// The land the load handed over (the stage's copy of the data's header with
// its own draw distance); null when the data has no land table.
extern const LandTable* Stage23LandInstalled;
inline constexpr float kStage23LandDrawDistance = 5000.0f;

// --- View bits ---

// "BgClip" rewrites the land view bits of camera 1 (LandViewMask[0]) every
// frame from the current camera: one bit of 0x2 to 0x2000.
// The view bits of a camera position.
std::uint32_t Stage23ViewBitsAt(float x, float y, float z);
void Stage23BgClip(Task* task);

// --- The backdrop task ---

// True where player 1 hears the machinery ambience.
bool Stage23AmbienceAt(float x, float y, float z);
inline constexpr int kStage23Ambience = 0x0008;
void Stage23BgExec(Task* task);
void Stage23BgDisplay(Task* task);
// The backdrop's texture-list stub, bound to the background table by name
// (null-terminated; null without it).
qzTexList* const* Stage23BackgroundStubs();
