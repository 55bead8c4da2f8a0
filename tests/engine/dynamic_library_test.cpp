// DynamicLibrary over the demo data DLL: loading, replacing and unloading a
// module, and the program-wide look-up that must never outlive its library.
#include "engine/Base/DynamicLibrary.h"
#include "platform/arena/low_arena.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

using Magic::Base::DynamicLibrary;

TEST(DynamicLibrary, LoadsReplacesAndUnloads) {
    const auto before = platform::LowArenaGetStats().inUse;
    {
        DynamicLibrary library(testsupport::DataDllPath());
        ASSERT_TRUE(library.IsLoaded());
        EXPECT_EQ(library.GetPath(), testsupport::DataDllPath());
        EXPECT_NE(library.FindSymbol("objLandTable0000"), nullptr);
        EXPECT_EQ(library.FindSymbol("DemoLibraryVersion"), nullptr);  // code is never handed out
        EXPECT_EQ(library.FindSymbol(nullptr), nullptr);

        // An empty path changes nothing.
        EXPECT_FALSE(library.Load(""));
        EXPECT_TRUE(library.IsLoaded());

        // Loading again replaces the mapping instead of keeping both.
        const auto once = platform::LowArenaGetStats().inUse;
        ASSERT_TRUE(library.Load(testsupport::DataDllPath()));
        EXPECT_EQ(platform::LowArenaGetStats().inUse, once);

        library.Unload();
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_EQ(library.FindSymbol("objLandTable0000"), nullptr);
        EXPECT_TRUE(library.Load(testsupport::DataDllPath()));
    }
    EXPECT_EQ(platform::LowArenaGetStats().inUse, before);  // destruction unloads
}

TEST(DynamicLibrary, FailedLoadLeavesNoModule) {
    testsupport::TempDir dir;
    DynamicLibrary library(testsupport::DataDllPath());
    ASSERT_TRUE(library.IsLoaded());
    EXPECT_FALSE(library.Load(dir / "missing.dll"));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.FindSymbol("objLandTable0000"), nullptr);

    const std::string junk = dir.Write("junk.dll", "MZ but nothing more");
    DynamicLibrary broken(junk);
    EXPECT_FALSE(broken.IsLoaded());
    EXPECT_EQ(broken.GetPath(), junk);
}

TEST(DynamicLibrary, GetSymbolAnswersForTheDataLibraryOnly) {
    EXPECT_EQ(DynamicLibrary::GetSymbol("objLandTable0000"), nullptr);
    {
        DynamicLibrary other(testsupport::DataDllPath());
        EXPECT_EQ(DynamicLibrary::GetSymbol("objLandTable0000"), nullptr);  // not the data library

        DynamicLibrary data(testsupport::DataDllPath());
        DynamicLibrary::SetDataLibrary(&data);
        EXPECT_EQ(DynamicLibrary::GetSymbol("objLandTable0000"), data.FindSymbol("objLandTable0000"));
        EXPECT_EQ(DynamicLibrary::GetSymbol("NoSuchTable"), nullptr);
        data.Unload();
        EXPECT_EQ(DynamicLibrary::GetSymbol("objLandTable0000"), nullptr);
        ASSERT_TRUE(data.Load(testsupport::DataDllPath()));
    }
    // The data library is gone: the look-up must not reach into freed memory.
    EXPECT_EQ(DynamicLibrary::GetSymbol("objLandTable0000"), nullptr);
}

// How far a table found in the library may be read: to the mapping's end,
// one byte less for each byte further in, and nothing outside it.
TEST(DynamicLibrary, RoomAfterAnExportRunsToTheMappingsEnd) {
    DynamicLibrary library(testsupport::DataDllPath());
    ASSERT_TRUE(library.IsLoaded());
    const auto* table = static_cast<const unsigned char*>(library.FindSymbol("objLandTable0000"));
    ASSERT_NE(table, nullptr);
    const std::size_t room = library.RoomAfter(table);
    EXPECT_GT(room, 0u);
    EXPECT_EQ(library.RoomAfter(table + 1), room - 1);
    EXPECT_EQ(library.RoomAfter(table + room - 1), 1u);
    EXPECT_EQ(library.RoomAfter(table + room), 0u) << "the first byte past the mapping";
    int local = 0;
    EXPECT_EQ(library.RoomAfter(&local), 0u);
    EXPECT_EQ(library.RoomAfter(nullptr), 0u);
    library.Unload();
    EXPECT_EQ(library.RoomAfter(table), 0u);
}
