// What every game benchmark shares: the display frame the CPU figures are a
// share of, the data folder (ZENTHRA_DATA, else the working folder) and the
// median of a run's per-frame figures.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

inline constexpr double kDisplayFrameMs = 1000.0 / 60.0;

inline std::string DataFolder() {
    const char* folder = std::getenv("ZENTHRA_DATA");
    return folder ? folder : ".";
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
