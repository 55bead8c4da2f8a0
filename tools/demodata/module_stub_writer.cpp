// Module stubs for the demo data and the tests.
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {
// The stub's work size is not used by the program's own modules; a small
// one keeps the heap variant's allocation small.
constexpr std::uint32_t kDemoWorkSize = 0x100;
} // namespace

const char* const kDemoModules[] = {"ADVERTISE", "OTHERPRINT", "MCWARN", "TITLE",
                                    "EVENT",     "ENDING",     "EMBLEMGET", "stg00",
                                    "stg03",     "stg04",     "stg10",     "stg09",     "stg11"};
const int kDemoModuleCount = static_cast<int>(sizeof kDemoModules / sizeof kDemoModules[0]);

std::string ModuleStubName(const std::string& module) {
    return module + (module == "VOBIMAIN" ? "" : "D") + ".REL";
}

Bytes ModuleStub(std::uint32_t workSize) {
    Bytes out(0x20, 0);
    PutBE32(out, workSize);
    out.resize(kModuleStubSize, 0);
    return out;
}

bool WriteModuleStubs(const std::string& folder) {
    for (int i = 0; i < kDemoModuleCount; ++i)
        if (!WriteFile(folder + ModuleStubName(kDemoModules[i]), ModuleStub(kDemoWorkSize))) return false;
    return true;
}

} // namespace demodata
