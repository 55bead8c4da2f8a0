// The game state a file carries, kept while a test plays the program in
// process and put back when the test ends: the save record and its copies,
// the story block (the story and its step, the upgrades taken, the rewards,
// the two-player word), the event flags, the file in use (slot and name), the
// counters a file holds, the lives and the two-player setting. A program
// started later in the same process then finds what a program start finds,
// not the file an earlier play made or loaded (the title, seeing a file in
// use, would skip the file select). Header only.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/save/save_record.h"

namespace testsupport {

class SaveStateKept {
  public:
    SaveStateKept() {
        std::memcpy(record_, SaveRecordData, sizeof record_);
        std::memcpy(committed_, SaveRecordCommitted, sizeof committed_);
        std::memcpy(backup_, SaveRecordBackup, sizeof backup_);
        std::memcpy(staging_, SaveRecordStaging, sizeof staging_);
        recordState_ = SaveRecordState;
        std::memcpy(story_, StoryBlock, sizeof story_);
        std::memcpy(flags_, EventFlags, sizeof flags_);
        slot_ = SaveSlot;
        name_ = SaveFileName;
        emblems_ = EmblemCount;
        rowSelect_ = RowSelectIndex;
        rings_ = TotalRings;
        saves_ = SaveCount;
        carried_ = CarriedWord;
        wins_[0] = TwoPlayerWins[0];
        wins_[1] = TwoPlayerWins[1];
        lives_[0] = PlayerLives[0];
        lives_[1] = PlayerLives[1];
        twoPlayer_ = TwoPlayerMode;
    }
    ~SaveStateKept() {
        std::memcpy(SaveRecordData, record_, sizeof record_);
        std::memcpy(SaveRecordCommitted, committed_, sizeof committed_);
        std::memcpy(SaveRecordBackup, backup_, sizeof backup_);
        std::memcpy(SaveRecordStaging, staging_, sizeof staging_);
        SaveRecordState = recordState_;
        std::memcpy(StoryBlock, story_, sizeof story_);
        std::memcpy(EventFlags, flags_, sizeof flags_);
        SaveSlot = slot_;
        // The game has one name buffer, written by number: the name's last
        // two digits.
        const std::size_t n = name_.size();
        const auto digit = [&](std::size_t i) { return name_[i] >= '0' && name_[i] <= '9' ? name_[i] - '0' : 0; };
        SaveFileNameS(n >= 2 ? digit(n - 2) * 10 + digit(n - 1) : 0);
        EmblemCount = emblems_;
        RowSelectIndex = rowSelect_;
        TotalRings = rings_;
        SaveCount = saves_;
        CarriedWord = carried_;
        TwoPlayerWins[0] = wins_[0];
        TwoPlayerWins[1] = wins_[1];
        PlayerLives[0] = lives_[0];
        PlayerLives[1] = lives_[1];
        TwoPlayerMode = twoPlayer_;
    }
    SaveStateKept(const SaveStateKept&) = delete;
    SaveStateKept& operator=(const SaveStateKept&) = delete;

  private:
    std::uint8_t record_[kSaveRecordSize] = {};
    std::uint8_t committed_[kSaveRecordSize] = {};
    std::uint8_t backup_[kSaveRecordSize] = {};
    std::uint8_t staging_[kSaveRecordSize] = {};
    std::uint8_t recordState_ = 0;
    std::uint8_t story_[kStoryBlockSize] = {};
    std::uint8_t flags_[kEventFlagCount] = {};
    std::int32_t slot_ = -1;
    std::string name_;
    std::uint16_t emblems_ = 0;
    std::uint8_t rowSelect_ = 0;
    std::uint32_t rings_ = 0;
    std::uint32_t saves_ = 0;
    std::uint32_t carried_ = 0;
    std::int16_t wins_[2] = {};
    std::int16_t lives_[2] = {};
    std::uint8_t twoPlayer_ = 0;
};

} // namespace testsupport
