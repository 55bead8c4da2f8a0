/* The jet fighter's placeholder model and its two flight paths in the demo
 * data library. The fighter is a long flat octahedron with a wing bar; the
 * flight paths are short placeholders of kind 1 (up angles, length to the
 * next point, position): path 0 six points 100 units apart along +x, level;
 * path 1 five points climbing 30 units on its middle segments. Built on the
 * octahedron of enemy_effects_dll.c and the path layout of enemy_path_dll.c.
 * Included at the end of data_dll.c. */

OCT_PLIST(model_e_shouko_plist, 0xFF909090u);
OCT_PLIST(model_e_shouko_wing_plist, 0xFF606878u);
PATH_MODEL(model_e_shouko_body, model_e_shouko_plist);
PATH_MODEL(model_e_shouko_wing, model_e_shouko_wing_plist);
PATH_NODE(object_e_shouko_wing, model_e_shouko_wing, -35.0f, 2.0f, 0.0f, 6.0f, 2.0f, 40.0f, 0);
PATH_NODE(object_e_shouko, model_e_shouko_body, 0.0f, 8.0f, 0.0f, 80.0f, 8.0f, 8.0f, &object_e_shouko_wing);

/* sqrt(100^2 + 30^2) */
#define SHOUKO_CLIMB 104.403065f
EXPORT DemoPathPoint1 e_shouko_route_0_points[6] = {
    {0, 0, 100.0f, 0.0f, 0.0f, 0.0f},   {0, 0, 100.0f, 100.0f, 0.0f, 0.0f}, {0, 0, 100.0f, 200.0f, 0.0f, 0.0f},
    {0, 0, 100.0f, 300.0f, 0.0f, 0.0f}, {0, 0, 100.0f, 400.0f, 0.0f, 0.0f}, {0, 0, 0.0f, 500.0f, 0.0f, 0.0f},
};
EXPORT DemoPathPoint1 e_shouko_route_1_points[5] = {
    {0, 0, 100.0f, 0.0f, 0.0f, 0.0f},           {0, 0, SHOUKO_CLIMB, 100.0f, 0.0f, 0.0f},
    {0, 0, SHOUKO_CLIMB, 200.0f, 30.0f, 0.0f}, {0, 0, 100.0f, 300.0f, 60.0f, 0.0f},
    {0, 0, 0.0f, 400.0f, 60.0f, 0.0f},
};
EXPORT DemoPathRecord e_shouko_route_0 = {1, 6, 500.0f, e_shouko_route_0_points, 0};
EXPORT DemoPathRecord e_shouko_route_1 = {1, 5, 200.0f + 2.0f * SHOUKO_CLIMB, e_shouko_route_1_points, 0};

/* The bomb: a short dark octahedron along its flight; the debris: the nose,
 * the body and the wing bar as three separate pieces. */
OCT_PLIST(model_e_shouko_bomb_plist, 0xFF303030u);
PATH_MODEL(model_e_shouko_bomb_body, model_e_shouko_bomb_plist);
PATH_NODE(object_e_shouko_bomb, model_e_shouko_bomb_body, 0.0f, 0.0f, 0.0f, 6.0f, 3.0f, 3.0f, 0);
PATH_NODE(object_e_shouko_debris_wing, model_e_shouko_wing, -35.0f, 2.0f, 0.0f, 6.0f, 2.0f, 40.0f, 0);
PATH_NODE(object_e_shouko_debris_nose, model_e_shouko_body, 74.0f, 3.0f, 0.0f, 15.0f, 5.0f, 5.0f,
          &object_e_shouko_debris_wing);
PATH_NODE(object_e_shouko_debris, model_e_shouko_body, 0.0f, 8.0f, 0.0f, 45.0f, 8.0f, 8.0f,
          &object_e_shouko_debris_nose);
