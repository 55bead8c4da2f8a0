/* The space run's demo data (stage 30), included by data_dll.c: a flat
 * floor with the stage's land texture lists, an empty table of animated land
 * pieces, one animated-land row without an object, and the burning boulders'
 * four models (boxes) with their texture list. */

/* --- Land --- */
static DemoVec land0030_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0030_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0030_floor, 0xFF3A4060u, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0030_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0030_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0030_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0030 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0030_entries, 0, "landtx30", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTable0030_uv = {0, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, 0, 0, 0, 0};
EXPORT DemoTexList texlist_landtx30 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx30_uv = {texlist_landtx00_names, 2};

/* --- Animated land rows: {kind, object, mesh selector, rate A, -, rate B, -} --- */
typedef struct DemoUvAnimRow {
    uint32_t kind;
    DEMO_PTR(void) object;
    DEMO_PTR(void) selector;
    int16_t rateA;
    uint16_t padA;
    int16_t rateB;
    uint16_t padB;
} DemoUvAnimRow;
_Static_assert(sizeof(DemoUvAnimRow) == 20, "animated land row layout");
EXPORT DemoUvAnimRow uvcinfo_stg30[1] = {{0, 0, 0, 1, 0, 1, 0}};
EXPORT int32_t uvcCount_stg30 = 1;

/* --- The burning boulders: a box per size, drawn as display-list models --- */
PH_MESH_BOX(stg30_burst0_model, 0xFFC04818u, 40.0f, -40.0f, 40.0f, 40.0f);
PH_MESH_BOX(stg30_burst1_model, 0xFFD06020u, 12.0f, -12.0f, 12.0f, 12.0f);
PH_MESH_BOX(stg30_burst2_model, 0xFFD06020u, 6.0f, -6.0f, 6.0f, 6.0f);
PH_MESH_BOX(stg30_burst3_model, 0xFFD06020u, 5.0f, -5.0f, 5.0f, 5.0f);
PH_NODE(stg30_burst0, stg30_burst0_model);
PH_NODE(stg30_burst1, stg30_burst1_model);
PH_NODE(stg30_burst2, stg30_burst2_model);
PH_NODE(stg30_burst3, stg30_burst3_model);
PH_TEXLIST(texlist_stg30_burst);
