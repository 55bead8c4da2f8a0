// The action window: the name of the player's current context action at the
// top right of the screen, switched to the next action by the Y button and
// revealed from the right.
#pragma once
#include <cstdint>

struct Task;
struct EfMsgText;

// The window's work.
struct ActionWindowWork {
    std::uint8_t player;
    std::uint8_t reshow;        // Y was pressed: the text comes back at once
    std::int16_t counter;
    std::int16_t revealed;      // width revealed so far
    std::uint16_t textWidth, textHeight;
    std::int32_t kindShown;     // the text kind shown; -1 none
    EfMsgText* text;
};

// The text kind of an action for a physics kind; -1 when it has none.
int ActionTextKind(int action, int physicsKind);
// One step of the Y switch for player p's current action.
void ActionSwitchStep(int player, ActionWindowWork* work);
// The text kind the window shows this frame; -1 hidden.
int ActionWindowShownKind(int player);
// The window as a child of the player's task; null when none is made.
ActionWindowWork* PlayerWindowCreate(int player);
void ActionWindowExec(Task* task);
void ActionWindowDisplay(Task* task);
void ActionWindowDestroy(Task* task);
// The window's top: 55 (one player) or 47 (two), 32 lower where a count-down
// or boss gauge takes the top.
float ActionWindowTop();
