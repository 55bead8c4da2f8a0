// The emerald hunt of the treasure hunters' stages: the manager task
// "SearchEmeraldsGameManager" that lists the hiding places the piece objects
// offer, chooses three of them at random under distance rules, follows the
// players' distance to the piece sought, takes found pieces and decides the
// hunt; the hint texts of the stage's hint table; the radar and the icon of a
// piece just found.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/text/message_file.h"

#include <cstdint>

struct Task;
struct qzTexList;

// One hiding place, or one chosen piece in a piece slot.
struct EmeraldCandidate {
    std::int8_t kind;  // 0 to 10; in a piece slot also -1 free, -2 taken
    std::uint8_t key;  // number within its kind; in a taken slot the taker (0 or 1)
    qzVector position;
};
inline constexpr std::int8_t kEmeraldSlotFree = -1;
inline constexpr std::int8_t kEmeraldSlotTaken = -2;

// The four candidate lists: first, second, third and the shared list.
inline constexpr int kEmeraldLists = 4;
inline constexpr int kEmeraldListCapacity[kEmeraldLists] = {48, 48, 48, 128};
inline constexpr int kEmeraldSlots = 3;

// The manager's work (a native record). The counts are wide: a full shared
// list of 128 entries does not wrap a byte count.
struct EmeraldHuntWork {
    std::uint8_t state;           // 0 to 7
    std::uint8_t fullReset;       // written 1 by the stage flow: a restart from scratch
    std::uint8_t keepTakenReset;  // written 1 by the stage flow: a restart after a miss
    std::int8_t hintLevel;        // 0 to 3 for the piece sought
    std::uint8_t nearVoice;       // one player: 1 once said; two players: bit n for player n
    std::int32_t piecesRemaining; // chosen slots not yet taken
    std::int32_t counts[kEmeraldLists];
    std::uint8_t proximity[2];    // two players: 0 beyond 500 .. 3 within 100
    EmeraldCandidate pieces[kEmeraldSlots];
    EmeraldCandidate* lists[kEmeraldLists];
    std::uint32_t frames;         // since set-up or the last piece taken; stops at 0x7FFFFFFF
    qzTexList* texList;           // the radar's pictures
};

// The running hunt's work; null while there is none.
extern EmeraldHuntWork* EmeraldHunt;

// One row of a hunting stage's hint table; the table ends with kind -1.
struct EmeraldHintEntry {
    std::int8_t kind;
    std::uint8_t key;
    std::int16_t message[3]; // hints 1 to 3
};
// Installed by the hunting stage's load and cleared by its release: the
// stage's hint table and its hint-message file (HintMessageLoad) with the
// number of its texts.
extern const EmeraldHintEntry* EmeraldHintTable;
extern MessageTable* EmeraldHintMessages;
extern std::int32_t EmeraldHintMessageCount;
// The hunting stage's own table of hiding places and its row count, set with
// the hint table by the stage's load; -1 and null while no stage has one.
extern const EmeraldCandidate* EmeraldCandidateTable;
extern std::int32_t EmeraldCandidateTableCount;

// The hunting stages' hooks (null while not installed): a piece object at a
// place a carrier dropped it, and the sign that a piece was got.
extern void (*PieceSpawnHook)(const qzVector* position, int kind, int key);
extern void (*PieceSignHook)(int player, int variant);

void EmeraldHuntCreate();
void SearchEmeraldsGameManager(Task* task);
void EmeraldHuntDestroy(Task* task);
void EmeraldHuntAddCandidate(int kind, int key, const qzVector* position);
// 4 without a hunt, 1 to 3 for the slot holding this place, else 0.
int EmeraldHuntFindPiece(int kind, int key, const qzVector* position);
void EmeraldHuntPieceTaken(int kind, int key, int taker, const qzVector* position);
// Hint 1 of the place's row; null without a hunt, table, file or row.
const char* EmeraldHuntHintText(int kind, int key);
// The next hint of the piece sought (the hint level rises, at most 3).
const char* EmeraldHuntNextHint();
// True while a hunt runs and two or more hints were shown.
bool EmeraldHuntHintLevelHigh();
// "Message/" or "MessageK/" + name + language letter + ".prs"; null when it
// is missing or damaged.
MessageTable* HintMessageLoad(const char* name);

// The choosers of state 3 (also reached by the tests).
void EmeraldHuntChoose1P(EmeraldHuntWork* w);
void EmeraldHuntChoose2P(EmeraldHuntWork* w);
void EmeraldHuntChooseOne(EmeraldHuntWork* w);
int EmeraldHuntTechniqueBonus(int hintLevel, std::uint32_t frames);
// The first slot holding a piece not yet taken (0 to 2), -1 when none.
int EmeraldHuntSoughtSlot(const EmeraldHuntWork* w);
// The pieces player n has taken.
int EmeraldHuntTakenBy(const EmeraldHuntWork* w, int player);

// The radar (emerald_radar.cpp).
void EmeraldRadarDisplay(Task* task);
void EmeraldRadarIconDraw(int icon, int position, std::uint32_t frameCounter);
// The left edge of the radar icon at `position` in the viewport of `player`
// (two-player games; the one-player radar ignores the player).
float EmeraldRadarIconX(int position, int player);
void EmeraldNearMarkerDraw(int player);
void EmeraldGottenIconCreate(int slot, int taker);
void ExecDisplayGottenEmeraldIcon(Task* task);
void EmeraldGottenIconDisplay(Task* task);
