/* Sizes of the demo data library's part table for the kart race menu,
 * shared by its C source and the writer of its pictures. Textures 0 to 2 of
 * the list are label strips of 256 x 16 (DEMO_MENU_STRIPS a picture);
 * texture 3 holds the drivers' icons, the icon frame and the statistics'
 * label. */
#ifndef ZENTHRA_DEMODATA_KART_MENU_DLL_H
#define ZENTHRA_DEMODATA_KART_MENU_DLL_H

#define DEMO_KARTRACE_PARTS 67
#define DEMO_KARTRACE_ICONS 3
/* The icons' picture: 32 x 32 cells, eight a row (the six drivers' karts,
 * then their special karts, then the frame); the statistics' label below. */
#define DEMO_KARTRACE_ICON_CELL 32
#define DEMO_KARTRACE_FRAME_CELL 12
#define DEMO_KARTRACE_LABEL_TOP 128
#define DEMO_KARTRACE_LABEL_WIDTH 64
#define DEMO_KARTRACE_LABEL_HEIGHT 88
/* The statistics' label rows lie 21 pixels apart, as the bars beside them. */
#define DEMO_KARTRACE_LABEL_ROW 21
/* Our own course labels: the chosen course's, then the others'. */
#define DEMO_KARTRACE_COURSE_CHOSEN 50
#define DEMO_KARTRACE_COURSE_OTHER 53

#endif
