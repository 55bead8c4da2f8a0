// The race's demo data as the set-up reads it: the lands the data library
// exports for the three land values, and the placement files the writer
// makes, joined land first into one buffer with room for the race's objects.
#include "platform/pe/pe_image.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/file_fixture.h"
#include "tools/demodata/pet_world_set.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class RaceDemoData : public FileFixture {};

TEST_F(RaceDemoData, EachLandValueHasAFloorUnderItsStartLinesAndThePodium) {
    std::string error;
    const auto image = platform::pe::Image::Load(testsupport::DataDllPath(), &error);
    ASSERT_NE(image, nullptr) << error;
    for (const char* name : {"objLandTableRace", "objLandTableRaceHero", "objLandTableRaceDark"}) {
        const auto* land = static_cast<const LandTable*>(image->FindExport(name));
        ASSERT_NE(land, nullptr) << name;
        EXPECT_EQ(land->count, 2) << name;
        EXPECT_EQ(land->drawnCount, 1) << name;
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
