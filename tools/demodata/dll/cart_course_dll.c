/* The kart race's demo course: the four course pieces of
 * "CartCourseModels" (a straight, a left and a right bend, and the story
 * courses' wide right bend; geometry in cart_course_dll.h), each a coloured
 * road plate with a land plate under it,
 * two poster slots on the straight; the obstacle cars' short recorded paths
 * ("CartJamaPaths": two lanes, shared by both story courses and missions);
 * placeholder models of the course objects (the start gate with its three
 * panels, the time-extension gate, the panels, the airships, the poster, the
 * road line, the six obstacle cars); the texture-pattern table "PlistTblData"
 * with the gate's and the poster's materials; and the lists "texlist_course"
 * (the course pictures, the HUD sheet at 18) and "texlist_cartObjModels";
 * the sky dome "object_cart_bgCart" with its colour bands.
 * Included at the end of data_dll.c, whose macros it uses. */
#include "cart_course_dll.h"

/* --- Course pieces --- */
#define CART_W CART_ROAD_HALF_WIDTH
#define CART_D 0.70710678f
DRAWN_QUAD(cart_piece_straight, 0xFF5A5A64u, P(-CART_W, 0, CART_STRAIGHT_END_Z), P(-CART_W, 0, 0),
           P(CART_W, 0, CART_STRAIGHT_END_Z), P(CART_W, 0, 0));
DRAWN_QUAD(cart_piece_right, 0xFF64645Au, P(CART_BEND_END_X - CART_W * CART_D, 0, CART_BEND_END_Z - CART_W * CART_D),
           P(-CART_W, 0, 0), P(CART_BEND_END_X + CART_W * CART_D, 0, CART_BEND_END_Z + CART_W * CART_D), P(CART_W, 0, 0));
DRAWN_QUAD(cart_piece_left, 0xFF64645Au, P(-CART_BEND_END_X - CART_W * CART_D, 0, CART_BEND_END_Z + CART_W * CART_D),
           P(-CART_W, 0, 0), P(-CART_BEND_END_X + CART_W * CART_D, 0, CART_BEND_END_Z - CART_W * CART_D), P(CART_W, 0, 0));
static DemoVec cart_land_straight_vertices[4] = {
    {-CART_W, 0, CART_STRAIGHT_END_Z}, {-CART_W, 0, 0}, {CART_W, 0, CART_STRAIGHT_END_Z}, {CART_W, 0, 0}};
static DemoVec cart_land_right_vertices[4] = {
    {CART_BEND_END_X - CART_W * CART_D, 0, CART_BEND_END_Z - CART_W * CART_D}, {-CART_W, 0, 0},
    {CART_BEND_END_X + CART_W * CART_D, 0, CART_BEND_END_Z + CART_W * CART_D}, {CART_W, 0, 0}};
static DemoVec cart_land_left_vertices[4] = {
    {-CART_BEND_END_X - CART_W * CART_D, 0, CART_BEND_END_Z + CART_W * CART_D}, {-CART_W, 0, 0},
    {-CART_BEND_END_X + CART_W * CART_D, 0, CART_BEND_END_Z - CART_W * CART_D}, {CART_W, 0, 0}};
LAND_QUAD(cart_land_straight, 0, 0, CART_STRAIGHT_END_Z / 2, 212.0f);
LAND_QUAD(cart_land_right, CART_BEND_END_X / 2, 0, CART_BEND_END_Z / 2, 200.0f);
LAND_QUAD(cart_land_left, -CART_BEND_END_X / 2, 0, CART_BEND_END_Z / 2, 200.0f);

/* The wide bend: one strip along the road, left and right edge by turns,
 * drawn and as land. */
#define CART_WIDE_STRIP (2 * CART_WIDE_EDGE_COUNT)
#define CART_WIDE_POSITION(lx, lz, rx, rz) lx, 0.0f, lz, rx, 0.0f, rz,
static float cart_piece_wide_positions[3 * CART_WIDE_STRIP] = {CART_WIDE_EDGES(CART_WIDE_POSITION)};
static DemoVertexAttr cart_piece_wide_attrs[2] = {
    {1, 12, 12 * CART_WIDE_STRIP, 0, cart_piece_wide_positions, 0}, {255, 0, 0, 0, 0, 0}};
static DemoMeshParam cart_piece_wide_params[4] = {
    {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0}, {5, {0, 0, 0}, 0xFF64645Au}};
