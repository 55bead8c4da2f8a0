/* The walker robot's placeholder model and motions in the demo data
 * library. The model is the demo cube pressed into the robot's rough size
 * (the body, a root node) with three weapon nodes under it in the order
 * gun, laser, capture gun; each motion keeps the four nodes still over
 * ENEMY_KYOKO_MOTION_FRAMES frames, so that the motion table runs its frame
 * counts. Included at the end of data_dll.c. */

#define ENEMY_KYOKO_MOTION_FRAMES 10

EXPORT DemoMotionKeyVec motion_e_kyoko_body[2] = {
    {0, {0.0f, 15.0f, 0.0f}},
    {ENEMY_KYOKO_MOTION_FRAMES, {0.0f, 15.0f, 0.0f}},
};
EXPORT DemoMotionKeyVec motion_e_kyoko_weapon[2] = {
    {0, {10.0f, 16.0f, 0.0f}},
    {ENEMY_KYOKO_MOTION_FRAMES, {10.0f, 16.0f, 0.0f}},
};
EXPORT DemoMotionNode motion_e_kyoko_nodes[4] = {
    {motion_e_kyoko_body, 2},
    {motion_e_kyoko_weapon, 2},
    {motion_e_kyoko_weapon, 2},
    {motion_e_kyoko_weapon, 2},
};

#define ENEMY_KYOKO_MOTION(name) \
    EXPORT DemoMotion name = {motion_e_kyoko_nodes, ENEMY_KYOKO_MOTION_FRAMES, 0x1, 1}
ENEMY_KYOKO_MOTION(motion_e_kyoko_0);
ENEMY_KYOKO_MOTION(motion_e_kyoko_1);
ENEMY_KYOKO_MOTION(motion_e_kyoko_2);
ENEMY_KYOKO_MOTION(motion_e_kyoko_3);
ENEMY_KYOKO_MOTION(motion_e_kyoko_4);
ENEMY_KYOKO_MOTION(motion_e_kyoko_5);
ENEMY_KYOKO_MOTION(motion_e_kyoko_6);
ENEMY_KYOKO_MOTION(motion_e_kyoko_7);
ENEMY_KYOKO_MOTION(motion_e_kyoko_8);

/* The weapon nodes: small cubes at the muzzle height, siblings in order. */
EXPORT DemoObject object_e_kyoko_capt = {0, &model_democube, {10.0f, 16.0f, 0.0f}, {0, 0, 0},
                                         {0.2f, 0.15f, 0.15f}, 0, 0};
EXPORT DemoObject object_e_kyoko_laser = {0, &model_democube, {10.0f, 16.0f, 0.0f}, {0, 0, 0},
                                          {0.3f, 0.1f, 0.1f}, 0, &object_e_kyoko_capt};
EXPORT DemoObject object_e_kyoko_gun = {0, &model_democube, {10.0f, 16.0f, 0.0f}, {0, 0, 0},
                                        {0.25f, 0.1f, 0.1f}, 0, &object_e_kyoko_laser};
EXPORT DemoObject object_e_kyoko = {0, &model_democube, {0.0f, 15.0f, 0.0f}, {0, 0, 0},
                                    {1.0f, 1.5f, 1.3f}, &object_e_kyoko_gun, 0};
