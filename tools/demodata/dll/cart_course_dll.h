/* The kart course's demo pieces, shared by the data library's C source and
 * the tests: four pieces (1 a straight, 32 a left bend, 33 a right bend of
 * 45 degrees, 35 a wide right bend of 90 degrees), their end offsets and
 * turns, the wide bend's road edges, and the row layout of
 * "CartCourseModels" (27 32-bit words a piece id), and the entries of the
 * "course" picture list. */
#ifndef ZENTHRA_DEMODATA_CART_COURSE_DLL_H
#define ZENTHRA_DEMODATA_CART_COURSE_DLL_H

#include <stdint.h>

#include "data_dll.h"

#define CART_PIECE_STRAIGHT 1
#define CART_PIECE_LEFT 32
#define CART_PIECE_RIGHT 33
#define CART_PIECE_WIDE_RIGHT 35
#define CART_COURSE_ROWS 36 /* ids 0 to 35 */

#define CART_STRAIGHT_END_Z (-400.0f)
#define CART_BEND_END_X 100.0f /* + for the right bend, - for the left */
#define CART_BEND_END_Z (-250.0f)
#define CART_BEND_TURN 0x2000 /* - for the right bend, + for the left */
#define CART_ROAD_HALF_WIDTH 70.0f

/* The wide bend: a quarter circle of this radius about (radius, 0, 0), from
 * heading -z to heading +x, so that its end offset is (radius, 0, -radius).
 * A kart that holds its full right turn at the story race's speed follows
 * it near its inner lane. Its road edges, every 7.5 degrees from the start:
 * E(left x, left z, right x, right z), the left edge outside the turn. The
 * module's gate row of piece 35 lies across this road. */
#define CART_WIDE_RADIUS 840.0f
#define CART_WIDE_TURN 0x4000 /* - for this right bend */
#define CART_WIDE_EDGE_COUNT 13
#define CART_WIDE_EDGES(E) \
    E(-70.00f, 0.00f, 70.00f, 0.00f) \
    E(-62.21f, -118.78f, 76.59f, -100.51f) \
    E(-38.99f, -235.53f, 96.24f, -199.29f) \
    E(-0.73f, -348.24f, 128.61f, -294.67f) \
    E(51.92f, -455.00f, 173.16f, -385.00f) \
    E(118.05f, -553.97f, 229.12f, -468.75f) \
    E(196.53f, -643.47f, 295.53f, -544.47f) \
    E(286.03f, -721.95f, 371.25f, -610.88f) \
    E(385.00f, -788.08f, 455.00f, -666.84f) \
    E(491.76f, -840.73f, 545.33f, -711.39f) \
    E(604.47f, -878.99f, 640.71f, -743.76f) \
    E(721.22f, -902.21f, 739.49f, -763.41f) \
    E(840.00f, -910.00f, 840.00f, -770.00f)

typedef struct DemoCartPoster {
    float x, y, z;
    int32_t yaw;
} DemoCartPoster;

typedef struct DemoCartCourseRow {
    DEMO_PTR(void) model;
    DEMO_PTR(void) collision;
    float end[3];
    int32_t turn;
    uint32_t unused[19];
    DEMO_PTR(DemoCartPoster) decorations;
    int32_t decorationCount;
} DemoCartCourseRow;

/* The "course" list: the course pictures, then the HUD sheet (256 x 256) at
 * CART_HUD_PICTURE_INDEX under its own name. */
#define CART_COURSE_PICTURES 19
#define CART_HUD_PICTURE_INDEX 18
#define CART_HUD_PICTURE "cart_hud"

#endif
