/* The stadium hall's Tutvobi figure "object_cave_tutvobi" and its motion
 * table "motion_cave_tutvobi", included by data_dll.c after the creature's
 * motion table (it uses its row type): the race's Tutvobi body of ten nodes
 * in a figure of its own, and one looping row whose motion keys only the
 * root, bobbing it where it stands in the hall (the figure is drawn where its
 * motion puts it, not at its task's position). Ours. */
EXPORT DemoObject object_cave_tutvobi = {0, &race_tut_body_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                         &race_tut_head, 0};

#define CAVE_TUT_NODES 10
static DemoMotionKeyVec cave_tut_keys_bob[3] = {
    {0, {0.0f, 0.0f, 3.0f}}, {30, {0.0f, 0.5f, 3.0f}}, {60, {0.0f, 0.0f, 3.0f}}};
static DemoMotionNode cave_tut_nodes_bob[CAVE_TUT_NODES] = {{cave_tut_keys_bob, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                                                             {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
static DemoMotion cave_tut_motion_bob = {cave_tut_nodes_bob, 61, 0x1, 1};
EXPORT DemoMotionTableRow motion_cave_tutvobi[2] = {
    {&cave_tut_motion_bob, 0, 0, -1, 15, 0.0f, 60.0f, 0.5f},
    {0, 0, 0, -1, 0, 0.0f, 0.0f, 0.0f},
};
#undef CAVE_TUT_NODES
