// The two menu draw queues as the screens of this folder call them.
#pragma once
#include <cstdint>

struct qzSprite;
struct QXVTexBinding;
struct Task;

void MenuSpriteQueueAdd(const qzSprite* sprite, int part, float depth, int flags);
void MenuPictureQueueAdd(QXVTexBinding* texture, float x, float y, float width, float height, float depth, float s0,
                         float t0, float s1, float t1, std::uint32_t colour);
void MenuSpriteQueueClear();
void MenuQueueDisplay(Task* task);
// The screen effect (row 17) and the fade manager (row 7).
void ScreenEffectRowLoad();
void ScreenEffectRowFree();
void ScreenEffectTaskCreate();
void FadeManagerLoad();
void FadeManagerFree();
void FadeManagerTaskCreate();
// The fade manager's veil colour.
void FadeManagerColourSet(std::uint32_t colour);
void FadeManagerFlash(std::uint32_t colour, int level, int hold);
