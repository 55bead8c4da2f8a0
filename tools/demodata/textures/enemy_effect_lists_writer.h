// Placeholder pictures of the enemy effects: the explosion's archive
// "E_EXPTEX", the laser's archive "E_LASTEX", and the single pictures of the
// enemy glow ("st_c20") and jet puff ("jet1"), as replacement archives
// "prs\<name>.pak".
#pragma once
#include <string>

namespace demodata {

inline constexpr const char* kEnemyExplosionList = "E_EXPTEX";
inline constexpr const char* kEnemyLaserList = "E_LASTEX";
inline constexpr const char* kEnemyGlowPicture = "st_c20";
inline constexpr const char* kEnemyJetPicture = "jet1";
inline constexpr int kEnemyExplosionPictures = 4;
inline constexpr int kEnemyLaserPictures = 2;

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteEnemyEffectLists(const std::string& dataFolder);

} // namespace demodata
