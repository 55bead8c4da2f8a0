// The final base's shared drawing helpers: one model instanced at the child
// nodes of a tree, each child's own model drawn with a texture number, and
// the slight pad shake the base's objects start.
#pragma once
#include <cstdint>

struct Task;
struct qzChunkModel;
struct qzObject;

// The texture field of a chunk model (the word at byte 14 of its polygon
// chunks): the low 14 bits the texture number, the top two flags.
inline constexpr unsigned kChunkTextureMask = 0x3FFF;

// Draws `model` at each child of `root` (its first child and that child's
// siblings), at the child's position turned about z, y, x by its angles.
void DrawModelAtChildNodes(const qzObject* root, qzChunkModel* model);
// Gives each child's own model the texture number (its flag bits kept),
// then draws it at the child as above.
void DrawChildNodesWithTexture(const qzObject* root, unsigned texture);
// Draws the child models of `object` with a 4 x 4 texture-cell animation
// (the cell every `frameDivisor` frames, a divisor below 1 counting as 1)
// when `mask` shares a bit with camera 0's land view bits.
void DrawObjectUvCells(unsigned mask, const qzObject* object, int frameDivisor);
// The texture cell (u, v offsets, multiples of 64) of play frame `frame`
// when the cell changes every `frameDivisor` frames (below 1 counts as 1).
struct UvCell {
    int u, v;
};
UvCell UvCellAt(unsigned frame, int frameDivisor);
// Room of the shared copy that DrawChunkModelUvOffset draws from, in words.
inline constexpr int kUvCopyWordsMax = 16384;
// Copies the polygon stream `in` to `out` (room `room` words): the first 11
// words as they stand, then strip by strip (a count word; 255 ends the
// stream, copied too) each vertex's index word as it stands and its two
// texture coordinates snapped down to 16 (after adding 2) and moved by
// (uOffset, vOffset). Returns the words written, 0 when the stream has no
// end within its own length or would not fit.
int ChunkStreamUvOffset(const std::uint16_t* in, std::uint16_t* out, int room, int uOffset, int vOffset);
// Draws `model` with its texture coordinates moved as above (through a
// shared copy of its stream; the model itself is left as it was). A stream
// that cannot be copied draws as it stands.
void DrawChunkModelUvOffset(qzChunkModel* model, int uOffset, int vOffset);
// Draws `model` at each child of `root` as DrawModelAtChildNodes does, with
// its texture coordinates moved as DrawChunkModelUvOffset moves them.
void DrawModelUvOffsetAtChildNodes(const qzObject* root, qzChunkModel* model, int uOffset, int vOffset);
// The additive mode of the base's glows: the render flags, blend words and
// material blend bits it changes, saved by AdditiveDrawBegin and put back
// by AdditiveDrawEnd (the first blend word then 0x2500, the constant
// colour 0 and the material blend bits the normal alpha blending).
struct AdditiveDrawState {
    std::uint32_t flags;
    std::uint32_t words[2];
};
AdditiveDrawState AdditiveDrawBegin();
void AdditiveDrawEnd(const AdditiveDrawState& saved);
// Draws `model` additively with the constant colour (r, g, b, a).
void DrawChunkModelAddColor(qzChunkModel* model, float r, float g, float b, float a);
// Sets a chunk model's texture number, keeping the field's top two bits.
void ChunkModelSetTexture(qzChunkModel* model, unsigned texture);
// Multiplies the matrix-stack top by diag(s, s, s).
void MtxScaleUniform(float s);
// The level-2 task "VibSlightExec" with the base's shake: player 1, power 2,
// three 20-frame pulses 30 frames apart.
Task* VibSlightCreate();

// --- Glow draws with a tint ---
struct qzMotion;
// The tint of the base's glow draws: a model whose polygon list leads with a
// material chunk is drawn from a copy of that list with every material colour
// multiplied by `tint` (ARGB, 0xFFFFFFFF for none; drawn clipped by its
// sphere); any other model, or no tint, is drawn plainly from its cached
// strips. The model keeps its own list.
inline constexpr std::uint32_t kNoTint = 0xFFFFFFFFu;
// Draws `model` tinted as above in the additive mode (AdditiveDrawBegin and
// AdditiveDrawEnd around it), without setting the constant colour.
void DrawChunkModelAddTinted(std::uint32_t tint, qzChunkModel* model);
// The first model of a tree, depth first (the root's own, else its first
// child's subtree, then the siblings'); null when the tree holds none.
qzChunkModel* ObjectFirstModel(const qzObject* object);
// Draws `object` posed by `motion` at `frame` (null: at rest) in the additive
// mode, the tree's first model tinted as above; with a tint every node is
// drawn clipped, without one from its cached strips.
void DrawObjectMotionTinted(std::uint32_t tint, const qzObject* object, const qzMotion* motion, float frame);

// --- Draws with one vertex colour ---
// Vertices the recoloured copy takes; a larger chunk is drawn as it stands.
inline constexpr int kRecolourCopyVerticesMax = 4096;
// Draws `model` with every colour entry of its first vertex chunk (a
// position-and-colour chunk) set to `colour` (ARGB), from a copy drawn
// clipped by its sphere; the model keeps its own chunk. A model whose first
// chunk carries no colours, or whose chunk header disagrees with itself or
// does not fit the copy, is drawn plainly from its cached strips.
void DrawChunkModelRecoloured(std::uint32_t colour, qzChunkModel* model);
