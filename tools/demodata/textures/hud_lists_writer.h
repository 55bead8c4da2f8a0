// The picture lists held through stage play, as replacement archives
// "prs\<list>.pak": the HUD's "CONSOLE" (digits, the separator, the life,
// ring, win-mark and pet-key icons and the technique ratings), the item
// icons "AL_PANEL", the drive's glow "MURAKDRIVE_TEX" and the bosses' power
// gauge "boss_pwguage_tex".
#pragma once
#include <cstdint>
#include <string>

namespace demodata {

// Global ids: "CONSOLE" from 8700, "AL_PANEL" from 8750, "MURAKDRIVE_TEX"
// 8770, "boss_pwguage_tex" from 8780; no other demo picture uses them.
inline constexpr std::int32_t kConsoleFirstId = 8700;
inline constexpr std::int32_t kItemPanelFirstId = 8750;
inline constexpr std::int32_t kMurakDriveFirstId = 8770;
inline constexpr std::int32_t kBossGuageFirstId = 8780;

// Writes the four under `dataFolder` (gd_PC/). False on failure.
bool WriteHudLists(const std::string& dataFolder);

} // namespace demodata
