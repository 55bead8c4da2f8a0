// Until the menu draw queues are in: every request is drawn at once.
#include "graphics/screen/qxv_screen.h"
#include "src/advertise/queue_calls.h"

// Both add calls pass their arguments straight to the draw functions and store nothing, so
// requests are drawn in call order and the clear and display calls have no list to empty or walk.
void MenuSpriteQueueAdd(const qzSprite* sprite, int part, float depth, int flags) {
    qzSpriteDraw(part, sprite, depth, flags);
}
void MenuPictureQueueAdd(QXVTexBinding* texture, float x, float y, float width, float height, float depth, float s0,
                         float t0, float s1, float t1, std::uint32_t colour) {
    QXVDrawSprite2D(texture, x, y, width, height, depth, s0, t0, s1, t1, colour);
}
void MenuSpriteQueueClear() {}
void MenuQueueDisplay(Task*) {}
// From here on no call keeps state: load, create and free may repeat or come in any order, and a
// colour or flash passed in is dropped.
void ScreenEffectRowLoad() {}
void ScreenEffectRowFree() {}
void ScreenEffectTaskCreate() {}
void FadeManagerLoad() {}
void FadeManagerFree() {}
void FadeManagerTaskCreate() {}
void FadeManagerColourSet(std::uint32_t) {}
void FadeManagerFlash(std::uint32_t, int, int) {}
