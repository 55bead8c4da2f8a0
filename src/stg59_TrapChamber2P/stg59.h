// Stage 59, the trap chamber for two players: stage 25's rooms, objects and
// music under the same module name, with its own land, lights, slots and fog
// record, both players' footsteps, and a background that each screen may hide
// and that shows the hall from room 0x8000 too.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage59Descriptor;
extern const ObjectList Stage59ObjectList;
inline constexpr int kStage59ObjectRows = 96;

void Stage59Prolog();
void Stage59Load();
void Stage59Free();
void Stage59BgExec(Task* task);
void Stage59BgDraw(Task* task);
void Stage59FogSwitchDraw(Task* task);
// Whether the decoration-skip byte hides the screen (1 screen 0, 2 screen 1,
// 3 both).
bool Stage59ScreenHidden(std::uint8_t skip, int screen);
