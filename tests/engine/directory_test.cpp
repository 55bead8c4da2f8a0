// Folder creation, attributes, listing and file dates.
#include "engine/IO/Clock.h"
#include "engine/IO/Directory.h"
#include "tests/engine/game_folder.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;
using namespace Magic::IO;

using EngineDirectory = GameFolderTest;

TEST_F(EngineDirectory, CreateFolderTreeMakesEveryParentButNotTheLastComponent) {
    fs::create_directories(dir / "a");
    dir.Write("a/keep.txt", "k");
    // Both separators are accepted in one path. Whatever follows the last one counts as a file
    // name and is not created.
    CreateFolderTree("a\\b/c\\file.txt");
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    EXPECT_FALSE(fs::exists(dir / "a/b/c/file.txt"));
    EXPECT_TRUE(fs::exists(dir / "a/keep.txt")); // existing folders are left alone
    CreateFolderTree("");
    // Without a separator there is no parent folder to make, so both calls do nothing.
    CreateFolderTree("lone.txt");
    EXPECT_FALSE(fs::exists(dir / "lone.txt"));

    EXPECT_TRUE(CreateFolder("one"));
    EXPECT_FALSE(CreateFolder("one")); // exists already
    EXPECT_FALSE(CreateFolder(""));
    EXPECT_FALSE(CreateFolder("x/y/z")); // only one level
}

TEST_F(EngineDirectory, Attributes) {
    const std::string hidden = dir.Write(".hidden", "h");
    ::chmod(hidden.c_str(), 0444);
    dir.Write("plain.txt", "p");
    fs::create_directories(dir / "folder");
    EXPECT_EQ(GetAttributes(".hidden"), kAttributeReadOnly | kAttributeHidden);
    // Pins the numeric value as well: renumbering the constants would pass the line above and fail
    // here.
    EXPECT_EQ(GetAttributes(".hidden"), 20);
    EXPECT_EQ(GetAttributes("PLAIN.TXT"), kAttributeNormal);
    EXPECT_EQ(GetAttributes("folder"), kAttributeDirectory);
    EXPECT_EQ(GetAttributes("missing"), -1);
    EXPECT_EQ(GetAttributes(""), -1);
}

TEST_F(EngineDirectory, ListFolderRecursesIntoRealSubFoldersOnly) {
    dir.Write("top/b.txt", "b");
    dir.Write("top/a.txt", "a");
    fs::create_directories(dir / "top/empty");
    dir.Write("top/deep/inner.bin", "i");
    // The link leads to the folder that holds "top", so following it would come back to "top"
    // again and again.
    fs::create_directory_symlink("..", dir / "top/loop"); // would recurse forever

    FolderListing listing;
    ListFolder(".\\TOP", &listing);
    ASSERT_EQ(listing.files.size(), 2u);
    // Entries are sorted by name: "b.txt" was written first but comes second.
    EXPECT_EQ(listing.files[0].name, "a.txt");
    EXPECT_EQ(listing.files[1].name, "b.txt");
    // Just "deep" and "empty" are listed; the linked folder is left out altogether, not merely
    // kept from being entered.
    ASSERT_EQ(listing.folders.size(), 2u);
    // Paths keep the caller's spelling, here ".\TOP", and add the name on disk with a backslash.
    EXPECT_EQ(listing.folders[0]->path, ".\\TOP\\deep");
    ASSERT_EQ(listing.folders[0]->listing.files.size(), 1u);
    EXPECT_EQ(listing.folders[0]->listing.files[0].name, "inner.bin");
    EXPECT_EQ(listing.folders[1]->path, ".\\TOP\\empty");
    EXPECT_TRUE(listing.folders[1]->listing.files.empty());
    EXPECT_TRUE(listing.folders[1]->listing.folders.empty());

    const FileDate& written = listing.files[0].lastWrite;
    EXPECT_GE(written.year, 2020);
    EXPECT_GE(written.month, 1);
    EXPECT_LE(written.month, 12);

    // A missing folder is not reported; the listing simply stays empty.
    FolderListing none;
    ListFolder("missing", &none);
    EXPECT_TRUE(none.files.empty());
    EXPECT_TRUE(none.folders.empty());
}

TEST(EngineClock, DatesAreLocalTime) {
    struct timespec t {};
    t.tv_sec = std::time(nullptr);
    // 250,000,000 nanoseconds are the 250 milliseconds expected below.
    t.tv_nsec = 250000000;
    FileDate date;
    ASSERT_TRUE(ToFileDate(&t, &date));
    std::tm tm{};
    ::localtime_r(&t.tv_sec, &tm);
    // std::tm counts years from 1900 and months from 0, while FileDate holds the calendar year and
    // months from 1. The weekday is carried over unchanged.
    EXPECT_EQ(date.year, tm.tm_year + 1900);
    EXPECT_EQ(date.month, tm.tm_mon + 1);
    EXPECT_EQ(date.dayOfWeek, tm.tm_wday);
    EXPECT_EQ(date.day, tm.tm_mday);
    EXPECT_EQ(date.hour, tm.tm_hour);
    EXPECT_EQ(date.milliseconds, 250);
    EXPECT_FALSE(ToFileDate(nullptr, &date));
    EXPECT_FALSE(ToFileDate(&t, nullptr));

    FileDate now;
    GetLocalDate(&now);
    // The current date comes in whole seconds, unlike a converted file time.
    EXPECT_EQ(now.milliseconds, 0);
    EXPECT_LT(GetHour(), 24);
    EXPECT_LT(GetMinute(), 60);
    // Allows 60, which std::tm may hold for a leap second.
    EXPECT_LT(GetSecond(), 61);
}
