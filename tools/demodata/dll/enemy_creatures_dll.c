/* The placeholder models, motions and flight paths of the ghosts, the gun
 * robot, the thrower and the rolling spiked enemy in the demo data library
 * (and the path-following creature's flight paths). Every body is an
 * octahedron with one part (the ghosts' three parts each an octahedron of
 * their own, which their vertex deformers copy; the thrower and the gun robot
 * trees of their own); each motion holds its nodes still over
 * DEMO_MOTION_FRAMES frames; the twelve paths of each path-following kind are
 * the path-flying robots' level and climbing placeholders. Built on the
 * octahedron of enemy_effects_dll.c and the macros of enemy_path_dll.c.
 * Included at the end of data_dll.c. */

OCT_PLIST(model_e_creature_body_plist, 0xFF60A060u);
OCT_PLIST(model_e_creature_ghost_plist, 0xFFE0E0F0u);
PATH_MODEL(model_e_creature_body, model_e_creature_body_plist);
PATH_MODEL(model_e_creature_ghost, model_e_creature_ghost_plist);

/* The thrower: an empty root over its hand (node 1, where a held object
 * sits) and its body. */
#define TREE_NODE(name, model, x, y, z, ay, sx, sy, sz, child, sibling) \
    EXPORT DemoObject name = {0, model, {(x), (y), (z)}, {0, (ay), 0}, {(sx), (sy), (sz)}, child, sibling}
TREE_NODE(object_e_saru_body, &model_e_creature_body, 0.0f, 3.0f, 0.0f, 0, 4.0f, 5.0f, 4.0f, 0, 0);
TREE_NODE(object_e_saru_hand, &model_e_path_part, 3.0f, 6.0f, 0.0f, 0, 1.5f, 1.5f, 1.5f, 0, &object_e_saru_body);
TREE_NODE(object_e_saru, 0, 0.0f, 0.0f, 0.0f, 0, 1.0f, 1.0f, 1.0f, &object_e_saru_hand, 0);
/* The gun robot, depth first: an empty root (0), the body (1), two head
 * nodes (2, 3), the guns under the second head (4 gun 1, 5 gun 0; each turned
 * so that its muzzle point (6.1, 0, 0.05) lies where the robot's exec puts
 * it), the jet (6). */
TREE_NODE(object_e_1000_jet_node, 0, 0.0f, 2.0f, 0.0f, 0, 1.0f, 1.0f, 1.0f, 0, 0);
TREE_NODE(object_e_1000_gun0, &model_e_path_part, 4.05f, -5.5f, 0.0f, 0xC000, 1.0f, 1.0f, 1.0f, 0, 0);
TREE_NODE(object_e_1000_gun1, &model_e_path_part, -3.95f, -5.5f, 0.0f, 0xC000, 1.0f, 1.0f, 1.0f, 0, &object_e_1000_gun0);
TREE_NODE(object_e_1000_head_b, 0, 0.0f, 18.0f, 0.0f, 0, 1.0f, 1.0f, 1.0f, &object_e_1000_gun1, &object_e_1000_jet_node);
TREE_NODE(object_e_1000_head_a, &model_e_path_part, 0.0f, 18.0f, 0.0f, 0, 3.0f, 3.0f, 3.0f, 0, &object_e_1000_head_b);
TREE_NODE(object_e_1000_body, &model_e_path_body, 0.0f, 10.0f, 0.0f, 0, 5.0f, 10.0f, 5.0f, 0, &object_e_1000_head_a);
TREE_NODE(object_e_1000, 0, 0.0f, 0.0f, 0.0f, 0, 1.0f, 1.0f, 1.0f, &object_e_1000_body, 0);
/* Its jet flame: a ribbon of ten vertices hanging 12 below the jet, picture 0
 * over it in one textured strip whose coordinates the robot scrolls. */
