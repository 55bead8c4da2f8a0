/* The enemies' share of the data library (see enemy_dll.h), included by
 * data_dll.c: the enemy course's collision quads, which share the demo
 * stage's one-quad mesh set, and the enemies' placeholder models. */
#include "enemy_dll.h"

#define COURSE_QUAD(name, cx, cy, cz, r) \
    static DemoBasicModel name = {name##_vertices, {0, 0}, &land0003_quads, &land0003_material, 1, 0, {cx, cy, cz}, r}; \
    static DemoObject object_##name = {0x17, &name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}

#define RT ENEMY_COURSE_RAMP_TOP
/* Corners in quad order; floors face up, the walls face the side named. */
/* The ground in tiles of 100 x 100: the land queries look only at polygons
 * whose first corner lies within 220 of the point they ask about. */
#define TILE(x0, z0) {x0, 0, z0}, {x0, 0, (z0) + 100}, {(x0) + 100, 0, z0}, {(x0) + 100, 0, (z0) + 100}
#define TILE_ROW(z0) TILE(-200, z0), TILE(-100, z0), TILE(0, z0), TILE(100, z0)
static DemoVec course_ground_vertices[64] = {TILE_ROW(-200), TILE_ROW(-100), TILE_ROW(0), TILE_ROW(100)};
#undef TILE_ROW
#undef TILE
static int16_t course_ground_indices[64] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
};
static DemoMeshSet course_ground_quads = {0x4000, 16, course_ground_indices, {0, 0, 0, 0}};
static DemoBasicModel course_ground = {course_ground_vertices, {0, 0}, &course_ground_quads, &land0003_material, 1, 0, {0, 0, 0}, 283.0f};
static DemoObject object_course_ground = {0x17, &course_ground, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
static DemoVec course_wall_vertices[4] = {{-120, 0, 80}, {-120, 0, -80}, {-120, 60, 80}, {-120, 60, -80}};
static DemoVec course_ledge_vertices[4] = {{60, 30, -180}, {60, 30, -60}, {180, 30, -180}, {180, 30, -60}};
static DemoVec course_ledge_west_vertices[4] = {{60, 0, -180}, {60, 0, -60}, {60, 30, -180}, {60, 30, -60}};
static DemoVec course_ledge_front_vertices[4] = {{60, 0, -60}, {180, 0, -60}, {60, 30, -60}, {180, 30, -60}};
static DemoVec course_ramp_vertices[4] = {{-40, 0, 60}, {-40, RT, 160}, {40, 0, 60}, {40, RT, 160}};
static DemoVec course_pool_vertices[4] = {{100, 5, 80}, {100, 5, 160}, {180, 5, 80}, {180, 5, 160}};
COURSE_QUAD(course_wall, -120, 30, 0, 85.5f);
COURSE_QUAD(course_ledge, 120, 30, -120, 85.0f);
COURSE_QUAD(course_ledge_west, 60, 15, -120, 62.0f);
COURSE_QUAD(course_ledge_front, 120, 15, -60, 62.0f);
COURSE_QUAD(course_ramp, 0, 18.2f, 110, 66.6f);
COURSE_QUAD(course_pool, 140, 5, 120, 56.6f);
#undef RT

#define LF ENEMY_COURSE_LAND_FLAGS
EXPORT DemoLandEntry objLandTableEnemyCourse_entries[ENEMY_COURSE_ENTRIES] = {
    {{0.0f, 0.0f, 0.0f}, 283.0f, &object_course_ground, 0, 0, LF},
    {{-120.0f, 30.0f, 0.0f}, 85.5f, &object_course_wall, 0, 0, LF},
    {{120.0f, 30.0f, -120.0f}, 85.0f, &object_course_ledge, 0, 0, LF},
    {{60.0f, 15.0f, -120.0f}, 62.0f, &object_course_ledge_west, 0, 0, LF},
    {{120.0f, 15.0f, -60.0f}, 62.0f, &object_course_ledge_front, 0, 0, LF},
    {{0.0f, 18.2f, 110.0f}, 66.6f, &object_course_ramp, 0, 0, LF},
    {{140.0f, 5.0f, 120.0f}, 56.6f, &object_course_pool, 0, 0, ENEMY_COURSE_WATER_FLAGS},
};
#undef LF
EXPORT DemoLandTable objLandTableEnemyCourse = {
    ENEMY_COURSE_ENTRIES, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTableEnemyCourse_entries, 0, "landtx00", &texlist_landtx00,
};

DEMO_CUBE_NODE(object_e_capt_shot);
DEMO_CUBE_NODE(object_e_capt_bubble);
DEMO_CUBE_NODE(object_e_capt_fragment);
