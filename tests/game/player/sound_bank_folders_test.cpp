// The characters' sound tables: the demo data set holds a bank folder for
// every row (no character entering a stage meets a missing folder), and the
// voice row a character and the other player pick.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "src/core/task.h"
#include "src/player/sound_bank.h"
#include "tests/game/player_fixture.h"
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

class VoiceRowTest : public playertest::PlayerTest {};

// Rows: {character, battle, other players {slot, entity kind, character}, row
// index}. In battle the other player is the first of slots 1..7 whose entity
// kind is 1 or 3; a slot of another kind is passed over.
TEST_F(VoiceRowTest, PicksTheRowOfTheCharacterOrOfTheOtherPlayer) {
    struct Other {
        int slot, kind, character;
    };
    struct Row {
        int character;
        bool battle;
        std::vector<Other> others;
        int row;
    };
    const Row rows[] = {
        {3, false, {}, 3},
        {9, false, {}, 9},
        {42, false, {{1, 1, 4}}, 0},
        {3, true, {}, 3},
        {9, true, {}, 0},
        {42, true, {{1, 1, 4}}, 4},
        {42, true, {{1, 3, 6}}, 6},
        {42, true, {{1, 2, 4}, {2, 3, 5}}, 5},
        {42, true, {{1, 2, 4}}, 0},
        {2, true, {{1, 1, 4}}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.character << " battle " << row.battle << " row " << row.row);
        std::vector<Task*> made;
        for (const Other& o : row.others) {
            Task* task = MakeCharacter(o.slot, o.character, o.character);
            ASSERT_NE(task, nullptr);
            task->entity->mode = static_cast<decltype(task->entity->mode)>(o.kind);
            made.push_back(task);
        }
        const CharacterVoiceRow* table = row.battle ? CharacterVoiceRows2P : CharacterVoiceRows1P;
        EXPECT_EQ(CharacterVoiceRowSelect(row.character, row.battle), &table[row.row]);
        for (Task* task : made) TaskDelete(task);
    }
}

} // namespace
