/* The ground charger's and the trooper's placeholder models and motions in
 * the demo data library. Each model is the demo cube pressed into the
 * robot's rough size (a root node) with a small second node above it (the
 * trooper's eye, the charger's wheel), and each motion keeps both nodes
 * still over ENEMY_ROBOT_MOTION_FRAMES frames, so that the robots' motion
 * tables run their frame counts. The charger's wheel node carries a
 * textured wheel and its offset list. Included at the end of data_dll.c. */

#define ENEMY_ROBOT_MOTION_FRAMES 10

EXPORT DemoMotionKeyVec motion_e_robot_root[2] = {
    {0, {0.0f, 0.0f, 0.0f}},
    {ENEMY_ROBOT_MOTION_FRAMES, {0.0f, 0.0f, 0.0f}},
};
EXPORT DemoMotionKeyVec motion_e_robot_top[2] = {
    {0, {0.0f, 20.0f, 0.0f}},
    {ENEMY_ROBOT_MOTION_FRAMES, {0.0f, 20.0f, 0.0f}},
};
EXPORT DemoMotionNode motion_e_robot_nodes[2] = {
    {motion_e_robot_root, 2},
    {motion_e_robot_top, 2},
};

#define ENEMY_ROBOT_MOTION(name) \
    EXPORT DemoMotion name = {motion_e_robot_nodes, ENEMY_ROBOT_MOTION_FRAMES, 0x1, 1}
ENEMY_ROBOT_MOTION(motion_e_emi_0);
ENEMY_ROBOT_MOTION(motion_e_emi_1);
ENEMY_ROBOT_MOTION(motion_e_emi_2);
ENEMY_ROBOT_MOTION(motion_e_emi_3);
ENEMY_ROBOT_MOTION(motion_e_emi_4);
ENEMY_ROBOT_MOTION(motion_e_emi_5);
ENEMY_ROBOT_MOTION(motion_e_emi_6);
ENEMY_ROBOT_MOTION(motion_e_emi_7);
ENEMY_ROBOT_MOTION(motion_e_emi_8);
ENEMY_ROBOT_MOTION(motion_e_ai_0);
ENEMY_ROBOT_MOTION(motion_e_ai_1);
ENEMY_ROBOT_MOTION(motion_e_ai_2);
ENEMY_ROBOT_MOTION(motion_e_ai_3);
ENEMY_ROBOT_MOTION(motion_e_ai_4);
ENEMY_ROBOT_MOTION(motion_e_ai_5);
ENEMY_ROBOT_MOTION(motion_e_ai_6);
ENEMY_ROBOT_MOTION(motion_e_ai_7);
ENEMY_ROBOT_MOTION(motion_e_ai_8);
ENEMY_ROBOT_MOTION(motion_e_ai_9);
ENEMY_ROBOT_MOTION(motion_e_ai_10);
ENEMY_ROBOT_MOTION(motion_e_ai_11);
ENEMY_ROBOT_MOTION(motion_e_ai_12);
ENEMY_ROBOT_MOTION(motion_e_ai_13);
ENEMY_ROBOT_MOTION(motion_e_ai_14);
ENEMY_ROBOT_MOTION(motion_e_ai_15);
ENEMY_ROBOT_MOTION(motion_e_ai_16);

/* A robot: its body (the cube scaled by sx, sy, sz, raised by y) and its
 * second node (a small cube 20 units up). */
#define ENEMY_ROBOT_MODEL(name, y, sx, sy, sz)                                                          \
    EXPORT DemoObject name##_top = {0, &model_democube, {0.0f, 20.0f, 0.0f}, {0, 0, 0},                \
                                    {0.15f, 0.15f, 0.15f}, 0, 0};                                      \
    EXPORT DemoObject name = {0, &model_democube, {0.0f, (y), 0.0f}, {0, 0, 0}, {(sx), (sy), (sz)}, \
                              &name##_top, 0}
/* The charger's wheel: an upright square 8 across (positions and colours,
 * type 35), picture 0 over it in one textured strip (type 65: index, u, v),
 * and its offset list "uvanim_e_emi_*_wheel": one list of the strip's four
 * elements (words 5 + 2 + 3j and 5 + 3 + 3j), one key. The charger's draw
 * moves the key's v by the distance driven, so the tread rolls. */
#define EMI_WHEEL_VTX(y, z) W(0.0f), W(y), W(z), {.u = 0xFF606060u}
EXPORT DemoWord model_e_emi_wheel_vlist[2 + 4 * 4 + 1] = {
    {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},
    EMI_WHEEL_VTX(-4.0f, -4.0f), EMI_WHEEL_VTX(4.0f, -4.0f), EMI_WHEEL_VTX(-4.0f, 4.0f), EMI_WHEEL_VTX(4.0f, 4.0f),
    {.u = 255u},
};
#define EMI_WHEEL_PLIST(name) \
    EXPORT uint16_t name##_plist[] = { \
        8u, 0u, 65u | 0x01u << 8, 1u + 1u * 13u, 1u, 4u, 0u, 0u, 0u, 1u, 0u, 255u, 2u, 255u, 0u, 3u, 255u, 255u, 255u, \
    }; \
    EXPORT DemoChunkModel name = {model_e_emi_wheel_vlist, name##_plist, {0.0f, 0.0f, 0.0f}, 5.7f}
static int16_t uvanim_e_emi_wheel_keys[2 + 2 + 4 * 2] = {1, 1, 5, 4, 0, 0, 0, 255, 255, 0, 255, 255};
/* Each variant's own wheel mesh (the draw rewrites its words), its node
 * (the model's second node) and its offset list. */
#define EMI_ROBOT_MODEL(name, y, sx, sy, sz) \
    EMI_WHEEL_PLIST(model_##name##_wheel); \
    EXPORT DemoObject name##_wheel = {0, &model_##name##_wheel, {0.0f, 20.0f, 0.0f}, {0, 0, 0}, \
                                      {1.0f, 1.0f, 1.0f}, 0, 0}; \
    EXPORT DemoObject name = {0, &model_democube, {0.0f, (y), 0.0f}, {0, 0, 0}, {(sx), (sy), (sz)}, \
                              &name##_wheel, 0}; \
    EXPORT DemoMeshFrameAnim uvanim_##name##_wheel = {0u, 0u, 1u, 0, uvanim_e_emi_wheel_keys, 0, 0}
EMI_ROBOT_MODEL(object_e_emi_normal, 6.5f, 1.2f, 0.65f, 0.9f);
EMI_ROBOT_MODEL(object_e_emi_spiked, 6.5f, 1.2f, 0.9f, 0.9f);
EMI_ROBOT_MODEL(object_e_emi_cannon, 6.5f, 1.2f, 0.8f, 0.9f);
EMI_ROBOT_MODEL(object_e_emi_armored, 6.5f, 1.3f, 0.7f, 1.0f);
ENEMY_ROBOT_MODEL(object_e_ai_gun, 12.0f, 0.5f, 1.2f, 0.6f);
ENEMY_ROBOT_MODEL(object_e_ai_laser, 12.0f, 0.5f, 1.2f, 0.6f);
ENEMY_ROBOT_MODEL(object_e_ai_shield, 12.0f, 0.6f, 1.2f, 1.0f);
