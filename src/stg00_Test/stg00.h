// Stage 00, the test stage: a land, the common test objects, the common
// objects under short names, a wide choice of enemies and the gravity
// cylinder. The module only sets the stage up and takes it down: no
// background task, no music, no fog, no stage messages, no kill zones.
#pragma once

struct ModuleDescriptor;
struct ObjectList;

extern ModuleDescriptor Stage00Descriptor;
extern const ObjectList Stage00ObjectList;
inline constexpr int kStage00ObjectRows = 59;
inline constexpr int kStage00SoundRows = 15;

void Stage00Prolog();
void Stage00Load();
void Stage00Free();
