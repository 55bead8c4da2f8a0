// The gardens' object lists: the row index is the object type in a garden's
// placement files.
#pragma once

struct ObjectList;

// The list of garden 1 (neutral), 2 (hero) or 3 (dark); null for another.
const ObjectList* AL_GardenObjectList(int garden);
