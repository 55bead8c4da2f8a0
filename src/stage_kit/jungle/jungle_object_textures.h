// The texture list of stage 03's objects ("objtex_stg03"): its own objects
// draw with it, and so do the flock's dragonflies.
#pragma once

struct qzTexList;

// The list that stage 03's texture table fills by name at load.
qzTexList* Stage03ObjectTextures();
