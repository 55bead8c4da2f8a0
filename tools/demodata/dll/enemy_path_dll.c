/* The path-flying robots' and the cameo's placeholder models, motions and
 * flight paths of the demo data library. The robots are octahedra with one
 * part (the hover robots a gun or a bomb rack below, the walkers a wide jet
 * bar), the cameo a small octahedron with a head; each motion holds both
 * nodes still over DEMO_MOTION_FRAMES frames. The flight paths are short
 * placeholders in the path layout of kind 1 (up angles, length to the next
 * point, position): five points 50 units apart along +x, the even paths level,
 * the odd ones climbing 30 units on their middle segments. Built on the
 * octahedron of enemy_effects_dll.c. Included at the end of data_dll.c. */

OCT_PLIST(model_e_path_body_plist, 0xFF7090B0u);
OCT_PLIST(model_e_path_walker_plist, 0xFF808070u);
OCT_PLIST(model_e_path_part_plist, 0xFF404040u);
OCT_PLIST(model_e_plok_plist, 0xFFE0A040u);

#define PATH_MODEL(name, plist) \
    EXPORT DemoChunkModel name = {model_e_octahedron_vlist, plist, {0.0f, 0.0f, 0.0f}, 1.0f}
PATH_MODEL(model_e_path_body, model_e_path_body_plist);
PATH_MODEL(model_e_path_walker, model_e_path_walker_plist);
PATH_MODEL(model_e_path_part, model_e_path_part_plist);
PATH_MODEL(model_e_plok_body, model_e_plok_plist);

#define PATH_NODE(name, model, x, y, z, sx, sy, sz, child) \
    EXPORT DemoObject name = {0, &(model), {(x), (y), (z)}, {0, 0, 0}, {(sx), (sy), (sz)}, child, 0}
PATH_NODE(object_e_path_0_gun, model_e_path_part, 7.5f, -9.2f, 0.0f, 3.0f, 1.5f, 1.5f, 0);
PATH_NODE(object_e_path_0, model_e_path_body, 0.0f, 0.0f, 0.0f, 7.0f, 7.0f, 7.0f, &object_e_path_0_gun);
PATH_NODE(object_e_path_1_rack, model_e_path_part, -1.2f, -8.1f, 0.0f, 3.0f, 1.5f, 3.0f, 0);
PATH_NODE(object_e_path_1, model_e_path_body, 0.0f, 0.0f, 0.0f, 7.0f, 7.0f, 7.0f, &object_e_path_1_rack);
PATH_NODE(object_e_path_2_jets, model_e_path_part, -18.6f, 13.2f, 0.0f, 3.0f, 3.0f, 14.0f, 0);
PATH_NODE(object_e_path_2, model_e_path_walker, 0.0f, 13.0f, 0.0f, 12.0f, 14.0f, 12.0f, &object_e_path_2_jets);
PATH_NODE(object_e_path_3_jets, model_e_path_part, 16.6f, 13.2f, 0.0f, 3.0f, 3.0f, 14.0f, 0);
PATH_NODE(object_e_path_3, model_e_path_walker, 0.0f, 13.0f, 0.0f, 12.0f, 14.0f, 12.0f, &object_e_path_3_jets);
PATH_NODE(object_e_plok_head, model_e_plok_body, 0.0f, 9.0f, 0.0f, 3.0f, 3.0f, 3.0f, 0);
PATH_NODE(object_e_plok, model_e_plok_body, 0.0f, 4.0f, 0.0f, 3.0f, 4.0f, 3.0f, &object_e_plok_head);

#define PATH_KEYS(name, x, y, z) \
    EXPORT DemoMotionKeyVec name[2] = {{0, {0.0f, 0.0f, 0.0f}}, {DEMO_MOTION_FRAMES, {0.0f, 0.0f, 0.0f}}}; \
    EXPORT DemoMotionKeyVec name##_part[2] = {{0, {(x), (y), (z)}}, {DEMO_MOTION_FRAMES, {(x), (y), (z)}}}; \
    EXPORT DemoMotionNode name##_nodes[2] = {{name, 2}, {name##_part, 2}}
