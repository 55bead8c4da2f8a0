// Air bubbles under water: "BUBBLE" lets out one large air bubble every 601
// frames that gives a breath to the player who touches it; "BUBBLES" keeps a
// column of small decorative bubbles rising.
#pragma once
#include <cstdint>

struct Task;
struct qzVector;

// The surface above a point (flag 2, with its height) and the floor below it
// (flag 4), from the land within 20 of it or, with nothing above, the
// stage's water height hook.
inline constexpr int kBubbleSurfaceAbove = 2;
inline constexpr int kBubbleFloorBelow = 4;
int BubbleSurfaceAbove(const qzVector* point, float* surface, float* floor);

// The large bubble (the work of a BUBBLE's child).
struct BubbleWork {
    float growth;
    float radius;
    std::int32_t wobbleAngle;
    std::int32_t life;
    float size;
    float pulse;
    float rise;
    std::int32_t pulseAngle;
};

// The sphere and ring models and the bubbles' colour; null models are not
// drawn.
struct BubbleModelSet {
    void* sphere;
    void* ring;
    std::uint32_t colour;
};
extern BubbleModelSet BubbleModels;

void ObjectBubble(Task* task);
void BubbleExec(Task* task);
void ObjectBubbles(Task* task);
void BubbleLargeVentExec(Task* task);
void BubbleLargeRiseExec(Task* task);
void BubbleGiveAir(int player, Task* bubble);
void BubbleRippleStart(const qzVector* position, float growth, float fade, float scale);
void BubbleCrushStart(const qzVector* position, float size);
void bbl_ripple_exec(Task* task);
void bubble_crush_exec(Task* task);
// The live small bubbles of a BUBBLES task.
int BubblesLiveCount(const Task* task);
