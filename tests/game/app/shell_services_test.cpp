// The game's start-up services: a missing data library is reported with the
// place it was looked for and what was expected there, and start-up goes on.
#include "src/app/shell_services.h"

#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "src/core/data_library.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Points the platform's base directory at a temporary folder for each test, so that the data
// library is looked for there. LoadAndLog runs the load service once and returns what it wrote to
// stderr, and the tests search that text for the report.
class ShellServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
    }
    // The library is unloaded while its folder still exists: dir_ is destroyed only after
    // TearDown, and a library file still in use may not be removable.
    void TearDown() override {
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
    }
    static std::string LoadAndLog() {
        testing::internal::CaptureStderr();
        GameShellServices().dataLibraryLoad();
        return testing::internal::GetCapturedStderr();
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(ShellServicesTest, AMissingDataLibraryIsReportedWithWhereItWasLookedFor) {
    const std::string log = LoadAndLog();
    EXPECT_NE(log.find("no data library at " + dir_.path() + "/resource/gd_PC/DLL/Win32/Data_DLL.dll"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\"gd_PC/DLL/Win32/Data_DLL.dll\" under ./resource/"), std::string::npos) << log;
}

TEST_F(ShellServicesTest, APresentDataLibraryLoadsWithoutAReport) {
    // Writes the test library to the same path that the other test expects to see in the report.
    dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    const std::string log = LoadAndLog();
    EXPECT_EQ(log.find("no data library"), std::string::npos) << log;
    EXPECT_NE(DataLibrary, nullptr);
}

}  // namespace
