/* The karate judge and drummers as flat-coloured boxes of our own, included
 * by data_dll.c after the race's objects (it uses their PH_BOX and the pet
 * world's PET_NODE). Each is a body with one moving part (the judge's arm,
 * the drummer's stick), posed by position keys of its two nodes in depth
 * first order: the judge's start pose (frames 0-11, the arm raised), idle
 * (0-8), pointing to side 0 or side 1 (0-7); the drummers' menu swing (0-10)
 * and drum roll (0-49). */
PH_BOX(karate_judge_body_box, 0xFFF0F0F0u, 0.9f, 0.0f, 3.6f, 0.6f);
PH_BOX(karate_judge_arm_box, 0xFF202020u, 0.25f, -1.4f, 0.0f, 0.25f);
PH_BOX(karate_drummer_body_box, 0xFFC83C28u, 1.2f, 0.0f, 3.4f, 0.8f);
PH_BOX(karate_drummer_stick_box, 0xFFE6C88Cu, 0.15f, 0.0f, 1.6f, 0.15f);

PET_NODE(karate_judge_arm, karate_judge_arm_box, 1.1f, 3.2f, 0.0f, 0, 0);
PET_NODE(object_karate_judge, karate_judge_body_box, 0.0f, 0.0f, 0.0f, &karate_judge_arm, 0);
PET_NODE(karate_drummer_stick, karate_drummer_stick_box, 0.0f, 2.6f, 1.2f, 0, 0);
PET_NODE(object_karate_drummer, karate_drummer_body_box, 0.0f, 0.0f, 0.0f, &karate_drummer_stick, 0);

/* The bodies stay where they stand. */
EXPORT DemoMotionKeyVec karate_still_keys[2] = {{0, {0.0f, 0.0f, 0.0f}}, {49, {0.0f, 0.0f, 0.0f}}};

EXPORT DemoMotionKeyVec karate_judge_start_arm[2] = {{0, {1.1f, 3.2f, 0.0f}}, {11, {1.1f, 4.6f, 0.0f}}};
EXPORT DemoMotionNode karate_judge_start_nodes[2] = {{karate_still_keys, 2}, {karate_judge_start_arm, 2}};
EXPORT DemoMotion motion_karate_judge_start = {karate_judge_start_nodes, 12, 0x1, 1};

EXPORT DemoMotionKeyVec karate_judge_idle_arm[3] = {
    {0, {1.1f, 3.2f, 0.0f}}, {4, {1.1f, 3.4f, 0.0f}}, {8, {1.1f, 3.2f, 0.0f}}};
EXPORT DemoMotionNode karate_judge_idle_nodes[2] = {{karate_still_keys, 2}, {karate_judge_idle_arm, 3}};
EXPORT DemoMotion motion_karate_judge_idle = {karate_judge_idle_nodes, 9, 0x1, 1};

EXPORT DemoMotionKeyVec karate_judge_point0_arm[2] = {{0, {1.1f, 3.2f, 0.0f}}, {7, {-1.8f, 3.6f, 0.4f}}};
EXPORT DemoMotionNode karate_judge_point0_nodes[2] = {{karate_still_keys, 2}, {karate_judge_point0_arm, 2}};
EXPORT DemoMotion motion_karate_judge_point0 = {karate_judge_point0_nodes, 8, 0x1, 1};

EXPORT DemoMotionKeyVec karate_judge_point1_arm[2] = {{0, {1.1f, 3.2f, 0.0f}}, {7, {1.8f, 3.6f, 0.4f}}};
EXPORT DemoMotionNode karate_judge_point1_nodes[2] = {{karate_still_keys, 2}, {karate_judge_point1_arm, 2}};
EXPORT DemoMotion motion_karate_judge_point1 = {karate_judge_point1_nodes, 8, 0x1, 1};

EXPORT DemoMotionKeyVec karate_drummer_menu_stick[3] = {
    {0, {0.0f, 2.6f, 1.2f}}, {5, {0.0f, 3.0f, 1.2f}}, {10, {0.0f, 2.6f, 1.2f}}};
EXPORT DemoMotionNode karate_drummer_menu_nodes[2] = {{karate_still_keys, 2}, {karate_drummer_menu_stick, 3}};
EXPORT DemoMotion motion_karate_drummer_menu = {karate_drummer_menu_nodes, 11, 0x1, 1};

/* The roll: slow beats, faster toward the two strokes at 29-30 and 31-32. */
#define KARATE_UP(f) {f, {0.0f, 3.4f, 1.2f}}
#define KARATE_DOWN(f) {f, {0.0f, 2.4f, 1.2f}}
EXPORT DemoMotionKeyVec karate_drummer_roll_stick[14] = {
    KARATE_DOWN(0),  KARATE_UP(5),    KARATE_DOWN(10), KARATE_UP(15),   KARATE_DOWN(20),
    KARATE_UP(24),   KARATE_DOWN(27), KARATE_UP(28),   KARATE_DOWN(30), KARATE_UP(31),
    KARATE_DOWN(32), KARATE_UP(38),   KARATE_DOWN(44), KARATE_DOWN(49),
};
#undef KARATE_UP
#undef KARATE_DOWN
EXPORT DemoMotionNode karate_drummer_roll_nodes[2] = {{karate_still_keys, 2}, {karate_drummer_roll_stick, 14}};
EXPORT DemoMotion motion_karate_drummer_roll = {karate_drummer_roll_nodes, 50, 0x1, 1};
