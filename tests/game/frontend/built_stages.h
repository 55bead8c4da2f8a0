// Stages that count as built for the menus: a module row for each of stages 0
// to 59 and its stub file under `root`/resource/gd_PC/ (the test's data
// folder). The rows go with the object; Remove takes one stage's stub away.
#pragma once
#include "src/core/module.h"
#include "tools/demodata/demo_files.h"
#include "tools/demodata/module_stub_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace testsupport {

class BuiltStages {
public:
    explicit BuiltStages(const std::string& root) : folder_(root + "/resource/gd_PC/") {
        std::filesystem::create_directories(folder_);
        for (int stage = 0; stage < kStages; ++stage) {
            std::snprintf(names_[stage], sizeof names_[stage], "stg%02d", stage);
            rows_[stage] = {names_[stage], nullptr, nullptr};
            demodata::WriteFile(folder_ + demodata::ModuleStubName(names_[stage]), demodata::ModuleStub(0x40));
        }
        ModuleTableUse(rows_, kStages);
    }
    ~BuiltStages() { ModuleTableUse(nullptr, 0); }
    BuiltStages(const BuiltStages&) = delete;
    BuiltStages& operator=(const BuiltStages&) = delete;

    void Remove(int stage) const { std::filesystem::remove(folder_ + demodata::ModuleStubName(names_[stage])); }

private:
    static constexpr int kStages = 60;
    std::string folder_;
    char names_[kStages][16] = {};
    ModuleEntry rows_[kStages] = {};
};

} // namespace testsupport
