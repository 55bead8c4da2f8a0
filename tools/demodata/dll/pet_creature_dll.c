/* The creature's motion table "al_motion_table", included by data_dll.c:
 * DEMO_AL_MOTION_ROWS rows, one for every motion number the creature's
 * behaviours play. Row 0, the standing pose every creature starts in, bobs
 * the root node; the others sway it from side to side. Each motion has
 * DEMO_AL_MOTION_NODES nodes, of which only the root is keyed, so it poses any
 * creature tree up to that size and leaves the other nodes where the tree has
 * them. A row whose motion is null follows the table and ends it. */

#define AL_NODES_AFTER_ROOT                                                                                      \
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},      \
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  \
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  \
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  \
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}
static DemoMotionKeyVec al_keys_bob[3] = {{0, {0.0f, 0.0f, 0.0f}}, {15, {0.0f, 0.4f, 0.0f}}, {30, {0.0f, 0.0f, 0.0f}}};
static DemoMotionKeyVec al_keys_sway[3] = {{0, {-0.3f, 0.0f, 0.0f}}, {15, {0.3f, 0.0f, 0.0f}}, {30, {-0.3f, 0.0f, 0.0f}}};
static DemoMotionNode al_nodes_bob[DEMO_AL_MOTION_NODES] = {{al_keys_bob, 3}, AL_NODES_AFTER_ROOT};
static DemoMotionNode al_nodes_sway[DEMO_AL_MOTION_NODES] = {{al_keys_sway, 3}, AL_NODES_AFTER_ROOT};
EXPORT DemoMotion al_motion_bob = {al_nodes_bob, 31, 0x1, 1};
EXPORT DemoMotion al_motion_sway = {al_nodes_sway, 31, 0x1, 1};

#define AL_ROW {&al_motion_sway, 0, 0, -1, 15, 0.0f, 30.0f, 0.5f}
#define AL_ROWS_8 AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW
#define AL_ROWS_64 AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8
EXPORT DemoMotionTableRow al_motion_table[DEMO_AL_MOTION_ROWS + 1] = {
    {&al_motion_bob, 0, 0, -1, 15, 0.0f, 30.0f, 0.5f},
    AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, /* 1..7 */
    AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, /* 8..63 */
    AL_ROWS_64, AL_ROWS_64, AL_ROWS_64, AL_ROWS_64, AL_ROWS_64, AL_ROWS_64, AL_ROWS_64, AL_ROWS_64, /* 64..575 */
    {0, 0, 0, -1, 0, 0.0f, 0.0f, 0.0f},
};
#undef AL_ROW
#undef AL_ROWS_8
#undef AL_ROWS_64
#undef AL_NODES_AFTER_ROOT
