/* The final boss's first phase (module "boss_last1", stage 65), included by
 * data_dll.c after the golem's data: the arena land (a round floor's square
 * over a water sheet), the boss's tree of eight box nodes standing at the
 * arena's edge with the 32 nodes it tracks, its motions with their eight
 * partners and its 26-row motion table, the glide paths (two of 19 points
 * along the edge, four of 4 points above the back), the shield tree with
 * its motion and shape motion, the energy ball's core, shell and ground
 * ring, the orbs' two models, the weak point's ring, the glow sphere, the
 * water model, three camera motions and the texture lists the module loads
 * by name. */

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
/* The effect lists: eight pictures (the boss's glows, rings and running
 * light, picture 5), and fourteen (the shield ripple's frames 0-7 and the
 * contact sparks' 8-13). */
static DemoTexName texlist_efftex_bosslast1_names[8] = {
    {"bl1eff00", 0, 0}, {"bl1eff01", 0, 0}, {"bl1eff02", 0, 0}, {"bl1eff03", 0, 0},
    {"bl1eff04", 0, 0}, {"bl1eff05", 0, 0}, {"bl1eff06", 0, 0}, {"bl1eff07", 0, 0},
};
EXPORT DemoTexList texlist_efftex_bosslast1 = {texlist_efftex_bosslast1_names, 8};
static DemoTexName texlist_efftex2_bosslast1_names[14] = {
    {"bl1shd00", 0, 0}, {"bl1shd01", 0, 0}, {"bl1shd02", 0, 0}, {"bl1shd03", 0, 0}, {"bl1shd04", 0, 0},
    {"bl1shd05", 0, 0}, {"bl1shd06", 0, 0}, {"bl1shd07", 0, 0}, {"bl1spk08", 0, 0}, {"bl1spk09", 0, 0},
    {"bl1spk10", 0, 0}, {"bl1spk11", 0, 0}, {"bl1spk12", 0, 0}, {"bl1spk13", 0, 0},
};
EXPORT DemoTexList texlist_efftex2_bosslast1 = {texlist_efftex2_bosslast1_names, 14};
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

/* --- Effect models. BL1_TEX_BOX is PH_BOX with a tiny-texture chunk
 * (texture 0, word 7) after its first material, so a drawer can set the
 * texture number; BL1_BOX_POSITIONS lists a PH_BOX's 24 vertex positions in
 * its vertex order, for shape-motion keys. --- */
#define BL1_TEX_BOX(name, argb, hx, y0, y1, hz) \
    PH_BOX(name##_plain, argb, hx, y0, y1, hz); \
    static uint16_t name##_tplist[] = { \
        MATERIAL(argb), 0u, 0u, 8u, 0u, 64u | 0x01u << 8, 1u + 8u * 5u, 8u, PH_STRIPS(0), PH_STRIPS(1), PH_STRIPS(2), \
        PH_STRIPS(3), MATERIAL(PH_LIGHTER(argb)), 64u | 0x01u << 8, 1u + 4u * 5u, 4u, PH_STRIPS(4), PH_STRIPS(5), 255u, \
    }; \
    EXPORT DemoChunkModel name = {name##_plain_vlist, name##_tplist, {0.0f, ((y0) + (y1)) * 0.5f, 0.0f}, \
                                  (hx) + (hz) + ((y1) - (y0)) * 0.5f}
#define BL1_P(x, y, z) (x), (y), (z)
#define BL1_BOX_POSITIONS(hx, y0, y1, hz) \
    BL1_P(-(hx), y1, hz), BL1_P(-(hx), y0, hz), BL1_P(hx, y1, hz), BL1_P(hx, y0, hz), \
    BL1_P(-(hx), y1, -(hz)), BL1_P(-(hx), y0, -(hz)), BL1_P(hx, y1, -(hz)), BL1_P(hx, y0, -(hz)), \
    BL1_P(hx, y0, hz), BL1_P(hx, y0, -(hz)), BL1_P(hx, y1, hz), BL1_P(hx, y1, -(hz)), \
    BL1_P(-(hx), y0, hz), BL1_P(-(hx), y0, -(hz)), BL1_P(-(hx), y1, hz), BL1_P(-(hx), y1, -(hz)), \
    BL1_P(hx, y1, -(hz)), BL1_P(-(hx), y1, -(hz)), BL1_P(hx, y1, hz), BL1_P(-(hx), y1, hz), \
    BL1_P(hx, y0, -(hz)), BL1_P(-(hx), y0, -(hz)), BL1_P(hx, y0, hz), BL1_P(-(hx), y0, hz)
