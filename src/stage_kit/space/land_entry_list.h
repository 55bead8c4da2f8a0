// Drawing a land table that the land manager does not handle: every entry
// the current view may see within the table's draw distance.
#pragma once

#include <cstdint>

struct LandEntry;
struct LandTable;
struct qzTexList;

// Whether an entry at `depth` in front of the view is drawn: its view mask
// 0 or sharing a bit with the view's, and (flag 0x800000 or depth below the
// draw distance) and depth above minus its radius.
bool LandEntryListShows(const LandEntry& entry, float depth, float drawDistance, std::uint32_t viewBits);

// Draws inside the caller's matrix state; a null table draws nothing.
void DrawLandEntryList(const LandTable* land);
// As DrawLandEntryList with `list` current in place of the table's own list
// (the table itself is left as it is).
void DrawLandEntryListWith(const LandTable* land, qzTexList* list);
