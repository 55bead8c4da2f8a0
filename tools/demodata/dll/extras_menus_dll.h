/* Sizes of the demo data library's records for the sound test, the boss
 * attack menu and the tutorial, shared by its C source and the writer of
 * their pictures. Their part tables are label strips of 256 x 16 in pictures
 * of 256 x 512, 32 strips each (DEMO_MENU_STRIPS). */
#ifndef ZENTHRA_DEMODATA_EXTRAS_MENUS_DLL_H
#define ZENTHRA_DEMODATA_EXTRAS_MENUS_DLL_H

/* 30 screen parts, then two name parts for each of the 110 tracks. */
#define DEMO_SOUNDTEST_PARTS 250
#define DEMO_BOSSATTACK_PARTS 13
/* The strip that holds the best times' caption (part 0, four strips). */
#define DEMO_BOSSATTACK_CAPTION_STRIP 13
#define DEMO_TUTORIAL_PARTS 24
/* The tutorial list: its strip picture, then plain pictures up to the one
 * the picture plane shows when no move is chosen (13). */
#define DEMO_TUTORIAL_PICTURES 14
/* Pictures in each of the five move lists. */
#define DEMO_MOVE_PICTURES 4

#endif