/* A shape motion: per node one vertex channel (flag 0x10) of keys
 * {frame, vertex positions}. */
typedef struct BL1ShapeKey {
    uint32_t frame;
    DEMO_PTR(float) vertices;
} BL1ShapeKey;
typedef struct BL1ShapeNode {
    DEMO_PTR(BL1ShapeKey) keys;
    uint32_t count;
} BL1ShapeNode;
typedef struct BL1ShapeMotion {
    DEMO_PTR(BL1ShapeNode) keyData;
    int32_t frameCount;
    uint16_t channelFlags;
    uint16_t elementInfo;
} BL1ShapeMotion;

/* The shield ripple: a flat textured plate whose shape motion swells it
 * into a low dome and back over the mesh's five frames (the ripple runs
 * along the tree's +y, the contact direction). */
BL1_TEX_BOX(bl1_shield_box, 0xFF80C0FFu, 40.0f, 0.0f, 2.0f, 40.0f);
PH_NODE(object_bosslast1_shield, bl1_shield_box);
PH_KEYS(bl1_shield_still, 6, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
PH_MOTION(motion_bosslast1_shield, bl1_shield_still, 6);
static float bl1_shield_flat[72] = {BL1_BOX_POSITIONS(40.0f, 0.0f, 2.0f, 40.0f)};
static float bl1_shield_dome[72] = {BL1_BOX_POSITIONS(28.0f, 0.0f, 24.0f, 28.0f)};
static BL1ShapeKey bl1_shield_keys[3] = {{0, bl1_shield_flat}, {3, bl1_shield_dome}, {5, bl1_shield_flat}};
static BL1ShapeNode bl1_shield_shape_nodes[1] = {{bl1_shield_keys, 3}};
EXPORT BL1ShapeMotion shape_bosslast1_shield = {bl1_shield_shape_nodes, 6, 0x10u, 1u};

/* The energy ball: a core that its shape motion squeezes and lets go over
 * the 28 animation frames, a shell cube around it, and the ground ring,
 * a flat textured plate whose texture number steps through pictures 0-3. */
PH_BOX(bl1_core_box, 0xFFFFF0C0u, 6.0f, -6.0f, 6.0f, 6.0f);
PH_NODE(object_bosslast1_energy_core, bl1_core_box);
static float bl1_core_round[72] = {BL1_BOX_POSITIONS(6.0f, -6.0f, 6.0f, 6.0f)};
static float bl1_core_squeezed[72] = {BL1_BOX_POSITIONS(7.5f, -4.5f, 4.5f, 7.5f)};
static BL1ShapeKey bl1_core_keys[3] = {{0, bl1_core_round}, {14, bl1_core_squeezed}, {28, bl1_core_round}};
static BL1ShapeNode bl1_core_shape_nodes[1] = {{bl1_core_keys, 3}};
EXPORT BL1ShapeMotion shape_bosslast1_energy_core = {bl1_core_shape_nodes, 29, 0x10u, 1u};
PH_BOX(bl1_shell_box, 0xFFFF8040u, 9.0f, -9.0f, 9.0f, 9.0f);
PH_NODE(object_bosslast1_energy_shell, bl1_shell_box);
BL1_TEX_BOX(model_bosslast1_energy_ring, 0xFFFFA060u, 1.0f, 0.0f, 0.2f, 1.0f);
static int16_t bl1_ring_words[4] = {1, 7, 0, 4};
EXPORT DemoMeshFrameAnim anim_bosslast1_energy_ring = {0x4u, 0u, 4u, 0, 0, 0, bl1_ring_words};

/* The orbs: a glowing outer cube and a smaller inner one. */
PH_BOX(model_bosslast1_orb_outer, 0xFFFF6080u, 5.0f, -5.0f, 5.0f, 5.0f);
PH_BOX(model_bosslast1_orb_inner, 0xFFFFE0F0u, 2.5f, -2.5f, 2.5f, 2.5f);

/* The weak point's ring: a flat band bobbing over its seven frames. */
PH_BOX(bl1_ring_box, 0xFFFFD040u, 16.0f, -1.0f, 1.0f, 16.0f);
PH_NODE(object_bosslast1_ring, bl1_ring_box);
PH_KEYS(bl1_ring_bob, 7, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f);
PH_MOTION(motion_bosslast1_ring, bl1_ring_bob, 7);

/* --- The glow sphere, the decorations --- */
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
