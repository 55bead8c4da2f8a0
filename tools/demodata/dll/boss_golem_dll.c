/* The golem fight's demo data (module "boss_golem", stage 64), included by
 * data_dll.c after the placeholder boxes (object_boxes_dll.c) and before the
 * kill zones: the arena land (a square pit floor of quicksand at 0 with a
 * pillar drawn up to the golem), the golem's tree of eight box nodes with the
 * node names the fight looks up, its motion table with every entry the fight
 * plays (strikes swing a hand forward and down), the nine body-part land
 * models and the table of the nodes that carry them, the head's mechanism and
 * effect ring, the chips' model, the title-card letters' list and the lists
 * the module loads by name. */

/* --- Arena land: the pit floor, and the pillar and quicksand drawn by the background --- */
static DemoVec bossgolem_floor_vertices[4] = {{-320, 0, -320}, {-320, 0, 320}, {320, 0, -320}, {320, 0, 320}};
LAND_QUAD(bossgolem_floor, 0, 0, 0, 452.6f);
DRAWN_QUAD(drawnbossgolem_floor, 0xFFC8B478u, P(-320, 0, -320), P(-320, 0, 320), P(320, 0, -320), P(320, 0, 320));
EXPORT DemoLandEntry objLandTableBossGolem_entries[2] = {
    {{0.0f, 0.0f, 0.0f}, 452.6f, &object_drawnbossgolem_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{0.0f, 0.0f, 0.0f}, 452.6f, &object_bossgolem_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTableBossGolem = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTableBossGolem_entries, 0, "landtxbossgolem", &texlist_landtx00,
};
PH_BOX(bossgolem_pillar_box, 0xFF6E645Au, 55.0f, 0.0f, 60.0f, 55.0f);
EXPORT DemoObject object_bossgolem_bg_pillar = {0, &bossgolem_pillar_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
PH_BOX(bossgolem_sand_box, 0xFFB49B5Au, 300.0f, -2.0f, 0.5f, 300.0f);
EXPORT DemoObject object_bossgolem_bg_sand = {0, &bossgolem_sand_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
PH_TEXLIST(texlist_bossgolem_hasira);
PH_TEXLIST(texlist_bossgolem_ryuusa);
PH_TEXLIST(texlist_bgbossgolem);
PH_TEXLIST(texlist_objtex_golem);
PH_TEXLIST(texlist_bosstx_golem);
PH_TEXLIST(texlist_titletex_golem);
PH_TEXLIST_OWN(texlist_kihon2_golem);
PH_TEXLIST_OWN(texlist_stand0_emecha1);
PH_TEXLIST_OWN(texlist_stand0_effectring1);
PH_TEXLIST_OWN(texlist_stand0_particle_boss_golem);
/* The golem's model lists as the module binds them (a null-ended table). */
EXPORT DemoTexList* gGolemTexlists_boss_golem[5] = {&texlist_kihon2_golem, &texlist_stand0_emecha1,
                                                    &texlist_stand0_effectring1,
                                                    &texlist_stand0_particle_boss_golem, 0};

/* --- The golem: lower body (the root, standing on the pillar), upper body,
 * head, two arms with their hands and a back plate; depth first 0 to 7. --- */
PH_BOX(golem_lower_box, 0xFF7A7064u, 50.0f, 0.0f, 150.0f, 40.0f);
PH_BOX(golem_body_box, 0xFF8C8070u, 70.0f, 0.0f, 70.0f, 45.0f);
PH_BOX(golem_head_box, 0xFF9C9080u, 25.0f, 70.0f, 100.0f, 25.0f);
PH_BOX(golem_arm_box, 0xFF7A7064u, 15.0f, -60.0f, 0.0f, 15.0f);
PH_BOX(golem_hand_box, 0xFF5A5048u, 22.0f, -20.0f, 10.0f, 22.0f);
PH_BOX(golem_back_box, 0xFF6A6058u, 40.0f, -20.0f, 30.0f, 10.0f);
EXPORT DemoObject object_kihon2_golem_back = {0, &golem_back_box, {0.0f, 40.0f, -55.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_kihon2_golem_lhand = {0, &golem_hand_box, {0.0f, -60.0f, 60.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_kihon2_golem_larm = {0, &golem_arm_box, {90.0f, 60.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_kihon2_golem_lhand, &object_kihon2_golem_back};
EXPORT DemoObject object_kihon2_golem_rhand = {0, &golem_hand_box, {0.0f, -60.0f, 60.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_kihon2_golem_rarm = {0, &golem_arm_box, {-90.0f, 60.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_kihon2_golem_rhand, &object_kihon2_golem_larm};
EXPORT DemoObject object_kihon2_golem_head = {0, &golem_head_box, {0.0f, -10.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_kihon2_golem_rarm};
EXPORT DemoObject object_kihon2_golem_body = {0, &golem_body_box, {0.0f, 150.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_kihon2_golem_head, 0};
EXPORT DemoObject object_kihon2_golem_golem = {0, &golem_lower_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_kihon2_golem_body, 0};

/* Motions: position keys of the eight nodes. At rest every node keeps its
 * place; a strike of one hand swings it forward and down onto the platform
 * ring over frames 0 to 17 and back by 40; a sweep swings both hands out. */
#define GOLEM_STILL(name, x, y, z) static DemoMotionKeyVec name[2] = {{0, {x, y, z}}, {199, {x, y, z}}}
GOLEM_STILL(golem_keys_root, 0.0f, 0.0f, 0.0f);
GOLEM_STILL(golem_keys_body, 0.0f, 150.0f, 0.0f);
GOLEM_STILL(golem_keys_head, 0.0f, -10.0f, 0.0f);
GOLEM_STILL(golem_keys_rarm, -90.0f, 60.0f, 0.0f);
GOLEM_STILL(golem_keys_hand, 0.0f, -60.0f, 60.0f);
GOLEM_STILL(golem_keys_larm, 90.0f, 60.0f, 0.0f);
GOLEM_STILL(golem_keys_back, 0.0f, 40.0f, -55.0f);
static DemoMotionKeyVec golem_keys_strike[4] = {
    {0, {0.0f, -60.0f, 60.0f}}, {10, {0.0f, 20.0f, 100.0f}}, {17, {0.0f, -10.0f, 200.0f}}, {199, {0.0f, -10.0f, 200.0f}}};
static DemoMotionKeyVec golem_keys_sweep[4] = {
    {0, {0.0f, -60.0f, 60.0f}}, {35, {0.0f, -20.0f, 150.0f}}, {100, {0.0f, -20.0f, 150.0f}}, {199, {0.0f, -60.0f, 60.0f}}};
static DemoMotionKeyVec golem_keys_sink[2] = {{0, {0.0f, 0.0f, 0.0f}}, {199, {0.0f, -60.0f, 0.0f}}};
static DemoMotionNode golem_nodes_still[8] = {{golem_keys_root, 2}, {golem_keys_body, 2}, {golem_keys_head, 2},
                                              {golem_keys_rarm, 2}, {golem_keys_hand, 2}, {golem_keys_larm, 2},
                                              {golem_keys_hand, 2}, {golem_keys_back, 2}};
static DemoMotionNode golem_nodes_right[8] = {{golem_keys_root, 2}, {golem_keys_body, 2}, {golem_keys_head, 2},
                                              {golem_keys_rarm, 2}, {golem_keys_strike, 4}, {golem_keys_larm, 2},
                                              {golem_keys_hand, 2}, {golem_keys_back, 2}};
static DemoMotionNode golem_nodes_left[8] = {{golem_keys_root, 2}, {golem_keys_body, 2}, {golem_keys_head, 2},
                                             {golem_keys_rarm, 2}, {golem_keys_hand, 2}, {golem_keys_larm, 2},
                                             {golem_keys_strike, 4}, {golem_keys_back, 2}};
static DemoMotionNode golem_nodes_both[8] = {{golem_keys_root, 2}, {golem_keys_body, 2}, {golem_keys_head, 2},
                                             {golem_keys_rarm, 2}, {golem_keys_sweep, 4}, {golem_keys_larm, 2},
                                             {golem_keys_sweep, 4}, {golem_keys_back, 2}};
static DemoMotionNode golem_nodes_defeat[8] = {{golem_keys_sink, 2}, {golem_keys_body, 2}, {golem_keys_head, 2},
                                               {golem_keys_rarm, 2}, {golem_keys_hand, 2}, {golem_keys_larm, 2},
                                               {golem_keys_hand, 2}, {golem_keys_back, 2}};
EXPORT DemoMotion motion_golem_still = {golem_nodes_still, 200, 0x1, 1};
EXPORT DemoMotion motion_golem_right = {golem_nodes_right, 200, 0x1, 1};
EXPORT DemoMotion motion_golem_left = {golem_nodes_left, 200, 0x1, 1};
EXPORT DemoMotion motion_golem_both = {golem_nodes_both, 200, 0x1, 1};
EXPORT DemoMotion motion_golem_defeat = {golem_nodes_defeat, 200, 0x1, 1};

/* The motion table: {motion, end mode, kind, next, blend frames, start, end,
 * speed}, 28 bytes a row as the game's tables. End modes: 0 loop, 3 hold at
 * the end, 5 go on to the next row. */
typedef struct DemoMotionTableRow {
    DEMO_PTR(DemoMotion) motion;
    int16_t endMode;
    int16_t kind;
    int32_t next;
    int32_t blendFrames;
    float start, end, speed;
} DemoMotionTableRow;
#define GM(m, mode, next, end) {&motion_golem_##m, mode, 0, next, 8, 0.0f, end, 1.0f}
/* One level of a slam combo: aim (on to the strike), strike, recover, second
 * strike, end; the first hand's strikes use `a`, the second hand's `b`. */
#define GM_COMBO(row, a, b) GM(still, 5, (row) + 1, 20.0f), GM(a, 3, -1, 30.0f), GM(a, 3, -1, 40.0f), \
                            GM(b, 3, -1, 30.0f), GM(still, 3, -1, 30.0f)
#define GM_SWEEP(row) GM(both, 5, (row) + 1, 40.0f), GM(both, 5, (row) + 2, 150.0f), GM(both, 3, -1, 30.0f)
EXPORT DemoMotionTableRow BossGolemMotionTable_golem[64] = {
    GM(still, 0, -1, 60.0f), GM(still, 0, -1, 60.0f),                 /* 0 intro, 1 idle */
    GM_COMBO(2, right, left), GM_COMBO(7, right, left), GM_COMBO(12, right, left), /* 2-16 right first */
    GM_COMBO(17, left, right), GM_COMBO(22, left, right), GM_COMBO(27, left, right), /* 17-31 left first */
    /* 32-43: double sweep wind-up, both-hand strike, head strike, end, by level */
    GM(still, 5, 33, 20.0f), GM(both, 5, 34, 30.0f), GM(still, 3, -1, 30.0f), GM(still, 3, -1, 30.0f),
    GM(still, 5, 37, 20.0f), GM(both, 5, 38, 30.0f), GM(still, 3, -1, 30.0f), GM(still, 3, -1, 30.0f),
    GM(still, 5, 41, 20.0f), GM(both, 5, 42, 30.0f), GM(still, 3, -1, 30.0f), GM(still, 3, -1, 30.0f),
    GM_SWEEP(44), GM_SWEEP(47), GM_SWEEP(50),                         /* 44-52 sweep A */
    GM_SWEEP(53), GM_SWEEP(56), GM_SWEEP(59),                         /* 53-61 sweep B */
    GM(still, 0, -1, 60.0f),                                          /* 62 unused */
    GM(defeat, 3, -1, 150.0f),                                        /* 63 defeat */
};

/* --- Body parts: a land top for each, on the node that carries it --- */
static DemoVec golem_land_body_vertices[4] = {{-70, 70, -45}, {-70, 70, 45}, {70, 70, -45}, {70, 70, 45}};
LAND_QUAD(golem_land_body, 0, 70, 0, 83.3f);
static DemoVec golem_land_head_vertices[4] = {{-25, 100, -25}, {-25, 100, 25}, {25, 100, -25}, {25, 100, 25}};
LAND_QUAD(golem_land_head, 0, 100, 0, 35.4f);
static DemoVec golem_land_arm_vertices[4] = {{-15, 0, -15}, {-15, 0, 15}, {15, 0, -15}, {15, 0, 15}};
LAND_QUAD(golem_land_arm, 0, 0, 0, 21.3f);
static DemoVec golem_land_hand_vertices[4] = {{-22, 10, -22}, {-22, 10, 22}, {22, 10, -22}, {22, 10, 22}};
LAND_QUAD(golem_land_hand, 0, 10, 0, 31.2f);
static DemoVec golem_land_lower_vertices[4] = {{-50, 150, -40}, {-50, 150, 40}, {50, 150, -40}, {50, 150, 40}};
LAND_QUAD(golem_land_lower, 0, 150, 0, 64.1f);
EXPORT DemoObject* sGolemColiTbl_golem[9] = {
    &object_golem_land_body, &object_golem_land_head, &object_golem_land_arm, &object_golem_land_hand,
    &object_golem_land_arm,  &object_golem_land_hand, &object_golem_land_arm, &object_golem_land_arm,
    &object_golem_land_lower,
};
EXPORT DemoObject* sGolemColiCorrespondenceTbl_golem[9] = {
    &object_kihon2_golem_body,  &object_kihon2_golem_head,  &object_kihon2_golem_rarm,
    &object_kihon2_golem_rhand, &object_kihon2_golem_larm,  &object_kihon2_golem_lhand,
    &object_kihon2_golem_back,  &object_kihon2_golem_back,  &object_kihon2_golem_golem,
};
EXPORT DemoObject object_kihon2_cl_golem_cl_head1_boss_golem = {0x17, &golem_land_head, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* --- The head's mechanism, the effect ring and the chips --- */
PH_BOX(golem_mecha_box, 0xFF40A0E0u, 8.0f, 95.0f, 108.0f, 8.0f);
PH_NODE(object_stand0_emecha1_emecha1, golem_mecha_box);
PH_BOX(golem_ring_box, 0xFFE0C040u, 10.0f, -0.5f, 0.5f, 10.0f);
PH_NODE(object_stand0_effectring1_effectring1, golem_ring_box);
PH_BOX(golem_chip_box, 0xFF6A6058u, 1.5f, -1.5f, 1.5f, 1.5f);
PH_NODE(model_stand0_particle_particle_boss_golem, golem_chip_box);

/* --- The player motion the stage lends (id 199): the demo cube's keys --- */
EXPORT DemoMotion motion_bossgolem_player = {motion_flute_nodes, DEMO_MOTION_FRAMES, 0x1, 1};
