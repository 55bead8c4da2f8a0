// The common stage sound table: stage sound n is cue n of the stage bank.
#include "src/stage_module/stage_sound_table.h"

#include "port/sound/se_manager.h"

#include <array>
#include <cstdint>

namespace {

constexpr int kStageBank = 5;

constexpr std::array<SeBankEntry, kStageCommonSoundRows> CommonRows() {
    std::array<SeBankEntry, kStageCommonSoundRows> rows{};
    for (int i = 0; i < kStageCommonSoundRows; ++i)
        rows[i] = {static_cast<std::uint8_t>(kStageBank), static_cast<std::int8_t>(i), 0, 0, 0, 0};
    return rows;
}

constexpr std::array<SeBankEntry, kStageCommonSoundRows> kCommonRows = CommonRows();

} // namespace

const SeBankTable StageCommonSoundTable = {kStageCommonSoundRows, {0, 0, 0}, kCommonRows.data()};
