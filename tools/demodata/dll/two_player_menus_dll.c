/* The two-player menus' records of the demo data library: the part tables of
 * the versus select, the battle character select and the battle options, and
 * the battle character select's character table (its models left empty).
 * Included at the end of data_dll.c. */
#include "two_player_menus_dll.h"

/* The middle 100 pixels of strip p: a cell or a switch. */
#define CELL_STRIP(p) {100, 16, 0, 0, 78, ((p) % DEMO_MENU_STRIPS) * 8, 178, ((p) % DEMO_MENU_STRIPS) * 8 + 8, (p) / DEMO_MENU_STRIPS, 0}
/* A 16-pixel square in the middle of strip p: a star. */
#define STAR_STRIP(p) {16, 16, 0, 0, 120, ((p) % DEMO_MENU_STRIPS) * 8, 136, ((p) % DEMO_MENU_STRIPS) * 8 + 8, (p) / DEMO_MENU_STRIPS, 0}
#define TWO_PLAYER_STRIPS10(b) \
    MENU_STRIP((b) + 0), MENU_STRIP((b) + 1), MENU_STRIP((b) + 2), MENU_STRIP((b) + 3), MENU_STRIP((b) + 4), \
    MENU_STRIP((b) + 5), MENU_STRIP((b) + 6), MENU_STRIP((b) + 7), MENU_STRIP((b) + 8), MENU_STRIP((b) + 9)
#define TWO_PLAYER_CELLS10(b) \
    CELL_STRIP((b) + 0), CELL_STRIP((b) + 1), CELL_STRIP((b) + 2), CELL_STRIP((b) + 3), CELL_STRIP((b) + 4), \
    CELL_STRIP((b) + 5), CELL_STRIP((b) + 6), CELL_STRIP((b) + 7), CELL_STRIP((b) + 8), CELL_STRIP((b) + 9)

/* Part 0 the cell, 21 the marker and 30 to 39 the digits are narrow. */
EXPORT DemoSpritePart twoPVSPvr[DEMO_TWOPVS_PARTS] = {
    CELL_STRIP(0),       TWO_PLAYER_STRIPS10(1) /* 1 to 10 */, MENU_STRIP(11),    MENU_STRIP(12),
    MENU_STRIP(13),      MENU_STRIP(14),        MENU_STRIP(15), MENU_STRIP(16),    MENU_STRIP(17),
    MENU_STRIP(18),      MENU_STRIP(19),        MENU_STRIP(20), CELL_STRIP(21),    MENU_STRIP(22),
    MENU_STRIP(23),      MENU_STRIP(24),        MENU_STRIP(25), MENU_STRIP(26),    MENU_STRIP(27),
    MENU_STRIP(28),      MENU_STRIP(29),        TWO_PLAYER_CELLS10(30) /* digits */,
    TWO_PLAYER_STRIPS10(40), TWO_PLAYER_STRIPS10(50),
    TWO_PLAYER_STRIPS10(60), TWO_PLAYER_STRIPS10(70), TWO_PLAYER_STRIPS10(80), TWO_PLAYER_STRIPS10(90),
    MENU_STRIP(100),     MENU_STRIP(101),
};

/* Parts 0 and 1 are the backdrop's halves; the digits, the tags, the stars
 * and the marks are narrow, the stars squares. */
EXPORT DemoSpritePart battleAPvrs[DEMO_BATTLEA_PARTS] = {
    {320, 480, 0, 0, 0, 0, 128, 256, DEMO_BATTLEA_BACKDROP, 0},
    {320, 480, 0, 0, 128, 0, 256, 256, DEMO_BATTLEA_BACKDROP, 0},
    MENU_STRIP(2), MENU_STRIP(3), MENU_STRIP(4), TWO_PLAYER_STRIPS10(5) /* 5 to 14 */,
    TWO_PLAYER_STRIPS10(15), TWO_PLAYER_STRIPS10(25) /* 15 to 34 */, MENU_STRIP(35), MENU_STRIP(36),
    MENU_STRIP(37), MENU_STRIP(38), MENU_STRIP(39), MENU_STRIP(40), TWO_PLAYER_CELLS10(41) /* digits */,
    CELL_STRIP(51), CELL_STRIP(52), CELL_STRIP(53), CELL_STRIP(54), CELL_STRIP(55), STAR_STRIP(56),
    STAR_STRIP(57), MENU_STRIP(58), MENU_STRIP(59), TWO_PLAYER_STRIPS10(60) /* 60 to 69 */,
    MENU_STRIP(70), MENU_STRIP(71), CELL_STRIP(72), CELL_STRIP(73), TWO_PLAYER_CELLS10(74) /* tags */,
    CELL_STRIP(84), CELL_STRIP(85), CELL_STRIP(86), CELL_STRIP(87), CELL_STRIP(88), CELL_STRIP(89),
};

/* The bands, the random cell, the stage cells and the switches are narrow;
 * the previews, the rows and the titles whole strips. */
EXPORT DemoSpritePart battleBPvr[DEMO_BATTLEB_PARTS] = {
    CELL_STRIP(0), CELL_STRIP(1), CELL_STRIP(2), CELL_STRIP(3), CELL_STRIP(4), CELL_STRIP(5),
    CELL_STRIP(6), CELL_STRIP(7), CELL_STRIP(8), CELL_STRIP(9),
    TWO_PLAYER_CELLS10(10), TWO_PLAYER_CELLS10(20), TWO_PLAYER_CELLS10(30), TWO_PLAYER_CELLS10(40) /* 10 to 49 */,
    TWO_PLAYER_STRIPS10(50), TWO_PLAYER_STRIPS10(60), TWO_PLAYER_STRIPS10(70), TWO_PLAYER_STRIPS10(80) /* 50 to 89 */,
    MENU_STRIP(90), MENU_STRIP(91), MENU_STRIP(92), MENU_STRIP(93), CELL_STRIP(94), CELL_STRIP(95),
    CELL_STRIP(96), MENU_STRIP(97), MENU_STRIP(98), TWO_PLAYER_STRIPS10(99) /* 99 to 108 */,
    MENU_STRIP(109), CELL_STRIP(110), CELL_STRIP(111), MENU_STRIP(112), MENU_STRIP(113), CELL_STRIP(114),
    MENU_STRIP(115), MENU_STRIP(116),
};

/* Fifteen rows of fifteen words: no models or motions; word 11 the stars,
 * word 12 the first description line, word 13 the portrait part. */
#define BATTLE_CHARACTER(stars) \
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, (stars), DEMO_BATTLEA_DESCRIPTION, DEMO_BATTLEA_PORTRAIT, 0}
EXPORT uint32_t _charaObject[DEMO_BATTLEA_CHARACTERS][DEMO_BATTLEA_RECORD_WORDS] = {
    BATTLE_CHARACTER(4), BATTLE_CHARACTER(4), BATTLE_CHARACTER(5), BATTLE_CHARACTER(5), BATTLE_CHARACTER(3),
    BATTLE_CHARACTER(3), BATTLE_CHARACTER(3), BATTLE_CHARACTER(3), BATTLE_CHARACTER(3), BATTLE_CHARACTER(3),
    BATTLE_CHARACTER(5), BATTLE_CHARACTER(5), BATTLE_CHARACTER(2), BATTLE_CHARACTER(2), BATTLE_CHARACTER(2),
};
