// The lobby's gates into the gardens and the kindergarten, and its exit out
// of the pet world (with its question first).
#pragma once
#include <cstdint>

struct Task;

enum class LobbyGate { Kinder, Neut, Hero, Dark };

// The pet stage kind a gate leads to and the way it faces.
int AL_LobbyGateKind(LobbyGate gate);
std::int32_t AL_LobbyGateFacing(LobbyGate gate);
// Whether a gate takes part in collision on the n-th frame of its life
// (counted from 1): the dark gate not before its 12th, so that a player
// standing in it as the lobby opens is not sent straight back.
bool AL_LobbyGateCollides(LobbyGate gate, int frame);

// The exit's record (its task's second work area).
struct LobbyExitRecord {
    std::uint8_t state;   // 0 settling, 1 waiting, 4 asking, 5 choosing, 6 leaving
    std::uint16_t flags;  // kLobbyExitInside, kLobbyExitHeld
    std::int32_t frames;  // in state 0
    std::int32_t spin;    // the top's angle
    float phase;          // the sparkles' animation
    std::int32_t sparkle; // 0 to 7
};
// Player 1 is (still) inside: set at creation, cleared once it has left the
// outer shape, so that a player who arrives in it is not asked at once.
inline constexpr std::uint16_t kLobbyExitInside = 0x100;
// The exit holds player 1 (input off, pause locked) while it asks.
inline constexpr std::uint16_t kLobbyExitHeld = 0x1;

// What the exit senses in a frame.
struct LobbyExitSense {
    bool touchInner;     // player 1 touches shape 0
    bool touchOuter;     // player 1 touches shape 1
    bool warningsQueued; // the warning window still holds items
    bool yesNoOpen;
    int yesNoCursor;     // read once the yes/no window has closed
    bool returning;      // the pet world was entered back from an activity
};
// What the exit does about it.
enum : unsigned {
    kLobbyExitAsk = 0x1,      // hold player 1, open the warning window, queue the question
    kLobbyExitYesNo = 0x2,    // open the yes/no window
    kLobbyExitResume = 0x4,   // give player 1 back
    kLobbyExitLeave = 0x8,    // leave the pet world
    kLobbyExitClose = 0x10,   // close the yes/no and warning windows
    kLobbyExitCollide = 0x20, // take part in collision this frame
};
// One frame of the exit's state machine; returns the kLobbyExit... bits.
unsigned AL_LobbyExitStep(LobbyExitRecord& record, const LobbyExitSense& sense);

// The warning message the exit asks with.
inline constexpr int kLobbyExitQuestion = 49;
