// The kart race module "CART    " (module row "cart", stages 70 and 71): the
// load that picks the course and reads its placement set, the first-frame
// course set-up, the race set-up that the restart marker runs, the racers'
// creation and start places, the cameras' start, and the release.
#pragma once
#include "src/Cart/ModeMain/cart_work.h"
#include "src/hud/action_window.h"

#include <cstddef>
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor CartDescriptor;
extern const ObjectList CartObjectList;
inline constexpr int kCartObjectRows = 13;

// The module table's prolog of "cart": installs the descriptor.
void CartProlog();
void CartLoad();
void CartFree();
void CartStart(Task* task);
void CartStartCourse(CartCourse kind);
void CartFreeCourse(CartCourse kind);
void CartRaceSetUp();
void CartRacersCreate(int story);
void CartCameraStart(int n);
void CartBoostTextCreate();

// The course kind of a stage, player 1's character and the course selection.
CartCourse CartCourseKindFor(int stage, int character, int courseSelection);
// The kart kind by character id 0-7.
int CartKartKindByCharacter(int character);
// The start record of racer i (its kind chosen from `taken`, which it marks).
CartRacerStart CartRacerStartFor(int i, int players, CartCourse kind, bool taken[kCartKartKinds]);
// The placement set's file of a course kind (null for the extra course).
const char* CartSetFileName(CartCourse kind, int mission);

// --- The placement buffer ---
inline constexpr std::size_t kCartSetBufferSize = 0x8000;
inline constexpr std::size_t kCartSetHeader = 32;
inline constexpr std::size_t kCartSetEntry = 32;
// Makes the set data in `buffer` (`bytes` of it filled, at most `capacity`)
// ready for the placement: the entry count (stored high byte first) is made
// native. Refuses, emptying the buffer's count, a count that the bytes do not
// hold. Returns the count, or -1 when refused.
int CartSetDataPrepare(void* buffer, std::size_t capacity, std::size_t bytes);
// Reads the set file `name` whole into `buffer` of `capacity` bytes (a larger
// file is refused) and prepares it; the count, or -1 when refused.
int CartSetFileRead(const char* name, void* buffer, std::size_t capacity);
// Copies `bytes` of set data into the buffer; refuses (-1, buffer untouched)
// a null source or more bytes than `capacity`. Returns the bytes copied.
int CartSetDataCopy(void* buffer, std::size_t capacity, const void* source, std::size_t bytes);

// The extra course's record: nothing in the program fills it; without it
// course kind 5 has no set, no pieces and no kart of its own.
struct ExtraCourseRecord {
    const void* setData;
    std::size_t setBytes;
    const std::uint8_t* pieces;
    std::size_t pieceBytes;
    const char* music;
    std::int32_t ownKart;
    std::int32_t variant;
    float params[10];
    float factors[2][3];
    const char* modelFile;
};
extern const ExtraCourseRecord* ExtraCourse;

// The boost text's two player slots (the kart windows read them); `shown` is
// the player's boost-ready flag.
extern KartWindowRecord CartBoostText[2];
