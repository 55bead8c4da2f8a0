/* Stage 14's part of the demo data library: its land ("objLandTable0014", the
 * demo course's pieces again), its land texture list, the stage motion rows
 * "header_stg14" (ids 192-198 and 86, each a still 62-node motion) and the
 * sky (the fog jungle's sky box), the press's body and glow, the shaking
 * lane's two looks and the spinning hammer's land templates. Included at the
 * end of data_dll.c, after stage 13's part and the placeholder boxes. */

EXPORT DemoLandEntry objLandTable0014_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0014 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0014_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx14 = {texlist_landtx00_names, 2};

/* A still motion of the 62-node skeleton: every node keeps one key. */
#define RH_NODE {motion_democube_root, 1}
#define RH_NODES8 RH_NODE, RH_NODE, RH_NODE, RH_NODE, RH_NODE, RH_NODE, RH_NODE, RH_NODE
EXPORT DemoMotionNode motion_rh_still_nodes[62] = {
    RH_NODES8, RH_NODES8, RH_NODES8, RH_NODES8, RH_NODES8, RH_NODES8, RH_NODES8, RH_NODE, RH_NODE, RH_NODE, RH_NODE, RH_NODE, RH_NODE,
};
EXPORT DemoMotion motion_rh_still = {motion_rh_still_nodes, DEMO_MOTION_FRAMES, 0x1, 1};
#undef RH_NODES8
#undef RH_NODE

/* Stage motion rows: {slot, node count, 32-bit motion}, ended by slot -1. */
typedef struct DemoStage14MotionRow {
    int16_t id;
    int16_t nodes;
    DEMO_PTR(void) motion;
} DemoStage14MotionRow;
EXPORT DemoStage14MotionRow header_stg14[9] = {
    {192, 62, &motion_rh_still}, {193, 62, &motion_rh_still}, {194, 62, &motion_rh_still},
    {195, 62, &motion_rh_still}, {196, 62, &motion_rh_still}, {197, 62, &motion_rh_still},
    {198, 62, &motion_rh_still}, {86, 62, &motion_rh_still},   {-1, 0, 0},
};

EXPORT DemoObject rh_sky_object = {0x16, &model_fg_sky, {0.0f, -886.5248f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* The press's body and its glow: display-list boxes (the press draws both
 * depth-sorted), the glow a thin slab on the body's face. */
PH_MESH_BOX(rh_hammer_body, 0xFF707880u, 25.0f, 0.0f, 20.0f, 25.0f);
PH_MESH_BOX(rh_hammer_glow, 0xFFFFE080u, 20.0f, 20.0f, 21.0f, 20.0f);

/* The shaking lane's two looks, plain and lit: display-list boxes (the lane
 * draws them depth-sorted). */
PH_MESH_BOX(rh_slane, 0xFF808890u, 48.0f, -10.0f, 0.0f, 48.0f);
PH_MESH_BOX(rh_slane_lit, 0xFFA0A8B0u, 48.0f, -10.0f, 0.0f, 48.0f);

/* The spinning hammer's land templates (a land object and its spare word):
 * the head and the base, both the press's body box, evaluation flags 0x17 so
 * the hammer's clearing of bits 0-2 shows. */
typedef struct DemoLandObjectRecord {
    DemoObject node;
    uint32_t spare;
} DemoLandObjectRecord;
EXPORT DemoLandObjectRecord rh_hammer2_head = {{0x17, &rh_hammer_body, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}, 0};
EXPORT DemoLandObjectRecord rh_hammer2_base = {{0x17, &rh_hammer_body, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}, 0};
