/* The ground charger's and the trooper's placeholder models and motions in
 * the demo data library. Each model is the demo cube pressed into the
 * robot's rough size (a root node) with a small second node above it (the
 * trooper's eye, the charger's wheel), and each motion keeps both nodes
 * still over ENEMY_ROBOT_MOTION_FRAMES frames, so that the robots' motion
 * tables run their frame counts. Included at the end of data_dll.c. */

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
ENEMY_ROBOT_MODEL(object_e_emi_normal, 6.5f, 1.2f, 0.65f, 0.9f);
ENEMY_ROBOT_MODEL(object_e_emi_spiked, 6.5f, 1.2f, 0.9f, 0.9f);
ENEMY_ROBOT_MODEL(object_e_emi_cannon, 6.5f, 1.2f, 0.8f, 0.9f);
ENEMY_ROBOT_MODEL(object_e_emi_armored, 6.5f, 1.3f, 0.7f, 1.0f);
ENEMY_ROBOT_MODEL(object_e_ai_gun, 12.0f, 0.5f, 1.2f, 0.6f);
ENEMY_ROBOT_MODEL(object_e_ai_laser, 12.0f, 0.5f, 1.2f, 0.6f);
ENEMY_ROBOT_MODEL(object_e_ai_shield, 12.0f, 0.6f, 1.2f, 1.0f);
