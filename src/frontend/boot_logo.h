// The boot logo module "OTHERPRINT": the maker's logo and the development
// team's logo, each fading in over black, holding two seconds and fading out.
// The game-mode machine runs it in its logo mode.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct Task;

// The module table row's prolog: installs the descriptor "OTHERPRI".
void BootLogoProlog();
extern ModuleDescriptor BootLogoDescriptor;

// Set by the logo task's destructor; the hook answers 1 once it is set.
extern std::int32_t BootLogoDone;
// The logo's brightness, 0.0 to 1.0.
extern float BootLogoFade;

void BootLogoLoad();
void BootLogoFree();
// 0 stay, 1 done, -2 abort after a soft reset.
int BootLogoHook();

// The logo task's exec ("execQelalogo"); its step is the entity's action
// byte (12 to 17), the shown cell its command byte.
void BootLogoExec(Task* task);
// The hold counter of the logo task.
extern std::int32_t BootLogoHold;

// Pictures of the logo list "qelalogo", in the list's order.
inline constexpr int kBootLogoPictures = 12;
extern const char* const kBootLogoPictureNames[kBootLogoPictures];
