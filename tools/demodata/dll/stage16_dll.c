/* The canyon's demo data (stage 16), included by data_dll.c: a floor below
 * the level split and a ledge above it (at 650, east of the run), each drawn
 * only in the land sets of its level, with the stage's land texture list. */

/* --- Land --- */
static DemoVec land0016_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {600, 0, -400}, {600, 0, 400}};
LAND_QUAD(land0016_floor, 100, 0, 0, 640.4f);
DRAWN_QUAD(drawn0016_floor, 0xFFA0785Au, P(-400, 0, -400), P(-400, 0, 400), P(600, 0, -400), P(600, 0, 400));
static DemoVec land0016_ledge_vertices[4] = {{700, 650, -200}, {700, 650, 200}, {1100, 650, -200}, {1100, 650, 200}};
LAND_QUAD(land0016_ledge, 900, 650, 0, 282.9f);
DRAWN_QUAD(drawn0016_ledge, 0xFFC8A078u, P(700, 650, -200), P(700, 650, 200), P(1100, 650, -200), P(1100, 650, 200));
EXPORT DemoLandEntry objLandTable0016_entries[4] = {
    {{100.0f, 0.0f, 0.0f}, 640.4f, &object_drawn0016_floor, 0, 0x0010001Eu, DEMO_STAGE_DRAWN_FLAGS},
    {{900.0f, 650.0f, 0.0f}, 282.9f, &object_drawn0016_ledge, 0, 0x00001C00u, DEMO_STAGE_DRAWN_FLAGS},
    {{100.0f, 0.0f, 0.0f}, 640.4f, &object_land0016_floor, 0, 0, 0x1u},
    {{900.0f, 650.0f, 0.0f}, 282.9f, &object_land0016_ledge, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0016 = {
    4, 2, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0016_entries, 0, "landtx16", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx16 = {texlist_landtx00_names, 2};

/* --- The stone head: a land template (a plate on the head's top, 20 up) and
 * the demo cube as the head's and the groove's models --- */
typedef struct DemoLandRecord {
    DemoObject node;
    uint32_t spare;
} DemoLandRecord;
_Static_assert(sizeof(DemoLandRecord) == 56, "land record layout");
static DemoVec wc_stonehead_plate_vertices[4] = {{-10, 20, -10}, {-10, 20, 10}, {10, 20, -10}, {10, 20, 10}};
static DemoBasicModel wc_stonehead_plate = {wc_stonehead_plate_vertices, {0, 0}, &land0003_quads, &land0003_material,
                                            1, 0, {0, 20, 0}, 14.2f};
EXPORT DemoLandRecord wc_stonehead_land = {
    {0x17, &wc_stonehead_plate, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}, 0};
EXPORT DemoChunkModel wc_stonehead_head = {
    model_democube_vlist, model_democube_plist, {0.0f, 0.0f, 0.0f}, DEMO_CUBE_RADIUS,
};
EXPORT DemoChunkModel wc_stonehead_groove = {
    model_democube_vlist, model_democube_plist, {0.0f, 0.0f, 0.0f}, DEMO_CUBE_RADIUS,
};

/* --- The flying rocks: the demo cube for the whole rock (0) and the pieces
 * of each class (1 to 5) --- */
#define FLYINGROCK_MODEL(n) \
    EXPORT DemoChunkModel wc_flyingrock##n = {model_democube_vlist, model_democube_plist, {0.0f, 0.0f, 0.0f}, \
                                              DEMO_CUBE_RADIUS}
FLYINGROCK_MODEL(0);
FLYINGROCK_MODEL(1);
FLYINGROCK_MODEL(2);
FLYINGROCK_MODEL(3);
FLYINGROCK_MODEL(4);
FLYINGROCK_MODEL(5);

/* --- The fan: the demo cube for each look's frame and blades, each part
 * with a texture list of its own --- */
#define FAN_PART(name) \
    EXPORT DemoChunkModel name = {model_democube_vlist, model_democube_plist, {0.0f, 0.0f, 0.0f}, DEMO_CUBE_RADIUS}; \
    PH_TEXLIST(texlist_##name)
FAN_PART(wc_fan_frame0);
FAN_PART(wc_fan_frame1);
FAN_PART(wc_fan_blade0);
FAN_PART(wc_fan_blade1);