#define JET_VTX(x, y) {.f = (x)}, {.f = (y)}, {.f = 0.0f}, {.u = 0xC0FFA040u}
EXPORT DemoWord model_e_1000_jet_vlist[2 + 4 * 10 + 1] = {
    {.u = 35u | (1u + 4u * 10u) << 16}, {.u = 0u | 10u << 16},
    JET_VTX(-4.0f, 0.0f), JET_VTX(-4.0f, -12.0f), JET_VTX(-2.0f, 0.0f), JET_VTX(-2.0f, -12.0f),
    JET_VTX(0.0f, 0.0f),  JET_VTX(0.0f, -12.0f),  JET_VTX(2.0f, 0.0f),  JET_VTX(2.0f, -12.0f),
    JET_VTX(4.0f, 0.0f),  JET_VTX(4.0f, -12.0f),
    {.u = 255u},
};
EXPORT uint16_t model_e_1000_jet_plist[] = {
    8u, 0u, 65u | 0x01u << 8, 1u + 1u + 10u * 3u, 1u, 10u,
    0u, 0u, 0u,  1u, 0u, 255u,  2u, 64u, 0u,  3u, 64u, 255u,  4u, 128u, 0u,
    5u, 128u, 255u,  6u, 192u, 0u,  7u, 192u, 255u,  8u, 255u, 0u,  9u, 255u, 255u,
    255u,
};
EXPORT DemoChunkModel model_e_1000_jet = {model_e_1000_jet_vlist, model_e_1000_jet_plist, {0.0f, -6.0f, 0.0f}, 8.0f};
PATH_NODE(object_e_uni_0_part, model_e_path_part, 0.0f, 5.0f, 0.0f, 1.0f, 2.0f, 1.0f, 0);
PATH_NODE(object_e_uni_0, model_e_creature_body, 0.0f, 0.0f, 0.0f, 5.0f, 5.0f, 5.0f, &object_e_uni_0_part);
PATH_NODE(object_e_uni_1_part, model_e_path_part, 0.0f, 5.0f, 0.0f, 1.0f, 2.0f, 1.0f, 0);
PATH_NODE(object_e_uni_1, model_e_creature_ghost, 0.0f, 0.0f, 0.0f, 5.0f, 5.0f, 5.0f, &object_e_uni_1_part);
PATH_NODE(object_e_uni_spike_part, model_e_path_part, 0.0f, 2.0f, 0.0f, 0.5f, 1.5f, 0.5f, 0);
PATH_NODE(object_e_uni_spike, model_e_path_part, 0.0f, 0.0f, 0.0f, 3.0f, 3.0f, 3.0f, &object_e_uni_spike_part);
PATH_NODE(object_e_uni_glow, model_e_creature_ghost, 0.0f, 0.0f, 0.0f, 3.0f, 3.0f, 3.0f, 0);

/* The ghosts' part sets (circler, lurker, floater, large, medium, small):
 * a body, a head above it and a tail below, each its own node. */
#define GHOST_PART(name, y, size) \
    PATH_NODE(name, model_e_creature_ghost, 0.0f, (y), 0.0f, (size), (size), (size), 0)
