/* The sound test's, the boss attack menu's and the tutorial's records of the
 * demo data library: their sprite part tables and their placeholder models,
 * all made of the demo cube. Included at the end of data_dll.c. */
#include "extras_menus_dll.h"

#define EXTRAS_STRIPS10(b) \
    MENU_STRIP((b) + 0), MENU_STRIP((b) + 1), MENU_STRIP((b) + 2), MENU_STRIP((b) + 3), MENU_STRIP((b) + 4), \
    MENU_STRIP((b) + 5), MENU_STRIP((b) + 6), MENU_STRIP((b) + 7), MENU_STRIP((b) + 8), MENU_STRIP((b) + 9)

EXPORT DemoSpritePart soundTestPvr[DEMO_SOUNDTEST_PARTS] = {
    EXTRAS_STRIPS10(0),   EXTRAS_STRIPS10(10),  EXTRAS_STRIPS10(20),  EXTRAS_STRIPS10(30),  EXTRAS_STRIPS10(40),
    EXTRAS_STRIPS10(50),  EXTRAS_STRIPS10(60),  EXTRAS_STRIPS10(70),  EXTRAS_STRIPS10(80),  EXTRAS_STRIPS10(90),
    EXTRAS_STRIPS10(100), EXTRAS_STRIPS10(110), EXTRAS_STRIPS10(120), EXTRAS_STRIPS10(130), EXTRAS_STRIPS10(140),
    EXTRAS_STRIPS10(150), EXTRAS_STRIPS10(160), EXTRAS_STRIPS10(170), EXTRAS_STRIPS10(180), EXTRAS_STRIPS10(190),
    EXTRAS_STRIPS10(200), EXTRAS_STRIPS10(210), EXTRAS_STRIPS10(220), EXTRAS_STRIPS10(230), EXTRAS_STRIPS10(240),
};

/* Part 0, the best times' caption, stands centred on the first of the
 * three times: it is four strips high (strips 13 to 16, drawn 256 x 64),
 * the caption in its first strip, so that the caption stands above the
 * times and the rest lies clear behind them. */
EXPORT DemoSpritePart bossAttackPvr[DEMO_BOSSATTACK_PARTS] = {
    {256, 64, 0, 0, 0, DEMO_BOSSATTACK_CAPTION_STRIP * 8, 256, (DEMO_BOSSATTACK_CAPTION_STRIP + 4) * 8, 0, 0},
    MENU_STRIP(1), MENU_STRIP(2), MENU_STRIP(3), MENU_STRIP(4), MENU_STRIP(5), MENU_STRIP(6),
    MENU_STRIP(7), MENU_STRIP(8), MENU_STRIP(9), MENU_STRIP(10), MENU_STRIP(11), MENU_STRIP(12),
};

EXPORT DemoSpritePart tutorialPvr[DEMO_TUTORIAL_PARTS] = {
    EXTRAS_STRIPS10(0), EXTRAS_STRIPS10(10), MENU_STRIP(20), MENU_STRIP(21), MENU_STRIP(22), MENU_STRIP(23),
};

/* The record disc: the cube pressed flat across its turning axis. */
EXPORT DemoObject object_soundtest_disc = {
    0, &model_democube, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {0.5f, 0.5f, 0.05f}, 0, 0,
};

/* The disc's two light records (direction x, y, z, diffuse level, ambient
 * level, colour r, g, b): a white key light from the upper left, then a
 * dimmer warm one from the right that the disc is drawn with. */
EXPORT float soundtest_light0[8] = {-0.5f, -0.6f, -0.6f, 1.0f, 0.4f, 1.0f, 1.0f, 1.0f};
EXPORT float soundtest_light1[8] = {0.6f, -0.4f, -0.7f, 0.8f, 0.35f, 1.0f, 0.9f, 0.8f};

/* The tutorial's guide: a body with four small parts around it that spin
 * (their places are in the body's own scale). */
#define EXTRAS_GUIDE_PART(name, x, y, next) \
    EXPORT DemoObject name = {0, &model_democube, {(x), (y), 0.0f}, {0, 0, 0}, {0.3f, 0.3f, 0.3f}, 0, (next)}
EXTRAS_GUIDE_PART(object_tutorial_guide_part3, 0.0f, -12.0f, 0);
EXTRAS_GUIDE_PART(object_tutorial_guide_part2, 0.0f, 12.0f, &object_tutorial_guide_part3);
EXTRAS_GUIDE_PART(object_tutorial_guide_part1, -12.0f, 0.0f, &object_tutorial_guide_part2);
EXTRAS_GUIDE_PART(object_tutorial_guide_part0, 12.0f, 0.0f, &object_tutorial_guide_part1);
EXPORT DemoObject object_tutorial_guide = {
    0, &model_democube, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {0.1f, 0.1f, 0.1f}, &object_tutorial_guide_part0, 0,
};
/* Its ground shade, the move panel's frame and its picture plane. */
EXPORT DemoObject object_tutorial_shade = {
    0, &model_democube, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {0.12f, 0.005f, 0.12f}, 0, 0,
};
EXPORT DemoObject object_tutorial_panel = {
    0, &model_democube, {-6.0f, 2.0f, 0.0f}, {0, 0, 0}, {0.5f, 0.4f, 0.01f}, 0, 0,
};
EXPORT DemoObject object_tutorial_picture = {
    0, &model_democube, {-6.0f, 2.0f, 0.2f}, {0, 0, 0}, {0.45f, 0.35f, 0.005f}, 0, 0,
};
