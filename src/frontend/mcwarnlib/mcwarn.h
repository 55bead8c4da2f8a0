// The memory-card warning module "MCWARN": one warning about the save medium
// between game modes, chosen by the card-warning kind: a timed text panel over
// black (with a spoken warning for some kinds), the live panel, or a
// two-choice prompt. The game-mode machine runs it in its two card-warning
// modes.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct Task;

void McWarnProlog();
extern ModuleDescriptor McWarnDescriptor;

// The hook's step (0 to 20) and the result the hook answers (0 stay, 1 done,
// -1 done with the second choice or without a prompt, -2 abort).
extern std::int32_t McWarnStep;
extern std::int32_t McWarnResult;

void McWarnLoad();
void McWarnFree();
int McWarnHook();

// The hook step that shows a kind; -1 for a kind the module does not show.
int McWarnStartStep(int kind);
// The pad-presence code (0 to 9) of the four ports' presence bits and the
// voice-language flag, which picks the spoken warning.
int McWarnPadPresenceCode(int a, int b, int c, int d, int g);
// The spoken warnings by pad-presence code.
extern const std::int32_t kMcWarnNoCardVoices[10];
extern const std::int32_t kMcWarnNoCapacityVoices[10];

// The executor tasks (null when the task cannot be made).
Task* MCWarnNoCardExecutor(int panel);
Task* MCWarnMultiExecutor();
Task* MCWarnProgressiveExecutor();
Task* MCWarnFormatExecutor();
// Which panel a voice warning executor starts.
enum McWarnPanelKind { kMcWarnNoCard, kMcWarnNoCapacity, kMcWarnNoFileNumCapacity, kMcWarnWrongSectorSize };
