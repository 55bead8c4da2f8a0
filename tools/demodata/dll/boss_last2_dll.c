/* The final boss's second phase (module "boss_last2", stage 66), included by
 * data_dll.c after the first phase's data: the boss's tree of three boxes
 * floating side-on at the origin (its body along x) with five bare nodes
 * for the weak point's slots, the 27 node records its drawing captures,
 * its four motions and their motion table, its three camera motions, the weak point, the orb, a cannon beam's segment, the
 * glow of a long fight, the backdrop's space band and two bodies, the super forms' effect animations and the texture lists the module
 * loads by name. */

/* --- The boss: the body, the head at its -x end, the tail at its +x end --- */
PH_BOX(bl2_body_box, 0xFF6A4A7Au, 240.0f, 0.0f, 140.0f, 20.0f);
PH_BOX(bl2_head_box, 0xFF8A5A6Au, 40.0f, -30.0f, 50.0f, 30.0f);
PH_BOX(bl2_tail_box, 0xFF5A3A6Au, 50.0f, -10.0f, 20.0f, 15.0f);
/* Five bare nodes along the back carry the weak point's slots (node
 * records 0-4); they follow the tail among the body's children. */
#define BL2_SLOT_NODE(name, x, y, next) \
    EXPORT DemoObject name = {0, 0, {x, y, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, next}
BL2_SLOT_NODE(object_bosslast2_slot4, 160.0f, 50.0f, 0);
BL2_SLOT_NODE(object_bosslast2_slot3, 80.0f, 70.0f, &object_bosslast2_slot4);
BL2_SLOT_NODE(object_bosslast2_slot2, 0.0f, 95.0f, &object_bosslast2_slot3);
BL2_SLOT_NODE(object_bosslast2_slot1, -80.0f, 85.0f, &object_bosslast2_slot2);
BL2_SLOT_NODE(object_bosslast2_slot0, -150.0f, 60.0f, &object_bosslast2_slot1);
EXPORT DemoObject object_bosslast2_tail = {0, &bl2_tail_box, {290.0f, 20.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0,
                                           &object_bosslast2_slot0};
EXPORT DemoObject object_bosslast2_head = {0, &bl2_head_box, {-280.0f, 90.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_bosslast2_tail};
EXPORT DemoObject object_bosslast2_boss = {0, &bl2_body_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_bosslast2_head, 0};

/* Motions: position keys of the three nodes; the knock-back throws the body
 * back and up, the defeat sinks it. */
#define BL2_STILL(name, x, y, z) static DemoMotionKeyVec name[2] = {{0, {x, y, z}}, {299, {x, y, z}}}
BL2_STILL(bl2_keys_body, 0.0f, 0.0f, 0.0f);
BL2_STILL(bl2_keys_head, -280.0f, 90.0f, 0.0f);
BL2_STILL(bl2_keys_tail, 290.0f, 20.0f, 0.0f);
static DemoMotionKeyVec bl2_keys_bob[3] = {{0, {0.0f, 0.0f, 0.0f}}, {32, {0.0f, 12.0f, 0.0f}}, {64, {0.0f, 0.0f, 0.0f}}};
static DemoMotionKeyVec bl2_keys_knock[3] = {{0, {0.0f, 0.0f, 0.0f}}, {20, {0.0f, 40.0f, 30.0f}}, {63, {0.0f, 0.0f, 0.0f}}};
static DemoMotionKeyVec bl2_keys_sink[2] = {{0, {0.0f, 0.0f, 0.0f}}, {159, {0.0f, -260.0f, 0.0f}}};
BL2_STILL(bl2_keys_slot0, -150.0f, 60.0f, 0.0f);
BL2_STILL(bl2_keys_slot1, -80.0f, 85.0f, 0.0f);
BL2_STILL(bl2_keys_slot2, 0.0f, 95.0f, 0.0f);
BL2_STILL(bl2_keys_slot3, 80.0f, 70.0f, 0.0f);
BL2_STILL(bl2_keys_slot4, 160.0f, 50.0f, 0.0f);
#define BL2_NODES(name, body) \
    static DemoMotionNode name[8] = {{body, sizeof body / sizeof body[0]}, {bl2_keys_head, 2}, {bl2_keys_tail, 2}, \
                                     {bl2_keys_slot0, 2}, {bl2_keys_slot1, 2}, {bl2_keys_slot2, 2}, \
                                     {bl2_keys_slot3, 2}, {bl2_keys_slot4, 2}}
BL2_NODES(bl2_nodes_still, bl2_keys_body);
BL2_NODES(bl2_nodes_bob, bl2_keys_bob);
BL2_NODES(bl2_nodes_knock, bl2_keys_knock);
BL2_NODES(bl2_nodes_sink, bl2_keys_sink);
EXPORT DemoMotion motion_bosslast2_intro = {bl2_nodes_still, 300, 0x1, 1};
EXPORT DemoMotion motion_bosslast2_idle = {bl2_nodes_bob, 300, 0x1, 1};
EXPORT DemoMotion motion_bosslast2_knock = {bl2_nodes_knock, 300, 0x1, 1};
EXPORT DemoMotion motion_bosslast2_defeat = {bl2_nodes_sink, 300, 0x1, 1};

/* The 27 node records the drawing captures: {node, point in its space}.
 * Records 0-4 are the slot nodes themselves; 18-19 sit on the head, 20-23
 * on the tail, the rest on the body (its space is the boss's at rest). */
typedef struct BL2NodeRecord {
    DEMO_PTR(DemoObject) node;
    float offset[3];
} BL2NodeRecord;
#define BL2_ON_BODY(x, y, z) {&object_bosslast2_boss, {x, y, z}}
EXPORT BL2NodeRecord bl2_node_records[27] = {
    {&object_bosslast2_slot0, {0.0f, 0.0f, 0.0f}}, {&object_bosslast2_slot1, {0.0f, 0.0f, 0.0f}},
    {&object_bosslast2_slot2, {0.0f, 0.0f, 0.0f}}, {&object_bosslast2_slot3, {0.0f, 0.0f, 0.0f}},
    {&object_bosslast2_slot4, {0.0f, 0.0f, 0.0f}}, BL2_ON_BODY(-40.0f, 150.0f, 0.0f), BL2_ON_BODY(40.0f, -50.0f, 0.0f),
    BL2_ON_BODY(-220.0f, 40.0f, 0.0f), BL2_ON_BODY(-200.0f, 70.0f, 0.0f), BL2_ON_BODY(-180.0f, 20.0f, 0.0f),
    BL2_ON_BODY(-120.0f, 30.0f, 0.0f), BL2_ON_BODY(-60.0f, 40.0f, 0.0f), BL2_ON_BODY(-20.0f, 30.0f, 0.0f),
    BL2_ON_BODY(30.0f, 40.0f, 0.0f), BL2_ON_BODY(60.0f, 30.0f, 0.0f), BL2_ON_BODY(100.0f, 40.0f, 0.0f),
    BL2_ON_BODY(140.0f, 20.0f, 0.0f), BL2_ON_BODY(180.0f, 30.0f, 0.0f),
    {&object_bosslast2_head, {20.0f, 0.0f, 0.0f}}, {&object_bosslast2_head, {40.0f, 20.0f, 0.0f}},
    {&object_bosslast2_tail, {-70.0f, 20.0f, 0.0f}}, {&object_bosslast2_tail, {-40.0f, 10.0f, 0.0f}},
    {&object_bosslast2_tail, {-20.0f, 0.0f, 0.0f}}, {&object_bosslast2_tail, {0.0f, -10.0f, 0.0f}},
    BL2_ON_BODY(200.0f, -20.0f, 0.0f), BL2_ON_BODY(-100.0f, -20.0f, 0.0f), BL2_ON_BODY(100.0f, -30.0f, 0.0f),
};

/* The motion table: intro (hold), idle (loop), knock-back (then idle),
 * defeat (hold); blends of 15 frames. */
#define BL2M(m, mode, next, s, e, v) {&motion_bosslast2_##m, mode, 0, next, 15, s, e, v}
EXPORT DemoMotionTableRow bl2_motion_table[4] = {
    BL2M(intro, 3, -1, 0.0f, 139.0f, 0.22f),
    BL2M(idle, 1, -1, 0.0f, 63.0f, 0.34f),
    BL2M(knock, 4, 1, 0.0f, 63.0f, 0.25f),
    BL2M(defeat, 3, -1, 0.0f, 159.0f, 0.22f),
};

/* --- Camera motions about the arena's origin: the intro's slow pass
 * along the body, the knock-back's pull back and the defeat's rise --- */
static DemoMotionKeyVec bl2_cam_intro_keys[2] = {{0, {-300.0f, 80.0f, 650.0f}}, {139, {250.0f, 160.0f, 550.0f}}};
static DemoMotionKeyVec bl2_cam_knock_keys[2] = {{0, {0.0f, 60.0f, 450.0f}}, {63, {0.0f, 120.0f, 700.0f}}};
static DemoMotionKeyVec bl2_cam_defeat_keys[2] = {{0, {200.0f, 100.0f, 500.0f}}, {159, {400.0f, 400.0f, 700.0f}}};
static DemoMotionNode bl2_cam_intro_nodes[1] = {{bl2_cam_intro_keys, 2}};
static DemoMotionNode bl2_cam_knock_nodes[1] = {{bl2_cam_knock_keys, 2}};
static DemoMotionNode bl2_cam_defeat_nodes[1] = {{bl2_cam_defeat_keys, 2}};
EXPORT DemoMotion camera_bosslast2_intro = {bl2_cam_intro_nodes, 140, 0x1, 1};
EXPORT DemoMotion camera_bosslast2_knock = {bl2_cam_knock_nodes, 64, 0x1, 1};
EXPORT DemoMotion camera_bosslast2_defeat = {bl2_cam_defeat_nodes, 160, 0x1, 1};

/* --- The weak point, the orb, a beam segment (78.5 along z), the glow and
 * the far body --- */
PH_BOX(bl2_weak_box, 0xFFFFE040u, 14.0f, -6.0f, 14.0f, 14.0f);
PH_NODE(object_bosslast2_weak, bl2_weak_box);
PH_BOX(bl2_orb_box, 0xFFFF6090u, 8.0f, -8.0f, 8.0f, 8.0f);
PH_NODE(object_bosslast2_orb, bl2_orb_box);
/* Far from the camera the orb is a flat card facing it; the launch flash a
 * small bright cube. */
PH_BOX(bl2_orb_far_box, 0xFFFF6090u, 9.0f, -9.0f, 9.0f, 1.0f);
PH_NODE(object_bosslast2_orb_far, bl2_orb_far_box);
PH_BOX(bl2_flash_box, 0xFFFFFFE0u, 6.0f, -6.0f, 6.0f, 6.0f);
PH_NODE(object_bosslast2_flash, bl2_flash_box);
PH_BOX(bl2_beam_box, 0xFF60FFFFu, 5.0f, -5.0f, 5.0f, 39.25f);
/* The beam's head and tail: a segment's length along -x (x from -78.5 to
 * 0), each two textured meshes whose texture number steps through the
 * effect pictures, and the head's ring, a thin square about the x axis. */
#define BL2_XFACE_Z(x0, x1, y0, y1, z, s) \
    VTX(x0, y1, z, 0.0f, 0.0f, (s)), VTX(x0, y0, z, 0.0f, 0.0f, (s)), VTX(x1, y1, z, 0.0f, 0.0f, (s)), \
    VTX(x1, y0, z, 0.0f, 0.0f, (s))
#define BL2_XFACE_X(x, y0, y1, hz, s) \
    VTX(x, y0, hz, (s), 0.0f, 0.0f), VTX(x, y0, -(hz), (s), 0.0f, 0.0f), VTX(x, y1, hz, (s), 0.0f, 0.0f), \
    VTX(x, y1, -(hz), (s), 0.0f, 0.0f)
#define BL2_XFACE_Y(x0, x1, y, hz, s) \
    VTX(x1, y, -(hz), 0.0f, (s), 0.0f), VTX(x0, y, -(hz), 0.0f, (s), 0.0f), VTX(x1, y, hz, 0.0f, (s), 0.0f), \
    VTX(x0, y, hz, 0.0f, (s), 0.0f)
#define BL2_XBOX(name, argb, x0, x1, h) \
    static DemoWord name##_vlist[2 + 24 * 6 + 1] = { \
        {.u = 41u | (1u + 24u * 6u) << 16}, {.u = 0u | 24u << 16}, \
        BL2_XFACE_Z(x0, x1, -(h), h, h, 1.0f), BL2_XFACE_Z(x0, x1, -(h), h, -(h), -1.0f), \
        BL2_XFACE_X(x1, -(h), h, h, 1.0f), BL2_XFACE_X(x0, -(h), h, h, -1.0f), \
        BL2_XFACE_Y(x0, x1, h, h, 1.0f), BL2_XFACE_Y(x0, x1, -(h), h, -1.0f), {.u = 255u}, \
    }; \
    static uint16_t name##_plist[] = { \
        MATERIAL(argb), 0u, 0u, 8u, 0u, 64u | 0x01u << 8, 1u + 8u * 5u, 8u, PH_STRIPS(0), PH_STRIPS(1), PH_STRIPS(2), \
        PH_STRIPS(3), MATERIAL(PH_LIGHTER(argb)), 64u | 0x01u << 8, 1u + 4u * 5u, 4u, PH_STRIPS(4), PH_STRIPS(5), 255u, \
    }; \
    EXPORT DemoChunkModel name = {name##_vlist, name##_plist, {((x0) + (x1)) * 0.5f, 0.0f, 0.0f}, 40.0f + (h)}
BL2_XBOX(model_bosslast2_beam_head_a, 0xFFA0FFFFu, -78.5f, 0.0f, 7.0f);
BL2_XBOX(model_bosslast2_beam_head_b, 0xFF40E0FFu, -60.0f, 0.0f, 4.0f);
BL2_XBOX(model_bosslast2_beam_tail_a, 0xFF60FFFFu, -78.5f, 0.0f, 5.0f);
BL2_XBOX(model_bosslast2_beam_tail_b, 0xFFE0FFFFu, -20.0f, 0.0f, 6.0f);
BL2_XBOX(model_bosslast2_beam_ring, 0xFFFFFFFFu, -2.0f, 2.0f, 12.0f);
static int16_t bl2_beam_words[4] = {1, 7, 0, 8};
EXPORT DemoMeshFrameAnim anim_bosslast2_beam_head_a = {0x4u, 0u, 256u, 0, 0, 0, bl2_beam_words};
EXPORT DemoMeshFrameAnim anim_bosslast2_beam_head_b = {0x5u, 0u, 256u, 0, 0, 0, bl2_beam_words};
EXPORT DemoMeshFrameAnim anim_bosslast2_beam_tail_a = {0x4u, 0u, 256u, 0, 0, 0, bl2_beam_words};
EXPORT DemoMeshFrameAnim anim_bosslast2_beam_tail_b = {0x5u, 0u, 256u, 0, 0, 0, bl2_beam_words};
EXPORT DemoObject object_bosslast2_beam = {0, &bl2_beam_box, {0.0f, 0.0f, 39.25f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
/* The glow of a long fight: a textured cube whose texture number steps
 * through the effect pictures. */
BL1_TEX_BOX(model_bosslast2_glow, 0xFFFF4020u, 20.0f, -20.0f, 20.0f, 20.0f);
static int16_t bl2_glow_words[4] = {1, 7, 0, 8};
EXPORT DemoMeshFrameAnim anim_bosslast2_glow = {0x4u, 0u, 8u, 0, 0, 0, bl2_glow_words};
/* The super forms' frame animations (their models come from the forms'
 * archives): the texture number after the first material (word 5) steps
 * through the effect list's flame pictures 15-17 every second frame and
 * its shell pictures 18-19 every eighth, back and forth. */
static int16_t bl2_flame_words[4] = {1, 5, 15, 3};
static int16_t bl2_shell_words[4] = {1, 5, 18, 2};
EXPORT DemoMeshFrameAnim anim_svexon_flame = {0x4u, 0u, 2u, 0, 0, 0, bl2_flame_words};
EXPORT DemoMeshFrameAnim anim_sumbrix_flame = {0x5u, 0u, 2u, 0, 0, 0, bl2_flame_words};
EXPORT DemoMeshFrameAnim anim_svexon_shell = {0x5u, 0u, 8u, 0, 0, 0, bl2_shell_words};
EXPORT DemoMeshFrameAnim anim_sumbrix_shell = {0x5u, 0u, 8u, 0, 0, 0, bl2_shell_words};
/* The backdrop: the space sphere (a dim violet band of cloud on one side,
 * drawn at the sky's scale about the camera; the rest of the sky is empty and
 * shows the sky colour), the far turning body, and the body that reddens
 * with the sky with its ring. */
PH_BOX(bl2_space_band, 0xFF281840u, 100.0f, -12.0f, 12.0f, 3.0f);
EXPORT DemoObject object_bosslast2_space = {0, &bl2_space_band, {0.0f, 30.0f, -150.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                            0, 0};
PH_BOX(model_bosslast2_planet, 0xFF304060u, 160.0f, -160.0f, 160.0f, 160.0f);
PH_BOX(model_bosslast2_moon, 0xFFB0B0C0u, 60.0f, -60.0f, 60.0f, 60.0f);
PH_BOX(model_bosslast2_moon_ring, 0xFF706880u, 110.0f, -3.0f, 3.0f, 110.0f);

PH_TEXLIST(texlist_modeltex_bosslast2);
/* The effect list: eight glows (the weak point's sparks take 6 and 7). */
static DemoTexName texlist_efftex_bosslast2_names[8] = {
    {"bl2eff00", 0, 0}, {"bl2eff01", 0, 0}, {"bl2eff02", 0, 0}, {"bl2eff03", 0, 0},
    {"bl2eff04", 0, 0}, {"bl2eff05", 0, 0}, {"bl2eff06", 0, 0}, {"bl2eff07", 0, 0},
};
EXPORT DemoTexList texlist_efftex_bosslast2 = {texlist_efftex_bosslast2_names, 8};
PH_TEXLIST(texlist_titletex_bosslast2);
PH_TEXLIST(texlist_bgtex_space0);
