/* The creature enemy's placeholder models and motions of the demo data
 * library. The standing and floating creatures are an octahedron body with a
 * texture chunk first (the body material whose texture frame the creature
 * animates), two arm chains of nine small octahedra (the first child of the
 * root is arm A, its next sibling arm B, each node's child the next segment)
 * and a head as the root's last child; the arm and head nodes keep their own
 * transform (evaluation flag 0x40), so the one-node motions move the body
 * alone. The large creature is a body with a head; the small creatures, their
 * blinking look and the curled ball are single octahedra with a texture
 * chunk. Every motion holds the body still over DEMO_MOTION_FRAMES frames.
 * Built on the octahedron of enemy_effects_dll.c. Included at the end of
 * data_dll.c. */

#define MURAK_TEX_PLIST(name, argb)                                                                              \
    EXPORT uint16_t name[] = {                                                                                   \
        8u, 4u, MATERIAL(argb), 64u | 0x01u << 8, 1u + 16u * 4u, 16u, OCT_STRIPS(0), OCT_STRIPS(1), OCT_STRIPS(2), \
        OCT_STRIPS(3), OCT_STRIPS(4), OCT_STRIPS(5), OCT_STRIPS(6), OCT_STRIPS(7), 255u,                         \
    }
MURAK_TEX_PLIST(model_e_murak_body_plist, 0xFF60A040u);
MURAK_TEX_PLIST(model_e_murak_large_plist, 0xFF408030u);
MURAK_TEX_PLIST(model_e_murak_child_plist, 0xFF80C060u);
MURAK_TEX_PLIST(model_e_murak_child_alt_plist, 0xFF60C0C0u);
MURAK_TEX_PLIST(model_e_murak_blink_plist, 0xFFFFFFFFu);
OCT_PLIST(model_e_murak_part_plist, 0xFF305020u);

#define MURAK_MODEL(name, plist) \
    EXPORT DemoChunkModel name = {model_e_octahedron_vlist, plist, {0.0f, 0.0f, 0.0f}, 1.0f}
MURAK_MODEL(model_e_murak_body, model_e_murak_body_plist);
MURAK_MODEL(model_e_murak_large_body, model_e_murak_large_plist);
MURAK_MODEL(model_e_murak_child_body, model_e_murak_child_plist);
MURAK_MODEL(model_e_murak_child_alt_body, model_e_murak_child_alt_plist);
MURAK_MODEL(model_e_murak_blink_body, model_e_murak_blink_plist);
MURAK_MODEL(model_e_murak_part, model_e_murak_part_plist);

#define MURAK_OWN 0x40u
#define MURAK_NODE(name, flags, model, x, y, z, s, child, sibling) \
    EXPORT DemoObject name = {(flags), &(model), {(x), (y), (z)}, {0, 0, 0}, {(s), (s), (s)}, child, sibling}
