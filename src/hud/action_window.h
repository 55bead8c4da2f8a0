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

// The window's text as a panel at scale 0.7 in its face and shade colours,
// with its laid-out size; null (size 0) when no panel can be made.
EfMsgText* ActionTextPanel(const char* text, std::uint16_t* width, std::uint16_t* height);
// The text revealed from its left over `revealed` units at (x, y): the shade
// copy 2 right and down of the face.
void ActionTextDraw(const EfMsgText* text, float x, float y, float revealed, float height);
// The text kind of an action for a physics kind; -1 when it has none.
int ActionTextKind(int action, int physicsKind);
// One step of the Y switch for player p's current action.
void ActionSwitchStep(int player, ActionWindowWork* work);
// The text kind the window shows this frame: -1 when its action has no text
// (the window starts over), kActionWindowHidden when it is not shown this
// frame (left as it is).
inline constexpr int kActionWindowHidden = -2;
int ActionWindowShownKind(int player);
// The window as a child of the player's task; null when none is made.
ActionWindowWork* PlayerWindowCreate(int player);
void ActionWindowExec(Task* task);
void ActionWindowDisplay(Task* task);
void ActionWindowDestroy(Task* task);
// The window's top: 55 (one player) or 47 (two), 32 lower where a count-down
// or boss gauge takes the top.
float ActionWindowTop();

// The kart race's record the kart window reads: shown while `shown` is set,
// the text kind it names, and the window's y (set by the window).
struct KartWindowRecord {
    std::uint8_t shown;
    std::int32_t textKind;
    float y;
};
// The kart window's work: the action window's fields and its x.
struct KartWindowWork {
    ActionWindowWork window;
    float x;
    std::uint8_t started;
    KartWindowRecord* kart;
};
// The kart window task "cartAWindowExec" over a kart record: y 400 for types
// 0 and 2, 200 for type 1; null (nothing shown) when the task cannot be made.
Task* cartAWindowExec(KartWindowRecord* kart, int type);
void KartWindowExec(Task* task);
void KartWindowDisplay(Task* task);

// The pet world's say over the action window (stage 90): 1 to 3 lets the
// window switch and show; null or anything else keeps it still and hidden.
// The pet world sets it (the HUD may not include the pet world).
extern int (*PetActionWindowHook)(int player);
