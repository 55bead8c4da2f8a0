// The final boss's effect pictures, as replacement archives "prs\<list>.pak":
// "efftex_bosslast1" (eight soft glows in warm colours; the rings' picture 0
// and the running light's picture 5 among them) and "efftex2_bosslast1" (the
// shield ripple's eight frames, a blue ring widening frame by frame, then the
// contact sparks' six, a white star shrinking); and the second phase's
// "efftex_bosslast2" (eight soft glows in cold colours, the weak point's
// sparks among them).
#pragma once
#include <cstdint>
#include <string>

namespace demodata {

inline constexpr int kBossLastEffectPictures = 8;
inline constexpr int kBossLastEffect2Pictures = 14;
// Global ids from here on (30 in all); no other demo picture uses them.
inline constexpr std::int32_t kBossLastFirstId = 51200;

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteBossLastLists(const std::string& dataFolder);

} // namespace demodata
