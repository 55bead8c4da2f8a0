// Stage 43, the villain's walker in space: its module record, object list,
// load, free and per-stage release, and the background task "BgExec" (UV
// scroll and colour pulse of the animated land, bombs on a player who fell
// out, the space sky about the camera).
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage43Descriptor;
extern const ObjectList Stage43ObjectList;
inline constexpr int kStage43ObjectRows = 77;

void Stage43Prolog();
void Stage43Load();
void Stage43Free();
// Registers the stage's motion row (id 86, 33 nodes) when its slot is empty.
void Stage43RegisterMotions();
// Hands both players back their standing motion and clears the motion row.
void Stage43Release();

// The stage's motion rows, ended by id -1.
extern StageMotionRow Stage43MotionRows[2];
// The stage objects' texture list while the stage is loaded.
extern qzTexList* Stage43ObjectTextures;
// The background task while it lives.
extern Task* Stage43BgTask;

// "BgExec": level 1, entity data. Null when it cannot be made.
Task* Stage43BgStart();
void Stage43BgExec(Task* task);
void Stage43BgDisplay(Task* task);
void Stage43SkyDraw(Task* task);
void Stage43BgDestroy(Task* task);
// One frame of the rows of "uvcinfo_stg43" (kind 0 scrolls the UVs by
// (rate x t) AND 0x1FF with t = (frame x 35) AND 0xFFFF, any other kind
// pulses the first vertex chunk's colour); a data set without the rows or
// their count skips it.
void Stage43UvAnimate(std::uint32_t frame);
// The pulse colour of the animated land at `frame`.
std::uint32_t Stage43PulseColour(std::uint32_t frame);
// The space sky about `camera` (planets, globe, star field).
struct qzVector;
void Stage43SkyAt(const qzVector& camera, bool globeFirst);

// --- Stage 53, the two-player twin ---

extern ModuleDescriptor Stage53Descriptor;
extern const ObjectList Stage53ObjectList;
inline constexpr int kStage53ObjectRows = 78;
// The start-pose frame (state 0) on which the music starts.
inline constexpr int kStage53MusicPoseFrame = 14;
void Stage53Prolog();
void Stage53Load();
void Stage53Free();
// "BgmStart" (level 0): the music starts on the two-player start pose.
void Stage53BgmStart(Task* task);
// "BgExec" (level 1): bombs on missing players; the sky about each view.
void Stage53BgExec(Task* task);
void Stage53BgDisplay(Task* task);
void Stage53SkyPass(Task* task);
// Whether the split-screen background-suppression byte hides view `view`.
bool Stage53BackgroundHidden(int hide, int view);
