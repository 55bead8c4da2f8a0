/* The weak-point golem's demo data (module "boss_golemE", stage 67), included
 * by data_dll.c after the golem's own parts, whose boxes, motions and land
 * plates it reuses: the arena land under its own name, the golem's tree of
 * eight nodes under the names this fight looks up, its motion table with the
 * golem's entries, the nine body-part land models with the nodes that carry
 * them, the weak points' armour, mechanism and lamps, the armour cubes and
 * chips, and the lists the module loads by name. */

/* --- Arena land and background --- */
EXPORT DemoLandTable objLandTableBossGolemE = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTableBossGolem_entries, 0, "landtxbossgoleme", &texlist_landtx00,
};
EXPORT DemoObject object_bossgolem_e_bg_pillar = {0, &bossgolem_pillar_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_bossgolem_e_bg_sand = {0, &bossgolem_sand_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
PH_TEXLIST(texlist_bgbossgoleme);
PH_TEXLIST(texlist_objtex_golem_e);
PH_TEXLIST(texlist_bosstx_golem_e);
PH_TEXLIST_OWN(texlist_weakpoint_golem);
PH_TEXLIST_OWN(texlist_stand0_particle_boss_golemE);
PH_TEXLIST_OWN(texlist_weakpoint_weakcube);
PH_TEXLIST_OWN(texlist_weakpoint_w_mech);
PH_TEXLIST_OWN(texlist_weakpoint_weakp0_boss_golemE);
PH_TEXLIST_OWN(texlist_weakpoint_weakp1_boss_golemE);
PH_TEXLIST_OWN(texlist_weakpoint_weakp2_boss_golemE);
/* The weak-point golem's model lists as the module binds them (null-ended). */
EXPORT DemoTexList* gGolemTexlists_boss_golemE[8] = {
    &texlist_weakpoint_golem, &texlist_stand0_particle_boss_golemE, &texlist_weakpoint_weakcube,
    &texlist_weakpoint_w_mech, &texlist_weakpoint_weakp0_boss_golemE, &texlist_weakpoint_weakp1_boss_golemE,
    &texlist_weakpoint_weakp2_boss_golemE, 0};

/* --- The golem: the same eight boxes, depth first 0 to 7 --- */
EXPORT DemoObject object_weakpoint_golem_back = {0, &golem_back_box, {0.0f, 40.0f, -55.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_weakpoint_golem_lhand = {0, &golem_hand_box, {0.0f, -60.0f, 60.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_weakpoint_golem_larm = {0, &golem_arm_box, {90.0f, 60.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_weakpoint_golem_lhand, &object_weakpoint_golem_back};
EXPORT DemoObject object_weakpoint_golem_rhand = {0, &golem_hand_box, {0.0f, -60.0f, 60.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_weakpoint_golem_rarm = {0, &golem_arm_box, {-90.0f, 60.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_weakpoint_golem_rhand, &object_weakpoint_golem_larm};
EXPORT DemoObject object_weakpoint_golem_head = {0, &golem_head_box, {0.0f, -10.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_weakpoint_golem_rarm};
EXPORT DemoObject object_weakpoint_golem_body = {0, &golem_body_box, {0.0f, 150.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_weakpoint_golem_head, 0};
EXPORT DemoObject object_weakpoint_golem_golem = {0, &golem_lower_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_weakpoint_golem_body, 0};

/* The golem's motion table, entry for entry (the weak-point fight plays the
 * same entries). */
EXPORT DemoMotionTableRow BossGolemMotionTable_golem_E[64] = {
    GM(still, 0, -1, 60.0f), GM(still, 0, -1, 60.0f),
    GM_COMBO(2, right, left), GM_COMBO(7, right, left), GM_COMBO(12, right, left),
    GM_COMBO(17, left, right), GM_COMBO(22, left, right), GM_COMBO(27, left, right),
    GM(still, 5, 33, 20.0f), GM(both, 5, 34, 30.0f), GM(still, 5, 35, 30.0f), GM(still, 3, -1, 30.0f),
    GM(still, 5, 37, 20.0f), GM(both, 5, 38, 30.0f), GM(still, 5, 39, 30.0f), GM(still, 3, -1, 30.0f),
    GM(still, 5, 41, 20.0f), GM(both, 5, 42, 30.0f), GM(still, 5, 43, 30.0f), GM(still, 3, -1, 30.0f),
    GM_SWEEP(44), GM_SWEEP(47), GM_SWEEP(50),
    GM_SWEEP(53), GM_SWEEP(56), GM_SWEEP(59),
    GM(still, 0, -1, 60.0f),
    GM(defeat, 3, -1, 150.0f),
};

/* --- Body parts: the golem's land plates on this tree's nodes --- */
EXPORT DemoObject* sGolemColiTbl_golem_E[9] = {
    &object_golem_land_body, &object_golem_land_head, &object_golem_land_arm, &object_golem_land_hand,
    &object_golem_land_arm,  &object_golem_land_hand, &object_golem_land_arm, &object_golem_land_arm,
    &object_golem_land_lower,
};
EXPORT DemoObject* sGolemColiCorrespondenceTbl_golem_E[9] = {
    &object_weakpoint_golem_body,  &object_weakpoint_golem_head,  &object_weakpoint_golem_rarm,
    &object_weakpoint_golem_rhand, &object_weakpoint_golem_larm,  &object_weakpoint_golem_lhand,
    &object_weakpoint_golem_back,  &object_weakpoint_golem_back,  &object_weakpoint_golem_body,
};

/* --- Weak points: a grey armour plate over a mechanism with two lamps --- */
PH_BOX(golem_weak_armour_box, 0xFF9090A0u, 16.0f, -16.0f, 16.0f, 6.0f);
PH_NODE(model_weakpoint_weakp0_weakp0, golem_weak_armour_box);
PH_NODE(model_weakpoint_weakp1_weakp1, golem_weak_armour_box);
PH_NODE(model_weakpoint_weakp2_weakp2, golem_weak_armour_box);
PH_BOX(golem_weak_mech_box, 0xFF505868u, 12.0f, -12.0f, 12.0f, 4.0f);
PH_NODE(model_weakpoint_w_mech_w_mech, golem_weak_mech_box);
PH_BOX(golem_weak_yellow_box, 0xFFF0E040u, 4.0f, -4.0f, 4.0f, 6.0f);
PH_NODE(model_weakpoint_w_mech_l_yell, golem_weak_yellow_box);
PH_BOX(golem_weak_blue_box, 0xFF4080F0u, 4.0f, -4.0f, 4.0f, 6.0f);
PH_NODE(model_weakpoint_w_mech_l_blue, golem_weak_blue_box);
PH_BOX(golem_weak_cube_box, 0xFF9090A0u, 2.0f, -2.0f, 2.0f, 2.0f);
PH_NODE(model_weakpoint_weakcube_weakcube, golem_weak_cube_box);
PH_NODE(model_stand0_particle_particle_boss_golemE, golem_chip_box);

/* --- The player motion the module lends (id 138): the demo cube's keys --- */
EXPORT DemoMotion motion_bossgolem_e_player = {motion_flute_nodes, DEMO_MOTION_FRAMES, 0x1, 1};

/* --- The arena's own platforms: the golem's platforms in a greener stone,
 * with their own sinking motion, land records and broken pieces. They are
 * 112 across the ring (the golem's are 84), a little more than the 108.7
 * between two neighbours' centres, so that a walker, whose jump carries it
 * barely 20 units, walks from one to the next as long as both stand --- */
PH_MESH_BOX(golem_e_ashiba0, 0xFF8A9A70u, 56.0f, -12.0f, 0.0f, 42.0f);
PH_MESH_BOX(golem_e_ashiba1, 0xFF6E7E5Cu, 56.0f, -12.0f, 0.0f, 42.0f);
EXPORT DemoObject object_golem_e_ashiba0 = {0, &golem_e_ashiba0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_golem_e_ashiba1 = {0, &golem_e_ashiba1, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
PH_KEYS(golem_e_ashiba_sink, 60, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
PH_MOTION(motion_golem_e_ashiba_sink, golem_e_ashiba_sink, 60);
PH_TEXLIST(texlist_golem_e_ashiba0);
PH_TEXLIST(texlist_golem_e_ashiba1);
GOLEM_PLATE(golem_e_ashiba_land, 56, 0, 42, 70.0f);
GOLEM_PLATE(golem_e_ashiba_land_follow, 50, 0, 36, 62.0f);
PH_BOX(golem_e_ashiba_piece, 0xFF8A9A70u, 12.0f, -10.0f, 0.0f, 12.0f);
#define GOLEM_E_PIECE(name, x, z, ay, next) \
    EXPORT DemoObject name = {0, &golem_e_ashiba_piece, {x, -4.0f, z}, {0, ay, 0}, {1.0f, 1.0f, 1.0f}, 0, next}
GOLEM_E_PIECE(golem_e_ashiba_piece3, 26.0f, -26.0f, 0x5000, 0);
GOLEM_E_PIECE(golem_e_ashiba_piece2, -26.0f, 26.0f, 0x2000, &golem_e_ashiba_piece3);
GOLEM_E_PIECE(golem_e_ashiba_piece1, 0.0f, 20.0f, 0x0800, &golem_e_ashiba_piece2);
GOLEM_E_PIECE(object_golem_e_ashiba_broken, 0.0f, -20.0f, 0, &golem_e_ashiba_piece1);
PH_TEXLIST(texlist_golem_e_ashiba_broken);
