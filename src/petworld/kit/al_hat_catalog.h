// The hat catalogue: the made hats' kinds (1 to 15) and their data-library
// names lying and worn, and the egg-shell hats (16 + colour kind). The lying
// hats (`objects/alo_obake_head.cpp`) and the creature's worn hat read it.
#pragma once

struct qzObject;

inline constexpr int kHatMadeLast = 15;
inline constexpr int kHatShellFirst = 16;
inline constexpr int kHatShellLast = kHatShellFirst + 68;

// The colour kind of an egg-shell hat; -1 for a made hat and for a kind that
// is no hat at all (0, or past the last shell).
int AL_HatShellColour(int kind);
// The data-library names of a made hat (1 to 15) lying and worn; null for
// any other kind.
const char* AL_HatLyingName(int kind);
const char* AL_HatWornName(int kind);
// Lying hats drawn by the library's object draw rather than the pet drawing.
bool AL_HatLyingPlainDraw(int kind);
// The lying model of a made hat, looked up in the data library; null when
// the kind has none or the library lacks it.
const qzObject* AL_HatLyingModel(int kind);
