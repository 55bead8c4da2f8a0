// The lobby's gates into the gardens and the kindergarten, and its exit out
// of the pet world (with its question first).
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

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

// --- What the displays draw ---

// A model piece of a gate's or the exit's display, in the object's space:
// raised by `raise`, turned about z by the object's turning angle (the hero
// gate's wheel, the exit's spin about y) plus `turnOffset` when `turns`,
// scaled by `scale`; `plain` pieces are drawn in their constant colour
// without specular light.
struct LobbyPiece {
    const char* model;
    float raise;
    bool turns;
    std::int32_t turnOffset;
    float scale;
    bool plain;
};
// The pieces of a gate's first (display 0) or second (display 1) display;
// the count, 0 for a display the gate has not.
int AL_LobbyGatePieces(LobbyGate gate, int display, const LobbyPiece** pieces);
// The exit's pieces: its body, base and spinning top (display 0), and the
// two models of its second display (display 1).
int AL_LobbyExitPieces(int display, const LobbyPiece** pieces);

// The dark gate's portal planes: two in the gate's space, each drawn twice,
// the animation frame fading out while the next one fades in.
inline constexpr int kLobbyPortalFrames = 16;
inline constexpr int kLobbyPortalLead = 7; // the second plane runs this many frames ahead
inline constexpr float kLobbyPortalX[2] = {-15.8f, 15.8f};
inline constexpr float kLobbyPortalY = 22.0f, kLobbyPortalZ = 2.77f;
struct LobbyPortalLayer {
    int frame;   // 0 to 15
    float alpha;
};
// The two layers of `plane` (0, 1) at the gate's animation frame and phase.
void AL_LobbyPortalLayers(int plane, int frame, float phase, LobbyPortalLayer layers[2]);

// The exit's sparkles: four points of its space, the k-th drawn at frame
// (animation frame + 2k) mod 8, 0.8 wide and 1.1 high.
inline constexpr int kLobbySparkleFrames = 8;
inline constexpr qzVector kLobbySparklePoints[4] = {
    {-18.5f, 15.0f, 0.0f}, {18.5f, 15.0f, 0.0f}, {0.0f, 15.0f, -18.5f}, {0.0f, 15.0f, 18.5f}};
int AL_LobbyExitSparkleFrame(int frame, int k);
// The exit's second display draws only while the exit can be on screen
// (a cylinder of radius and half height 200 about it).
inline constexpr float kLobbyExitSeenRadius = 200.0f;

// The sprite parts of the lobby's texture list "AL_LOBBY_OBJ_TEX": the
// portal's frames are its textures 1 to 16, the sparkles' 17 to 24.
inline constexpr int kLobbyPortalFirstTexture = 1;
inline constexpr int kLobbySparkleFirstTexture = kLobbyPortalFirstTexture + kLobbyPortalFrames;
