// The result screens' pictures "RESULT" as a replacement archive
// "prs\RESULT.pak": the window's corner, edge and fill, three captions for
// each mission and stage 31's own, the labels, the perfect mark and the rank
// letters E to A, each with its words or letter written on it.
#pragma once
#include <cstdint>
#include <string>

namespace demodata {

inline constexpr int kResultPictures = 32;
// Global ids 8800 to 8831 (9200 on is taken by other demo pictures).
inline constexpr std::int32_t kResultFirstId = 8800;

// Writes "<prsFolder>/RESULT.pak". False on failure.
bool WriteResultPictures(const std::string& prsFolder);

} // namespace demodata
