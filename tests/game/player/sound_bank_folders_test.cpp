// The demo data set holds a bank folder for every row of the characters'
// sound tables: no character entering a stage meets a missing folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/player/sound_bank.h"
#include "tools/testing/data_dll.h"

namespace {

// The folder a bank name stands for ("chr03_j.mpb" -> "<root>/MPB/chr03_j"),
// and whether it holds a cue sheet.
bool HoldsCueSheet(const std::string& kind, const char* bank) {
    const std::string name(bank);
    const std::filesystem::path folder = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/resource/gd_PC/" +
                                         kind + "/" + name.substr(0, name.rfind('.'));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".csb") return true;
    return false;
}

TEST(SoundBankFolders, EveryCharacterRowHasItsFolderInTheDemoSet) {
    for (const auto* rows : {CharacterSeRows1P, CharacterSeRows2P})
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(HoldsCueSheet("MLT", rows[i].bank)) << rows[i].bank;
    const struct {
        const CharacterVoiceRow* rows;
        int count;
    } voices[] = {{CharacterVoiceRows1P, 10}, {CharacterVoiceRows2P, 7}};
    for (const auto& table : voices) {
        for (int i = 0; i < table.count; ++i) {
            for (const char* bank : {table.rows[i].japanese, table.rows[i].english}) {
                if (!bank) continue;
                EXPECT_TRUE(HoldsCueSheet("MPB", bank)) << bank;
            }
        }
    }
}

} // namespace
