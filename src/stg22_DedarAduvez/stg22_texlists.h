// The texture lists of stage 22's own objects: each object draws with its own
// list, whose entries take their pictures by name from the stage's lists at
// the load (and are cleared again at the free).
#pragma once

struct qzTexList;

// The gravity lever's ten pictures.
extern qzTexList Stage22LeverTexList;
// The sign's five pictures (its arrow scrolls over them).
extern qzTexList Stage22ArrowTexList;
// The poison tank's 17: two of glass and metal, two of the frame, then the
// 13 liquid pictures "tx_poison001" .. "tx_poison013" (entries 4 to 16).
inline constexpr int kStage22PoisonPictures = 17;
extern qzTexList Stage22PoisonTexList;
// The light panel's three one-entry lists, one a picture index.
extern qzTexList Stage22PanelTexLists[3];
// The light box's three two-entry lists (its frame and a picture, one a
// picture index) and the lamps' list.
extern qzTexList Stage22LightBoxTexLists[3];
extern qzTexList Stage22LampTexList;

// The lists above, null-ended, for the binding by name.
extern qzTexList* const Stage22OwnTexLists[];
