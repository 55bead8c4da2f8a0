// The kindergarten's message bar: the strip along the bottom of the screen
// that shows one of up to four entries at a time, fading in, swapping its
// text when the owner asks, and fading out when the owner closes it.
#pragma once
#include <cstdint>
#include <string>

struct EfMsgText;
struct Task;

struct KinderMsgBar {
    std::int8_t mode = 2; // 0 delay, 1 fade in, 2-3 next text, 4 shown, 5 text out, 6 closing
    std::uint8_t alpha = 0;
    std::uint16_t startDelay = 0;
    std::uint8_t current = 255; // item shown
    bool replace = false;       // the owner wrote new content
    std::uint8_t count = 0;     // items in use
    std::int8_t textDelay = 0;
    std::int16_t entries[4] = {-1, -1, -1, -1};
    std::uint8_t files[4] = {0, 0, 0, 0};
    float textX = 0.0f;
    std::int16_t textAlpha = 0;
    bool blink = false; // the button icon is shown
    bool customPending = false;
    std::string custom; // shown instead of the items once, when pending
    EfMsgText* panel = nullptr;
    std::uint16_t panelWidth = 0, panelHeight = 0;
};

// The one bar of a room (null when none).
extern Task* AL_KinderMsgBarTask;
// A child of the room; none when a bar exists already, without a parent or
// without memory.
Task* AL_KinderMsgBarCreate(Task* parent);
KinderMsgBar* AL_KinderMsgBarOf(Task* task);
// One step of the bar's modes.
void AL_KinderMsgBarStep(KinderMsgBar* bar);
void AL_KinderMsgBarExec(Task* task);
void AL_KinderMsgBarDisp(Task* task);
