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
KINDER_MOTION(motion_al_kinder_fortune_idle);
KINDER_MOTION(motion_al_kinder_fortune_a);
KINDER_MOTION(motion_al_kinder_fortune_divine);
KINDER_MOTION(motion_al_kinder_fortune_show);
KINDER_MOTION(motion_al_kinder_fortune_prop);
KINDER_MOTION(motion_al_kinder_prop1_0);
KINDER_MOTION(motion_al_kinder_prop1_1);
KINDER_MOTION(motion_al_kinder_prop1_2);
KINDER_MOTION(motion_al_kinder_prop3_0);
KINDER_MOTION(motion_al_kinder_prop3_1);
KINDER_MOTION(motion_al_kinder_prop3_2);
