/* The kart race menu's part table of the demo data library. Included at the
 * end of data_dll.c. */
#include "kart_menu_dll.h"

/* Narrow pieces of strip p: a plate w texels wide in its middle. */
#define KART_NARROW(p, w) \
    {(w), 16, 0, 0, 128 - (w) / 2, ((p) % DEMO_MENU_STRIPS) * 8, 128 + (w) / 2, ((p) % DEMO_MENU_STRIPS) * 8 + 8, \
     (p) / DEMO_MENU_STRIPS, 0}
/* Cell k of the icons' picture. */
#define KART_ICON(k) \
    {DEMO_KARTRACE_ICON_CELL, DEMO_KARTRACE_ICON_CELL, 0, 0, ((k) % 8) * DEMO_KARTRACE_ICON_CELL, \
     ((k) / 8) * DEMO_KARTRACE_ICON_CELL, ((k) % 8 + 1) * DEMO_KARTRACE_ICON_CELL, \
     ((k) / 8 + 1) * DEMO_KARTRACE_ICON_CELL, DEMO_KARTRACE_ICONS, 0}

EXPORT DemoSpritePart kartRacePvr[DEMO_KARTRACE_PARTS] = {
    MENU_STRIP(0), MENU_STRIP(1), MENU_STRIP(2), MENU_STRIP(3), MENU_STRIP(4), MENU_STRIP(5), MENU_STRIP(6),
    MENU_STRIP(7), MENU_STRIP(8), MENU_STRIP(9), MENU_STRIP(10),
    /* 11: the statistics' label */
    {DEMO_KARTRACE_LABEL_WIDTH, DEMO_KARTRACE_LABEL_HEIGHT, 0, 0, 0, DEMO_KARTRACE_LABEL_TOP,
     DEMO_KARTRACE_LABEL_WIDTH, DEMO_KARTRACE_LABEL_TOP + DEMO_KARTRACE_LABEL_HEIGHT, DEMO_KARTRACE_ICONS, 0},
    /* 12 to 17 the karts, 18 and 19 unused, 20 to 25 the special karts */
    KART_ICON(0), KART_ICON(1), KART_ICON(2), KART_ICON(3), KART_ICON(4), KART_ICON(5),
    MENU_STRIP(18), MENU_STRIP(19),
    KART_ICON(6), KART_ICON(7), KART_ICON(8), KART_ICON(9), KART_ICON(10), KART_ICON(11),
    MENU_STRIP(26), MENU_STRIP(27), MENU_STRIP(28), MENU_STRIP(29), MENU_STRIP(30), MENU_STRIP(31),
    MENU_STRIP(32),
    /* 33 the arrow, 34 the statistics' bar (100 pixels long at full length) */
    KART_NARROW(33, 16), {100, 10, 0, 0, 78, (34 % DEMO_MENU_STRIPS) * 8 + 1, 178, (34 % DEMO_MENU_STRIPS) * 8 + 6, 1, 0},
    MENU_STRIP(35),
    /* 36 the best times' label, 37 a rank's plate, 38 to 40 the ranks */
    KART_NARROW(36, 96), KART_NARROW(37, 64), KART_NARROW(38, 64), KART_NARROW(39, 64), KART_NARROW(40, 64),
    MENU_STRIP(41), MENU_STRIP(42), MENU_STRIP(43), MENU_STRIP(44),
    /* 45 the band's half, 46 the icon frame, 47 and 48 the question window */
    {128, 16, 0, 0, 0, (45 % DEMO_MENU_STRIPS) * 8, 128, (45 % DEMO_MENU_STRIPS) * 8 + 8, 1, 0},
    /* the frame stands a little wider than the chosen icon's 1.1 */
    {40, 40, 0, 0, (DEMO_KARTRACE_FRAME_CELL % 8) * DEMO_KARTRACE_ICON_CELL, (DEMO_KARTRACE_FRAME_CELL / 8) * DEMO_KARTRACE_ICON_CELL,
     (DEMO_KARTRACE_FRAME_CELL % 8 + 1) * DEMO_KARTRACE_ICON_CELL, (DEMO_KARTRACE_FRAME_CELL / 8 + 1) * DEMO_KARTRACE_ICON_CELL,
     DEMO_KARTRACE_ICONS, 0},
    MENU_STRIP(47), MENU_STRIP(48), MENU_STRIP(49),
    /* 50 to 55 the course labels */
    KART_NARROW(50, 128), KART_NARROW(51, 128), KART_NARROW(52, 128), KART_NARROW(53, 128),
    KART_NARROW(54, 128), KART_NARROW(55, 128),
    MENU_STRIP(56), MENU_STRIP(57),
    /* 58 to 61 and 63 to 66 the answers, 62 the confirmation */
    KART_NARROW(58, 64), KART_NARROW(59, 64), KART_NARROW(60, 64), KART_NARROW(61, 64), MENU_STRIP(62),
    KART_NARROW(63, 64), KART_NARROW(64, 64), KART_NARROW(65, 64), KART_NARROW(66, 64),
};

/* The karts' table "player00" and their models: kart_menu_models_dll.c. */