/* An arm: node 0 at the shoulder, nodes 1 to 8 five units apart along x. */
#define MURAK_ARM(p, sx, sz, sibling)                                                          \
    MURAK_NODE(p##_8, MURAK_OWN, model_e_murak_part, 5.0f, 0.0f, 0.0f, 1.0f, 0, 0);          \
    MURAK_NODE(p##_7, MURAK_OWN, model_e_murak_part, 5.0f, 0.0f, 0.0f, 1.0f, &p##_8, 0);     \
    MURAK_NODE(p##_6, MURAK_OWN, model_e_murak_part, 5.0f, 0.0f, 0.0f, 1.0f, &p##_7, 0);     \
    MURAK_NODE(p##_5, MURAK_OWN, model_e_murak_part, 5.0f, 0.0f, 0.0f, 1.0f, &p##_6, 0);     \
    MURAK_NODE(p##_4, MURAK_OWN, model_e_murak_part, 5.0f, 0.0f, 0.0f, 1.0f, &p##_5, 0);     \
    MURAK_NODE(p##_3, MURAK_OWN, model_e_murak_part, 5.0f, 0.0f, 0.0f, 1.0f, &p##_4, 0);     \
    MURAK_NODE(p##_2, MURAK_OWN, model_e_murak_part, 5.0f, 0.0f, 0.0f, 1.0f, &p##_3, 0);     \
    MURAK_NODE(p##_1, MURAK_OWN, model_e_murak_part, 5.0f, 0.0f, 0.0f, 1.0f, &p##_2, 0);     \
    MURAK_NODE(p##_0, MURAK_OWN, model_e_murak_part, (sx), 20.0f, (sz), 1.0f, &p##_1, sibling)

MURAK_NODE(object_e_murak_stand_head, MURAK_OWN, model_e_murak_part, -3.0f, 30.0f, 0.0f, 3.0f, 0, 0);
MURAK_ARM(object_e_murak_stand_arm_b, -4.0f, -4.0f, &object_e_murak_stand_head);
MURAK_ARM(object_e_murak_stand_arm_a, -4.0f, 4.0f, &object_e_murak_stand_arm_b_0);
MURAK_NODE(object_e_murak_stand, 0u, model_e_murak_body, 0.0f, 15.0f, 0.0f, 7.0f, &object_e_murak_stand_arm_a_0, 0);

MURAK_NODE(object_e_murak_float_head, MURAK_OWN, model_e_murak_part, -2.0f, 25.0f, 0.0f, 3.0f, 0, 0);
MURAK_ARM(object_e_murak_float_arm_b, -3.0f, -4.0f, &object_e_murak_float_head);
MURAK_ARM(object_e_murak_float_arm_a, -3.0f, 4.0f, &object_e_murak_float_arm_b_0);
MURAK_NODE(object_e_murak_float, 0u, model_e_murak_body, 0.0f, 13.0f, 0.0f, 6.0f, &object_e_murak_float_arm_a_0, 0);

MURAK_NODE(object_e_murak_large_head, MURAK_OWN, model_e_murak_part, -4.0f, 30.0f, 0.0f, 4.0f, 0, 0);
MURAK_NODE(object_e_murak_large, 0u, model_e_murak_large_body, 0.0f, 15.0f, 0.0f, 12.0f, &object_e_murak_large_head, 0);

MURAK_NODE(object_e_murak_child, 0u, model_e_murak_child_body, 0.0f, 0.0f, 0.0f, 4.0f, 0, 0);
MURAK_NODE(object_e_murak_child_alt, 0u, model_e_murak_child_alt_body, 0.0f, 0.0f, 0.0f, 4.0f, 0, 0);
MURAK_NODE(object_e_murak_child_blink, 0u, model_e_murak_blink_body, 0.0f, 0.0f, 0.0f, 4.0f, 0, 0);
MURAK_NODE(object_e_murak_ball, 0u, model_e_murak_body, 0.0f, 0.0f, 0.0f, 8.0f, 0, 0);

EXPORT DemoMotionKeyVec motion_e_murak_keys[2] = {{0, {0.0f, 15.0f, 0.0f}}, {DEMO_MOTION_FRAMES, {0.0f, 15.0f, 0.0f}}};
EXPORT DemoMotionNode motion_e_murak_nodes[1] = {{motion_e_murak_keys, 2}};
#define MURAK_MOTION(name) EXPORT DemoMotion name = {motion_e_murak_nodes, DEMO_MOTION_FRAMES, 0x1, 1}
MURAK_MOTION(motion_e_murak_0);
MURAK_MOTION(motion_e_murak_1);
MURAK_MOTION(motion_e_murak_2);
MURAK_MOTION(motion_e_murak_3);
MURAK_MOTION(motion_e_murak_4);
MURAK_MOTION(motion_e_murak_5);
MURAK_MOTION(motion_e_murak_6);
MURAK_MOTION(motion_e_murak_7);
MURAK_MOTION(motion_e_murak_8);
MURAK_MOTION(motion_e_murak_9);
MURAK_MOTION(motion_e_murak_10);
MURAK_MOTION(motion_e_murak_11);
MURAK_MOTION(motion_e_murak_12);
MURAK_MOTION(motion_e_murak_13);
MURAK_MOTION(motion_e_murak_14);
MURAK_MOTION(motion_e_murak_15);
MURAK_MOTION(motion_e_murak_16);
/* The eye glow: a small pale octahedron its one-node motion holds still at
 * the eye (no shape motion: drawn unmorphed). */
OCT_PLIST(model_e_murak_eye_plist, 0xFFFFF0A0u);
MURAK_MODEL(model_e_murak_eye, model_e_murak_eye_plist);
MURAK_NODE(object_e_murak_eye, 0u, model_e_murak_eye, 0.0f, 0.0f, 0.0f, 1.2f, 0, 0);
EXPORT DemoMotionKeyVec motion_e_murak_eye_keys[2] = {{0, {0.0f, 0.0f, 0.0f}}, {DEMO_MOTION_FRAMES, {0.0f, 0.0f, 0.0f}}};
EXPORT DemoMotionNode motion_e_murak_eye_nodes[1] = {{motion_e_murak_eye_keys, 2}};
EXPORT DemoMotion motion_e_murak_eye = {motion_e_murak_eye_nodes, DEMO_MOTION_FRAMES, 0x1, 1};
/* The path-following creature flies on the floating creature's model. */
MURAK_MOTION(motion_e_pathmurak_0);
