// The model drawn over the movie event 409: "kitsoPlain.prs" (a header of
// four pointers: texture list, object tree, motion, camera motion; built for
// the event files' load address) and its texture archive "kitsoPlainTex.PRS",
// both in the EVENT folder.
#pragma once
#include "tools/demodata/demo_files.h"

#include <string>

namespace demodata {

// The box crosses the view from x -60 to x 60 at z -150 over this many
// frames; its sides and caps in these colours (unlit).
constexpr int kMovieModelFrames = 120;
constexpr float kMovieModelHalf = 12.0f;
constexpr std::uint32_t kMovieModelSides = 0xFFFFFFFFu;
constexpr std::uint32_t kMovieModelCaps = 0xFFFFFFFFu;

// The model file before compression.
Bytes MovieModelFile();
// Writes both files under `dataFolder` + "EVENT/"; false on failure.
bool WriteMovieModel(const std::string& dataFolder);

} // namespace demodata
