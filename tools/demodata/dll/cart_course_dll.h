/* The kart course's demo pieces, shared by the data library's C source and
 * the tests: three pieces (1 a straight, 32 a left bend, 33 a right bend of
 * 45 degrees), their end offsets and turns, and the row layout of
 * "CartCourseModels" (27 32-bit words a piece id). */
#ifndef ZENTHRA_DEMODATA_CART_COURSE_DLL_H
#define ZENTHRA_DEMODATA_CART_COURSE_DLL_H

#include <stdint.h>

#include "data_dll.h"

#define CART_PIECE_STRAIGHT 1
#define CART_PIECE_LEFT 32
#define CART_PIECE_RIGHT 33
#define CART_COURSE_ROWS 34 /* ids 0 to 33 */

#define CART_STRAIGHT_END_Z (-400.0f)
#define CART_BEND_END_X 100.0f /* + for the right bend, - for the left */
#define CART_BEND_END_Z (-250.0f)
#define CART_BEND_TURN 0x2000 /* - for the right bend, + for the left */
#define CART_ROAD_HALF_WIDTH 70.0f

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

#endif
