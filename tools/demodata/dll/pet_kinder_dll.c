/* The kindergarten's figures and props, included by data_dll.c after the pet
 * world's lands: flat-coloured boxes on one node, each motion a slow bob of
 * that node. The shop's keeper (drawn at y 3.4 behind its counter), buyer and
 * hangyo; the fortune teller (drawn at y 3.61) and the ball on its table; the
 * principal's two props (the second swung about X as a whole); the health
 * room's prop. */
static DemoMotionKeyVec kinder_keys_bob[3] = {{0, {0.0f, 0.0f, 0.0f}}, {30, {0.0f, 0.25f, 0.0f}},
                                              {59, {0.0f, 0.0f, 0.0f}}};
static DemoMotionNode kinder_nodes_bob[1] = {{kinder_keys_bob, 3}};
#define KINDER_MOTION(name) EXPORT DemoMotion name = {kinder_nodes_bob, 60, 0x1, 1}

PH_BOX(al_kinder_keeper_box, 0xFF6A3C8Cu, 1.3f, -3.4f, 0.8f, 1.0f);
PH_BOX(al_kinder_buyer_box, 0xFF3C8C6Au, 1.0f, 0.0f, 3.2f, 1.0f);
PH_BOX(al_kinder_hangyo_box, 0xFFE6A03Cu, 0.9f, 0.0f, 2.2f, 0.9f);
PH_BOX(al_kinder_fortune_box, 0xFF8C2C96u, 1.3f, -3.61f, 0.9f, 1.0f);
PH_BOX(al_kinder_fortune_prop_box, 0xFFB4DCF0u, 0.5f, -0.5f, 0.5f, 0.5f);
PH_BOX(al_kinder_prop1_box, 0xFF2C8C46u, 1.0f, 0.0f, 3.0f, 1.0f);
PH_BOX(al_kinder_prop2_box, 0xFFC8A050u, 1.5f, -1.5f, 1.5f, 1.5f);
PH_BOX(al_kinder_prop3_box, 0xFF3C64C8u, 1.0f, 0.0f, 4.0f, 1.0f);
PET_NODE(object_al_kinder_keeper, al_kinder_keeper_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_kinder_buyer, al_kinder_buyer_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_kinder_hangyo, al_kinder_hangyo_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_kinder_fortune, al_kinder_fortune_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_kinder_fortune_prop, al_kinder_fortune_prop_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_kinder_prop1, al_kinder_prop1_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_kinder_prop2, al_kinder_prop2_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_kinder_prop3, al_kinder_prop3_box, 0.0f, 0.0f, 0.0f, 0, 0);
KINDER_MOTION(motion_al_kinder_keeper);
KINDER_MOTION(motion_al_kinder_buyer_idle);
KINDER_MOTION(motion_al_kinder_buyer_a);
KINDER_MOTION(motion_al_kinder_buyer_b);
KINDER_MOTION(motion_al_kinder_hangyo_0);
KINDER_MOTION(motion_al_kinder_hangyo_1);
KINDER_MOTION(motion_al_kinder_hangyo_2);
/* The fortune teller's four motions, each over the frames its room plays:
 * the idle bob (0 to 12), the sway to the side (0 to 20), the rise while it
 * divines (0 to 11) and the lean forward as it shows the name (12 to 19);
 * and each motion's shape motion, which swells the figure's box: a little
 * while idle and swaying, most while it divines. */
static DemoMotionKeyVec fortune_keys_idle[3] = {{0, {0.0f, 0.0f, 0.0f}}, {6, {0.0f, 0.25f, 0.0f}},
                                                {12, {0.0f, 0.0f, 0.0f}}};
static DemoMotionKeyVec fortune_keys_a[3] = {{0, {0.0f, 0.0f, 0.0f}}, {10, {0.5f, 0.0f, 0.0f}},
                                             {20, {0.0f, 0.0f, 0.0f}}};
static DemoMotionKeyVec fortune_keys_divine[2] = {{0, {0.0f, 0.0f, 0.0f}}, {11, {0.0f, 0.8f, 0.0f}}};
static DemoMotionKeyVec fortune_keys_show[3] = {{0, {0.0f, 0.0f, 0.0f}}, {12, {0.0f, 0.3f, 0.6f}},
                                                {19, {0.0f, 0.0f, 0.0f}}};
#define FORTUNE_MOTION(part, keys, frames) \
    static DemoMotionNode fortune_nodes_##part[1] = {{fortune_keys_##part, keys}}; \
    EXPORT DemoMotion motion_al_kinder_fortune_##part = {fortune_nodes_##part, frames, 0x1, 1}
FORTUNE_MOTION(idle, 3, 13);
FORTUNE_MOTION(a, 3, 21);
FORTUNE_MOTION(divine, 2, 12);
FORTUNE_MOTION(show, 3, 20);
#define FORTUNE_SHAPE(part, frames, hx, y1, hz) \
    PH_SHAPE_KEYS(fortune_shape_##part, frames, 1.3f, -3.61f, 0.9f, 1.0f, hx, -3.61f, y1, hz); \
    static DemoShapeNode fortune_shape_nodes_##part[1] = {{fortune_shape_##part##_keys, 3}}; \
    EXPORT DemoShapeMotion shape_al_kinder_fortune_##part = {fortune_shape_nodes_##part, frames, 0x10u, 1u}
FORTUNE_SHAPE(idle, 13, 1.4f, 0.9f, 1.1f);
FORTUNE_SHAPE(a, 21, 1.3f, 1.2f, 1.0f);
FORTUNE_SHAPE(divine, 12, 1.8f, 1.4f, 1.4f);
FORTUNE_SHAPE(show, 20, 1.5f, 1.0f, 1.2f);
KINDER_MOTION(motion_al_kinder_fortune_prop);
KINDER_MOTION(motion_al_kinder_prop1_0);
KINDER_MOTION(motion_al_kinder_prop1_1);
KINDER_MOTION(motion_al_kinder_prop1_2);
KINDER_MOTION(motion_al_kinder_prop3_0);
KINDER_MOTION(motion_al_kinder_prop3_1);
KINDER_MOTION(motion_al_kinder_prop3_2);
