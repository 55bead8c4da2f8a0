// The front end's two frame-local draw queues. Menu screens draw in task
// order but must overlap by depth: the sprite queue takes console sprites and
// draws them sorted by depth (with the depth-ordered picture list woven in),
// the picture queue takes PC textured quads and draws them in request order.
// The front end's queue-draw task flushes both once a frame.
#pragma once
#include <cstdint>

struct qzSprite;
struct QXVTexBinding;

inline constexpr int kMenuSpriteQueueCapacity = 512;
inline constexpr int kMenuPictureQueueCapacity = 32;

// Without kSpriteBlend (0x20) in `flags` the sprite is drawn at once;
// with it, the sprite, the named part and the draw state of this moment are
// copied into the queue. A request beyond the queue's capacity is refused.
void MenuSpriteQueueAdd(const qzSprite* sprite, int part, float depth, int flags);
// Draws the queue by ascending depth (two entries in request order), each
// picture of the depth-ordered list just before the first sprite behind it and
// the rest last; then the standard alpha blend, constant colour 0, the saved
// material masks, and an empty queue.
void MenuSpriteQueueFlush();
// Empties the sprite queue without drawing (the front end's load).
void MenuSpriteQueueClear();
int MenuSpriteQueueCount();
// The sprite of queued request i (its part the record's part 0) and its
// flags; null past the count.
const qzSprite* MenuSpriteQueueEntry(int i, int* flags);

// One textured quad for QXVDrawSprite2D; refused beyond the queue's capacity.
void MenuPictureQueueAdd(QXVTexBinding* texture, float x, float y, float width, float height, float depth,
                         float s0, float t0, float s1, float t1, std::uint32_t colour);
// Draws the stored quads in request order and empties the queue.
void MenuPictureQueueFlush();
// Empties the picture queue without drawing (the front end's load: the
// textures of requests left from an earlier front end may be gone).
void MenuPictureQueueClear();
int MenuPictureQueueCount();

// A white picture into the depth-ordered picture list (the file select's).
void MenuPictureListAdd(float x, float y, float width, float height, float depth, QXVTexBinding* texture,
                        float u0, float v0, float u1, float v1);

// The queue-draw task's display pass: the sprite queue, then the picture queue.
void MenuQueueDisplay();
