// Module stubs: the small ".REL" file of each module, of which the game reads
// only the work size at byte 0x20 (high byte first).
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>

namespace demodata {

inline constexpr std::size_t kModuleStubSize = 64;

// The stub file's name: the module name + "D.REL", but "VOBIMAIN.REL".
std::string ModuleStubName(const std::string& module);
// A 64-byte stub whose work-size word is `workSize`.
Bytes ModuleStub(std::uint32_t workSize);

// The modules the demo runs: the mode screens and the test stage.
extern const char* const kDemoModules[];
extern const int kDemoModuleCount;
// Writes the stubs of the demo's modules into `folder` (the data folder,
// ending in "/"). False when a file cannot be written.
bool WriteModuleStubs(const std::string& folder);

} // namespace demodata
