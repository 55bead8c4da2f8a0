// The stage select map (menu row 2, "stageMapExec"): 33 entries on a map
// four screens wide, the cursor that moves between the entries that can be
// played, and the panels with the ranks and best results of the selected
// entry. The stage select flow (front-end mode 3) writes the request words
// and calls the three operations below; the screen only animates and draws.
#pragma once
#include "src/frontend/advertise/advertise.h"

#include <cstdint>

inline constexpr int kStageMapEntries = 33;

// One entry of the map: its stage number, the character it is played with,
// and its cell on the 60-pixel grid.
struct StageMapEntry {
    std::int32_t stage;
    std::int32_t character;
    std::int32_t column;
    std::int32_t row;
};
extern const StageMapEntry StageMapTable[kStageMapEntries];

// Stage numbers with a meaning of their own on the map.
inline constexpr int kStageMapRetro = 31;  // the bonus stage: no missions
inline constexpr int kStageMapKart = 70;   // the kart race
inline constexpr int kStageMapGarden = 90; // the pet garden

// Entry kinds for the panels.
enum StageMapKind : int {
    kStageMapKindStory = 0,
    kStageMapKindKart = 1,
    kStageMapKindGarden = 2,
};

struct StageMapWork {
    MenuWorkHeader header;
    std::int32_t backgroundShown; // the map's layers requested
    std::int32_t word5;
    std::int32_t backgroundMoving; // written: the fade or the scroll moves
    std::int32_t word7;
    std::int8_t area; // 0 to 3
    std::int8_t pad9[3];
    std::int32_t iconsShown;
    std::int32_t cursorShown; // pulse the selected icon, show the hint band
    std::int32_t clearedA;    // cleared every frame
    std::int32_t word13;
    std::int32_t missionRowShown; // the ranks of the selected entry
    std::int32_t labelWord;       // written by the flow only
    std::int32_t panelMoving;     // written
    std::int32_t word17;
    std::int32_t forcedZero; // kept 0 while the screen is not active
    std::int32_t word19;
    std::int32_t clearedB; // cleared every frame
    std::int32_t word21;
    std::int32_t infoPanelShown; // the mission panel
    std::int32_t infoTextShown;  // its prompt
    std::int32_t clearedC;       // cleared every frame
    std::int32_t word25;
    std::int8_t slotCount;     // 5, or 6 for the pet garden
    std::int8_t missionCursor; // 0 to slotCount - 1
    std::int8_t selected;      // 0 to 32
    std::int8_t pad26;
};
static_assert(sizeof(StageMapWork) == 104);
extern StageMapWork StageMap;

// The animation record, reset whenever the work block is.
struct StageMapMotion {
    float backgroundFade; // 0.0 to 1.0
    std::int32_t scroll;  // pixels, 0 to about -1280
    float panelX;
    float panelY;
    std::int32_t word4;
    std::int32_t available[kStageMapEntries];
};
extern StageMapMotion StageMapAnim;

// The entry's kind.
int StageMapKindOf(int entry);
// The save record's results row an entry reads (the kart's by its
// character), or null for the pet garden.
const std::uint8_t* StageMapResultsRow(int entry);
// 1 when the stage behind the entry is built and its module can be found
// (checked at the row's load).
int StageMapEntryBuilt(int entry);
// Checks again which entries' modules can be found.
void StageMapModulesCheck();
// Recomputes the 33 availability flags from the save record.
void StageMapAvailabilityUpdate();

// Moves the cursor (0 up, 1 down, 2 left, 3 right) to an available entry:
// 1 when the selection changed, 0 when no entry lies that way.
int StageMapCursorMove(int direction);
// The mission under the cursor: 0 refused, 1 a story stage, 2 the kart race,
// 3 the pet garden.
int StageMapMissionCheck();
// Writes the choice into the game state: 1 a stage or the kart race, 3 the
// pet garden, 0 when the garden's destination is closed (nothing changed).
int StageMapStart();
// The pet garden's destination shown in mission slot `slot` (0 to 5).
int StageMapGardenDestination(int slot);

// The exec and display of the screen's task (the tests step them directly).
void StageMapExec(Task* task);
void StageMapDisplay(Task* task);

// The stage select flow (front-end mode 3).
int StageSelectHandler();
