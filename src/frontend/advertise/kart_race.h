// The kart race menu: menu row 13 ("kartRaceExec") and its flow, front-end
// mode 10. Each player picks a driver (and, when unlocked, the driver's
// special kart), then player 1 picks one of three courses; the flow leaves
// for stage 71. The flow writes the selections here; the screen animates and
// draws them.
#pragma once
#include "src/frontend/advertise/advertise.h"

#include <cstdint>

inline constexpr int kKartDrivers = 6;
inline constexpr int kKartCourses = 3;
// The menu texts of the three courses' lines on the course panel (course 0's
// first).
inline constexpr int kKartCourseMessage = 85;

struct qzSpritePart;

struct KartRaceWork {
    MenuWorkHeader header;
    std::int32_t background;   // the background layer
    std::int32_t driverPanel;  // the driver panel is on
    std::int8_t cursor[2];     // each player's driver 0-5; player 2 -1 in one-player races
    std::int8_t alternate[2];  // the special kart chosen
    std::int8_t available[2];  // the special kart unlocked
    std::int8_t ready[2];
    std::int32_t coursePanel;
    std::int32_t course;       // 0-2
    std::int8_t player2Panel;
    std::int8_t twoPlayers;
    std::int8_t source;        // 0 main menu, 1 emblem results, 2 two-player battle menu
    std::int8_t pause;
    std::int8_t inputActive;
    std::int8_t padChecked;    // player 2's pad checked in this visit
    // The pieces the menu's flow never opens; the screen draws them when a
    // caller does.
    std::int8_t titleOpen;     // the title band
    std::int8_t listOpen;      // the course list's own panel
    std::int8_t yesNoOpen;     // the yes/no window
    std::int8_t yesNoCursor;   // 0 yes, 1 no
    std::int8_t confirmation;  // the confirmation overlay
    std::int8_t modelsShown;   // the turning kart models
    std::int8_t messageShown;  // the menu message at the bottom
    std::int32_t message;      // the menu text shown at the bottom
    std::int32_t yesNoMessage; // the yes/no window's text
};
extern KartRaceWork KartRace;

// The screen's animation: panel alphas and the statistic bars.
struct KartRaceMotion {
    float titleAlpha;
    float panelAlpha;
    float bars[2][4];
    float courseAlpha;
    float listAlpha;
    float modelAlpha;
    float yesNoAlpha;
    std::int32_t listTop;  // the course list's first visible row
};
extern KartRaceMotion KartRaceAnim;

// The course list's label parts of each course: {when chosen, otherwise}.
extern const std::int32_t KartCourseLabels[kKartCourses][2];
// The character of each driver.
extern const std::int8_t KartDriverCharacters[kKartDrivers];
// Whether the driver's special kart is unlocked (a kart-reward bit of the story block).
int KartAlternateUnlocked(int driver);

// One player's driver choice for this frame's menu press bits: moves, jumps
// over the other player's driver (other -1: none), toggles the special kart;
// returns 1 on confirm, -1 on back, 0 otherwise.
int KartDriverChoose(std::uint32_t press, int player);
// The course choice: up and down within 0-2; 1 confirm, -1 back, 0 otherwise.
int KartCourseChoose(std::uint32_t press);

// Main menu entries: the number of players of the race to set up.
void KartMenuPlayers(int players);
int KartMenuHandler();

void KartRaceExec();
void KartRaceDisplay();
// The second display pass: the chosen karts as turning models, once the
// model alpha has reached 1.0.
void KartRaceModelsDisplay();
// The x of a player's kart model: 0 in single play, else 19 + 3 x (screen
// width / 640) to the left (player 1) or the right (player 2).
float KartModelX(int player, bool twoPlayers, float screenWidth);
// A player slot's origins: the icon row's x and the statistics' x. Single
// play (220, 200); two players: right (370, 370), left (50, 50), or (70, 75)
// on windows narrower than 1.6 : 1 (`aspect` is width / height).
struct KartSlotOrigin {
    float icons, statistics;
};
KartSlotOrigin KartRaceSlotOrigin(int player, bool twoPlayers, float aspect);
// The icon part of a kart (character 0-5, variant 0 or 1) from its row of
// "player00"; `fallback` without the row or with an icon outside the table.
int KartIconPart(int character, int variant, int fallback);
// The sprite table's half sizes from the widths and heights, but entry 18's.
void KartRacePartsCentre(qzSpritePart* parts, int count);
// The best-time table's character icon (a sprite of the screen's table) for
// a time entry's character byte (bit 7: the alternate kart); -1 for none.
int KartBestTimeIcon(std::uint8_t character);
// Course `course`'s row of the save record (three times {minutes, seconds,
// hundredths, character}, then the emblem byte); null outside 0-2.
const std::uint8_t* KartCourseRecord(int course);
