/* Stage 17's part of the demo data library: its land ("objLandTable0017", the
 * demo course's pieces again), its land texture list, the stage motion rows
 * "header_stg17" (id 86, a still 33-node motion) and the sky (the fog
 * jungle's sky box). Included at the end of data_dll.c, after stage 14's
 * part. */

EXPORT DemoLandEntry objLandTable0017_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0017 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0017_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx17 = {texlist_landtx00_names, 2};

/* A still motion of 33 nodes: every node keeps one key. */
#define MS_NODE {motion_democube_root, 1}
#define MS_NODES8 MS_NODE, MS_NODE, MS_NODE, MS_NODE, MS_NODE, MS_NODE, MS_NODE, MS_NODE
EXPORT DemoMotionNode motion_ms_still_nodes[33] = {MS_NODES8, MS_NODES8, MS_NODES8, MS_NODES8, MS_NODE};
EXPORT DemoMotion motion_ms_still = {motion_ms_still_nodes, DEMO_MOTION_FRAMES, 0x1, 1};
#undef MS_NODES8
#undef MS_NODE

/* Stage motion rows: {slot, node count, 32-bit motion}, ended by slot -1. */
typedef struct DemoStage17MotionRow {
    int16_t id;
    int16_t nodes;
    DEMO_PTR(void) motion;
} DemoStage17MotionRow;
EXPORT DemoStage17MotionRow header_stg17[2] = {{86, 33, &motion_ms_still}, {-1, 0, 0}};

EXPORT DemoObject ms_sky_object = {0x16, &model_fg_sky, {0.0f, -886.5248f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
