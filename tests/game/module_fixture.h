// A fixture for tests that switch modules: a temporary resource folder for the
// stubs, and a table of fake modules in place of the program's own.
#pragma once
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class ModuleFixture : public ::testing::Test {
protected:
    ModuleFixture(const ModuleEntry* rows, int count) : rows_(rows), count_(count) {}

    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        ModuleTableUse(rows_, count_);
        ForgetModules();
        ResetState();
    }
    void TearDown() override {
        if (ModuleUseHeap) ModuleUnload();
        ForgetModules();
        ModuleTableUse(nullptr, 0);
        TaskDeleteAll();
        DeferredReleaseTick(1);
        platform::fs::SetBaseDirectory(savedBase_);
        ResetState();
    }
    // Puts the globals a test touches back to their start values (before and
    // after each test).
    virtual void ResetState() {}
    static void ForgetModules() {
        CurrentModule = nullptr;
        CurrentModuleEntry = nullptr;
        ModuleUseHeap = 0;
    }
    void Put(const std::string& name, const demodata::Bytes& bytes) const {
        dir_.Write("resource/gd_PC/" + name, bytes);
    }
    void PutStub(const std::string& module, std::uint32_t workSize = 0x40) const {
        Put(demodata::ModuleStubName(module), demodata::ModuleStub(workSize));
    }
    void RemoveStub(const std::string& module) const {
        std::remove((dir_ / ("resource/gd_PC/" + demodata::ModuleStubName(module))).c_str());
    }

    testsupport::TempDir dir_;

private:
    const ModuleEntry* rows_;
    int count_;
    std::string savedBase_;
};
