/* The flooded mine's demo data (stages 07 and 49), included by data_dll.c.
 *
 * Land ("objLandTable0007", "objLandTable0049"): one floor at 0 over x
 * -100..460, z -200..200, drawn and colliding. Water: three level pieces
 * over x 100..200, z 60..140 (the pieces' vertex offsets bring their
 * surfaces to 5, 3 and 1 above the floor whatever their table positions).
 * Land templates of the raft, the truck, the kiln, the board and the placed
 * land models: small quads. The objects' drawn models are left out (they
 * draw nothing without them). */

static int16_t land0007_quad[4] = {0, 1, 2, 3};
static DemoMaterial land0007_material = {{0, 0, 0, 0}, 0};
static DemoMeshSet land0007_quads = {0x4000, 1, land0007_quad, {0, 0, 0, 0}};

static DemoVec land0007_floor_vertices[4] = {{-100, 0, -200}, {-100, 0, 200}, {460, 0, -200}, {460, 0, 200}};
EXPORT DemoBasicModel land0007_floor = {
    land0007_floor_vertices, {0, 4}, &land0007_quads, &land0007_material, 1, 0, {180, 0, 0}, 344.0f};
EXPORT DemoObject object_land0007_floor = {0x17, &land0007_floor, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

DRAWN_QUAD(drawn0007_floor, 0xFF505A64u, P(-100, 0, -200), P(-100, 0, 200), P(460, 0, -200), P(460, 0, 200));

EXPORT DemoLandEntry objLandTable0007_entries[2] = {
    {{180.0f, 0.0f, 0.0f}, 344.0f, &object_drawn0007_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{180.0f, 0.0f, 0.0f}, 344.0f, &object_land0007_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0007 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0007_entries, 0, "landtx07", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTable0049 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0007_entries, 0, "landtx49", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx07 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx49 = {texlist_landtx00_names, 2};

/* The water pieces of rows 1 (level 0, node y 120), 9 (level 1, node y -90)
 * and 11 (level 2, node y -248), all with nodes at x 0, z 0. */
#define WATER_PIECE(row, dy) \
    static DemoVec stg07_suimen_piece##row##_vertices[4] = { \
        {100, dy, 60}, {100, dy, 140}, {200, dy, 60}, {200, dy, 140}}; \
    EXPORT DemoBasicModel stg07_suimen_piece##row = {stg07_suimen_piece##row##_vertices, {0, 4}, &land0007_quads, \
                                                     &land0007_material, 1, 0, {150, dy, 100}, 64.1f}
WATER_PIECE(01, -115.0f);
WATER_PIECE(09, 93.0f);
WATER_PIECE(11, 249.0f);

/* Land templates: a quad of half size h about the node, at height y. */
#define TEMPLATE_QUAD(name, h, y) \
    static DemoVec name##_vertices[4] = {{-(h), y, -(h)}, {-(h), y, h}, {h, y, -(h)}, {h, y, h}}; \
    static DemoBasicModel name##_model = { \
        name##_vertices, {0, 4}, &land0007_quads, &land0007_material, 1, 0, {0, y, 0}, (h) * 1.42f}; \
    EXPORT DemoObject name = {0x17, &name##_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
TEMPLATE_QUAD(o_cm_ukiasiba_land, 12.0f, 2.0f);
TEMPLATE_QUAD(o_cm_mitruck_land, 12.0f, 8.0f);
TEMPLATE_QUAD(o_cm_mikiln_land, 14.0f, 30.0f);
TEMPLATE_QUAD(o_cm_miinfo_land, 6.0f, 20.0f);
TEMPLATE_QUAD(o_cm_miframe_land, 20.0f, 40.0f);
TEMPLATE_QUAD(o_cm_milift_land, 20.0f, 0.0f);
TEMPLATE_QUAD(o_cm_mibar_land, 10.0f, 25.0f);
TEMPLATE_QUAD(o_cm_miwood_land, 10.0f, 10.0f);
TEMPLATE_QUAD(o_cm_miwoody_land, 10.0f, 12.0f);

/* The drawn water: the quad and the surface (its 11 vertices; the
 * placeholder draws the four corners as one strip), translucent blue. Their
 * positions are rewritten by the pieces each frame. */
#define WATER_MODEL(name, count) \
    EXPORT float name##_positions[3 * (count)]; \
    static DemoVertexAttr name##_attrs[2] = {{1, 12, 12 * (count), 0, name##_positions, 0}, {255, 0, 0, 0, 0, 0}}; \
    static DemoMeshParam name##_params[4] = { \
        {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0}, \
        {5, {0, 0, 0}, 0x803264C8u}}; \
    static uint8_t name##_dlist[7] = {0x98, 0x00, 0x04, 0, 1, 2, 3}; \
    static DemoMesh name##_meshes[1] = {{name##_params, 4, name##_dlist, sizeof name##_dlist}}; \
    EXPORT DemoModel name = {name##_attrs, 0, 0, name##_meshes, 0, 1, {0.0f, 0.0f, 0.0f}, 100.0f}
WATER_MODEL(stg07_suimen_quad, 4);
WATER_MODEL(stg07_suimen_surface, 11);
EXPORT uint8_t stg07_suimen_ring[6] = {4, 5, 6, 8, 9, 10};

/* Objects' own texture lists, looked up by name: one picture each (stages
 * 05 and 06 use the macro too). */
#define DEMO_OBJECT_TEXLIST(name, picture) \
    static DemoTexName name##_names[1] = {{picture, 0, 0}}; \
    EXPORT DemoTexList name = {name##_names, 1}
DEMO_OBJECT_TEXLIST(texlist_cm_miframe, "cm_miframe");
DEMO_OBJECT_TEXLIST(texlist_cm_milift, "cm_milift");
DEMO_OBJECT_TEXLIST(texlist_cm_mibar, "cm_mibar");
DEMO_OBJECT_TEXLIST(texlist_cm_miwood, "cm_miwood");
DEMO_OBJECT_TEXLIST(texlist_cm_miwoody, "cm_miwoody");
DEMO_OBJECT_TEXLIST(texlist_cm_mitool, "cm_mitool");
