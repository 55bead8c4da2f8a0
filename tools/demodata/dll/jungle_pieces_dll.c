/* The jungle pieces' and the falling cliff's placeholder models of the demo
 * data library, under the names the game looks them up by:
 * "object_<stem>_land" (a land node: one 40 x 40 floor quad about its origin),
 * "object_<stem>" (the drawn node: the same square as an unlit strip in the
 * member's colour), "colli_stg03_saku" (the fence's box shape),
 * "colli_s04_<arm>_<n>" (the vine arms' collision tables). The plants
 * have their first table entry only, the wood a cube. The cliff's six pieces
 * are 40 x 40 squares side by side along z, 40 apart, starting at z -100.
 * Included at the end of data_dll.c. */

/* The collision shape as the game's code reads it (48 bytes). */
typedef struct DemoCollisionShape {
    uint8_t attribute, kind, contact, damage;
    uint32_t flags;
    float centre[3];
    float a, b, c;
    uint32_t word;
    int32_t angX, angY, angZ;
} DemoCollisionShape;
_Static_assert(sizeof(DemoCollisionShape) == 48, "shape layout");

static DemoVec jungle_land_vertices[4] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, -20}, {20, 0, 20}};
static DemoBasicModel jungle_land = {jungle_land_vertices, {0, 0}, &land0003_quads, &land0003_material, 1, 0, {0, 0, 0}, 28.3f};

#define JUNGLE_LAND_NODE(name, z) \
    EXPORT DemoObject name = {0x17, &jungle_land, {0.0f, 0.0f, (z)}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}

/* A drawn square of side 40 in one colour, and the node that shows it. */
#define JUNGLE_DRAWN(name, colour, z) \
    static float name##_positions[12] = {P(-20, 0, -20), P(-20, 0, 20), P(20, 0, -20), P(20, 0, 20)}; \
    static DemoVertexAttr name##_attrs[2] = {{1, 12, 48, 0, name##_positions, 0}, {255, 0, 0, 0, 0, 0}}; \
    static DemoMeshParam name##_params[4] = { \
        {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0}, {5, {0, 0, 0}, colour}}; \
    static uint8_t name##_dlist[7] = {0x98, 0x00, 0x04, 0, 1, 2, 3}; \
    static DemoMesh name##_meshes[1] = {{name##_params, 4, name##_dlist, sizeof name##_dlist}}; \
    static DemoModel name##_model = {name##_attrs, 0, name##_meshes, 0, 1, 0, {0.0f, 0.0f, 0.0f}, 28.3f}; \
    EXPORT DemoObject object_##name = {0x17, &name##_model, {0.0f, 0.0f, (z)}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}

/* A land piece: its land node and its drawn node. */
#define JUNGLE_PIECE(name, colour) JUNGLE_LAND_NODE(object_##name##_land, 0.0f); JUNGLE_DRAWN(name, colour, 0.0f)

JUNGLE_PIECE(stg03_jo0, 0xFF6E8C3Cu);
JUNGLE_PIECE(stg03_jo1, 0xFF5A7832u);
JUNGLE_PIECE(stg03_jo2, 0xFF466428u);
JUNGLE_PIECE(stg03_toboku, 0xFF785A3Cu);
JUNGLE_PIECE(stg03_shoukou0, 0xFFA08250u);
JUNGLE_PIECE(stg03_shoukou1, 0xFF8C6E46u);
JUNGLE_PIECE(stg03_shoukou2, 0xFF96968Cu);
JUNGLE_PIECE(stg04_jo0, 0xFF3C6E5Au);
JUNGLE_PIECE(stg04_jo1, 0xFF325A50u);
JUNGLE_PIECE(stg04_jo2, 0xFF284646u);
JUNGLE_PIECE(stg04_toboku, 0xFF5A4632u);
JUNGLE_PIECE(stg04_shoukou0, 0xFF826E50u);
JUNGLE_PIECE(stg04_shoukou1, 0xFF6E5A46u);
JUNGLE_PIECE(stg04_shoukou2, 0xFF78786Eu);

JUNGLE_DRAWN(stg03_jp0, 0xFF32B432u, 0.0f);
JUNGLE_DRAWN(stg04_jp0, 0xFF28963Cu, 0.0f);
JUNGLE_DRAWN(stg03_saku, 0xFFB48C50u, 0.0f);
JUNGLE_DRAWN(stg03_pic, 0xFFDCC8A0u, 0.0f);
JUNGLE_DRAWN(stg04_pic, 0xFFC8B48Cu, 0.0f);
EXPORT DemoObject object_stg03_testwood = {0, &model_democube, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* The fence: a box 20 long, 10 high and 2 thick standing on its origin. */
EXPORT DemoCollisionShape colli_stg03_saku = {0, 3, 0x77, 0, 0, {0.0f, 5.0f, 0.0f}, 10.0f, 5.0f, 1.0f, 0, 0, 0, 0};

/* The cliff's pieces. */
#define GAKE_PIECE(k, z, colour) JUNGLE_LAND_NODE(object_stg03_gake##k##_land, z); JUNGLE_DRAWN(stg03_gake##k, colour, z)
GAKE_PIECE(0, -100.0f, 0xFF8C7864u);
GAKE_PIECE(1, -60.0f, 0xFF826E5Au);
GAKE_PIECE(2, -20.0f, 0xFF786450u);
GAKE_PIECE(3, 20.0f, 0xFF6E5A46u);
GAKE_PIECE(4, 60.0f, 0xFF64503Cu);
GAKE_PIECE(5, 100.0f, 0xFF5A4632u);

/* The arms' collision tables: a shape count, then the shapes (48 bytes each:
 * attribute, kind, contact, damage bytes; flags; centre; three sizes; a
 * word; three angles). The base of each arm: a box round the demo cube, and
 * a sphere on top of it. */
typedef struct DemoArmShapeTable {
    int32_t count;
    DemoCollisionShape shapes[1];
} DemoArmShapeTable;
#define ARM_BOX {0, 3, 0x77, 0, 0, {0.0f, 10.0f, 0.0f}, 10.0f, 10.0f, 10.0f, 0, 0, 0, 0}
#define ARM_CAP {0, 0, 0x77, 0, 0, {0.0f, 24.0f, 0.0f}, 6.0f, 0.0f, 0.0f, 0, 0, 0, 0}
EXPORT DemoArmShapeTable colli_s04_yokotuta_0 = {1, {ARM_BOX}};
EXPORT DemoArmShapeTable colli_s04_yokotuta_1 = {1, {ARM_CAP}};
EXPORT DemoArmShapeTable colli_s04_tatetuta_0 = {1, {ARM_BOX}};
EXPORT DemoArmShapeTable colli_s04_tatetuta_1 = {1, {ARM_CAP}};
