/* The final boss's first phase (module "boss_last1", stage 65), included by
 * data_dll.c after the golem's data: the arena land (a round floor's square
 * over a water sheet), the boss's tree of eight box nodes standing at the
 * arena's edge with the 32 nodes it tracks, its motions with their eight
 * partners and its 26-row motion table, the glide paths (two of 19 points
 * along the edge, four of 4 points above the back), the shield tree, the
 * glow sphere the effects draw, the water model, three camera motions and
 * the texture lists the module loads by name. */

/* --- Arena land: the floor at 0, the water sheet drawn just below it --- */
static DemoVec bosslast1_floor_vertices[4] = {{-350, 0, -350}, {-350, 0, 350}, {350, 0, -350}, {350, 0, 350}};
LAND_QUAD(bosslast1_floor, 0, 0, 0, 495.0f);
DRAWN_QUAD(drawnbosslast1_floor, 0xFF6E7C8Cu, P(-350, 0, -350), P(-350, 0, 350), P(350, 0, -350), P(350, 0, 350));
EXPORT DemoLandEntry objLandTableBossLast1_entries[2] = {
    {{0.0f, 0.0f, 0.0f}, 495.0f, &object_drawnbosslast1_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{0.0f, 0.0f, 0.0f}, 495.0f, &object_bosslast1_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTableBossLast1 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTableBossLast1_entries, 0, "landtxbosslast1", &texlist_landtx00,
};
PH_BOX(bosslast1_water_box, 0xFF2A5A9Au, 700.0f, -6.0f, -1.0f, 700.0f);
EXPORT DemoObject object_bosslast1_water = {0, &bosslast1_water_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
PH_TEXLIST(texlist_efftex_bosslast1);
PH_TEXLIST(texlist_efftex2_bosslast1);
PH_TEXLIST(texlist_modeltex_bosslast1);
PH_TEXLIST(texlist_watertex_bosslast1);
PH_TEXLIST(texlist_titletex_bosslast1);

/* --- The boss: a body standing over the edge on the local -x side (its
 * front), a neck with head and mouth, two legs, the back where the weak
 * point sits and a tail; depth first 0 to 7. --- */
PH_BOX(bl1_body_box, 0xFF5A4A6Au, 70.0f, -20.0f, 60.0f, 45.0f);
PH_BOX(bl1_neck_box, 0xFF6A5A7Au, 14.0f, 0.0f, 90.0f, 14.0f);
PH_BOX(bl1_head_box, 0xFF7A6A8Au, 28.0f, -15.0f, 20.0f, 22.0f);
PH_BOX(bl1_mouth_box, 0xFF9A4A4Au, 12.0f, -6.0f, 6.0f, 12.0f);
PH_BOX(bl1_leg_box, 0xFF4A3A5Au, 14.0f, -56.0f, 0.0f, 14.0f);
PH_BOX(bl1_back_box, 0xFFC08030u, 12.0f, 0.0f, 12.0f, 12.0f);
PH_BOX(bl1_tail_box, 0xFF5A4A6Au, 50.0f, -8.0f, 8.0f, 10.0f);
EXPORT DemoObject object_bosslast1_tail = {0, &bl1_tail_box, {110.0f, 10.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_bosslast1_back = {0, &bl1_back_box, {20.0f, 60.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_bosslast1_tail};
EXPORT DemoObject object_bosslast1_legr = {0, &bl1_leg_box, {0.0f, -20.0f, -45.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_bosslast1_back};
EXPORT DemoObject object_bosslast1_legl = {0, &bl1_leg_box, {0.0f, -20.0f, 45.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_bosslast1_legr};
EXPORT DemoObject object_bosslast1_mouth = {0, &bl1_mouth_box, {-30.0f, -8.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_bosslast1_head = {0, &bl1_head_box, {0.0f, 90.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_bosslast1_mouth, 0};
EXPORT DemoObject object_bosslast1_neck = {0, &bl1_neck_box, {-60.0f, 50.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_bosslast1_head, &object_bosslast1_legl};
EXPORT DemoObject object_bosslast1_boss = {0, &bl1_body_box, {-250.0f, 76.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_bosslast1_neck, 0};

/* The 32 tracked entries: 0 body, 1 neck, 2 back, 3 and 4 the feet, 5 the
 * front (written by the boss), 6 head, 7 mouth, then the body's other points. */
#define BL1_BODY &object_bosslast1_boss
#define BL1_NECK &object_bosslast1_neck
#define BL1_HEAD &object_bosslast1_head
#define BL1_MOUTH &object_bosslast1_mouth
#define BL1_TAIL &object_bosslast1_tail
EXPORT DEMO_PTR(DemoObject) bl1_tracked_nodes[32] = {
    BL1_BODY, BL1_NECK, &object_bosslast1_back, &object_bosslast1_legl, &object_bosslast1_legr, BL1_BODY,
    BL1_HEAD, BL1_MOUTH, BL1_NECK, BL1_NECK, BL1_HEAD, BL1_HEAD, BL1_NECK, BL1_BODY, BL1_BODY, BL1_TAIL,
    BL1_TAIL, BL1_TAIL, BL1_BODY, BL1_BODY, BL1_NECK, BL1_NECK, BL1_HEAD, BL1_HEAD, BL1_TAIL, BL1_TAIL,
    BL1_TAIL, BL1_BODY, BL1_BODY, BL1_NECK, BL1_HEAD, BL1_TAIL,
};

/* Motions: position keys of the eight nodes. At rest each node keeps its
 * place; the walks lift the legs in turn (a foot lands twice a cycle); the
 * partner of each motion (the far player's) leans the neck out. */
#define BL1_STILL(name, x, y, z) static DemoMotionKeyVec name[2] = {{0, {x, y, z}}, {299, {x, y, z}}}
BL1_STILL(bl1_keys_body, -250.0f, 76.0f, 0.0f);
BL1_STILL(bl1_keys_neck, -60.0f, 50.0f, 0.0f);
BL1_STILL(bl1_keys_neck_far, -85.0f, 40.0f, 0.0f);
BL1_STILL(bl1_keys_head, 0.0f, 90.0f, 0.0f);
BL1_STILL(bl1_keys_mouth, -30.0f, -8.0f, 0.0f);
BL1_STILL(bl1_keys_legl, 0.0f, -20.0f, 45.0f);
BL1_STILL(bl1_keys_legr, 0.0f, -20.0f, -45.0f);
BL1_STILL(bl1_keys_back, 20.0f, 60.0f, 0.0f);
BL1_STILL(bl1_keys_tail, 110.0f, 10.0f, 0.0f);
static DemoMotionKeyVec bl1_keys_step_l[5] = {
    {0, {0.0f, -20.0f, 45.0f}}, {16, {0.0f, 0.0f, 45.0f}}, {32, {0.0f, -20.0f, 45.0f}}, {64, {0.0f, -20.0f, 45.0f}}, {299, {0.0f, -20.0f, 45.0f}}};
static DemoMotionKeyVec bl1_keys_step_r[5] = {
    {0, {0.0f, -20.0f, -45.0f}}, {32, {0.0f, -20.0f, -45.0f}}, {48, {0.0f, 0.0f, -45.0f}}, {64, {0.0f, -20.0f, -45.0f}}, {299, {0.0f, -20.0f, -45.0f}}};
static DemoMotionKeyVec bl1_keys_sink[3] = {{0, {-250.0f, 76.0f, 0.0f}}, {159, {-250.0f, 20.0f, 0.0f}}, {299, {-250.0f, 20.0f, 0.0f}}};
static DemoMotionKeyVec bl1_keys_rear[3] = {{0, {-60.0f, 50.0f, 0.0f}}, {40, {-40.0f, 80.0f, 0.0f}}, {299, {-40.0f, 80.0f, 0.0f}}};
#define BL1_NODES(name, body, neck, legl, legr) \
    static DemoMotionNode name[8] = {{body, sizeof body / sizeof body[0]}, {neck, sizeof neck / sizeof neck[0]}, \
                                     {bl1_keys_head, 2}, {bl1_keys_mouth, 2}, {legl, sizeof legl / sizeof legl[0]}, \
                                     {legr, sizeof legr / sizeof legr[0]}, {bl1_keys_back, 2}, {bl1_keys_tail, 2}}
BL1_NODES(bl1_nodes_still, bl1_keys_body, bl1_keys_neck, bl1_keys_legl, bl1_keys_legr);
BL1_NODES(bl1_nodes_still_far, bl1_keys_body, bl1_keys_neck_far, bl1_keys_legl, bl1_keys_legr);
BL1_NODES(bl1_nodes_walk, bl1_keys_body, bl1_keys_neck, bl1_keys_step_l, bl1_keys_step_r);
BL1_NODES(bl1_nodes_walk_far, bl1_keys_body, bl1_keys_neck_far, bl1_keys_step_l, bl1_keys_step_r);
BL1_NODES(bl1_nodes_rear, bl1_keys_body, bl1_keys_rear, bl1_keys_legl, bl1_keys_legr);
BL1_NODES(bl1_nodes_sink, bl1_keys_sink, bl1_keys_neck, bl1_keys_legl, bl1_keys_legr);
#define BL1_MOTION(name, nodes) EXPORT DemoMotion name = {nodes, 300, 0x1, 1}
BL1_MOTION(motion_bosslast1_still, bl1_nodes_still);
BL1_MOTION(motion_bosslast1_rear, bl1_nodes_rear);
BL1_MOTION(motion_bosslast1_sink, bl1_nodes_sink);
/* The eight paired motions and their partners. */
BL1_MOTION(motion_bosslast1_turn_n, bl1_nodes_still);
BL1_MOTION(motion_bosslast1_turn_t, bl1_nodes_still);
BL1_MOTION(motion_bosslast1_walk_a, bl1_nodes_walk);
BL1_MOTION(motion_bosslast1_walk_b, bl1_nodes_walk);
BL1_MOTION(motion_bosslast1_energy_n, bl1_nodes_still);
BL1_MOTION(motion_bosslast1_energy_t, bl1_nodes_still);
BL1_MOTION(motion_bosslast1_idle_n, bl1_nodes_still);
BL1_MOTION(motion_bosslast1_idle_t, bl1_nodes_still);
BL1_MOTION(motion_bosslast1_turn_n_far, bl1_nodes_still_far);
BL1_MOTION(motion_bosslast1_turn_t_far, bl1_nodes_still_far);
BL1_MOTION(motion_bosslast1_walk_a_far, bl1_nodes_walk_far);
BL1_MOTION(motion_bosslast1_walk_b_far, bl1_nodes_walk_far);
BL1_MOTION(motion_bosslast1_energy_n_far, bl1_nodes_still_far);
BL1_MOTION(motion_bosslast1_energy_t_far, bl1_nodes_still_far);
BL1_MOTION(motion_bosslast1_idle_n_far, bl1_nodes_still_far);
BL1_MOTION(motion_bosslast1_idle_t_far, bl1_nodes_still_far);
EXPORT DEMO_PTR(DemoMotion) bl1_motion_pairs[16] = {
    &motion_bosslast1_turn_n, &motion_bosslast1_turn_n_far, &motion_bosslast1_turn_t, &motion_bosslast1_turn_t_far,
    &motion_bosslast1_walk_a, &motion_bosslast1_walk_a_far, &motion_bosslast1_walk_b, &motion_bosslast1_walk_b_far,
    &motion_bosslast1_energy_n, &motion_bosslast1_energy_n_far, &motion_bosslast1_energy_t, &motion_bosslast1_energy_t_far,
    &motion_bosslast1_idle_n, &motion_bosslast1_idle_n_far, &motion_bosslast1_idle_t, &motion_bosslast1_idle_t_far,
};

/* The motion table (end modes: 0 loop, 1 loop with the last frame, 3 hold,
 * 4 hold and blend into the next row). */
#define BL1M(m, mode, next, blend, s, e, v) {&motion_bosslast1_##m, mode, 0, next, blend, s, e, v}
EXPORT DemoMotionTableRow bl1_motion_table[26] = {
    BL1M(still, 3, -1, 15, 0.0f, 269.0f, 0.55f),                                              /* 0 intro */
    BL1M(idle_n, 1, -1, 60, 0.0f, 31.0f, 0.34f), BL1M(idle_t, 1, -1, 60, 0.0f, 31.0f, 0.34f), /* 1, 2 idle */
    BL1M(walk_a, 0, -1, 60, 0.0f, 63.0f, 1.0f),  BL1M(walk_a, 0, -1, 60, 63.0f, 0.0f, -1.0f), /* 3, 4 */
    BL1M(walk_b, 0, -1, 60, 0.0f, 63.0f, 1.0f),  BL1M(walk_b, 0, -1, 60, 63.0f, 0.0f, -1.0f), /* 5, 6 */
    BL1M(energy_n, 3, -1, 60, 0.0f, 31.0f, 0.08f), BL1M(energy_t, 3, -1, 60, 0.0f, 31.0f, 0.08f),
    BL1M(still, 0, -1, 60, 0.0f, 63.0f, 0.6f),   BL1M(still, 0, -1, 60, 0.0f, 63.0f, 0.6f),   /* 9, 10 glide */
    BL1M(turn_n, 3, -1, 60, 0.0f, 31.0f, 0.8f),  BL1M(turn_t, 3, -1, 60, 0.0f, 31.0f, 0.8f),  /* 11, 12 */
    BL1M(rear, 4, 14, 60, 0.0f, 70.0f, 0.42f),   BL1M(rear, 3, -1, 60, 70.0f, 89.0f, 0.42f),  /* 13, 14 orbs */
    BL1M(still, 0, -1, 10, 0.0f, 31.0f, 0.3f),   BL1M(rear, 3, -1, 60, 0.0f, 63.0f, 0.26f),   /* 15, 16 hurt */
    BL1M(still, 3, -1, 60, 0.0f, 64.0f, 0.4f),   BL1M(still, 3, -1, 60, 0.0f, 64.0f, 0.4f),   /* 17, 18 */
    BL1M(sink, 3, -1, 20, 0.0f, 159.0f, 0.35f),                                              /* 19 defeat */
    BL1M(energy_n, 3, -1, 60, 0.0f, 9.0f, 0.4f), BL1M(energy_n, 3, -1, 60, 9.0f, 17.0f, 0.4f),
    BL1M(energy_n, 3, -1, 60, 17.0f, 31.99f, 0.4f),
    BL1M(energy_t, 3, -1, 60, 0.0f, 9.0f, 0.4f), BL1M(energy_t, 3, -1, 60, 9.0f, 17.0f, 0.4f),
    BL1M(energy_t, 3, -1, 60, 17.0f, 31.99f, 0.4f),
};

/* --- Glide paths (kind 1, flat up vectors) --- */
static DemoPathPoint1 bl1_glide_path_0_points[19] = {
    {0, 0, 23.782f, -195.718f, 28.900f, 207.720f},
    {0, 0, 23.766f, -177.945f, 32.373f, 223.134f},
    {0, 0, 23.738f, -158.962f, 35.740f, 237.032f},
    {0, 0, 23.699f, -138.899f, 38.900f, 249.319f},
    {0, 0, 23.655f, -117.892f, 41.756f, 259.913f},
    {0, 0, 23.611f, -96.084f, 44.221f, 268.740f},
    {0, 0, 23.573f, -73.623f, 46.221f, 275.740f},
    {0, 0, 23.544f, -50.662f, 47.694f, 280.867f},
    {0, 0, 23.529f, -27.357f, 48.596f, 284.086f},
    {0, 0, 23.529f, -3.865f, 48.900f, 285.374f},
    {0, 0, 23.544f, 19.652f, 48.596f, 284.723f},
    {0, 0, 23.573f, 43.037f, 47.694f, 282.137f},
    {0, 0, 23.611f, 66.128f, 46.221f, 277.633f},
    {0, 0, 23.655f, 88.771f, 44.221f, 271.243f},
    {0, 0, 23.699f, 110.810f, 41.756f, 263.010f},
    {0, 0, 23.738f, 132.096f, 38.900f, 252.990f},
    {0, 0, 23.766f, 152.484f, 35.740f, 241.250f},
    {0, 0, 23.782f, 171.836f, 32.373f, 227.872f},
    {0, 0, 0.000f, 190.021f, 28.900f, 212.944f},
};
EXPORT DemoPathRecord bl1_glide_path_0 = {1, 19, 425.795f, bl1_glide_path_0_points, 0};
static DemoPathPoint1 bl1_glide_path_1_points[19] = {
    {0, 0, 23.782f, -195.762f, 28.900f, -207.678f},
    {0, 0, 23.766f, -177.992f, 32.373f, -223.096f},
    {0, 0, 23.738f, -159.012f, 35.740f, -236.999f},
    {0, 0, 23.699f, -138.952f, 38.900f, -249.290f},
    {0, 0, 23.655f, -117.947f, 41.756f, -259.888f},
    {0, 0, 23.611f, -96.141f, 44.221f, -268.719f},
    {0, 0, 23.573f, -73.681f, 46.221f, -275.725f},
    {0, 0, 23.544f, -50.721f, 47.694f, -280.857f},
    {0, 0, 23.529f, -27.417f, 48.596f, -284.080f},
    {0, 0, 23.529f, -3.925f, 48.900f, -285.373f},
    {0, 0, 23.544f, 19.592f, 48.596f, -284.727f},
    {0, 0, 23.573f, 42.977f, 47.694f, -282.146f},
    {0, 0, 23.611f, 66.070f, 46.221f, -277.647f},
    {0, 0, 23.655f, 88.713f, 44.221f, -271.262f},
    {0, 0, 23.699f, 110.754f, 41.756f, -263.034f},
    {0, 0, 23.738f, 132.042f, 38.900f, -253.018f},
    {0, 0, 23.766f, 152.433f, 35.740f, -241.283f},
    {0, 0, 23.782f, 171.788f, 32.373f, -227.908f},
    {0, 0, 0.000f, 189.976f, 28.900f, -212.984f},
};
EXPORT DemoPathRecord bl1_glide_path_1 = {1, 19, 425.795f, bl1_glide_path_1_points, 0};
static DemoPathPoint1 bl1_back_path_0_points[4] = {
    {0, 0, 16.401f, -24.000f, 165.000f, 20.000f},
    {0, 0, 16.279f, -8.000f, 168.000f, 22.000f},
    {0, 0, 16.248f, 8.000f, 171.000f, 22.000f},
    {0, 0, 0.000f, 24.000f, 173.000f, 20.000f},
};
EXPORT DemoPathRecord bl1_back_path_0 = {1, 4, 48.928f, bl1_back_path_0_points, 0};
static DemoPathPoint1 bl1_back_path_1_points[4] = {
    {0, 0, 16.401f, -24.000f, 165.000f, -20.000f},
    {0, 0, 16.279f, -8.000f, 168.000f, -22.000f},
    {0, 0, 16.248f, 8.000f, 171.000f, -22.000f},
    {0, 0, 0.000f, 24.000f, 173.000f, -20.000f},
};
EXPORT DemoPathRecord bl1_back_path_1 = {1, 4, 48.928f, bl1_back_path_1_points, 0};
static DemoPathPoint1 bl1_back_path_2_points[4] = {
    {0, 0, 13.304f, -20.000f, 166.000f, 40.000f},
    {0, 0, 14.142f, -7.000f, 168.000f, 42.000f},
    {0, 0, 13.304f, 7.000f, 170.000f, 42.000f},
    {0, 0, 0.000f, 20.000f, 172.000f, 40.000f},
};
EXPORT DemoPathRecord bl1_back_path_2 = {1, 4, 40.750f, bl1_back_path_2_points, 0};
static DemoPathPoint1 bl1_back_path_3_points[4] = {
    {0, 0, 13.304f, -20.000f, 166.000f, -40.000f},
    {0, 0, 14.142f, -7.000f, 168.000f, -42.000f},
    {0, 0, 13.304f, 7.000f, 170.000f, -42.000f},
    {0, 0, 0.000f, 20.000f, 172.000f, -40.000f},
};
EXPORT DemoPathRecord bl1_back_path_3 = {1, 4, 40.750f, bl1_back_path_3_points, 0};

/* --- The shield ripple's tree, the glow sphere, the decorations --- */
PH_BOX(bl1_shield_box, 0xFF80C0FFu, 10.0f, 0.0f, 6.0f, 10.0f);
PH_NODE(object_bosslast1_shield, bl1_shield_box);
PH_BOX(bl1_glow_box, 0xFFFFE080u, 1.0f, -1.0f, 1.0f, 1.0f);
PH_NODE(object_bosslast1_glow, bl1_glow_box);
PH_BOX(bl1_spark_box, 0xFF40FFFFu, 4.0f, 0.0f, 8.0f, 4.0f);
PH_NODE(object_bosslast1_enespark0, bl1_spark_box);
PH_NODE(object_bosslast1_enespark1, bl1_spark_box);

/* --- Camera motions: the camera's position over the intro, the orb attack
 * and the defeat --- */
static DemoMotionKeyVec bl1_cam_intro_keys[2] = {{0, {0.0f, 60.0f, 330.0f}}, {269, {150.0f, 120.0f, 250.0f}}};
static DemoMotionKeyVec bl1_cam_orbs_keys[2] = {{0, {0.0f, 40.0f, 300.0f}}, {89, {0.0f, 90.0f, 320.0f}}};
static DemoMotionKeyVec bl1_cam_defeat_keys[2] = {{0, {0.0f, 80.0f, 300.0f}}, {159, {120.0f, 160.0f, 280.0f}}};
static DemoMotionNode bl1_cam_intro_nodes[1] = {{bl1_cam_intro_keys, 2}};
static DemoMotionNode bl1_cam_orbs_nodes[1] = {{bl1_cam_orbs_keys, 2}};
static DemoMotionNode bl1_cam_defeat_nodes[1] = {{bl1_cam_defeat_keys, 2}};
EXPORT DemoMotion camera_bosslast1_intro = {bl1_cam_intro_nodes, 270, 0x1, 1};
EXPORT DemoMotion camera_bosslast1_orbs = {bl1_cam_orbs_nodes, 90, 0x1, 1};
EXPORT DemoMotion camera_bosslast1_defeat = {bl1_cam_defeat_nodes, 160, 0x1, 1};

/* --- The player motion the stage lends (id 202): the demo cube's keys --- */
EXPORT DemoMotion motion_bosslast1_player = {motion_flute_nodes, DEMO_MOTION_FRAMES, 0x1, 1};
