// Stage 21, the sand desert of the walker: its module (descriptor, load and
// release), its object list, the area classifier "BgClip" that picks which
// backdrop and flowing-sand pieces the camera's area gets, and the backdrop
// task "BgExec".
#pragma once
#include <cstdint>

struct LandTable;
struct ModuleDescriptor;
struct ObjectList;
struct SeBankTable;
struct StageMotionRow;
struct Task;
struct qzChunkModel;

extern ModuleDescriptor Stage21Descriptor;
extern const ObjectList Stage21ObjectList;
inline constexpr int kStage21ObjectRows = 89;
extern const SeBankTable Stage21SoundTable;

void Stage21Prolog();
void Stage21Load();
void Stage21Free();

// The land the load handed over (the stage's copy of the data's header with
// its own draw distance); null when the data has no land table.
extern const LandTable* Stage21LandInstalled;
inline constexpr float kStage21LandDrawDistance = 5000.0f;

// --- Areas ---

// The camera area mask, rewritten every frame by "BgClip" (one bit of 0x2
// to 0x100).
extern std::uint32_t Stage21AreaMask;
// The area of a camera position.
std::uint32_t Stage21AreaAt(float x, float z);
// The exec of "BgClip": the mask follows the current camera.
void Stage21BgClipExec(Task* task);

// --- The backdrop task ---

// The stage's ambient loop, refreshed every frame.
void Stage21BgExec(Task* task);
void Stage21BgDisplay(Task* task);

// --- Backdrop colours ---

inline constexpr std::uint32_t kStage21BackdropTint = 0xFF802838u;
inline constexpr int kStage21BackdropModels = 7;
extern const char* const kStage21BackdropSymbols[kStage21BackdropModels];
// Multiplies the vertex colours of the backdrop models by the tint, each
// model once for the program's life: a reload finds the same colours.
void Stage21TintBackdrops();
// The tint of one model's vertex chunks (every vertex colour of every
// position-and-colour chunk); a model already tinted is left alone.
void Stage21TintModel(qzChunkModel* model);
// Forgets which models were tinted (for tests that bring fresh models).
void Stage21TintForget();

// --- Motions ---

inline constexpr int kStage21MotionRows = 2;
extern StageMotionRow Stage21Motions[kStage21MotionRows + 1];
void Stage21MotionsRegister();
void Stage21MotionsRelease();
