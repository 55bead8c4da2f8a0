/* The machine factory's demo data (stage 22), included by data_dll.c: a flat
 * floor with its texture lists, the first transport tube's ride path (off
 * the run, straight up), the gravity lever's body template and the drawn
 * lever, sign and decorations. The stage's other tubes have no path in
 * the demo set. */

/* --- Land --- */
static DemoVec land0022_floor_vertices[4] = {{-400, 0, -400}, {-400, 0, 400}, {800, 0, -400}, {800, 0, 400}};
LAND_QUAD(land0022_floor, 200, 0, 0, 721.2f);
DRAWN_QUAD(drawn0022_floor, 0xFF6A6E78u, P(-400, 0, -400), P(-400, 0, 400), P(800, 0, -400), P(800, 0, 400));
EXPORT DemoLandEntry objLandTable0022_entries[2] = {
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_drawn0022_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{200.0f, 0.0f, 0.0f}, 721.2f, &object_land0022_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0022 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0022_entries, 0, "landtx22", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx22 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx22_uv = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx22_x = {texlist_landtx00_names, 2};

/* --- The first tube's ride path: points of three floats (kind 0) --- */
typedef struct DemoTubePath {
    int16_t kind, count;
    float length;
    const DemoVec* points;
    uint32_t controller;
} DemoTubePath;
_Static_assert(sizeof(DemoTubePath) == 16, "tube path layout");
static DemoVec stg22_tube0_points[5] = {{180, 5, 100}, {180, 25, 100}, {180, 45, 100}, {180, 65, 100}, {180, 85, 100}};
EXPORT DemoTubePath stg22_tube0_ride = {0, 5, 80.0f, stg22_tube0_points, 0};

/* --- The gravity lever's body: a small plate, and the drawn lever and sign --- */
static DemoVec cg_gsw_body_vertices[4] = {{-8, 25, -8}, {-8, 25, 8}, {8, 25, -8}, {8, 25, 8}};
static DemoBasicModel cg_gsw_body = {cg_gsw_body_vertices, {0, 0}, &land0003_quads, &land0003_material, 1, 0,
                                     {0, 25, 0}, 11.4f};
EXPORT DemoObject object_cg_gsw_body = {0x17, &cg_gsw_body, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
/* The lever, the sign, the light panel, the light boxes of kinds 0 and 3 and
 * the stepping bars: the demo triangle's meshes in a model of radius 5 (the
 * layout these objects' draws read). */
static DemoModel cg_decor_model = {model_demotri_attrs, 0, model_demotri_meshes, 0, 1, 0, {0.0f, 0.0f, 0.0f}, 5.0f};
#define CG_DECOR_NODE(name) \
    EXPORT DemoObject name = {0, &cg_decor_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
CG_DECOR_NODE(draw_cg_gsw);
CG_DECOR_NODE(draw_cg_arrow);
CG_DECOR_NODE(draw_cg_light_a);
CG_DECOR_NODE(draw_cg_light_b);
CG_DECOR_NODE(draw_cg_light_e);
CG_DECOR_NODE(draw_cg_ditch);
