// Texture coordinates of a chunk model scrolled for one draw: the model's own
// coordinates stay as the data has them, the draw gets a scratch copy.
#pragma once

struct qzChunkModel;

// A copy of the model whose first `pairs` texture-coordinate pairs, in the
// order its textured strips name them, are moved by (du, dv), each word
// wrapping at 16 bits. The copy (model and polygon list) is scratch that the
// next call overwrites; the model itself is only read. The model as it is when
// it has no polygon list or no end is found; null for null or when the scratch
// cannot be had.
const qzChunkModel* EnemyUvScrolled(const qzChunkModel* model, int pairs, int du, int dv);
