/* Stage 17's part of the demo data library: its land ("objLandTable0017", the
 * demo course's pieces again), its land texture list, the stage motion rows
 * "header_stg17" (id 86, a still 33-node motion), the sky (the fog
 * jungle's sky box), its own models' texture lists and their placeholder
 * models. Included at the end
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

/* Placeholder models of the stage's own objects, flat-coloured boxes under
 * the names the objects look up: the cars and their crash bodies (object
 * trees of display-list boxes), the shaking lane's two looks, the press's
 * body (a chunk box) with its glow part on top, the wall slab with its glow part, the sand barrel and its sand pile, the
 * lamp, the fan (a base with its blade as child), the three signs (chunk
 * boxes, the small one on a tree node), the tree (a trunk with its crown as
 * child) and the paper sheet. */
#define MS_CAR(name, argb) \
    PH_MESH_BOX(model_##name, argb, 12.0f, 0.0f, 14.0f, 26.0f); \
    PH_MESH_BOX(model_##name##_crash, argb, 12.0f, 0.0f, 8.0f, 24.0f); \
    PH_NODE(name, model_##name); \
    PH_NODE(name##_crash, model_##name##_crash)
MS_CAR(ms_car_taxi, 0xFFE0C020u);
MS_CAR(ms_car_black, 0xFF202020u);
MS_CAR(ms_car_blue, 0xFF2040C0u);
MS_CAR(ms_car_red, 0xFFC02020u);
MS_CAR(ms_car_sedan, 0xFFD0D0D0u);
MS_CAR(ms_car_police, 0xFF4060A0u);
MS_CAR(ms_car_dpt, 0xFF40A040u);
#undef MS_CAR
PH_MESH_BOX(ms_slane, 0xFF8090A0u, 48.0f, -20.0f, -5.0f, 48.0f);
PH_MESH_BOX(ms_slane_damaged, 0xFF605040u, 48.0f, -20.0f, -5.0f, 48.0f);
PH_BOX(ms_hammer_body, 0xFF707880u, 25.0f, 0.0f, 20.0f, 25.0f);
PH_MESH_BOX(ms_hammer_glow, 0xFFFFE080u, 22.0f, 20.0f, 20.6f, 22.0f);
PH_MESH_BOX(ms_hammer3, 0xFFA08060u, 12.5f, -50.0f, 50.0f, 5.0f);
PH_MESH_BOX(ms_hammer3_glow, 0xFFFFE080u, 10.0f, -5.0f, 5.0f, 5.5f);
PH_MESH_BOX(ms_buffer, 0xFFE08020u, 10.0f, 0.0f, 25.0f, 10.0f);
PH_MESH_BOX(ms_sand, 0xFFD0B070u, 3.0f, 0.0f, 1.0f, 3.0f);
PH_MESH_BOX(ms_rlight, 0xFFF0F0A0u, 3.0f, 0.0f, 12.0f, 3.0f);
PH_MESH_BOX(model_ms_fun_base, 0xFF6080A0u, 8.0f, 0.0f, 6.0f, 8.0f);
PH_MESH_BOX(model_ms_fun_blade, 0xFFC0C0C0u, 14.0f, 0.0f, 1.0f, 2.0f);
static DemoObject ms_fun_blade = {0, &model_ms_fun_blade, {0.0f, 7.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject ms_fun = {0, &model_ms_fun_base, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &ms_fun_blade, 0};
PH_BOX(model_ms_sb_s, 0xFF40C0C0u, 6.0f, 10.0f, 18.0f, 1.0f);
PH_NODE(ms_sb_s, model_ms_sb_s);
PH_BOX(ms_sb_l, 0xFFC040C0u, 15.0f, 10.0f, 30.0f, 1.0f);
PH_BOX(ms_panel, 0xFF4080F0u, 10.0f, 0.0f, 14.0f, 1.0f);
PH_MESH_BOX(model_ms_tree_trunk, 0xFF705030u, 3.0f, 0.0f, 40.0f, 3.0f);
PH_MESH_BOX(model_ms_tree_crown, 0xFF30A040u, 14.0f, 0.0f, 24.0f, 1.0f);
static DemoObject ms_tree_crown = {0, &model_ms_tree_crown, {0.0f, 40.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject ms_treest = {0, &model_ms_tree_trunk, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                               &ms_tree_crown, 0};
PH_MESH_BOX(ms_paper, 0xFFF8F8F8u, 2.0f, 0.0f, 0.1f, 3.0f);
/* A plain street prop (ROBJ row 4), turned a quarter about y by its node. */
PH_MESH_BOX(model_ms_robj4, 0xFF909090u, 3.0f, 0.0f, 20.0f, 10.0f);
EXPORT DemoObject ms_robj4 = {0, &model_ms_robj4, {0.0f, 0.0f, 0.0f}, {0, 0x4000, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
