// Stage 53, the two-player twin of stage 43: its module record, object list,
// load and free, the music starter and the background.
#pragma once

struct ModuleDescriptor;
struct ObjectList;
struct Task;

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
