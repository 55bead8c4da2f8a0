// Stand-in for the boss common layer until it lands: the boss work and the
// calls the golem makes of it. Removed once the common layer is merged.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstddef>
#include <cstdint>

struct Task;
struct MoveWork;
struct MotionCtrl;
struct qzTexList;

struct BossWork {
    std::int32_t own0, own1;
    MoveWork* move;
    MotionCtrl* motion;
    void* extra;
    std::int32_t own2, own3;
    qzVector point;
    float power;
};

struct BossTitleLetter {
    std::uint32_t id;
    std::int16_t width, height, delay, texWidth, texHeight;
};

struct BossTitleDesc {
    BossTitleLetter* letters;
    std::int16_t letterCount, spacing, delay, unread;
    BossTitleLetter* subLetters;
    std::int16_t subCount;
    std::uint16_t flags;
    std::int16_t time;
    qzTexList* texlist;
    float x, y, scale;
    std::uint32_t colour;
};

BossWork* BossWorkCreate(Task* task, int withMove);
void* BossWorkAllocExtra(BossWork* work, std::size_t size);
void BossWorkFree(Task* task);
void BossWorkSetPoint(const qzVector* offset, const qzVector* position, BossWork* work);
Task* BossPowerGuageCreate(Task* parent, float* power);
Task* BossTitleCreate(Task* parent, const BossTitleDesc* desc);
Task* BossHintCreate(int n, int player, Task* owner);