#define GHOST_SET(n, size)                                 \
    GHOST_PART(object_e_ghost_##n##_0, 4.0f, (size));      \
    GHOST_PART(object_e_ghost_##n##_1, 8.0f, (size) * 0.6f); \
    GHOST_PART(object_e_ghost_##n##_2, 0.0f, (size) * 0.4f)
GHOST_SET(0, 4.0f);
GHOST_SET(1, 4.0f);
GHOST_SET(2, 4.0f);
GHOST_SET(3, 20.0f);
GHOST_SET(4, 12.0f);
GHOST_SET(5, 4.0f);
PATH_NODE(object_e_ghost_pose_part, model_e_creature_ghost, 0.0f, 8.0f, 0.0f, 2.5f, 2.5f, 2.5f, 0);
PATH_NODE(object_e_ghost_scare, model_e_creature_ghost, 0.0f, 4.0f, 0.0f, 6.0f, 6.0f, 6.0f, &object_e_ghost_pose_part);
PATH_NODE(object_e_ghost_grab, model_e_creature_ghost, 0.0f, 4.0f, 0.0f, 4.0f, 5.0f, 4.0f, &object_e_ghost_pose_part);
PATH_NODE(object_e_ghost_chase, model_e_creature_ghost, 0.0f, 4.0f, 0.0f, 4.0f, 4.0f, 6.0f, &object_e_ghost_pose_part);
PATH_NODE(object_e_ghost_medium, model_e_creature_ghost, 0.0f, 12.0f, 0.0f, 12.0f, 12.0f, 12.0f, &object_e_ghost_pose_part);

PATH_KEYS(motion_e_creature_keys, 0.0f, 8.0f, 0.0f);
PATH_MOTION(motion_e_ghost_scare, motion_e_creature_keys);
PATH_MOTION(motion_e_ghost_scare2, motion_e_creature_keys);
PATH_MOTION(motion_e_ghost_grab, motion_e_creature_keys);
PATH_MOTION(motion_e_ghost_chase, motion_e_creature_keys);
PATH_MOTION(motion_e_ghost_medium, motion_e_creature_keys);
PATH_MOTION(motion_e_uni_spike, motion_e_creature_keys);
/* The thrower's and the gun robot's motions hold every node of their trees
 * at the node's own place: one motion node without keys for each tree node
 * (3 and 7), so that no pose reads past its motion. */
EXPORT DemoMotionNode motion_e_saru_still[3] = {{0, 0}, {0, 0}, {0, 0}};
EXPORT DemoMotionNode motion_e_1000_still[7] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
#define STILL_MOTION(name, nodes) EXPORT DemoMotion name = {nodes, DEMO_MOTION_FRAMES, 0x1, 1}
STILL_MOTION(motion_e_saru_0, motion_e_saru_still);
STILL_MOTION(motion_e_saru_1, motion_e_saru_still);
STILL_MOTION(motion_e_saru_2, motion_e_saru_still);
STILL_MOTION(motion_e_saru_3, motion_e_saru_still);
STILL_MOTION(motion_e_saru_4, motion_e_saru_still);
STILL_MOTION(motion_e_saru_5, motion_e_saru_still);
STILL_MOTION(motion_e_saru_6, motion_e_saru_still);
STILL_MOTION(motion_e_saru_7, motion_e_saru_still);
STILL_MOTION(motion_e_saru_8, motion_e_saru_still);
STILL_MOTION(motion_e_1000_0, motion_e_1000_still);
STILL_MOTION(motion_e_1000_1, motion_e_1000_still);
STILL_MOTION(motion_e_1000_2, motion_e_1000_still);
STILL_MOTION(motion_e_1000_3, motion_e_1000_still);
STILL_MOTION(motion_e_1000_4, motion_e_1000_still);
STILL_MOTION(motion_e_1000_5, motion_e_1000_still);
STILL_MOTION(motion_e_1000_6, motion_e_1000_still);
STILL_MOTION(motion_e_1000_7, motion_e_1000_still);

#define CREATURE_ROUTES(kind)        \
    PATH_LEVEL(kind##_route_0);      \
    PATH_CLIMBING(kind##_route_1);   \
    PATH_LEVEL(kind##_route_2);      \
    PATH_CLIMBING(kind##_route_3);   \
    PATH_LEVEL(kind##_route_4);      \
    PATH_CLIMBING(kind##_route_5);   \
    PATH_LEVEL(kind##_route_6);      \
    PATH_CLIMBING(kind##_route_7);   \
    PATH_LEVEL(kind##_route_8);      \
    PATH_CLIMBING(kind##_route_9);   \
    PATH_LEVEL(kind##_route_10);     \
    PATH_CLIMBING(kind##_route_11)
CREATURE_ROUTES(e_pathmurak);
CREATURE_ROUTES(e_pathghost);
