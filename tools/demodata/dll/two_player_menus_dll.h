/* Sizes of the demo data library's records for the two-player menus, shared
 * by its C source and the writer of their pictures. Their part tables are
 * label strips of 256 x 16 in pictures of 256 x 512, 32 strips each
 * (DEMO_MENU_STRIPS); the cells and switches are the middle 100 pixels of
 * their strips, the backdrop a picture of its own. */
#ifndef ZENTHRA_DEMODATA_TWO_PLAYER_MENUS_DLL_H
#define ZENTHRA_DEMODATA_TWO_PLAYER_MENUS_DLL_H

#define DEMO_TWOPVS_PARTS 102
#define DEMO_BATTLEA_PARTS 90
#define DEMO_BATTLEB_PARTS 117
/* The battle character select's backdrop: the picture after its strips. */
#define DEMO_BATTLEA_BACKDROP 3
#define DEMO_BATTLEA_CHARACTERS 15
#define DEMO_BATTLEA_RECORD_WORDS 15
/* The four description lines every character shows. */
#define DEMO_BATTLEA_DESCRIPTION 612
/* The portrait part of every character. */
#define DEMO_BATTLEA_PORTRAIT 58

#endif
