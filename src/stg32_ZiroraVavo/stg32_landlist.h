// Drawing a land table that the land manager does not handle: every entry
// the current view may see within the table's draw distance.
#pragma once

struct LandTable;

// Draws inside the caller's matrix state; a null table draws nothing.
void DrawLandEntryList(const LandTable* land);
