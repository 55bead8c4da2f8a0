/* The walker's space stage demo data (stage 43), included by data_dll.c: a
 * flat floor with the stage's land texture lists, an empty table of animated
 * land pieces, one animated-land row without an object, the two cart
 * rails (points of kind 1: two angles, the segment length and a position)
 * beside the run and the carts' land. */

/* --- Land --- */
static DemoVec land0043_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0043_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0043_floor, 0xFF283048u, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0043_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0043_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0043_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0043 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0043_entries, 0, "landtx43", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTable0043_uv = {0, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, 0, 0, 0, 0};
EXPORT DemoTexList texlist_landtx43 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx43_uv = {texlist_landtx00_names, 2};

/* --- Animated land rows (20 bytes): {kind, object, mesh selector, speed u, -, speed v, -} --- */
typedef struct DemoUvAnimRow43 {
    uint32_t kind;
    DEMO_PTR(void) object;
    DEMO_PTR(void) selector;
    int16_t rateA;
    uint16_t padA;
    int16_t rateB;
    uint16_t padB;
} DemoUvAnimRow43;
_Static_assert(sizeof(DemoUvAnimRow43) == 20, "animated land row layout");
EXPORT DemoUvAnimRow43 uvcinfo_stg43[1] = {{1, 0, 0, 1, 0, 1, 0}};
EXPORT int32_t uvcCount_stg43 = 1;

/* --- The cart rails --- */
typedef struct DemoRailPoint {
    int16_t a, b;
    float length;
    DemoVec position;
} DemoRailPoint;
_Static_assert(sizeof(DemoRailPoint) == 20, "rail point layout");
typedef struct DemoRail {
    int16_t kind, count;
    float length;
    DEMO_PTR(const DemoRailPoint) points;
    uint32_t controller;
} DemoRail;
_Static_assert(sizeof(DemoRail) == 16, "rail layout");
/* The first rail starts beside the start point, so a run reaches its cart:
 * it leads away from the start along +z and ends on the floor. */
static DemoRailPoint stg43_rail0_points[5] = {{0, 0, 75, {0, 0, 50}},  {0, 0, 75, {0, 0, 125}},
                                              {0, 0, 75, {0, 0, 200}}, {0, 0, 75, {0, 0, 275}},
                                              {0, 0, 0, {0, 0, 350}}};
static DemoRailPoint stg43_rail1_points[4] = {{0, 0, 150, {-360, 5, -200}}, {0, 0, 150, {-360, 5, -50}},
                                              {0, 0, 150, {-360, 5, 100}},  {0, 0, 0, {-360, 5, 250}}};
EXPORT DemoRail stg43_cartpath0 = {1, 5, 300.0f, stg43_rail0_points, 0};
EXPORT DemoRail stg43_cartpath1 = {1, 4, 450.0f, stg43_rail1_points, 0};

/* The carts' land: a low flat top a walker steps onto. */
static DemoVec stg43_cart_top_vertices[4] = {{-20, 3, -20}, {-20, 3, 20}, {20, 3, -20}, {20, 3, 20}};
LAND_QUAD(stg43_cart_top, 0, 3, 0, 28.5f);
EXPORT DemoObject stg43_cart_colli = {0x17, &stg43_cart_top, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* --- Stage 53, the two-player twin: its own floor and land list --- */
EXPORT DemoLandEntry objLandTable0053_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0043_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0043_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0053 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0053_entries, 0, "landtx53", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx53 = {texlist_landtx00_names, 2};
