/* The vault hall's demo data (stage 08), included by data_dll.c.
 *
 * Land ("objLandTable0008"): the hall's floor at 0 over x -200..400,
 * z -200..200, and the vault's floor at -260 under it, each drawn and
 * colliding. Land templates of the cash boxes, the container, the hall
 * pieces and the platform: small quads. The objects' drawn models are left
 * out (they draw nothing without them). */

static int16_t land0008_quad[4] = {0, 1, 2, 3};
static DemoMaterial land0008_material = {{0, 0, 0, 0}, 0};
static DemoMeshSet land0008_quads = {0x4000, 1, land0008_quad, {0, 0, 0, 0}};

static DemoVec land0008_hall_vertices[4] = {{-200, 0, -200}, {-200, 0, 200}, {400, 0, -200}, {400, 0, 200}};
static DemoBasicModel land0008_hall = {
    land0008_hall_vertices, {0, 4}, &land0008_quads, &land0008_material, 1, 0, {100, 0, 0}, 361.0f};
static DemoObject object_land0008_hall = {0x17, &land0008_hall, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
static DemoVec land0008_vault_vertices[4] = {{-200, -260, -200}, {-200, -260, 200}, {400, -260, -200}, {400, -260, 200}};
static DemoBasicModel land0008_vault = {
    land0008_vault_vertices, {0, 4}, &land0008_quads, &land0008_material, 1, 0, {100, -260, 0}, 361.0f};
static DemoObject object_land0008_vault = {0x17, &land0008_vault, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

DRAWN_QUAD(drawn0008_hall, 0xFF8C7A5Au, P(-200, 0, -200), P(-200, 0, 200), P(400, 0, -200), P(400, 0, 200));
DRAWN_QUAD(drawn0008_vault, 0xFF505A64u, P(-200, -260, -200), P(-200, -260, 200), P(400, -260, -200),
           P(400, -260, 200));

static DemoLandEntry objLandTable0008_entries[4] = {
    {{100.0f, 0.0f, 0.0f}, 361.0f, &object_drawn0008_hall, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{100.0f, -260.0f, 0.0f}, 361.0f, &object_drawn0008_vault, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{100.0f, 0.0f, 0.0f}, 361.0f, &object_land0008_hall, 0, 0, 0x1u},
    {{100.0f, -260.0f, 0.0f}, 361.0f, &object_land0008_vault, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0008 = {
    4, 2, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0008_entries, 0, "landtx08", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx08 = {texlist_landtx00_names, 2};

/* Land templates: a quad of half size h about the node, at height y. */
#define STG08_QUAD(name, h, y) \
    static DemoVec name##_vertices[4] = {{-(h), y, -(h)}, {-(h), y, h}, {h, y, -(h)}, {h, y, h}}; \
    static DemoBasicModel name##_model = { \
        name##_vertices, {0, 4}, &land0008_quads, &land0008_material, 1, 0, {0, y, 0}, (h) * 1.42f}; \
    EXPORT DemoObject name = {0x17, &name##_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
STG08_QUAD(o_sh_cashbox_a, 20.0f, 40.0f);
STG08_QUAD(o_sh_cashbox_b, 20.0f, 40.0f);
STG08_QUAD(o_sh_cashbox_c, 20.0f, 40.0f);
STG08_QUAD(o_sh_cont_land, 28.0f, 30.0f);
STG08_QUAD(o_sh_dobj0_land, 20.0f, 10.0f);
STG08_QUAD(o_sh_dobj_land, 15.0f, 20.0f);
STG08_QUAD(o_sh_stage_land, 30.0f, 8.0f);