PATH_KEYS(motion_e_path_gun_keys, 7.5f, -9.2f, 0.0f);
PATH_KEYS(motion_e_path_rack_keys, -1.2f, -8.1f, 0.0f);
PATH_KEYS(motion_e_path_jets_keys, -18.6f, 13.2f, 0.0f);
PATH_KEYS(motion_e_path_back_keys, 16.6f, 13.2f, 0.0f);
PATH_KEYS(motion_e_plok_keys, 0.0f, 9.0f, 0.0f);
#define PATH_MOTION(name, keys) EXPORT DemoMotion name = {keys##_nodes, DEMO_MOTION_FRAMES, 0x1, 1}
PATH_MOTION(motion_e_path_0, motion_e_path_gun_keys);
PATH_MOTION(motion_e_path_1, motion_e_path_gun_keys);
PATH_MOTION(motion_e_path_2, motion_e_path_rack_keys);
PATH_MOTION(motion_e_path_3, motion_e_path_jets_keys);
PATH_MOTION(motion_e_path_4, motion_e_path_back_keys);
PATH_MOTION(motion_e_plok_0, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_1, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_2, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_3, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_4, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_5, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_6, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_7, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_8, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_9, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_10, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_11, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_12, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_13, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_14, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_15, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_16, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_17, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_18, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_19, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_20, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_21, motion_e_plok_keys);
PATH_MOTION(motion_e_plok_22, motion_e_plok_keys);

/* A path point of kind 1 and a path record, as the 32-bit game lays them out. */
typedef struct DemoPathPoint1 {
    int16_t a, b;
    float length;
    float x, y, z;
} DemoPathPoint1;
typedef struct DemoPathRecord {
    int16_t kind, count;
    float length;
    const DemoPathPoint1* points;
    uint32_t controller;
} DemoPathRecord;
_Static_assert(sizeof(DemoPathPoint1) == 20, "path point layout");
_Static_assert(sizeof(DemoPathRecord) == 16, "path record layout");

/* sqrt(50^2 + 30^2) */
#define PATH_CLIMB 58.309519f
EXPORT DemoPathPoint1 e_path_level_points[5] = {
    {0, 0, 50.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 50.0f, 50.0f, 0.0f, 0.0f}, {0, 0, 50.0f, 100.0f, 0.0f, 0.0f},
    {0, 0, 50.0f, 150.0f, 0.0f, 0.0f}, {0, 0, 0.0f, 200.0f, 0.0f, 0.0f},
};
EXPORT DemoPathPoint1 e_path_climb_points[5] = {
    {0, 0, 50.0f, 0.0f, 0.0f, 0.0f},         {0, 0, PATH_CLIMB, 50.0f, 0.0f, 0.0f},
    {0, 0, PATH_CLIMB, 100.0f, 30.0f, 0.0f}, {0, 0, 50.0f, 150.0f, 60.0f, 0.0f},
    {0, 0, 0.0f, 200.0f, 60.0f, 0.0f},
};
#define PATH_LEVEL(name) EXPORT DemoPathRecord name = {1, 5, 200.0f, e_path_level_points, 0}
#define PATH_CLIMBING(name) \
    EXPORT DemoPathRecord name = {1, 5, 100.0f + 2.0f * PATH_CLIMB, e_path_climb_points, 0}
PATH_LEVEL(e_path_route_0);
PATH_CLIMBING(e_path_route_1);
PATH_LEVEL(e_path_route_2);
PATH_CLIMBING(e_path_route_3);
PATH_LEVEL(e_path_route_4);
PATH_CLIMBING(e_path_route_5);
PATH_LEVEL(e_path_route_6);
PATH_CLIMBING(e_path_route_7);
PATH_LEVEL(e_path_route_8);
PATH_CLIMBING(e_path_route_9);
PATH_LEVEL(e_path_route_10);
PATH_CLIMBING(e_path_route_11);
