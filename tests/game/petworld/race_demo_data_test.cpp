// The race's demo data as the set-up reads it: the lands the data library
// exports for the three land values, and the placement files the writer
// makes, joined land first into one buffer with room for the race's objects.
#include "platform/pe/pe_image.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_flow.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/file_fixture.h"
#include "tools/demodata/pet_world_set.h"
#include "tools/demodata/race_course_set.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class RaceDemoData : public FileFixture {};

TEST_F(RaceDemoData, EachLandValueHasAFloorUnderItsStartLinesTheirGoalsAndThePodium) {
    std::string error;
    const auto image = platform::pe::Image::Load(testsupport::DataDllPath(), &error);
    ASSERT_NE(image, nullptr) << error;
    for (const char* name : {"objLandTableRace", "objLandTableRaceHero", "objLandTableRaceDark"}) {
        const auto* land = static_cast<const LandTable*>(image->FindExport(name));
        ASSERT_NE(land, nullptr) << name;
        ASSERT_EQ(land->count, 14) << name;
        ASSERT_EQ(land->drawnCount, 7) << name;
        // The colliding floor under a point: its grid's x and z span it, and
        // it lies at most 10 below.
        auto under = [&](const qzVector& p) {
            for (int i = land->drawnCount; i < land->count; ++i) {
                const qzObject* o = land->entries.get()[i].object.get();
                const auto* m = o ? static_cast<const qzBasicModel*>(o->model.get()) : nullptr;
                if (!m) continue;
                const qzVector a = m->vertices.get()[0], b = m->vertices.get()[24];
                if (p.x >= a.x && p.x <= b.x && p.z >= a.z && p.z <= b.z && a.y <= p.y && a.y >= p.y - 10.0f)
                    return true;
            }
            return false;
        };
        for (const int kind : {0, 1, 2, 3, 4, 6, 8}) {
            SCOPED_TRACE(kind);
            const RaceCourseKind& k = AL_RaceCourseKinds[kind];
            for (const int slot : {0, kRaceSlots - 1}) EXPECT_TRUE(under(AL_RaceStartPosition(kind, slot)));
            // A little past the after-goal line the floor still goes on.
            const demodata::SetRow after = demodata::RaceCourseDemoRows(kind).back();
            const qzVector past = {after.position[0] + 20.0f * qzSinAng(k.yaw), k.origin.y,
                                   after.position[2] + 20.0f * qzCosAng(k.yaw)};
            EXPECT_TRUE(under(past));
        }
        for (int place = 1; place <= kRaceSlots; ++place) EXPECT_TRUE(under(AL_RacePodiumPosition(place))) << place;
    }
}

TEST_F(RaceDemoData, TheWritersPlacementFilesAreTheOnesTheSetUpReads) {
    for (int kind = 0; kind < kRaceCourseKinds; ++kind)
        EXPECT_EQ(demodata::RaceCourseSetName(kind), std::string("VobiSetRace") + AL_RaceCourseName(kind) + ".bin");
    EXPECT_EQ(demodata::RaceLandSetName(0), "VobiSetRaceLandNeut.bin");
    EXPECT_EQ(demodata::RaceLandSetName(2), "VobiSetRaceLandDark.bin");
    const std::string land = demodata::RaceLandSetName(1), course = demodata::RaceCourseSetName(8);
    Put(land, demodata::SetFile({}));
    Put(course, demodata::SetFile({}));
    void* buffer = SetFileLoadPair(1024, land.c_str(), course.c_str());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(*static_cast<std::uint32_t*>(buffer), 0u);
    EXPECT_GE(MemBlockSize(buffer), 1024u * 32u) << "room for the placement task's entries";
    SetFilesFree(buffer);
}

} // namespace