static uint8_t cart_piece_wide_dlist[3 + CART_WIDE_STRIP] = {
    0x98, 0x00, CART_WIDE_STRIP, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
    13,   14,   15,              16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
static DemoMesh cart_piece_wide_meshes[1] = {{cart_piece_wide_params, 4, cart_piece_wide_dlist, sizeof cart_piece_wide_dlist}};
static DemoModel cart_piece_wide = {cart_piece_wide_attrs, 0, cart_piece_wide_meshes, 0, 1, 0, {0.0f, 0.0f, 0.0f}, 0.0f};
static DemoObject object_cart_piece_wide = {0x17, &cart_piece_wide, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
#define CART_WIDE_VERTEX(lx, lz, rx, rz) {lx, 0.0f, lz}, {rx, 0.0f, rz},
static DemoVec cart_land_wide_vertices[CART_WIDE_STRIP] = {CART_WIDE_EDGES(CART_WIDE_VERTEX)};
static int16_t cart_land_wide_strip[1 + CART_WIDE_STRIP] = {
    CART_WIDE_STRIP, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
static DemoMeshSet cart_land_wide_strips = {0xC000, 1, cart_land_wide_strip, {0, 0, 0, 0}};
/* Centred between its ends' outer corners, which lie 645 from there. */
EXPORT DemoBasicModel cart_land_wide = {cart_land_wide_vertices, {0, 0}, &cart_land_wide_strips, &land0003_material, 1, 0,
                                        {CART_WIDE_RADIUS / 2, 0, -CART_WIDE_RADIUS / 2}, 650.0f};
EXPORT DemoObject object_cart_land_wide = {0x17, &cart_land_wide, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
_Static_assert(CART_WIDE_STRIP == 26, "the strip's index lists are written out for 13 edges");

static DemoCartPoster cart_straight_posters[2] = {{-90.0f, 0.0f, -120.0f, 0x4000}, {90.0f, 0.0f, -300.0f, -0x4000}};
/* A row a piece id; the ids without a demo piece stay empty (zero). */
EXPORT DemoCartCourseRow CartCourseModels[CART_COURSE_ROWS] = {
    [CART_PIECE_STRAIGHT] = {&object_cart_piece_straight, &object_cart_land_straight, {0.0f, 0.0f, CART_STRAIGHT_END_Z}, 0,
                             {0}, cart_straight_posters, 2},
    [CART_PIECE_LEFT] = {&object_cart_piece_left, &object_cart_land_left, {-CART_BEND_END_X, 0.0f, CART_BEND_END_Z},
                         CART_BEND_TURN, {0}, 0, 0},
    [CART_PIECE_RIGHT] = {&object_cart_piece_right, &object_cart_land_right, {CART_BEND_END_X, 0.0f, CART_BEND_END_Z},
                          -CART_BEND_TURN, {0}, 0, 0},
    [CART_PIECE_WIDE_RIGHT] = {&object_cart_piece_wide, &object_cart_land_wide, {CART_WIDE_RADIUS, 0.0f, -CART_WIDE_RADIUS},
                               -CART_WIDE_TURN, {0}, 0, 0},
};

/* --- The obstacle cars' paths: {points, count} for kind 0 lanes 0 and 1,
 * kind 1 lanes 0 and 1, then the same for the fifth mission --- */
typedef struct DemoCartPath {
    DEMO_PTR(DemoVec) points;
    int32_t count;
} DemoCartPath;
static DemoVec cart_jama_path_a[140] = {{-30.0f, 6.0f, -150.0f}, {-30.0f, 6.0f, -161.0f}, {-30.0f, 6.0f, -172.0f}, {-30.0f, 6.0f, -183.0f}, {-30.0f, 6.0f, -194.0f}, {-30.0f, 6.0f, -205.0f}, {-30.0f, 6.0f, -216.0f}, {-30.0f, 6.0f, -227.0f}, {-30.0f, 6.0f, -238.0f}, {-30.0f, 6.0f, -249.0f}, {-30.0f, 6.0f, -260.0f}, {-30.0f, 6.0f, -271.0f}, {-30.0f, 6.0f, -282.0f}, {-30.0f, 6.0f, -293.0f}, {-30.0f, 6.0f, -304.0f}, {-30.0f, 6.0f, -315.0f}, {-30.0f, 6.0f, -326.0f}, {-30.0f, 6.0f, -337.0f}, {-30.0f, 6.0f, -348.0f}, {-30.0f, 6.0f, -359.0f}, {-30.0f, 6.0f, -370.0f}, {-30.0f, 6.0f, -381.0f}, {-30.0f, 6.0f, -392.0f}, {-30.0f, 6.0f, -403.0f}, {-30.0f, 6.0f, -414.0f}, {-30.0f, 6.0f, -425.0f}, {-30.0f, 6.0f, -436.0f}, {-30.0f, 6.0f, -447.0f}, {-30.0f, 6.0f, -458.0f}, {-30.0f, 6.0f, -469.0f}, {-30.0f, 6.0f, -480.0f}, {-30.0f, 6.0f, -491.0f}, {-30.0f, 6.0f, -502.0f}, {-30.0f, 6.0f, -513.0f}, {-30.0f, 6.0f, -524.0f}, {-30.0f, 6.0f, -535.0f}, {-30.0f, 6.0f, -546.0f}, {-30.0f, 6.0f, -557.0f}, {-30.0f, 6.0f, -568.0f}, {-30.0f, 6.0f, -579.0f}, {-30.0f, 6.0f, -590.0f}, {-30.0f, 6.0f, -601.0f}, {-30.0f, 6.0f, -612.0f}, {-30.0f, 6.0f, -623.0f}, {-30.0f, 6.0f, -634.0f}, {-30.0f, 6.0f, -645.0f}, {-30.0f, 6.0f, -656.0f}, {-30.0f, 6.0f, -667.0f}, {-30.0f, 6.0f, -678.0f}, {-30.0f, 6.0f, -689.0f}, {-30.0f, 6.0f, -700.0f}, {-30.0f, 6.0f, -711.0f}, {-30.0f, 6.0f, -722.0f}, {-30.0f, 6.0f, -733.0f}, {-30.0f, 6.0f, -744.0f}, {-30.0f, 6.0f, -755.0f}, {-30.0f, 6.0f, -766.0f}, {-30.0f, 6.0f, -777.0f}, {-30.0f, 6.0f, -788.0f}, {-30.0f, 6.0f, -799.0f}, {-30.0f, 6.0f, -810.0f}, {-30.0f, 6.0f, -821.0f}, {-30.0f, 6.0f, -832.0f}, {-30.0f, 6.0f, -843.0f}, {-30.0f, 6.0f, -854.0f}, {-30.0f, 6.0f, -865.0f}, {-30.0f, 6.0f, -876.0f}, {-30.0f, 6.0f, -887.0f}, {-30.0f, 6.0f, -898.0f}, {-30.0f, 6.0f, -909.0f}, {-30.0f, 6.0f, -920.0f}, {-30.0f, 6.0f, -931.0f}, {-30.0f, 6.0f, -942.0f}, {-30.0f, 6.0f, -953.0f}, {-30.0f, 6.0f, -964.0f}, {-30.0f, 6.0f, -975.0f}, {-30.0f, 6.0f, -986.0f}, {-30.0f, 6.0f, -997.0f}, {-30.0f, 6.0f, -1008.0f}, {-30.0f, 6.0f, -1019.0f}, {-30.0f, 6.0f, -1030.0f}, {-30.0f, 6.0f, -1041.0f}, {-30.0f, 6.0f, -1052.0f}, {-30.0f, 6.0f, -1063.0f}, {-30.0f, 6.0f, -1074.0f}, {-30.0f, 6.0f, -1085.0f}, {-30.0f, 6.0f, -1096.0f}, {-30.0f, 6.0f, -1107.0f}, {-30.0f, 6.0f, -1118.0f}, {-30.0f, 6.0f, -1129.0f}, {-30.0f, 6.0f, -1140.0f}, {-30.0f, 6.0f, -1151.0f}, {-30.0f, 6.0f, -1162.0f}, {-30.0f, 6.0f, -1173.0f}, {-30.0f, 6.0f, -1184.0f}, {-30.0f, 6.0f, -1195.0f}, {-30.0f, 6.0f, -1206.0f}, {-30.0f, 6.0f, -1217.0f}, {-30.0f, 6.0f, -1228.0f}, {-30.0f, 6.0f, -1239.0f}, {-30.0f, 6.0f, -1250.0f}, {-30.0f, 6.0f, -1261.0f}, {-30.0f, 6.0f, -1272.0f}, {-30.0f, 6.0f, -1283.0f}, {-30.0f, 6.0f, -1294.0f}, {-30.0f, 6.0f, -1305.0f}, {-30.0f, 6.0f, -1316.0f}, {-30.0f, 6.0f, -1327.0f}, {-30.0f, 6.0f, -1338.0f}, {-30.0f, 6.0f, -1349.0f}, {-30.0f, 6.0f, -1360.0f}, {-30.0f, 6.0f, -1371.0f}, {-30.0f, 6.0f, -1382.0f}, {-30.0f, 6.0f, -1393.0f}, {-30.0f, 6.0f, -1404.0f}, {-30.0f, 6.0f, -1415.0f}, {-30.0f, 6.0f, -1426.0f}, {-30.0f, 6.0f, -1437.0f}, {-30.0f, 6.0f, -1448.0f}, {-30.0f, 6.0f, -1459.0f}, {-30.0f, 6.0f, -1470.0f}, {-30.0f, 6.0f, -1481.0f}, {-30.0f, 6.0f, -1492.0f}, {-30.0f, 6.0f, -1503.0f}, {-30.0f, 6.0f, -1514.0f}, {-30.0f, 6.0f, -1525.0f}, {-30.0f, 6.0f, -1536.0f}, {-30.0f, 6.0f, -1547.0f}, {-30.0f, 6.0f, -1558.0f}, {-30.0f, 6.0f, -1569.0f}, {-30.0f, 6.0f, -1580.0f}, {-30.0f, 6.0f, -1591.0f}, {-30.0f, 6.0f, -1602.0f}, {-30.0f, 6.0f, -1613.0f}, {-30.0f, 6.0f, -1624.0f}, {-30.0f, 6.0f, -1635.0f}, {-30.0f, 6.0f, -1646.0f}, {-30.0f, 6.0f, -1657.0f}, {-30.0f, 6.0f, -1668.0f}, {-30.0f, 6.0f, -1679.0f}};
static DemoVec cart_jama_path_b[130] = {{30.0f, 6.0f, -150.0f}, {30.0f, 6.0f, -161.0f}, {30.0f, 6.0f, -172.0f}, {30.0f, 6.0f, -183.0f}, {30.0f, 6.0f, -194.0f}, {30.0f, 6.0f, -205.0f}, {30.0f, 6.0f, -216.0f}, {30.0f, 6.0f, -227.0f}, {30.0f, 6.0f, -238.0f}, {30.0f, 6.0f, -249.0f}, {30.0f, 6.0f, -260.0f}, {30.0f, 6.0f, -271.0f}, {30.0f, 6.0f, -282.0f}, {30.0f, 6.0f, -293.0f}, {30.0f, 6.0f, -304.0f}, {30.0f, 6.0f, -315.0f}, {30.0f, 6.0f, -326.0f}, {30.0f, 6.0f, -337.0f}, {30.0f, 6.0f, -348.0f}, {30.0f, 6.0f, -359.0f}, {30.0f, 6.0f, -370.0f}, {30.0f, 6.0f, -381.0f}, {30.0f, 6.0f, -392.0f}, {30.0f, 6.0f, -403.0f}, {30.0f, 6.0f, -414.0f}, {30.0f, 6.0f, -425.0f}, {30.0f, 6.0f, -436.0f}, {30.0f, 6.0f, -447.0f}, {30.0f, 6.0f, -458.0f}, {30.0f, 6.0f, -469.0f}, {30.0f, 6.0f, -480.0f}, {30.0f, 6.0f, -491.0f}, {30.0f, 6.0f, -502.0f}, {30.0f, 6.0f, -513.0f}, {30.0f, 6.0f, -524.0f}, {30.0f, 6.0f, -535.0f}, {30.0f, 6.0f, -546.0f}, {30.0f, 6.0f, -557.0f}, {30.0f, 6.0f, -568.0f}, {30.0f, 6.0f, -579.0f}, {30.0f, 6.0f, -590.0f}, {30.0f, 6.0f, -601.0f}, {30.0f, 6.0f, -612.0f}, {30.0f, 6.0f, -623.0f}, {30.0f, 6.0f, -634.0f}, {30.0f, 6.0f, -645.0f}, {30.0f, 6.0f, -656.0f}, {30.0f, 6.0f, -667.0f}, {30.0f, 6.0f, -678.0f}, {30.0f, 6.0f, -689.0f}, {30.0f, 6.0f, -700.0f}, {30.0f, 6.0f, -711.0f}, {30.0f, 6.0f, -722.0f}, {30.0f, 6.0f, -733.0f}, {30.0f, 6.0f, -744.0f}, {30.0f, 6.0f, -755.0f}, {30.0f, 6.0f, -766.0f}, {30.0f, 6.0f, -777.0f}, {30.0f, 6.0f, -788.0f}, {30.0f, 6.0f, -799.0f}, {30.0f, 6.0f, -810.0f}, {30.0f, 6.0f, -821.0f}, {30.0f, 6.0f, -832.0f}, {30.0f, 6.0f, -843.0f}, {30.0f, 6.0f, -854.0f}, {30.0f, 6.0f, -865.0f}, {30.0f, 6.0f, -876.0f}, {30.0f, 6.0f, -887.0f}, {30.0f, 6.0f, -898.0f}, {30.0f, 6.0f, -909.0f}, {30.0f, 6.0f, -920.0f}, {30.0f, 6.0f, -931.0f}, {30.0f, 6.0f, -942.0f}, {30.0f, 6.0f, -953.0f}, {30.0f, 6.0f, -964.0f}, {30.0f, 6.0f, -975.0f}, {30.0f, 6.0f, -986.0f}, {30.0f, 6.0f, -997.0f}, {30.0f, 6.0f, -1008.0f}, {30.0f, 6.0f, -1019.0f}, {30.0f, 6.0f, -1030.0f}, {30.0f, 6.0f, -1041.0f}, {30.0f, 6.0f, -1052.0f}, {30.0f, 6.0f, -1063.0f}, {30.0f, 6.0f, -1074.0f}, {30.0f, 6.0f, -1085.0f}, {30.0f, 6.0f, -1096.0f}, {30.0f, 6.0f, -1107.0f}, {30.0f, 6.0f, -1118.0f}, {30.0f, 6.0f, -1129.0f}, {30.0f, 6.0f, -1140.0f}, {30.0f, 6.0f, -1151.0f}, {30.0f, 6.0f, -1162.0f}, {30.0f, 6.0f, -1173.0f}, {30.0f, 6.0f, -1184.0f}, {30.0f, 6.0f, -1195.0f}, {30.0f, 6.0f, -1206.0f}, {30.0f, 6.0f, -1217.0f}, {30.0f, 6.0f, -1228.0f}, {30.0f, 6.0f, -1239.0f}, {30.0f, 6.0f, -1250.0f}, {30.0f, 6.0f, -1261.0f}, {30.0f, 6.0f, -1272.0f}, {30.0f, 6.0f, -1283.0f}, {30.0f, 6.0f, -1294.0f}, {30.0f, 6.0f, -1305.0f}, {30.0f, 6.0f, -1316.0f}, {30.0f, 6.0f, -1327.0f}, {30.0f, 6.0f, -1338.0f}, {30.0f, 6.0f, -1349.0f}, {30.0f, 6.0f, -1360.0f}, {30.0f, 6.0f, -1371.0f}, {30.0f, 6.0f, -1382.0f}, {30.0f, 6.0f, -1393.0f}, {30.0f, 6.0f, -1404.0f}, {30.0f, 6.0f, -1415.0f}, {30.0f, 6.0f, -1426.0f}, {30.0f, 6.0f, -1437.0f}, {30.0f, 6.0f, -1448.0f}, {30.0f, 6.0f, -1459.0f}, {30.0f, 6.0f, -1470.0f}, {30.0f, 6.0f, -1481.0f}, {30.0f, 6.0f, -1492.0f}, {30.0f, 6.0f, -1503.0f}, {30.0f, 6.0f, -1514.0f}, {30.0f, 6.0f, -1525.0f}, {30.0f, 6.0f, -1536.0f}, {30.0f, 6.0f, -1547.0f}, {30.0f, 6.0f, -1558.0f}, {30.0f, 6.0f, -1569.0f}};
EXPORT DemoCartPath CartJamaPaths[8] = {
    {cart_jama_path_a, 140}, {cart_jama_path_b, 130}, {cart_jama_path_a, 140}, {cart_jama_path_b, 130},
    {cart_jama_path_a, 140}, {cart_jama_path_b, 130}, {cart_jama_path_a, 140}, {cart_jama_path_b, 130},
};

/* --- Course objects: coloured boxes under the names the race looks up --- */
PH_BOX(cart_gate_post, 0xFFC8C8D2u, 6.0f, 0.0f, 60.0f, 6.0f);
PH_BOX(cart_gate_beam, 0xFF3250C8u, 80.0f, 60.0f, 72.0f, 4.0f);
PH_BOX(cart_gate_start, 0xFF32C850u, 40.0f, 40.0f, 58.0f, 2.0f);
PH_BOX(cart_gate_check, 0xFFC8C832u, 40.0f, 40.0f, 58.0f, 2.0f);
PH_BOX(cart_gate_goal, 0xFFE6E6E6u, 40.0f, 40.0f, 58.0f, 2.0f);
EXPORT DemoObject object_gate_gate_start_p = {0, &cart_gate_start, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
static DemoObject cart_gate_post_r = {0, &cart_gate_post, {75.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0,
                                      &object_gate_gate_start_p};
static DemoObject cart_gate_post_l = {0, &cart_gate_post, {-75.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0,
                                      &cart_gate_post_r};
EXPORT DemoObject object_gate_gate_gate = {0, &cart_gate_beam, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                           &cart_gate_post_l, 0};
EXPORT DemoObject object_gate_goal_p_goal_p = {0, &cart_gate_goal, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_gate_chack_p_chack_p = {0, &cart_gate_check, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

PH_BOX(cart_check_gate, 0xFFE68C32u, 80.0f, 50.0f, 60.0f, 4.0f);
PH_NODE(object_check_gate_gate, cart_check_gate);
PH_BOX(cart_dash, 0xFFE63232u, 20.0f, 0.0f, 0.6f, 20.0f);
PH_NODE(object_dash_dash_p_dash_p, cart_dash);
PH_BOX(cart_dash_plate, 0xFFF0F050u, 12.0f, 0.6f, 0.8f, 12.0f);
PH_NODE(object_dash_plate1_plate1, cart_dash_plate);
PH_BOX(cart_jumpdai, 0xFF3296E6u, 20.0f, 0.0f, 12.0f, 30.0f);
PH_NODE(object_cart_jumpdai_jumpdai, cart_jumpdai);
static DemoVec cart_jump_land_vertices[4] = {{-20, 0, 30}, {-20, 12, -30}, {20, 0, 30}, {20, 12, -30}};
LAND_QUAD(cart_jump_land, 0, 6, 0, 37.0f);
EXPORT DemoObject object_cart_jumpdai_colli = {0x17, &cart_jump_land, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
PH_BOX(cart_balloon_ring, 0xFFE65AC8u, 30.0f, 120.0f, 180.0f, 30.0f);
PH_NODE(object_cartobj_balloon_ring_balloon_ring, cart_balloon_ring);
PH_BOX(cart_balloon_soap, 0xFF5AC8E6u, 30.0f, 120.0f, 180.0f, 30.0f);
PH_NODE(object_cartobj_balloon_soap_balloon_soap, cart_balloon_soap);
PH_BOX(cart_poster, 0xFFF0C864u, 2.0f, 10.0f, 40.0f, 25.0f);
PH_NODE(object_poster_body_body, cart_poster);
PH_BOX(cart_line, 0xFFF0F0F0u, 2.0f, 0.0f, 0.2f, 20.0f);
PH_NODE(object_cart_obj_line_line, cart_line);
PH_BOX(cart_car0, 0xFFC83232u, 8.0f, 0.0f, 10.0f, 14.0f);
PH_BOX(cart_car1, 0xFF3232C8u, 8.0f, 0.0f, 10.0f, 14.0f);
PH_BOX(cart_car2, 0xFF32C832u, 8.0f, 0.0f, 10.0f, 14.0f);
PH_BOX(cart_car3, 0xFFC8C832u, 8.0f, 0.0f, 12.0f, 16.0f);
PH_BOX(cart_car4, 0xFFC832C8u, 8.0f, 0.0f, 12.0f, 16.0f);
PH_BOX(cart_car5, 0xFF32C8C8u, 9.0f, 0.0f, 14.0f, 18.0f);
PH_NODE(object_cartobj_car0, cart_car0);
PH_NODE(object_cartobj_car1, cart_car1);
PH_NODE(object_cartobj_car2, cart_car2);
PH_NODE(object_cartobj_car3, cart_car3);
PH_NODE(object_cartobj_car4, cart_car4);
PH_NODE(object_cartobj_car5, cart_car5);

/* --- The karts: "specialInfo", a row a kart kind 0-7 {present, model, far
 * model, texture list, two words, driver model}; each kart a box in its own
 * colour with its driver a smaller box on top, the entity's centre 5 above
 * the model's origin --- */
typedef struct DemoCartSpecialInfo {
    int32_t present;
    DEMO_PTR(DemoObject) model;
    DEMO_PTR(DemoObject) farModel;
    DEMO_PTR(DemoTexList) texList;
    uint32_t words[2];
    DEMO_PTR(DemoObject) driver;
} DemoCartSpecialInfo;
#define CART_KART(n, argb) \
    PH_BOX(cart_kart##n, argb, 7.0f, -5.0f, 1.0f, 10.0f); \
    PH_NODE(object_cart_kart##n, cart_kart##n)
CART_KART(0, 0xFFE6A032u);
CART_KART(1, 0xFF9650C8u);
CART_KART(2, 0xFF3264E6u);
CART_KART(3, 0xFFE63232u);
CART_KART(4, 0xFF32B45Au);
CART_KART(5, 0xFFE6E650u);
CART_KART(6, 0xFF505050u);
CART_KART(7, 0xFFE68CC8u);
PH_BOX(cart_driver, 0xFFF0D2B4u, 3.0f, 1.0f, 8.0f, 3.0f);
PH_NODE(object_cart_driver, cart_driver);
#define CART_INFO(n) {1, &object_cart_kart##n, 0, 0, {0, 0}, &object_cart_driver}
EXPORT DemoCartSpecialInfo specialInfo[8] = {CART_INFO(0), CART_INFO(1), CART_INFO(2), CART_INFO(3),
                                             CART_INFO(4), CART_INFO(5), CART_INFO(6), CART_INFO(7)};

/* --- The player signs over a kart (a panel facing the camera, "1P" red and
 * "2P" blue) and the karts' list of signs and lamps --- */
PH_BOX(cart_sign_1p, 0xFFE63232u, 3.0f, 0.0f, 3.0f, 0.3f);
PH_NODE(object_kart_1Psign_1Psign, cart_sign_1p);
PH_BOX(cart_sign_2p, 0xFF3264E6u, 3.0f, 0.0f, 3.0f, 0.3f);
PH_NODE(object_kart_2Psign_2Psign, cart_sign_2p);
PH_TEXLIST(texlist_cartData_cartSpecial);

/* --- The ending cars: the fox mechanic's course a long car, the bat's an
 * aeroplane (body and wings) bobbing on its motion --- */
PH_BOX(cart_limousine, 0xFF1E1E28u, 12.0f, -6.0f, 14.0f, 40.0f);
PH_NODE(object_chara_limoall_limoall, cart_limousine);
PH_TEXLIST(texlist_cartLim);
PH_BOX(cart_biplane_wings, 0xFFC83C3Cu, 40.0f, 4.0f, 6.0f, 6.0f);
PH_BOX(cart_biplane_body, 0xFFE6E6DCu, 5.0f, -5.0f, 5.0f, 25.0f);
static DemoObject cart_biplane_wings_node = {0, &cart_biplane_wings, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_biplane_3rd_biplane_3rd = {0, &cart_biplane_body, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                                    &cart_biplane_wings_node, 0};
static DemoMotionKeyVec cart_biplane_body_keys[3] = {{0, {0.0f, 0.0f, 0.0f}}, {30, {0.0f, 6.0f, 0.0f}}, {59, {0.0f, 0.0f, 0.0f}}};
static DemoMotionKeyVec cart_biplane_wings_keys[1] = {{0, {0.0f, 0.0f, 0.0f}}};
static DemoMotionNode cart_biplane_nodes[2] = {{cart_biplane_body_keys, 3}, {cart_biplane_wings_keys, 1}};
EXPORT DemoMotion motion_biplane_3rd = {cart_biplane_nodes, 60, 0x1, 1};
PH_TEXLIST(texlist_limkitso);

/* --- Texture patterns: {model, count, entries}, ended by a row without a
 * model; an entry points at a material's texture word --- */
typedef struct DemoCartPatternEntry {
    int32_t id;
    DEMO_PTR(uint16_t) texWord;
    DEMO_PTR(int16_t) uv;
    int16_t baseU, baseV;
} DemoCartPatternEntry;
typedef struct DemoCartPatternRow {
    DEMO_PTR(DemoObject) model;
    int32_t count;
    DEMO_PTR(DemoCartPatternEntry) entries;
} DemoCartPatternRow;
static uint16_t cart_pattern_words[4] = {69, 72, 41, 12};
static int16_t cart_pattern_uv[2] = {0, 0};
static DemoCartPatternEntry cart_gate_patterns[3] = {
    {73, &cart_pattern_words[0], 0, 0, 0}, {72, &cart_pattern_words[1], 0, 0, 0}, {41, &cart_pattern_words[2], 0, 0, 0}};
static DemoCartPatternEntry cart_poster_patterns[1] = {{39, &cart_pattern_words[3], 0, 0, 0}};
static DemoCartPatternEntry cart_dash_patterns[1] = {{66, 0, cart_pattern_uv, 0, 0}};
EXPORT DemoCartPatternRow PlistTblData[4] = {
    {&object_gate_gate_gate, 3, cart_gate_patterns},
    {&object_poster_body_body, 1, cart_poster_patterns},
    {&object_dash_plate1_plate1, 1, cart_dash_patterns},
    {0, 0, 0},
};

/* --- Texture lists --- */
EXPORT DemoTexName texlist_course_names[CART_COURSE_PICTURES] = {
    {DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0}, {DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0},
    {DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0}, {DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0},
    {DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0}, {DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0},
    {DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0}, {DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0},
    {DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0}, {CART_HUD_PICTURE, 0, 0},
};
EXPORT DemoTexList texlist_course = {texlist_course_names, CART_COURSE_PICTURES};
/* Entries of its own: the story race loads its archive into this list. */
PH_TEXLIST_OWN(texlist_cartObjModels);

/* --- The sky "bgCart": a dome of 7 rings of 7 points (type 35: positions
 * and colours), the ring at the horizon first, each ring closed by its last
 * point standing on its first. The rings' colours are the bands that move
 * up the dome a ring every 50 frames; the light ring is a band of cloud.
 * No pictures: the dome shows its colours. --- */
#define CART_SKY_R 1500.0f
#define CART_SKY_VTX(ce, se, ca, sa, colour) W(CART_SKY_R * (ce) * (ca)), W(CART_SKY_R * (se)), W(CART_SKY_R * (ce) * (sa)), {.u = (colour)}
#define CART_SKY_RING(ce, se, colour)                                                                              \
    CART_SKY_VTX(ce, se, 1.0f, 0.0f, colour), CART_SKY_VTX(ce, se, 0.5f, 0.8660254f, colour),                      \
        CART_SKY_VTX(ce, se, -0.5f, 0.8660254f, colour), CART_SKY_VTX(ce, se, -1.0f, 0.0f, colour),                \
        CART_SKY_VTX(ce, se, -0.5f, -0.8660254f, colour), CART_SKY_VTX(ce, se, 0.5f, -0.8660254f, colour),         \
        CART_SKY_VTX(ce, se, 1.0f, 0.0f, colour)
EXPORT DemoWord cart_sky_vlist[2 + 49 * 4 + 1] = {
    {.u = 35u | (1u + 49u * 4u) << 16}, {.u = 0u | 49u << 16},
    CART_SKY_RING(0.7071068f, -0.7071068f, 0xFFB8D8F0u), /* 45 degrees below the horizon */
    CART_SKY_RING(0.9961947f, 0.0871557f, 0xFF90C0E8u),
    CART_SKY_RING(0.9396926f, 0.3420201f, 0xFF70A8E0u),
    CART_SKY_RING(0.8191520f, 0.5735764f, 0xFFF0F4FAu), /* the cloud band */
    CART_SKY_RING(0.6427876f, 0.7660444f, 0xFF5890D8u),
    CART_SKY_RING(0.4226183f, 0.9063078f, 0xFF4078D0u),
    CART_SKY_RING(0.1736482f, 0.9848078f, 0xFF3060C0u), /* 80 degrees up */
    {.u = 255u},
};
#define CART_SKY_STRIP(r) 14u, CART_SKY_PAIRS(7u * (r))
#define CART_SKY_PAIRS(b) (b), (b) + 7u, (b) + 1u, (b) + 8u, (b) + 2u, (b) + 9u, (b) + 3u, (b) + 10u, (b) + 4u, (b) + 11u, \
                          (b) + 5u, (b) + 12u, (b) + 6u, (b) + 13u
/* A picture chunk (its number cycles as the sky is drawn), then one strip a
 * pair of rings. */
EXPORT uint16_t cart_sky_plist[] = {
    8u, 0u, 64u | 0x01u << 8, 1u + 6u * 15u, 6u,
    CART_SKY_STRIP(0), CART_SKY_STRIP(1), CART_SKY_STRIP(2), CART_SKY_STRIP(3), CART_SKY_STRIP(4), CART_SKY_STRIP(5),
    255u,
};
EXPORT DemoChunkModel cart_sky_model = {cart_sky_vlist, cart_sky_plist, {0.0f, 0.0f, 0.0f}, 0.0f};
EXPORT DemoObject object_cart_bgCart = {0, &cart_sky_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
