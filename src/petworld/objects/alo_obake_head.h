// Hats and masks lying in the gardens: a garden item that rolls, floats, is
// carried and handed to a creature, which puts it on. Kinds 1 to 15 are the
// made hats, 16 + c the upper shell of an egg of colour kind c (0 to 68).
#pragma once

struct Task;
struct qzVector;
struct qzObject;
struct ItemSaveEntry;

inline constexpr int kHatMadeLast = 15;
inline constexpr int kHatShellFirst = 16;
inline constexpr int kHatShellLast = kHatShellFirst + 68;

// The states of a lying hat.
enum : int {
    kHatAppear = 0,
    kHatRest = 1,
    kHatRoll = 2,
    kHatHeld = 3,
    kHatWithCreature = 4,
};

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

Task* ALO_CreateObakeHead(int kind, const qzVector* position, int facing, const qzVector* velocity,
                          ItemSaveEntry* entry);
void AL_ObakeHeadExec(Task* task);
void AL_ObakeHeadDisplay(Task* task);
