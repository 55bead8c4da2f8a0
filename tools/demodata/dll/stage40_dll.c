/* The second space race's demo data (stage 40), included by data_dll.c: a flat
 * floor with the stage's land texture lists, an empty table of animated land
 * pieces and one animated-land row without an object. */

/* --- Land --- */
static DemoVec land0040_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0040_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0040_floor, 0xFF40385Au, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0040_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0040_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0040_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0040 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0040_entries, 0, "landtx40", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTable0040_uv = {0, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, 0, 0, 0, 0};
EXPORT DemoTexList texlist_landtx40 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx40_uv = {texlist_landtx00_names, 2};

/* --- Animated land rows (16 bytes): {object, mesh selector, rate A, -, rate B, -} --- */
typedef struct DemoUvAnimRow44 {
    DEMO_PTR(void) object;
    DEMO_PTR(void) selector;
    uint16_t rateA;
    uint16_t padA;
    uint16_t rateB;
    uint16_t padB;
} DemoUvAnimRow44;
_Static_assert(sizeof(DemoUvAnimRow44) == 16, "animated land row layout");
EXPORT DemoUvAnimRow44 uvcinfo_stg40[1] = {{0, 0, 1, 0, 1, 0}};
EXPORT int32_t uvcCount_stg40 = 1;
