// Stage 47, the two-player battle in the desert base (twin of stage 23): its
// module record, object list, load and release, and the background display.
#pragma once

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage47Descriptor;
extern const ObjectList Stage47ObjectList;
inline constexpr int kStage47ObjectRows = 89;

void Stage47Prolog();
void Stage47Load();
void Stage47Free();

// The far dune (without fog), the animated sand and the drifting layer.
void Stage47BgDisplay(Task* task);
