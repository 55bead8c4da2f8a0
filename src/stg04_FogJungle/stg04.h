// Stage 04, the fog jungle: its module (descriptor, load, release), its object
// list, the models and texture lists its own objects draw with, and its
// background task "BgExec" (the turning sky dome and cloud layer).
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;
struct qzChunkModel;
struct qzModel;
struct qzObject;
struct qzTexList;

extern ModuleDescriptor Stage04Descriptor;
extern const ObjectList Stage04ObjectList;
inline constexpr int kStage04ObjectRows = 83;

// The module table's prolog of "stg04": installs the descriptor, nothing else.
void Stage04Prolog();
void Stage04Load();
void Stage04Free();

// The stage's models, looked up in the data library by name at load and
// forgotten at release; null where the data has none (nothing is drawn).
struct Stage04ModelSet {
    qzChunkModel* sky;  // "model_fg_sky": the sky dome
    qzObject* cloud;    // "object_fg_cloud": the cloud layer's tree of chunk models
    qzObject* torch;    // "object_fg_taimatu"
    qzModel* waterfall; // "model_fg_taki"
    qzObject* gateLand; // "object_fg_slgate": the gate's land node
    qzModel* gate;      // "model_fg_slgate": the gate as drawn
};
extern Stage04ModelSet Stage04Models;
void Stage04ModelsLoad();
void Stage04ModelsClear();

// The stage's texture lists: its objects' ("objtex_stg04"), the background's
// ("bgtex04") and the common effects' (the torch's glow).
extern qzTexList Stage04ObjectTexList;
extern qzTexList Stage04BackgroundTexList;

// --- "BgExec" ---

// Camera i is low in the valley (its entity bit i) when its x is above this
// and its y below the other; the sky is then drawn lower by kStage04ValleyDrop.
inline constexpr float kStage04ValleyX = 6530.394f;
inline constexpr float kStage04ValleyY = -1827.0f;
inline constexpr float kStage04ValleyDrop = 1317.0f;
// The cloud layer steps through this many pictures, one every two frames.
inline constexpr int kStage04CloudPictures = 10;

// The background task (level 1, entity data: byte 0 the valley bits, the
// counter a frame count 0..13, rot.x the cloud layer's turn A, rot.y the sky's
// turn B); null when it cannot be made. The pointer of the running one is
// kept in Stage04Background until its task ends.
Task* Stage04BgStart();
extern Task* Stage04Background;
void Stage04BgExec(Task* task);
void Stage04BgDisplay(Task* task);
void Stage04BgDisplaySorted(Task* task);
// The bit of camera i for a camera at (x, y).
bool Stage04InValley(float x, float y);
// The cloud picture of a stage frame count: (count / 2) mod 10.
int Stage04CloudPicture(std::uint32_t stageFrames);
