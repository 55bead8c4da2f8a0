/* The walker robot's placeholder model and motions in the demo data
 * library. The model is the demo cube pressed into the robot's rough size
 * (the body, a root node) with three weapon nodes under it in the order
 * gun, laser, capture gun, and after them its two animated pieces: the lamp
 * (its vertex animation) and the column strip (its texture scroll); each
 * motion keeps the six nodes still over ENEMY_KYOKO_MOTION_FRAMES frames, so
 * that the motion table runs its frame counts. Included at the end of
 * data_dll.c, after enemy_robots_dll.c, whose octahedron and wheel strip the
 * two pieces are made of. */

#define ENEMY_KYOKO_MOTION_FRAMES 10

EXPORT DemoMotionKeyVec motion_e_kyoko_body[2] = {
    {0, {0.0f, 15.0f, 0.0f}},
    {ENEMY_KYOKO_MOTION_FRAMES, {0.0f, 15.0f, 0.0f}},
};
EXPORT DemoMotionKeyVec motion_e_kyoko_weapon[2] = {
    {0, {10.0f, 16.0f, 0.0f}},
    {ENEMY_KYOKO_MOTION_FRAMES, {10.0f, 16.0f, 0.0f}},
};
EXPORT DemoMotionKeyVec motion_e_kyoko_lamp[2] = {
    {0, {-4.0f, 30.0f, 0.0f}},
    {ENEMY_KYOKO_MOTION_FRAMES, {-4.0f, 30.0f, 0.0f}},
};
EXPORT DemoMotionKeyVec motion_e_kyoko_column[2] = {
    {0, {-2.0f, 4.0f, 0.0f}},
    {ENEMY_KYOKO_MOTION_FRAMES, {-2.0f, 4.0f, 0.0f}},
};
EXPORT DemoMotionNode motion_e_kyoko_nodes[6] = {
    {motion_e_kyoko_body, 2},
    {motion_e_kyoko_weapon, 2},
    {motion_e_kyoko_weapon, 2},
    {motion_e_kyoko_weapon, 2},
    {motion_e_kyoko_lamp, 2},
    {motion_e_kyoko_column, 2},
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

/* The lamp: an octahedron of its own whose material word (polygon word 2,
 * green and red 0x40) the vertex animation steps, its red from 0x40 up
 * through 0xBF and back, one step a frame of the robot's animation counter.
 * The column strip: the charger's wheel strip on a mesh of its own, whose
 * texture coordinates the draw moves by the robot's scroll counter. */
OCT_PLIST(model_e_kyoko_lamp_plist, 0xFF404020u);
EXPORT DemoChunkModel model_e_kyoko_lamp = {model_e_octahedron_vlist, model_e_kyoko_lamp_plist, {0.0f, 0.0f, 0.0f},
                                            1.0f};
static int16_t anim_e_kyoko_lamp_words[1 + 3] = {1, 2, 0x4040, 0x80};
EXPORT DemoMeshFrameAnim anim_e_kyoko_lamp = {0x1u, 0u, 1u, 0, 0, 0, anim_e_kyoko_lamp_words};
EMI_WHEEL_PLIST(model_e_kyoko_column);
EXPORT DemoMeshFrameAnim uvanim_e_kyoko_column = {0u, 0u, 1u, 0, uvanim_e_emi_wheel_keys, 0, 0};
EXPORT DemoObject object_e_kyoko_column = {0, &model_e_kyoko_column, {-2.0f, 4.0f, 0.0f}, {0, 0, 0},
                                           {0.5f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_e_kyoko_lamp = {0, &model_e_kyoko_lamp, {-4.0f, 30.0f, 0.0f}, {0, 0, 0},
                                         {1.0f, 1.0f, 1.0f}, 0, &object_e_kyoko_column};

/* The weapon nodes: small cubes at the muzzle height, siblings in order,
 * the two animated pieces after them. */
EXPORT DemoObject object_e_kyoko_capt = {0, &model_democube, {10.0f, 16.0f, 0.0f}, {0, 0, 0},
                                         {0.2f, 0.15f, 0.15f}, 0, &object_e_kyoko_lamp};
EXPORT DemoObject object_e_kyoko_laser = {0, &model_democube, {10.0f, 16.0f, 0.0f}, {0, 0, 0},
                                          {0.3f, 0.1f, 0.1f}, 0, &object_e_kyoko_capt};
EXPORT DemoObject object_e_kyoko_gun = {0, &model_democube, {10.0f, 16.0f, 0.0f}, {0, 0, 0},
                                        {0.25f, 0.1f, 0.1f}, 0, &object_e_kyoko_laser};
EXPORT DemoObject object_e_kyoko = {0, &model_democube, {0.0f, 15.0f, 0.0f}, {0, 0, 0},
                                    {1.0f, 1.5f, 1.3f}, &object_e_kyoko_gun, 0};
