/* Stage 17's part of the demo data library: its land ("objLandTable0017", the
 * demo course's pieces again), its land texture list, the stage motion rows
 * "header_stg17" (id 86, a still 33-node motion), the sky (the fog
 * jungle's sky box) and its own models' texture lists. Included at the end
 * of data_dll.c, after stage 14's part. */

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

/* The texture lists of the stage's own models, one placeholder picture each
 * (named as its model), for the stage's model-binding table. */
DEMO_OBJECT_TEXLIST(texlist_ms_robj0, "ms_robj0");
DEMO_OBJECT_TEXLIST(texlist_ms_robj1, "ms_robj1");
DEMO_OBJECT_TEXLIST(texlist_ms_robj2, "ms_robj2");
DEMO_OBJECT_TEXLIST(texlist_ms_robj3, "ms_robj3");
DEMO_OBJECT_TEXLIST(texlist_ms_robj4, "ms_robj4");
DEMO_OBJECT_TEXLIST(texlist_ms_robj5, "ms_robj5");
DEMO_OBJECT_TEXLIST(texlist_ms_robj6, "ms_robj6");
DEMO_OBJECT_TEXLIST(texlist_ms_robj7, "ms_robj7");
DEMO_OBJECT_TEXLIST(texlist_ms_robj7_broken, "ms_robj7_broken");
DEMO_OBJECT_TEXLIST(texlist_ms_robj8, "ms_robj8");
DEMO_OBJECT_TEXLIST(texlist_ms_robj8_broken, "ms_robj8_broken");
DEMO_OBJECT_TEXLIST(texlist_ms_robj9, "ms_robj9");
DEMO_OBJECT_TEXLIST(texlist_ms_robj9_broken, "ms_robj9_broken");
DEMO_OBJECT_TEXLIST(texlist_ms_robj10, "ms_robj10");
DEMO_OBJECT_TEXLIST(texlist_ms_robj11, "ms_robj11");
DEMO_OBJECT_TEXLIST(texlist_ms_robj12, "ms_robj12");
DEMO_OBJECT_TEXLIST(texlist_ms_robj13, "ms_robj13");
DEMO_OBJECT_TEXLIST(texlist_ms_robj14, "ms_robj14");
DEMO_OBJECT_TEXLIST(texlist_ms_robj15, "ms_robj15");
DEMO_OBJECT_TEXLIST(texlist_ms_robj16, "ms_robj16");
DEMO_OBJECT_TEXLIST(texlist_ms_robj17, "ms_robj17");
DEMO_OBJECT_TEXLIST(texlist_ms_robj18, "ms_robj18");
DEMO_OBJECT_TEXLIST(texlist_ms_robj19, "ms_robj19");
DEMO_OBJECT_TEXLIST(texlist_ms_robj20, "ms_robj20");
DEMO_OBJECT_TEXLIST(texlist_ms_pole0, "ms_pole0");
DEMO_OBJECT_TEXLIST(texlist_ms_pole1, "ms_pole1");
DEMO_OBJECT_TEXLIST(texlist_ms_pole2, "ms_pole2");
DEMO_OBJECT_TEXLIST(texlist_ms_poletop, "ms_poletop");
DEMO_OBJECT_TEXLIST(texlist_ms_poletop_broken, "ms_poletop_broken");
DEMO_OBJECT_TEXLIST(texlist_ms_car_taxi, "ms_car_taxi");
DEMO_OBJECT_TEXLIST(texlist_ms_car_taxi_crash, "ms_car_taxi_crash");
DEMO_OBJECT_TEXLIST(texlist_ms_car_black, "ms_car_black");
DEMO_OBJECT_TEXLIST(texlist_ms_car_black_crash, "ms_car_black_crash");
DEMO_OBJECT_TEXLIST(texlist_ms_car_blue, "ms_car_blue");
DEMO_OBJECT_TEXLIST(texlist_ms_car_blue_crash, "ms_car_blue_crash");
DEMO_OBJECT_TEXLIST(texlist_ms_car_red, "ms_car_red");
DEMO_OBJECT_TEXLIST(texlist_ms_car_red_crash, "ms_car_red_crash");
DEMO_OBJECT_TEXLIST(texlist_ms_car_sedan, "ms_car_sedan");
DEMO_OBJECT_TEXLIST(texlist_ms_car_sedan_crash, "ms_car_sedan_crash");
DEMO_OBJECT_TEXLIST(texlist_ms_car_police, "ms_car_police");
DEMO_OBJECT_TEXLIST(texlist_ms_car_police_crash, "ms_car_police_crash");
DEMO_OBJECT_TEXLIST(texlist_ms_car_dpt, "ms_car_dpt");
DEMO_OBJECT_TEXLIST(texlist_ms_car_dpt_crash, "ms_car_dpt_crash");
DEMO_OBJECT_TEXLIST(texlist_ms_slane, "ms_slane");
DEMO_OBJECT_TEXLIST(texlist_ms_slane_damaged, "ms_slane_damaged");
DEMO_OBJECT_TEXLIST(texlist_ms_hammer_body, "ms_hammer_body");
DEMO_OBJECT_TEXLIST(texlist_ms_hammer3, "ms_hammer3");
DEMO_OBJECT_TEXLIST(texlist_ms_buffer, "ms_buffer");
DEMO_OBJECT_TEXLIST(texlist_ms_sand, "ms_sand");
DEMO_OBJECT_TEXLIST(texlist_ms_rlight, "ms_rlight");
DEMO_OBJECT_TEXLIST(texlist_ms_fun, "ms_fun");
DEMO_OBJECT_TEXLIST(texlist_ms_sb_s, "ms_sb_s");
DEMO_OBJECT_TEXLIST(texlist_ms_sb_l, "ms_sb_l");
DEMO_OBJECT_TEXLIST(texlist_ms_panel, "ms_panel");
DEMO_OBJECT_TEXLIST(texlist_ms_treest, "ms_treest");
DEMO_OBJECT_TEXLIST(texlist_ms_paper, "ms_paper");
