// Placeholder pictures of the pod carrier robots: the archives "E_NAMITEX"
// and "E_AKAHIGETEX", framed squares as replacement archives
// "prs\<name>.pak".
#pragma once
#include <cstdint>
#include <string>

namespace demodata {

inline constexpr const char* kNamieList = "E_NAMITEX";
inline constexpr const char* kAkahigeList = "E_AKAHIGETEX";
inline constexpr int kPodCarrierPictures = 2;
// Global ids: E_NAMITEX from here, E_AKAHIGETEX 20 further.
inline constexpr std::int32_t kPodCarrierFirstId = 12200;

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WritePodCarrierLists(const std::string& dataFolder);

} // namespace demodata
