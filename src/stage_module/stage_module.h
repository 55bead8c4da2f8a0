// The stage switch: which module a stage number is, and switching it in with
// the resets that go with a new stage.
#pragma once
#include <cstddef>
#include <cstdint>

// Switches in the module of StageNumber (below 2: the pet world), reading the
// demo input when a demo plays.
void StageModuleLoad();
// The stage's secondary word: cleared before every stage switch, a stage's
// load may set it.
extern std::int32_t StageSecondaryWord;
// The module name of a stage number: "stg%02d" for 0 to 59 (written into
// `buffer`, which holds at least 8 bytes), the boss names for 60 to 67, "cart"
// for 70 and 71, "VOBIMAIN" for 90; null for the numbers without a module.
const char* StageModuleName(int stage, char* buffer, std::size_t size);
// Whether the stage's module can be switched in (its row and its code).
bool StageModuleAvailable(int stage);
