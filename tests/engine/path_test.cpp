// Path strings: normalisation, splitting, keys and the host path of a game path.
#include "engine/IO/Path.h"
#include "tests/engine/game_folder.h"

#include <string>

namespace Path = Magic::IO::Path;

TEST(EnginePath, NormalizeSeparatorsCollapsesRunsAndKeepsTheTrailingOne) {
    struct Case {
        const char* in;
        char separator;
        const char* out;
    } cases[] = {
        {"a//b\\\\\\c/", 0, "a\\b\\c\\"},
        {"", 0, ""},
        {".\\resource/gd_PC//x.pak", 0, ".\\resource\\gd_PC\\x.pak"},
        {"\\\\lead", 0, "\\lead"},
        {"a\\b//c", '/', "a/b/c"},
        {"plain", 0, "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(Path::NormalizeSeparators(c.in, c.separator), c.out) << c.in;
    EXPECT_EQ(Path::Normalize("x//y/"), "x\\y\\");
}

TEST(EnginePath, NormalizeCutsPathsAtTheEngineLimit) {
    const std::string longPath(Path::kMaxPath + 100, 'a');
    EXPECT_EQ(Path::Normalize(longPath).size(), Path::kMaxPath);
}

TEST(EnginePath, FileNameAndParentOf) {
    struct Case {
        const char* in;
        const char* name;
        const char* parent;
    } cases[] = {
        {"a/b\\c.dds", "c.dds", "a\\b\\"},
        {"a\\b/c.dds", "c.dds", "a\\b\\"},
        {"c.dds", "c.dds", "\\"},
        {"a\\b\\", "", "a\\b\\"},
        {"\\top", "top", "\\"},
        {"a//b", "b", "a\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Path::FileName(c.in), c.name) << c.in;
        EXPECT_EQ(Path::ParentOf(c.in), c.parent) << c.in;
    }
}

TEST(EnginePath, KeysAreLowerCaseWithBackslashes) {
    EXPECT_EQ(Path::ToLower("MiXeD/Case.DDS"), "mixed/case.dds");
    EXPECT_EQ(Path::NormalizeKey("PICS//Title/LOAD.dds"), "pics\\title\\load.dds");
}

using EngineHostPath = GameFolderTest;

TEST_F(EngineHostPath, RootedAndRelativeGamePathsReachTheirFiles) {
    const std::string file = dir.Write("Resource/Gd_PC/File.BIN", "x");
    EXPECT_EQ(Path::ToHost(".\\resource\\gd_pc\\file.bin"), file);
    // Normalising an absolute host path gives a rooted game path; it must
    // still lead to the same file, as a rooted path does on the game's drive.
    EXPECT_EQ(Path::ToHost(Path::Normalize(file)), file);
}
