// Search boxes of the treasure-hunt stages ("SCHBOX", "SG_SEARCHBOX"): each
// gives the next hint for the piece sought, then rises and vanishes while all
// other boxes rest for a while; and the pause hints that show the hints given
// again while the game is paused.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// Work area 2 of a search box.
struct SearchBoxWork {
    float alpha;          // 0.4 to 1
    float light;          // 0 to 1
    std::int32_t heading; // the drawn heading
    qzVector ground;      // the placed x, z and the ground height below
    std::int32_t spin;    // the turning ornament
    std::int32_t bobAngle;
    float bob;
    Task* window;         // owner slot of its message window
};

// The box's models (program data): the box, its lamp and the turning
// ornament on top; null models are not drawn.
struct SearchBoxModelSet {
    void* box;
    void* lamp;
    void* ornament;
};
extern SearchBoxModelSet SearchBoxModels;
// The ornament's height above the box's origin.
inline constexpr float kSearchBoxOrnamentHeight = 12.0f;

// States of the entity's mode byte.
enum : std::uint8_t { kSearchBoxResting = 0, kSearchBoxReady = 1, kSearchBoxOpening = 2, kSearchBoxShowing = 3 };
// The second byte of a sunglasses box.
inline constexpr std::uint8_t kSearchBoxSunglasses = 6;
// Frames a used box rises before it vanishes; frames every box rests after a use.
inline constexpr int kSearchBoxVanish = 60;
inline constexpr int kSearchBoxManagerEnd = 302;

extern Task* SearchBoxManager;
extern std::uint8_t SearchHintMode;
extern const char* SearchHintTexts[3];
extern Task* PauseHintTask;

// Entries of "SCHBOX" and of the sunglasses box "SG_SEARCHBOX".
void ObjectSearchBox(Task* task);
void ObjectSearchBoxSG(Task* task);
void ObjectSearchBoxExec(Task* task);
void ObjectSearchBoxDestructor(Task* task);
// Normal pass: the box while it is opaque (alpha 1). First pass: the box
// translucent with its alpha while below 1, and a round ground shade while it
// stands off its stored ground. Neither draws a sunglasses box in the
// viewport of a player it does not belong to, nor a box more than 20 behind
// the camera.
void ObjectSearchBoxDisplay(Task* task);
void ObjectSearchBoxDisplayFirst(Task* task);
void SearchBoxManCreate();
void SearchBoxManExec(Task* task);
int SearchBoxBusy();

// The pause hints' own window lives in work area 2.
struct PauseHintWork {
    Task* window;
};
void PauseHintCreate();
void PauseHintExec(Task* task);
void PauseHintDisplay(Task* task);
