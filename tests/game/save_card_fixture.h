// Shared fixture of the save record and memory card tests: a fresh folder
// with "./resource/gd_PC/SAVEDATA/" as the working folder, a clean task world
// and allocator, slot 0 with the slot-1 file name, and every card word idle.
#pragma once
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace savetest {

class SaveCardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The save file of the current name, as it lies in the folder.
    std::vector<unsigned char> SaveFile() const;
    std::string SavePath() const;
    // Makes the replacing write fail before its rename, as a full disk or a
    // crash mid-write would: a folder stands where its temporary goes.
    void BlockReplacement() const;
    void UnblockReplacement() const;
    // Runs the exec pass of level 0 `frames` times.
    static void RunFrames(int frames);
    // A record with a few recognisable bytes and a right checksum, written
    // to the save file through the card's immediate write.
    static void WriteValidSave(std::uint8_t marker);

    testsupport::TempDir dir;

private:
    std::string previousDir_;
};

} // namespace savetest
