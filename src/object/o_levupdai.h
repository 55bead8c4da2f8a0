// The level-up stand ("LEVUPDAI"): a pedestal holding one character upgrade,
// granted for good to the player who touches it, with its short scene; and the
// displays of the upgrade items floating above it.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzTexList;

// One part of an item model (program data): a model placed by an offset and
// turned about Z, Y and X.
struct UpgradeModelPart {
    void* model;
    qzVector offset;
    qzAngle3 rot;
};
struct UpgradeItemModel {
    UpgradeModelPart body;
    UpgradeModelPart glow; // glow.model null: no glowing part
};

using UpgradeDrawFunc = void (*)(Task* stand);

struct UpgradeRow {
    std::int32_t character;  // the character id that can use it
    const char* name;        // shown nowhere
    std::int32_t bit;        // bit number in PlayerWork::upgradeBits
    std::int32_t saveIndex;  // save byte 641 + index (StoryBlock[index]) marks it taken
    UpgradeDrawFunc draw;
    UpgradeDrawFunc idle;    // null for rows whose item does not animate on its own
    const UpgradeItemModel* model; // null for melodies and sparkles
};

inline constexpr int kUpgradeRows = 28;
extern const UpgradeRow UpgradeTable[kUpgradeRows];

// Work area 2 of a stand.
struct LevUpWork {
    const UpgradeRow* row;
    Task* window;       // owner slot of its message window
    qzTexList* texList; // the character's textures the item is drawn with
};

// States of the entity's mode byte.
enum : std::uint8_t { kLevUpUntaken = 0, kLevUpShowing = 1, kLevUpTaken = 2 };

void ObjectLevUpDai(Task* task);
void ObjectLevUpDaiExec(Task* task);
// The stand's models (program data): the pedestal and its crystal; null
// models are not drawn.
struct LevUpModelSet {
    void* pedestal;
    void* crystal;
};
extern LevUpModelSet LevUpModels;
// The pedestal, and its crystal while the stand is untaken or showing.
void ObjectLevUpDaiDisplay(Task* task);
// The glowing column, then the item by its row's draw kind while untaken.
void ObjectLevUpDaiDisplaySorted(Task* task);
void ObjectLevUpDaiDestructor(Task* task);
// Called after each grant (the save record defines it): StoryBlock[0 + i]
// (i = 0 to 28): upgrade i was taken at a level-up stand. Copies those bytes
// into the record the save-time achievement checks read, then runs them.
void UpgradeAchievementsCheck();
// The player's character texture list when that player plays the given
// character and the character keeps one; else null.
qzTexList* LevUpCharacterTextures(int character, int player);
// The glowing column's colour at frame f (showing: the active pulse).
std::uint32_t LevUpColumnColour(bool showing, std::uint32_t f);

// Item displays (each called by the stand's display with the stand's task).
void UpgradeDrawRubberUnit(Task* stand);
void UpgradeDrawShoes(Task* stand);
void UpgradeDrawModel(Task* stand);
void UpgradeDrawMelody(Task* stand);
void UpgradeMelodyIdle(Task* stand);
void UpgradeDrawSparkle(Task* stand);
std::uint32_t UpgradeRandomColour();
// Star i of the sparkle item at frame f, relative to the stand.
qzVector UpgradeSparkleStar(std::uint32_t f, int i);
// The note and sparkle pictures; bound by the stage's texture lists.
extern qzTexList UpgradeNoteTexList;
extern qzTexList UpgradeSparkleTexList;
