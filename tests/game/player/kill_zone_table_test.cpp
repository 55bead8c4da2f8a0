// The stages' kill-zone tables: the data library's 32-bit rows read into
// the game's own up to the null object or the room of the table, always
// ended; and the demo set's planes, which a point above finds as a floor (a
// treasure hunter's area) and a point just below as the ceiling that kills.
#include <gtest/gtest.h>

#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/player/pl_miss.h"
#include "src/player/kill_zone_table.h"
#include "src/world/land.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace kill_zone_table_test {

TEST(KillZoneTable, RowsAreReadToTheNullObjectWithinTheRoomAndEnded) {
    ASSERT_TRUE(platform::LowArenaInit());
    auto* objects = static_cast<qzObject*>(platform::LowCalloc(3, sizeof(qzObject)));
    auto* rows = static_cast<KillZoneDataRow*>(platform::LowCalloc(5, sizeof(KillZoneDataRow)));
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(rows, nullptr);
    // Three rows, the end, and a row after the end that is never read.
    const std::uint32_t flags[3] = {0x0103FFFFu, 0x0003FFFFu, 0x00000010u};
    for (int i = 0; i < 3; ++i) rows[i] = {flags[i], &objects[i]};
    rows[3] = {0x12345678u, nullptr};
    rows[4] = {0x0003FFFFu, &objects[0]};
    struct Case {
        const char* what;
        const KillZoneDataRow* data;
        int room;
        int read;
    };
    const Case cases[] = {
        {"all rows", rows, 8, 3},        {"room for all and the end", rows, 4, 3},
        {"one row short", rows, 3, 2},   {"room for the end only", rows, 1, 0},
        {"no table in the data", nullptr, 8, 0},
    };
    for (const Case& c : cases) {
        KillZoneEntry out[8];
        for (KillZoneEntry& e : out) e = {0xDEADu, &objects[2]};
        EXPECT_EQ(KillZoneTableRead(c.data, out, c.room), c.read) << c.what;
        for (int i = 0; i < c.read; ++i) {
            EXPECT_EQ(out[i].flags, flags[i]) << c.what << " row " << i;
            EXPECT_EQ(out[i].model, &objects[i]) << c.what << " row " << i;
        }
        EXPECT_EQ(out[c.read].model, nullptr) << c.what;
        EXPECT_EQ(out[c.read].flags, 0u) << c.what;
        if (c.read + 1 < 8) {
            EXPECT_EQ(out[c.read + 1].flags, 0xDEADu) << c.what << ": written past the end row";
        }
    }
    KillZoneEntry untouched = {0xDEADu, nullptr};
    EXPECT_EQ(KillZoneTableRead(rows, &untouched, 0), 0);
    EXPECT_EQ(untouched.flags, 0xDEADu);
    EXPECT_EQ(KillZoneTableRead(rows, nullptr, 8), 0);
    platform::LowFree(rows);
    platform::LowFree(objects);
}

TEST(KillZoneTable, TheDemoPlanesLieUnderTheCourseAndKillAFall) {
    const std::string savedBase = platform::fs::BaseDirectory();
    testsupport::TempDir dir;
    platform::fs::SetBaseDirectory(dir.path());
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    struct Point {
        qzVector at;
        bool floor, ceiling;
    };
    const Point points[] = {
        {{0.0f, 0.0f, 0.0f}, true, false},         // on the course
        {{600.0f, -1600.0f, 0.0f}, true, false},   // on the pit's floor
        {{0.0f, -1750.0f, 0.0f}, false, true},     // fallen through
        {{2000.0f, 0.0f, 0.0f}, false, false},     // beyond its edge
    };
    for (const char* name : {"killzone_stg05", "killzone_stg06"}) {
        KillZoneEntry table[4];
        ASSERT_EQ(KillZoneTableLoad(name, table, 4), 1) << name;
        EXPECT_EQ(table[0].flags, 0x0103FFFFu) << name;
        ASSERT_NE(table[0].model, nullptr) << name;
        for (const Point& p : points) {
            LandFloorCeilingQuery q{};
            q.point = p.at;
            LandObjectPolygonScan(&q, table[0].model);
            EXPECT_EQ(q.floor.found != 0, p.floor) << name << " at " << p.at.x << " " << p.at.y;
            EXPECT_EQ(q.ceiling.found != 0, p.ceiling) << name << " at " << p.at.x << " " << p.at.y;
            if (p.ceiling) {
                EXPECT_FLOAT_EQ(q.ceiling.coordinate, -1700.0f) << name;
            }
        }
    }
    DataLibraryUnload();
    platform::fs::SetBaseDirectory(savedBase);
}

} // namespace kill_zone_table_test
