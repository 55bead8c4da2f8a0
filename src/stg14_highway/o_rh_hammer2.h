// The highway's spinning hammer "HAMMER2": a head of moving land that spins
// about its horizontal axis over a fixed base, carrying its riders round.
#pragma once
#include <cstdint>

struct Task;
struct qzObject;

// The spin angle: rotation x times the global frame counter, in 16 bits.
std::uint16_t RhHammer2Spin(std::int32_t speed, std::uint32_t frame);
// Its reach: sqrt((25 (size y + 1))^2 + (50 (size x + 1))^2).
float RhHammer2Radius(float sizeX, float sizeY);

struct RhHammer2Work {
    qzObject* head; // the spinning land; null when the pool was empty
    qzObject* base; // the fixed land; null when the pool was empty
    float radius;
};

void RhHammer2Exec(Task* task);
void RhHammer2Display(Task* task);
void RhHammer2Destroy(Task* task);
