/* The demo data library: the test stage's land table with its object tree and
 * texture list, the demo cube's chunk-model tree, texture list and motion, a
 * display-list triangle, a name string, a zero-filled work area, and the
 * player layer's placeholder models (common, note, flute and pose models) and
 * pose cameras. The one function is there only so that loaders can show they
 * never hand out code. */
#include "data_dll.h"

#define EXPORT __declspec(dllexport)

EXPORT const char DemoLibraryName[] = DEMO_LIBRARY_NAME;

EXPORT DemoTexName texlist_landtx00_names[2] = {
    {DEMO_TEXTURE_0, 0, 0},
    {DEMO_TEXTURE_1, 0, 0},
};
EXPORT DemoTexList texlist_landtx00 = {texlist_landtx00_names, 2};

EXPORT DemoObject object_land0000_wall = {
    0x17, 0, {0.0f, 0.0f, -100.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0,
};
EXPORT DemoObject object_land0000_ground = {
    0x17, 0, {0.0f, 0.0f, 0.0f}, {0, 0x4000, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_land0000_wall,
};

EXPORT DemoLandEntry objLandTable0000_entries[1] = {
    {{0.0f, 0.0f, 0.0f}, DEMO_LAND_RADIUS, &object_land0000_ground, 0, 0xFFFFFFFFu, DEMO_LAND_FLAGS},
};
EXPORT DemoLandTable objLandTable0000 = {
    1, 0, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0000_entries, 0, 0, &texlist_landtx00,
};

/* --- The demo cube ---
 * Its chunk lists are word for word what the demo-data cube writer produces,
 * so code-built and library-built cubes can be compared. */

typedef union DemoWord {
    uint32_t u;
    float f;
} DemoWord;

#define H DEMO_CUBE_HALF
#define W(x) {.f = (x)}
#define VTX(x, y, z, nx, ny, nz) W(x), W(y), W(z), W(nx), W(ny), W(nz)
/* Corners in strip order over the face's two other axes. */
#define FACE_Z(s) VTX(-H, H, (s)*H, 0.0f, 0.0f, (s)), VTX(-H, -H, (s)*H, 0.0f, 0.0f, (s)), \
                  VTX(H, H, (s)*H, 0.0f, 0.0f, (s)), VTX(H, -H, (s)*H, 0.0f, 0.0f, (s))
#define FACE_X(s) VTX((s)*H, -H, H, (s), 0.0f, 0.0f), VTX((s)*H, -H, -H, (s), 0.0f, 0.0f), \
                  VTX((s)*H, H, H, (s), 0.0f, 0.0f), VTX((s)*H, H, -H, (s), 0.0f, 0.0f)
#define FACE_Y(s) VTX(H, (s)*H, -H, 0.0f, (s), 0.0f), VTX(-H, (s)*H, -H, 0.0f, (s), 0.0f), \
                  VTX(H, (s)*H, H, 0.0f, (s), 0.0f), VTX(-H, (s)*H, H, 0.0f, (s), 0.0f)

/* One type-41 chunk (position and normal) of 24 vertices at entry 0. */
EXPORT DemoWord model_democube_vlist[2 + 24 * 6 + 1] = {
    {.u = 41u | (1u + 24u * 6u) << 16}, {.u = 0u | 24u << 16},
    FACE_Z(1.0f), FACE_Z(-1.0f), FACE_X(1.0f), FACE_X(-1.0f), FACE_Y(1.0f), FACE_Y(-1.0f),
    {.u = 255u},
};

/* Material chunk (type 17) with a diffuse colour, then an unlit strip chunk
 * (type 64, flag 0x01) of one strip of four entries per face. */
#define MATERIAL(argb) 17u, 2u, (uint16_t)(((argb) >> 8 & 0xFFu) << 8 | ((argb) >> 16 & 0xFFu)), \
                       (uint16_t)(((argb) >> 24) << 8 | ((argb)&0xFFu))
#define STRIP(face) 4u, (face)*4u, (face)*4u + 1u, (face)*4u + 2u, (face)*4u + 3u
EXPORT uint16_t model_democube_plist[] = {
    MATERIAL(DEMO_CUBE_SIDES), 64u | 0x01u << 8, 1u + 4u * 5u, 4u, STRIP(0), STRIP(1), STRIP(2), STRIP(3),
    MATERIAL(DEMO_CUBE_CAPS),  64u | 0x01u << 8, 1u + 2u * 5u, 2u, STRIP(4), STRIP(5),
    255u,
};

EXPORT DemoChunkModel model_democube = {
    model_democube_vlist, model_democube_plist, {0.0f, 0.0f, 0.0f}, DEMO_CUBE_RADIUS,
};

EXPORT DemoObject object_democube_top = {
    0, &model_democube, {0.0f, DEMO_CUBE_CHILD_Y, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0,
};
EXPORT DemoObject object_democube = {
    0, &model_democube, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_democube_top, 0,
};

EXPORT DemoTexName texlist_democube_names[2] = {
    {DEMO_CUBE_TEXTURE_0, 0, 0},
    {DEMO_CUBE_TEXTURE_1, 0, 0},
};
EXPORT DemoTexList texlist_democube = {texlist_democube_names, 2};

/* Position keys of both nodes; one channel per node, linear. */
EXPORT DemoMotionKeyVec motion_democube_root[2] = {
    {0, {0.0f, 0.0f, 0.0f}},
    {DEMO_MOTION_FRAMES, {DEMO_MOTION_ROOT_X, 0.0f, 0.0f}},
};
EXPORT DemoMotionKeyVec motion_democube_top[2] = {
    {0, {0.0f, DEMO_CUBE_CHILD_Y, 0.0f}},
    {DEMO_MOTION_FRAMES, {0.0f, DEMO_MOTION_CHILD_Y, 0.0f}},
};
EXPORT DemoMotionNode motion_democube_nodes[2] = {
    {motion_democube_root, 2},
    {motion_democube_top, 2},
};
EXPORT DemoMotion motion_democube = {motion_democube_nodes, DEMO_MOTION_FRAMES, 0x1, 1};

/* --- The display-list triangle ---
 * One opaque mesh: positions as three floats from 8-bit indices, then a
 * triangle list of the three positions. */
EXPORT float model_demotri_positions[9] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
EXPORT DemoVertexAttr model_demotri_attrs[2] = {
    {1, 12, 36, 0, model_demotri_positions, 0},
    {255, 0, 0, 0, 0, 0},
};
EXPORT DemoMeshParam model_demotri_params[2] = {
    {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8},
    {1, {0, 0, 0}, 2u << 2},
};
EXPORT uint8_t model_demotri_dlist[6] = {0x90, 0x00, 0x03, 0, 1, 2};
EXPORT DemoMesh model_demotri_meshes[1] = {
    {model_demotri_params, 2, model_demotri_dlist, sizeof model_demotri_dlist},
};
EXPORT DemoModel model_demotri = {
    model_demotri_attrs, 0, model_demotri_meshes, 0, 1, 0, {0.0f, 0.0f, 0.0f}, 0.0f,
};
EXPORT DemoObject object_demotri = {
    0, &model_demotri, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0,
};

/* Uninitialised: lives beyond the section's raw data and must read as zero. */
EXPORT uint32_t DemoScratch[DEMO_SCRATCH_WORDS];

EXPORT int DemoLibraryVersion(void) { return 1; }

/* --- The demo stage's land --- */

static int16_t land0003_quad[4] = {0, 1, 2, 3};
static DemoMaterial land0003_material = {{0, 0, 0, 0}, 0};
static DemoMeshSet land0003_quads = {0x4000, 1, land0003_quad, {0, 0, 0, 0}};

/* One quad model over its corners (in quad order), with centre and radius. */
#define LAND_QUAD(name, cx, cy, cz, r) \
    EXPORT DemoBasicModel name = {name##_vertices, {0, 0}, &land0003_quads, &land0003_material, 1, 0, {cx, cy, cz}, r}; \
    EXPORT DemoObject object_##name = {0x17, &name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}

static DemoVec land0003_floor_vertices[4] = {{-100, 0, -100}, {-100, 0, 100}, {100, 0, -100}, {100, 0, 100}};
static DemoVec land0003_ramp_vertices[4] = {{100, 0, -50}, {100, 0, 50}, {200, 50, -50}, {200, 50, 50}};
static DemoVec land0003_wall_vertices[4] = {{-100, 0, -100}, {100, 0, -100}, {-100, 100, -100}, {100, 100, -100}};
static DemoVec land0003_step_vertices[4] = {{-50, 10, 20}, {-50, 10, 50}, {-20, 10, 20}, {-20, 10, 50}};
static DemoVec land0003_water_vertices[4] = {{-100, 5, 60}, {-100, 5, 100}, {-60, 5, 60}, {-60, 5, 100}};
static DemoVec land0003_pit_vertices[4] = {{200, -60, -50}, {200, -60, 50}, {240, -60, -50}, {240, -60, 50}};
static DemoVec land0003_ledge_vertices[4] = {{240, 30, -50}, {240, 30, 50}, {460, 30, -50}, {460, 30, 50}};
static DemoVec land0003_end_vertices[4] = {{460, 30, -50}, {460, 30, 50}, {460, 130, -50}, {460, 130, 50}};
LAND_QUAD(land0003_floor, 0, 0, 0, 141.5f);
LAND_QUAD(land0003_ramp, 150, 25, 0, 76.0f);
LAND_QUAD(land0003_wall, 0, 50, -100, 112.0f);
LAND_QUAD(land0003_step, -35, 10, 35, 21.3f);
LAND_QUAD(land0003_water, -80, 5, 80, 28.3f);
LAND_QUAD(land0003_pit, 220, -60, 0, 53.9f);
LAND_QUAD(land0003_ledge, 350, 30, 0, 120.8f);
LAND_QUAD(land0003_end, 460, 80, 0, 70.8f);

/* The drawn pieces: display-list models of one strip over the same corners,
 * unlit, each in a flat colour of its own. */
#define DRAWN_QUAD(name, colour, v0, v1, v2, v3) \
    static float name##_positions[12] = {v0, v1, v2, v3}; \
    static DemoVertexAttr name##_attrs[2] = {{1, 12, 48, 0, name##_positions, 0}, {255, 0, 0, 0, 0, 0}}; \
    static DemoMeshParam name##_params[4] = { \
        {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0}, {5, {0, 0, 0}, colour}}; \
    static uint8_t name##_dlist[7] = {0x98, 0x00, 0x04, 0, 1, 2, 3}; \
    static DemoMesh name##_meshes[1] = {{name##_params, 4, name##_dlist, sizeof name##_dlist}}; \
    static DemoModel name = {name##_attrs, 0, name##_meshes, 0, 1, 0, {0.0f, 0.0f, 0.0f}, 0.0f}; \
    static DemoObject object_##name = {0x17, &name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
#define P(x, y, z) (float)(x), (float)(y), (float)(z)
DRAWN_QUAD(drawn0003_floor, 0xFF3C8C3Cu, P(-100, 0, -100), P(-100, 0, 100), P(100, 0, -100), P(100, 0, 100));
DRAWN_QUAD(drawn0003_ramp, 0xFFB4965Au, P(100, 0, -50), P(100, 0, 50), P(200, 50, -50), P(200, 50, 50));
DRAWN_QUAD(drawn0003_wall, 0xFF8C8C96u, P(-100, 0, -100), P(100, 0, -100), P(-100, 100, -100), P(100, 100, -100));
DRAWN_QUAD(drawn0003_step, 0xFFC8A064u, P(-50, 10, 20), P(-50, 10, 50), P(-20, 10, 20), P(-20, 10, 50));
DRAWN_QUAD(drawn0003_water, 0xFF3264C8u, P(-100, 5, 60), P(-100, 5, 100), P(-60, 5, 60), P(-60, 5, 100));
DRAWN_QUAD(drawn0003_pit, 0xFF503C28u, P(200, -60, -50), P(200, -60, 50), P(240, -60, -50), P(240, -60, 50));
DRAWN_QUAD(drawn0003_ledge, 0xFF50A050u, P(240, 30, -50), P(240, 30, 50), P(460, 30, -50), P(460, 30, 50));
DRAWN_QUAD(drawn0003_end, 0xFF7878A0u, P(460, 30, -50), P(460, 30, 50), P(460, 130, -50), P(460, 130, 50));

/* Each piece twice: first the drawn entries (handed to the effect-model task
 * at stage load), then the same pieces as the land that collides. */
#define STAGE_PIECES(kind, flags, waterFlags) \
    {{0.0f, 0.0f, 0.0f}, 141.5f, &object_##kind##0003_floor, 0, 0, flags}, \
    {{150.0f, 25.0f, 0.0f}, 76.0f, &object_##kind##0003_ramp, 0, 0, flags}, \
    {{0.0f, 50.0f, -100.0f}, 112.0f, &object_##kind##0003_wall, 0, 0, flags}, \
    {{-35.0f, 10.0f, 35.0f}, 21.3f, &object_##kind##0003_step, 0, 0, flags}, \
    {{-80.0f, 5.0f, 80.0f}, 28.3f, &object_##kind##0003_water, 0, 0, waterFlags}, \
    {{220.0f, -60.0f, 0.0f}, 53.9f, &object_##kind##0003_pit, 0, 0, flags}, \
    {{350.0f, 30.0f, 0.0f}, 120.8f, &object_##kind##0003_ledge, 0, 0, flags}, \
    {{460.0f, 80.0f, 0.0f}, 70.8f, &object_##kind##0003_end, 0, 0, flags}
EXPORT DemoLandEntry objLandTable0003_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandMotion objLandTable0003_motions[1] = {
    {0.0f, 1.0f, (float)DEMO_MOTION_FRAMES, &object_democube, &motion_democube},
};
EXPORT DemoLandTable objLandTable0003 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 1, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0003_entries, objLandTable0003_motions, "landtx00", &texlist_landtx00,
};

/* The stage's land texture lists as its module looks them up: the main and
 * water-surface lists and the land slot all name the land textures. */
EXPORT DemoTexList texlist_landtx03 = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx03_main = {texlist_landtx00_names, 2};
EXPORT DemoTexList texlist_landtx03_suimen = {texlist_landtx00_names, 2};

/* --- The flute ---
 * One type-42 chunk (position, normal, colour) of eight vertices at entry 0,
 * two quads in strip order; a white material whose blend word is source
 * alpha over inverse source alpha (4 << 11 | 5 << 8), then one blended
 * (flag 0x80), unlit (0x01) strip chunk of the two quads. */
#define FLUTE_VTX(x, y, colour) W(x), W(y), W(0.0f), W(0.0f), W(0.0f), W(1.0f), {.u = (colour)}
#define FLUTE_QUAD(x0, x1, colour) \
    FLUTE_VTX(x0, DEMO_FLUTE_HALF_Y, colour), FLUTE_VTX(x0, -DEMO_FLUTE_HALF_Y, colour), \
    FLUTE_VTX(x1, DEMO_FLUTE_HALF_Y, colour), FLUTE_VTX(x1, -DEMO_FLUTE_HALF_Y, colour)
EXPORT DemoWord model_flute_vlist[2 + 8 * 7 + 1] = {
    {.u = 42u | (1u + 8u * 7u) << 16}, {.u = 0u | 8u << 16},
    FLUTE_QUAD(-DEMO_FLUTE_OUTER, -DEMO_FLUTE_INNER, DEMO_FLUTE_ODD),
    FLUTE_QUAD(DEMO_FLUTE_INNER, DEMO_FLUTE_OUTER, DEMO_FLUTE_EVEN),
    {.u = 255u},
};
EXPORT uint16_t model_flute_plist[] = {
    17u | 4u << 11 | 5u << 8, 2u, 0xFFFFu, 0xFFFFu,
    64u | 0x81u << 8, 1u + 2u * 5u, 2u, STRIP(0), STRIP(1),
    255u,
};
EXPORT DemoChunkModel model_flute = {
    model_flute_vlist, model_flute_plist, {0.0f, 0.0f, 0.0f}, DEMO_FLUTE_RADIUS,
};

/* --- Player-layer placeholders ---
 * The seven common models that objects draw in one colour, the two note
 * models and the pose models: each the demo cube's model. The three flutes
 * share the flute model; they and the poses are animated by the cube's root
 * keys. */
#define DEMO_CUBE_NODE(name) \
    EXPORT DemoObject name = {0, &model_democube, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
DEMO_CUBE_NODE(object_common_model0);
DEMO_CUBE_NODE(object_common_model1);
DEMO_CUBE_NODE(object_common_model2);
DEMO_CUBE_NODE(object_common_model3);
DEMO_CUBE_NODE(object_common_model4);
DEMO_CUBE_NODE(object_common_model5);
DEMO_CUBE_NODE(object_common_model6);
DEMO_CUBE_NODE(object_note0);
DEMO_CUBE_NODE(object_note1);
/* The two small fragments of a destroyed enemy's sparks: the cube, shrunk. */
#define DEMO_SPARK_NODE(name) \
    EXPORT DemoObject name = {0, &model_democube, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {0.2f, 0.2f, 0.2f}, 0, 0}
DEMO_SPARK_NODE(object_enemy_spark0);
DEMO_SPARK_NODE(object_enemy_spark1);
#define DEMO_FLUTE_NODE(name) \
    EXPORT DemoObject name = {0, &model_flute, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
DEMO_FLUTE_NODE(object_flute_kitso);
DEMO_FLUTE_NODE(object_flute_gorvak);
DEMO_FLUTE_NODE(object_flute);

EXPORT DemoMotionNode motion_flute_nodes[1] = {{motion_democube_root, 2}};
EXPORT DemoMotion motion_flute_kitso = {motion_flute_nodes, DEMO_MOTION_FRAMES, 0x1, 1};
EXPORT DemoMotion motion_flute_gorvak = {motion_flute_nodes, DEMO_MOTION_FRAMES, 0x1, 1};
EXPORT DemoMotion motion_flute = {motion_flute_nodes, DEMO_MOTION_FRAMES, 0x1, 1};

/* The victory poses of the physics kinds that have one. */
DEMO_CUBE_NODE(object_pose0);
DEMO_CUBE_NODE(object_pose1);
DEMO_CUBE_NODE(object_pose4);
DEMO_CUBE_NODE(object_pose5);
DEMO_CUBE_NODE(object_pose6);
DEMO_CUBE_NODE(object_pose7);
DEMO_CUBE_NODE(object_pose8);
DEMO_CUBE_NODE(object_pose13);
DEMO_CUBE_NODE(object_pose14);
DEMO_CUBE_NODE(object_pose15);
DEMO_CUBE_NODE(object_pose16);
#define DEMO_POSE_MOTION(name) EXPORT DemoMotion name = {motion_flute_nodes, DEMO_MOTION_FRAMES, 0x1, 1}
DEMO_POSE_MOTION(motion_pose0);
DEMO_POSE_MOTION(motion_pose1);
DEMO_POSE_MOTION(motion_pose4);
DEMO_POSE_MOTION(motion_pose5);
DEMO_POSE_MOTION(motion_pose6);
DEMO_POSE_MOTION(motion_pose7);
DEMO_POSE_MOTION(motion_pose8);
DEMO_POSE_MOTION(motion_pose13);
DEMO_POSE_MOTION(motion_pose14);
DEMO_POSE_MOTION(motion_pose15);
DEMO_POSE_MOTION(motion_pose16);

/* The pose cameras: position and target keys about the posing player (the
 * camera turns with the player and, under the poses' flags, looks at it; in
 * their frame the player faces -x). Each camera starts above and behind the
 * player and swings out to one side (the side value's sign) over 120 frames,
 * each a little wider than the one before so that they differ. They keep
 * behind him: the result pose plays them where the run stopped him, and on
 * the demo course that is against the end wall he ran into. */
EXPORT DemoMotionKeyVec camera_pose_target_keys[2] = {{0, {0.0f, 8.0f, 0.0f}}, {119, {0.0f, 8.0f, 0.0f}}};
/* A node of two channels: both key pointers, then both counts. */
typedef struct DemoCameraNode {
    DEMO_PTR(DemoMotionKeyVec) keys[2];
    uint32_t count[2];
} DemoCameraNode;
#define DEMO_POSE_CAMERA(name, side) \
    static DemoMotionKeyVec name##_keys[2] = {{0, {26.0f, 12.0f, 0.0f}}, {119, {(side) < 0.0f ? -(side) : (side), 18.0f, (side)}}}; \
    static DemoCameraNode name##_node = {{name##_keys, camera_pose_target_keys}, {2, 2}}; \
    EXPORT DemoMotion name = {(DemoMotionNode*)&name##_node, 120, 0x41, 2}
DEMO_POSE_CAMERA(camera_pose_lead, 20.0f);
DEMO_POSE_CAMERA(camera_pose_sprinter, 21.0f);
DEMO_POSE_CAMERA(camera_pose_rival, -20.0f);
DEMO_POSE_CAMERA(camera_pose_hunter, 22.0f);
DEMO_POSE_CAMERA(camera_pose_tribe, 23.0f);
DEMO_POSE_CAMERA(camera_pose_bat, -22.0f);
DEMO_POSE_CAMERA(camera_pose_creature, -23.0f);
DEMO_POSE_CAMERA(camera_pose_fox, 24.0f);
DEMO_POSE_CAMERA(camera_pose_villain, -24.0f);
DEMO_POSE_CAMERA(camera_pose_superlead, 25.0f);
DEMO_POSE_CAMERA(camera_pose_superrival, -25.0f);
/* The two-player start pose's cameras by physics kind (14 uses 7's). */
DEMO_POSE_CAMERA(camera_start0, 18.0f);
DEMO_POSE_CAMERA(camera_start1, -18.0f);
DEMO_POSE_CAMERA(camera_start4, 17.0f);
DEMO_POSE_CAMERA(camera_start5, -17.0f);
DEMO_POSE_CAMERA(camera_start6, 16.0f);
DEMO_POSE_CAMERA(camera_start7, -16.0f);
DEMO_POSE_CAMERA(camera_start8, 15.0f);
DEMO_POSE_CAMERA(camera_start12, -15.0f);
DEMO_POSE_CAMERA(camera_start13, 14.0f);
DEMO_POSE_CAMERA(camera_start15, -14.0f);
DEMO_POSE_CAMERA(camera_start16, 13.0f);
/* The rail trick jump's cameras (tier 0, tier 1, the robot double's tier 1):
 * the same swing about the jumping player, each to its own side. */
DEMO_POSE_CAMERA(camera_rail0, 12.0f);
DEMO_POSE_CAMERA(camera_rail1, -12.0f);
DEMO_POSE_CAMERA(camera_rail1_metal, 11.0f);

/* --- Menu pictures --- */

EXPORT DemoTexName texlist_advShareData_names[1] = {{"advshare_cells", 0, 0}};
EXPORT DemoTexList texlist_advShareData = {texlist_advShareData_names, 1};

/* Each part a 32 x 32 cell; the emblem mark (13) only its cell's middle 16. */
#define SHARE(p) {32, 32, 0, 0, ((p) % 8) * 32, ((p) / 8) * 64, ((p) % 8) * 32 + 32, ((p) / 8) * 64 + 64, 0, 0}
EXPORT DemoSpritePart advShareDataPvr[DEMO_ADVSHARE_PARTS] = {
    SHARE(0), SHARE(1), SHARE(2), SHARE(3),
    SHARE(4), SHARE(5), SHARE(6), SHARE(7),
    SHARE(8), SHARE(9), SHARE(10), SHARE(11),
    SHARE(12), {16, 16, 0, 0, 5 * 32 + 8, 64 + 16, 5 * 32 + 24, 64 + 48, 0, 0}, SHARE(14), SHARE(15),
    SHARE(16), SHARE(17), SHARE(18), SHARE(19),
    SHARE(20), SHARE(21), SHARE(22), SHARE(23),
    SHARE(24), SHARE(25), SHARE(26), SHARE(27),
};

#define MENU_STRIP(p) {256, 16, 0, 0, 0, ((p) % DEMO_MENU_STRIPS) * 8, 256, ((p) % DEMO_MENU_STRIPS) * 8 + 8, (p) / DEMO_MENU_STRIPS, 0}
EXPORT DemoSpritePart mainMenuPvr[DEMO_MAINMENU_PARTS] = {
    MENU_STRIP(0), MENU_STRIP(1), MENU_STRIP(2), MENU_STRIP(3),
    MENU_STRIP(4), MENU_STRIP(5), MENU_STRIP(6), MENU_STRIP(7),
    MENU_STRIP(8), MENU_STRIP(9), MENU_STRIP(10), MENU_STRIP(11),
    MENU_STRIP(12), MENU_STRIP(13), MENU_STRIP(14), MENU_STRIP(15),
    MENU_STRIP(16), MENU_STRIP(17), MENU_STRIP(18), MENU_STRIP(19),
    MENU_STRIP(20), MENU_STRIP(21), MENU_STRIP(22), MENU_STRIP(23),
    MENU_STRIP(24), MENU_STRIP(25), MENU_STRIP(26), MENU_STRIP(27),
    MENU_STRIP(28), MENU_STRIP(29), MENU_STRIP(30), MENU_STRIP(31),
    MENU_STRIP(32), MENU_STRIP(33), MENU_STRIP(34), MENU_STRIP(35),
    MENU_STRIP(36), MENU_STRIP(37), MENU_STRIP(38), MENU_STRIP(39),
    MENU_STRIP(40), MENU_STRIP(41), MENU_STRIP(42), MENU_STRIP(43),
    MENU_STRIP(44), MENU_STRIP(45), MENU_STRIP(46), MENU_STRIP(47),
    MENU_STRIP(48), MENU_STRIP(49), MENU_STRIP(50), MENU_STRIP(51),
    MENU_STRIP(52), MENU_STRIP(53), MENU_STRIP(54), MENU_STRIP(55),
    MENU_STRIP(56), MENU_STRIP(57), MENU_STRIP(58), MENU_STRIP(59),
    MENU_STRIP(60), MENU_STRIP(61), MENU_STRIP(62), MENU_STRIP(63),
    MENU_STRIP(64), MENU_STRIP(65), MENU_STRIP(66), MENU_STRIP(67),
};
EXPORT DemoSpritePart newMenuPvr[DEMO_NEWMENU_PARTS] = {
    MENU_STRIP(0), MENU_STRIP(1), MENU_STRIP(2), MENU_STRIP(3),
    MENU_STRIP(4), MENU_STRIP(5), MENU_STRIP(6), MENU_STRIP(7),
    MENU_STRIP(8), MENU_STRIP(9), MENU_STRIP(10), MENU_STRIP(11),
    MENU_STRIP(12), MENU_STRIP(13), MENU_STRIP(14), MENU_STRIP(15),
    MENU_STRIP(16), MENU_STRIP(17), MENU_STRIP(18), MENU_STRIP(19),
    MENU_STRIP(20), MENU_STRIP(21), MENU_STRIP(22), MENU_STRIP(23),
    MENU_STRIP(24), MENU_STRIP(25), MENU_STRIP(26), MENU_STRIP(27),
    MENU_STRIP(28), MENU_STRIP(29), MENU_STRIP(30), MENU_STRIP(31),
    MENU_STRIP(32), MENU_STRIP(33), MENU_STRIP(34), MENU_STRIP(35),
    MENU_STRIP(36), MENU_STRIP(37), MENU_STRIP(38), MENU_STRIP(39),
    MENU_STRIP(40), MENU_STRIP(41), MENU_STRIP(42), MENU_STRIP(43),
    MENU_STRIP(44), MENU_STRIP(45), MENU_STRIP(46), MENU_STRIP(47),
    MENU_STRIP(48), MENU_STRIP(49), MENU_STRIP(50), MENU_STRIP(51),
    MENU_STRIP(52), MENU_STRIP(53), MENU_STRIP(54), MENU_STRIP(55),
    MENU_STRIP(56), MENU_STRIP(57), MENU_STRIP(58), MENU_STRIP(59),
    MENU_STRIP(60), MENU_STRIP(61), MENU_STRIP(62), MENU_STRIP(63),
    MENU_STRIP(64), MENU_STRIP(65), MENU_STRIP(66), MENU_STRIP(67),
    MENU_STRIP(68), MENU_STRIP(69), MENU_STRIP(70), MENU_STRIP(71),
    MENU_STRIP(72), MENU_STRIP(73), MENU_STRIP(74), MENU_STRIP(75),
    MENU_STRIP(76), MENU_STRIP(77), MENU_STRIP(78), MENU_STRIP(79),
    MENU_STRIP(80), MENU_STRIP(81), MENU_STRIP(82), MENU_STRIP(83),
    MENU_STRIP(84), MENU_STRIP(85), MENU_STRIP(86), MENU_STRIP(87),
    MENU_STRIP(88), MENU_STRIP(89), MENU_STRIP(90), MENU_STRIP(91),
    MENU_STRIP(92), MENU_STRIP(93), MENU_STRIP(94), MENU_STRIP(95),
    MENU_STRIP(96), MENU_STRIP(97), MENU_STRIP(98), MENU_STRIP(99),
    MENU_STRIP(100), MENU_STRIP(101), MENU_STRIP(102), MENU_STRIP(103),
    MENU_STRIP(104), MENU_STRIP(105), MENU_STRIP(106), MENU_STRIP(107),
    MENU_STRIP(108), MENU_STRIP(109), MENU_STRIP(110), MENU_STRIP(111),
    MENU_STRIP(112), MENU_STRIP(113),
};

/* The item ring's plates and labels (parts 41 to 50) are the middle 128
 * texels of their strips: on the ring the items stand about 130 pixels apart,
 * so plates as wide as a whole strip would lie over their neighbours. */
#define OPTIONS_RING(p) {128, 16, 0, 0, 64, ((p) % DEMO_MENU_STRIPS) * 8, 192, ((p) % DEMO_MENU_STRIPS) * 8 + 8, (p) / DEMO_MENU_STRIPS, 0}
EXPORT DemoSpritePart optionsPvr[DEMO_OPTIONS_PARTS] = {
    MENU_STRIP(0), MENU_STRIP(1), MENU_STRIP(2), MENU_STRIP(3),
    MENU_STRIP(4), MENU_STRIP(5), MENU_STRIP(6), MENU_STRIP(7),
    MENU_STRIP(8), MENU_STRIP(9), MENU_STRIP(10), MENU_STRIP(11),
    MENU_STRIP(12), MENU_STRIP(13), MENU_STRIP(14), MENU_STRIP(15),
    MENU_STRIP(16), MENU_STRIP(17), MENU_STRIP(18), MENU_STRIP(19),
    MENU_STRIP(20), MENU_STRIP(21), MENU_STRIP(22), MENU_STRIP(23),
    MENU_STRIP(24), MENU_STRIP(25), MENU_STRIP(26), MENU_STRIP(27),
    MENU_STRIP(28), MENU_STRIP(29), MENU_STRIP(30), MENU_STRIP(31),
    MENU_STRIP(32), MENU_STRIP(33), MENU_STRIP(34), MENU_STRIP(35),
    MENU_STRIP(36), MENU_STRIP(37), MENU_STRIP(38), MENU_STRIP(39),
    MENU_STRIP(40), OPTIONS_RING(41), OPTIONS_RING(42), OPTIONS_RING(43),
    MENU_STRIP(44), OPTIONS_RING(45), MENU_STRIP(46), OPTIONS_RING(47),
    OPTIONS_RING(48), OPTIONS_RING(49), OPTIONS_RING(50), MENU_STRIP(51),
    MENU_STRIP(52), MENU_STRIP(53), MENU_STRIP(54), MENU_STRIP(55),
    MENU_STRIP(56), MENU_STRIP(57), MENU_STRIP(58), MENU_STRIP(59),
    MENU_STRIP(60), MENU_STRIP(61), MENU_STRIP(62), MENU_STRIP(63),
    MENU_STRIP(64), MENU_STRIP(65), MENU_STRIP(66), MENU_STRIP(67),
    MENU_STRIP(68), MENU_STRIP(69), MENU_STRIP(70), MENU_STRIP(71),
    MENU_STRIP(72), MENU_STRIP(73), MENU_STRIP(74), MENU_STRIP(75),
    MENU_STRIP(76), MENU_STRIP(77),
};
#define TV_CELL(p) {128, 32, 0, 0, ((p) % 2) * 128, ((p) / 2) * 32, ((p) % 2) * 128 + 128, ((p) / 2) * 32 + 32, 8, 0}
#define TV_DIGIT(d) {32, 32, 0, 0, (d) * 32, 128, (d) * 32 + 32, 160, 8, 0}
EXPORT DemoSpritePart tvSettingPvr[DEMO_TVSETTING_PARTS] = {
    TV_CELL(0), TV_CELL(1), TV_CELL(2), TV_CELL(3), TV_CELL(4), TV_CELL(5), TV_CELL(6), TV_CELL(7),
    TV_DIGIT(0), TV_DIGIT(1), TV_DIGIT(2), TV_DIGIT(3), TV_DIGIT(4),
};

/* The file select's pictures: its label strips as the main menu's, each
 * part drawn at its own size (labels, frame pieces, icons, the window). */
EXPORT DemoTexName texlist_fileSelect_names[DEMO_FILESELECT_PICTURES] = {
    {"fileselect_0", 0, 0}, {"fileselect_1", 0, 0}, {"fileselect_2", 0, 0}, {"fileselect_3", 0, 0},
};
EXPORT DemoTexList texlist_fileSelect = {texlist_fileSelect_names, DEMO_FILESELECT_PICTURES};
#define FILE_PART(p, w, h) {w, h, 0, 0, 0, ((p) % DEMO_MENU_STRIPS) * 8, 256, ((p) % DEMO_MENU_STRIPS) * 8 + 8, (p) / DEMO_MENU_STRIPS, 0}
/* A label cuts its words from the middle of its strip, half as wide on the
 * screen as in the picture: 48 pixels (64 for the load question), so that the
 * labels keep clear of the values, icons and bars beside them. */
/* An icon cuts the middle 48 texels of its strip. */
#define FILE_ICON(p, w, h) {w, h, 0, 0, 104, ((p) % DEMO_MENU_STRIPS) * 8, 152, ((p) % DEMO_MENU_STRIPS) * 8 + 8, (p) / DEMO_MENU_STRIPS, 0}
#define FILE_LABEL(p, w) {w, 16, 0, 0, 128 - (w), ((p) % DEMO_MENU_STRIPS) * 8, 128 + (w), ((p) % DEMO_MENU_STRIPS) * 8 + 8, (p) / DEMO_MENU_STRIPS, 0}
EXPORT DemoSpritePart _fileSelectPvr[DEMO_FILESELECT_PARTS] = {
    FILE_ICON(0, 32, 24), FILE_LABEL(1, 48), FILE_LABEL(2, 48), FILE_LABEL(3, 48),
    FILE_LABEL(4, 48), FILE_LABEL(5, 48), FILE_LABEL(6, 64), FILE_LABEL(7, 48),
    FILE_LABEL(8, 48), FILE_LABEL(9, 48), FILE_PART(10, 128, 16), FILE_PART(11, 128, 16),
    FILE_PART(12, 128, 16), FILE_PART(13, 128, 16), FILE_LABEL(14, 48), FILE_LABEL(15, 48),
    FILE_LABEL(16, 48), FILE_LABEL(17, 48), FILE_LABEL(18, 48), FILE_LABEL(19, 64),
    FILE_LABEL(20, 48), FILE_LABEL(21, 48), FILE_LABEL(22, 48), FILE_PART(23, 128, 16),
    FILE_PART(24, 6, 6), FILE_PART(25, 7, 3), FILE_LABEL(26, 48), FILE_LABEL(27, 48),
    FILE_PART(28, 128, 16), FILE_ICON(29, 24, 24), FILE_ICON(30, 24, 24), FILE_ICON(31, 24, 24),
    FILE_ICON(32, 24, 24), FILE_ICON(33, 32, 24), FILE_ICON(34, 24, 24), FILE_PART(35, 128, 16),
    FILE_PART(36, 128, 16), FILE_PART(37, 160, 24), FILE_PART(38, 16, 64), FILE_PART(39, 16, 64),
    FILE_PART(40, 16, 64), FILE_ICON(41, 32, 24), FILE_ICON(42, 32, 24), FILE_ICON(43, 32, 24),
    FILE_ICON(44, 32, 24), FILE_ICON(45, 32, 24), FILE_ICON(46, 32, 24), FILE_ICON(47, 32, 24),
    FILE_ICON(48, 32, 24), FILE_ICON(49, 32, 24), FILE_ICON(50, 32, 24), FILE_ICON(51, 32, 24),
    FILE_ICON(52, 32, 24), FILE_ICON(53, 32, 24), FILE_ICON(54, 32, 24), FILE_ICON(55, 32, 24),
    FILE_ICON(56, 32, 24), FILE_ICON(57, 32, 24), FILE_ICON(58, 32, 24), FILE_ICON(59, 32, 24),
    FILE_ICON(60, 32, 24), FILE_ICON(61, 32, 24), FILE_ICON(62, 32, 24), FILE_ICON(63, 32, 24),
    FILE_ICON(64, 32, 24), FILE_ICON(65, 32, 24), FILE_ICON(66, 32, 24), FILE_ICON(67, 32, 24),
    FILE_ICON(68, 32, 24), FILE_ICON(69, 32, 24), FILE_ICON(70, 32, 24), FILE_ICON(71, 32, 24),
    FILE_ICON(72, 32, 24), FILE_PART(73, 128, 16), FILE_ICON(74, 32, 24), FILE_ICON(75, 32, 24),
    FILE_ICON(76, 32, 24), FILE_ICON(77, 32, 24), FILE_ICON(78, 32, 24), FILE_ICON(79, 32, 24),
    FILE_ICON(80, 32, 24), FILE_ICON(81, 32, 24), FILE_ICON(82, 32, 24), FILE_ICON(83, 32, 24),
    FILE_ICON(84, 32, 24), FILE_ICON(85, 32, 24), FILE_ICON(86, 32, 24), FILE_ICON(87, 32, 24),
    FILE_ICON(88, 32, 24), FILE_ICON(89, 32, 24), FILE_ICON(90, 32, 24), FILE_ICON(91, 32, 24),
    FILE_ICON(92, 32, 24), FILE_ICON(93, 32, 24), FILE_ICON(94, 32, 24), FILE_ICON(95, 32, 24),
    FILE_ICON(96, 32, 24), FILE_ICON(97, 32, 24), FILE_ICON(98, 32, 24), FILE_ICON(99, 32, 24),
    FILE_ICON(100, 32, 24), FILE_ICON(101, 32, 24), FILE_ICON(102, 32, 24), FILE_ICON(103, 32, 24),
    FILE_ICON(104, 32, 24), FILE_ICON(105, 32, 24), FILE_PART(106, 128, 16), FILE_PART(107, 128, 16),
    FILE_PART(108, 128, 16), FILE_PART(109, 256, 128), FILE_LABEL(110, 48), FILE_LABEL(111, 48),
    FILE_LABEL(112, 48), FILE_LABEL(113, 48),
};

#define STORY_STRIP(p) {256, 16, 0, 0, 0, ((p) % DEMO_STORYMAIN_STRIPS) * 8, 256, ((p) % DEMO_STORYMAIN_STRIPS) * 8 + 8, (p) / DEMO_STORYMAIN_STRIPS, 0}
EXPORT DemoSpritePart storyMainPvr[DEMO_STORYMAIN_PARTS] = {
    {87, 127, 0, 0, 0, DEMO_STORYMAIN_FRAME_TOP, DEMO_STORYMAIN_FRAME_WIDTH,
     DEMO_STORYMAIN_FRAME_TOP + DEMO_STORYMAIN_FRAME_HEIGHT, 2, 0},
    STORY_STRIP(1), STORY_STRIP(2), STORY_STRIP(3),
    {159, 239, 0, 0, 0, 0, 80, 120, 2, 0}, {159, 239, 0, 0, 85, 0, 165, 120, 2, 0}, {159, 239, 0, 0, 170, 0, 250, 120, 2, 0}, STORY_STRIP(7),
    STORY_STRIP(8), STORY_STRIP(9), STORY_STRIP(10), STORY_STRIP(11),
    STORY_STRIP(12), STORY_STRIP(13), STORY_STRIP(14), STORY_STRIP(15),
    STORY_STRIP(16), STORY_STRIP(17), STORY_STRIP(18), STORY_STRIP(19),
    STORY_STRIP(20), STORY_STRIP(21), STORY_STRIP(22), STORY_STRIP(23),
    STORY_STRIP(24), STORY_STRIP(25), STORY_STRIP(26), STORY_STRIP(27),
    STORY_STRIP(28), STORY_STRIP(29), STORY_STRIP(30), STORY_STRIP(31),
    STORY_STRIP(32), STORY_STRIP(33), STORY_STRIP(34), STORY_STRIP(35),
    STORY_STRIP(36), STORY_STRIP(37), STORY_STRIP(38), STORY_STRIP(39),
    STORY_STRIP(40), STORY_STRIP(41), STORY_STRIP(42), STORY_STRIP(43),
    STORY_STRIP(44),
};

/* The emblem result screen: label strips, 16 x 16 cells (the emblem slot,
 * the slash, the arrow, the row icons) and the two short summary labels, cut
 * from the left of theirs. */
#define EMBLEM_CELL(p) {16, 16, 0, 0, 0, ((p) % DEMO_MENU_STRIPS) * 8, 16, ((p) % DEMO_MENU_STRIPS) * 8 + 8, (p) / DEMO_MENU_STRIPS, 0}
#define EMBLEM_LABEL(p) {96, 16, 0, 0, 0, ((p) % DEMO_MENU_STRIPS) * 8, 96, ((p) % DEMO_MENU_STRIPS) * 8 + 8, (p) / DEMO_MENU_STRIPS, 0}
EXPORT DemoSpritePart emblemResultPvr[DEMO_EMBLEM_PARTS] = {
    MENU_STRIP(0), MENU_STRIP(1), MENU_STRIP(2), MENU_STRIP(3),
    MENU_STRIP(4), MENU_STRIP(5), MENU_STRIP(6), MENU_STRIP(7),
    MENU_STRIP(8), MENU_STRIP(9), MENU_STRIP(10), MENU_STRIP(11),
    MENU_STRIP(12), MENU_STRIP(13), MENU_STRIP(14), MENU_STRIP(15),
    MENU_STRIP(16), MENU_STRIP(17), MENU_STRIP(18), MENU_STRIP(19),
    MENU_STRIP(20), MENU_STRIP(21), MENU_STRIP(22), MENU_STRIP(23),
    MENU_STRIP(24), MENU_STRIP(25), MENU_STRIP(26), MENU_STRIP(27),
    MENU_STRIP(28), MENU_STRIP(29), MENU_STRIP(30), MENU_STRIP(31),
    MENU_STRIP(32), MENU_STRIP(33), MENU_STRIP(34), MENU_STRIP(35),
    MENU_STRIP(36), MENU_STRIP(37), MENU_STRIP(38), MENU_STRIP(39),
    MENU_STRIP(40), MENU_STRIP(41), MENU_STRIP(42), MENU_STRIP(43),
    MENU_STRIP(44), MENU_STRIP(45), MENU_STRIP(46), MENU_STRIP(47),
    MENU_STRIP(48), MENU_STRIP(49), MENU_STRIP(50), MENU_STRIP(51),
    MENU_STRIP(52), MENU_STRIP(53), MENU_STRIP(54), MENU_STRIP(55),
    MENU_STRIP(56), MENU_STRIP(57), MENU_STRIP(58), MENU_STRIP(59),
    MENU_STRIP(60), MENU_STRIP(61), MENU_STRIP(62), MENU_STRIP(63),
    MENU_STRIP(64), MENU_STRIP(65), MENU_STRIP(66), MENU_STRIP(67),
    MENU_STRIP(68), MENU_STRIP(69), MENU_STRIP(70), MENU_STRIP(71),
    MENU_STRIP(72), MENU_STRIP(73), MENU_STRIP(74), MENU_STRIP(75),
    EMBLEM_LABEL(76), MENU_STRIP(77), MENU_STRIP(78), MENU_STRIP(79),
    MENU_STRIP(80), EMBLEM_CELL(81), MENU_STRIP(82), EMBLEM_LABEL(83),
    MENU_STRIP(84), MENU_STRIP(85), MENU_STRIP(86), MENU_STRIP(87),
    MENU_STRIP(88), MENU_STRIP(89), MENU_STRIP(90), MENU_STRIP(91),
    MENU_STRIP(92), MENU_STRIP(93), MENU_STRIP(94), MENU_STRIP(95),
    MENU_STRIP(96), MENU_STRIP(97), MENU_STRIP(98), MENU_STRIP(99),
    MENU_STRIP(100), MENU_STRIP(101), MENU_STRIP(102), MENU_STRIP(103),
    MENU_STRIP(104), MENU_STRIP(105), MENU_STRIP(106), MENU_STRIP(107),
    MENU_STRIP(108), MENU_STRIP(109), MENU_STRIP(110), MENU_STRIP(111),
    MENU_STRIP(112), MENU_STRIP(113), MENU_STRIP(114), MENU_STRIP(115),
    MENU_STRIP(116), MENU_STRIP(117), MENU_STRIP(118), MENU_STRIP(119),
    MENU_STRIP(120), MENU_STRIP(121), MENU_STRIP(122), MENU_STRIP(123),
    MENU_STRIP(124), MENU_STRIP(125), MENU_STRIP(126), MENU_STRIP(127),
    MENU_STRIP(128), MENU_STRIP(129), MENU_STRIP(130), MENU_STRIP(131),
    MENU_STRIP(132), MENU_STRIP(133), MENU_STRIP(134), MENU_STRIP(135),
    MENU_STRIP(136), MENU_STRIP(137), MENU_STRIP(138), MENU_STRIP(139),
    MENU_STRIP(140), MENU_STRIP(141), MENU_STRIP(142), EMBLEM_CELL(143),
    MENU_STRIP(144), MENU_STRIP(145), MENU_STRIP(146), MENU_STRIP(147),
    MENU_STRIP(148), MENU_STRIP(149), MENU_STRIP(150), MENU_STRIP(151),
    EMBLEM_CELL(152), MENU_STRIP(153), MENU_STRIP(154), MENU_STRIP(155),
    MENU_STRIP(156), MENU_STRIP(157), MENU_STRIP(158), MENU_STRIP(159),
    MENU_STRIP(160), MENU_STRIP(161), MENU_STRIP(162), MENU_STRIP(163),
    MENU_STRIP(164), MENU_STRIP(165), MENU_STRIP(166), MENU_STRIP(167),
    MENU_STRIP(168), MENU_STRIP(169), MENU_STRIP(170), MENU_STRIP(171),
    MENU_STRIP(172), MENU_STRIP(173), EMBLEM_CELL(174), EMBLEM_CELL(175),
    EMBLEM_CELL(176), EMBLEM_CELL(177), EMBLEM_CELL(178), EMBLEM_CELL(179),
    EMBLEM_CELL(180), MENU_STRIP(181), MENU_STRIP(182), MENU_STRIP(183),
    MENU_STRIP(184), MENU_STRIP(185), MENU_STRIP(186), MENU_STRIP(187),
    MENU_STRIP(188), MENU_STRIP(189), MENU_STRIP(190), MENU_STRIP(191),
    MENU_STRIP(192), MENU_STRIP(193), MENU_STRIP(194), MENU_STRIP(195),
    MENU_STRIP(196), MENU_STRIP(197), MENU_STRIP(198), MENU_STRIP(199),
    MENU_STRIP(200), MENU_STRIP(201), MENU_STRIP(202), MENU_STRIP(203),
    MENU_STRIP(204), MENU_STRIP(205), MENU_STRIP(206), MENU_STRIP(207),
    MENU_STRIP(208), MENU_STRIP(209), MENU_STRIP(210), MENU_STRIP(211),
    MENU_STRIP(212), MENU_STRIP(213), MENU_STRIP(214), MENU_STRIP(215),
    MENU_STRIP(216), MENU_STRIP(217), MENU_STRIP(218), MENU_STRIP(219),
    MENU_STRIP(220), MENU_STRIP(221), MENU_STRIP(222), MENU_STRIP(223),
    MENU_STRIP(224), MENU_STRIP(225), MENU_STRIP(226), MENU_STRIP(227),
    MENU_STRIP(228), MENU_STRIP(229), MENU_STRIP(230), MENU_STRIP(231),
    MENU_STRIP(232), MENU_STRIP(233), MENU_STRIP(234), MENU_STRIP(235),
    MENU_STRIP(236), MENU_STRIP(237), MENU_STRIP(238), MENU_STRIP(239),
    MENU_STRIP(240), MENU_STRIP(241), MENU_STRIP(242), MENU_STRIP(243),
    MENU_STRIP(244), MENU_STRIP(245), MENU_STRIP(246), MENU_STRIP(247),
    MENU_STRIP(248), MENU_STRIP(249), MENU_STRIP(250), MENU_STRIP(251),
    MENU_STRIP(252), MENU_STRIP(253), MENU_STRIP(254), MENU_STRIP(255),
    MENU_STRIP(256), MENU_STRIP(257), MENU_STRIP(258),
};

#include "extras_menus_dll.c"
#include "two_player_menus_dll.c"
#include "kart_menu_dll.c"
#include "enemy_dll.c"
/* The stage select map's part table: texture coordinates in 1/256 of the
 * 1024 x 512 picture. */
#define STAGEMAP_PART(p, x, y, cw, ch, w, h, ax, ay) {w, h, ax, ay, (x) / 4, (y) / 2, ((x) + (cw)) / 4, ((y) + (ch)) / 2, 0, 0},
EXPORT DemoSpritePart stageMapPvr[DEMO_STAGEMAP_PARTS] = {DEMO_STAGEMAP_PART_LIST(STAGEMAP_PART)};

#include "enemy_effects_dll.c"
#include "enemy_shots_dll.c"
#include "enemy_robots_dll.c"
#include "enemy_flyers_dll.c"

#include "enemy_kumi_dll.c"
#include "pod_carrier_dll.c"
#include "enemy_kyoko_dll.c"

#include "enemy_path_dll.c"
#include "enemy_shouko_dll.c"
#include "stage07_dll.c"
#include "stage08_dll.c"
#include "vine_dll.c"
#include "jungle_pieces_dll.c"
#include "enemy_murak_dll.c"
#include "stg03_jungle_dll.c"
#include "enemy_creatures_dll.c"
#include "stage04_dll.c"
#include "stage10_dll.c"
#include "object_boxes_dll.c"
#include "stage12_dll.c"
#include "setonly_dll.c"
#include "stage13_dll.c"
#include "stage14_dll.c"
#include "stage17_dll.c"
#include "stage22_dll.c"
#include "stage16_dll.c"
#include "stage18_dll.c"
#include "stage21_dll.c"
#include "stage23_dll.c"
#include "stage26_dll.c"
#include "stage25_dll.c"
#include "stage28_dll.c"
#include "stage57_dll.c"
#include "stage48_dll.c"
#include "stage24_dll.c"
#include "stage27_dll.c"
#include "stage30_dll.c"
#include "stage31_dll.c"
#include "stage40_dll.c"
#include "stage43_dll.c"
#include "stage32_dll.c"
#include "stage44_dll.c"
#include "stage34_dll.c"
#include "stage35_dll.c"
#include "stage36_dll.c"
#include "walker_bg_dll.c"
#include "stage37_dll.c"
#include "stage38_dll.c"
#include "prison_dll.c"
#include "emblem_get_dll.c"
#include "stage05_dll.c"
#include "stage06_dll.c"
#include "pet_world_dll.c"
#include "pet_kinder_dll.c"
#include "race_objects_dll.c"
#include "karate_objects_dll.c"
#include "boss_golem_dll.c"
#include "boss_golem_parts_dll.c"
#include "boss_last1_dll.c"
#include "boss_last2_dll.c"
#include "boss_zararud_dll.c"
#include "boss_guardrobo_dll.c"
#include "grobo_lib_dll.c"
#include "boss_golem_e_dll.c"
#include "kill_zones_dll.c"
#include "event_voices_dll.c"
#include "versus_stages_dll.c"
#include "cart_course_dll.c"
#include "rival_stages_dll.c"
#include "pet_creature_dll.c"
#include "stadium_dll.c"
#include "start_tables_dll.c"
#include "kart_menu_models_dll.c"
