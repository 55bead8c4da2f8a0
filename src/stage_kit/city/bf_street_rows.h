// The street rows of the boss arena's object list: the arena's own signs
// and props and the streets' car, lamps and tree, each at its place in the
// arena's 52-row list. The boss's load puts them into its list.
#pragma once

#include "src/world/set.h"

inline constexpr int kBfListRows = 52;
struct BfStreetRow {
    int index; // place in the arena's list
    ObjectListEntry row;
};
inline constexpr int kBfStreetRows = 7;
extern const BfStreetRow BfStreetRows[kBfStreetRows];
