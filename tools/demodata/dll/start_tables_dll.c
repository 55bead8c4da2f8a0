/* The start-position tables of the stage set-up, one a character kind that
 * has one ("PlayerStartTableNN": kinds 0, 1, 2, 4, 5, 6, 7 and 10). Rows
 * {stage, three turns, three places}: place 0 is the one-player start (the
 * origin, where every demo course begins), places 1 and 2 are player 1's and
 * player 2's in two-player play and on the rival stages. On the demo courses
 * (floor at 0 about the origin) the two players stand 25 either side of the
 * course's line; the rival arenas of stages 19, 20, 29 and 56, and 33 place them
 * on their own floors, facing each other across the arena's middle, between
 * the two lines of its placed objects. The race 42 starts both heroes 60
 * behind the origin, 10 either side of the track's middle: the run the
 * opening gives them ends at rest just short of the join between two
 * platforms, so that when the control returns one jump up brings player 1
 * onto a platform that has not sunk yet. Stage 91 ends a table.
 * Included at the end of data_dll.c. */

typedef struct {
    int16_t stage;
    int16_t turn[3];
    float place[3][3];
} DemoStartRow;
typedef char demo_start_row_size[sizeof(DemoStartRow) == 44 ? 1 : -1];

#define START_COURSE(n) {n, {0, 0, 0}, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -25.0f}, {0.0f, 0.0f, 25.0f}}}
#define START_ARENA(n, x1, x2, y, z) {n, {0, 0x4000, (int16_t)0xC000}, {{0.0f, 0.0f, 0.0f}, {x1, y, z}, {x2, y, z}}}
#define START_TRACK(n, x) {n, {0, 0, 0}, {{x, 0.0f, 0.0f}, {x, 0.0f, -10.0f}, {x, 0.0f, 10.0f}}}
#define START_ROWS \
    START_COURSE(3), START_COURSE(4), START_COURSE(5), START_COURSE(6), START_COURSE(8), START_COURSE(13), \
    START_COURSE(14), START_COURSE(15), START_COURSE(26), START_COURSE(30), START_COURSE(32), START_COURSE(39), \
    START_COURSE(40), START_COURSE(41), START_COURSE(44), START_COURSE(45), START_COURSE(46), START_COURSE(47), \
    START_COURSE(48), START_COURSE(49), START_COURSE(50), START_COURSE(51), START_COURSE(52), START_COURSE(53), \
    START_COURSE(54), START_COURSE(55), START_COURSE(57), START_COURSE(58), START_COURSE(59), \
    START_ARENA(19, -40.0f, 40.0f, 0.0f, 0.0f), START_ARENA(20, -40.0f, 80.0f, -150.0f, -20.0f), START_ARENA(29, -55.0f, 85.0f, -50.0f, -20.0f), \
    START_ARENA(56, -55.0f, 85.0f, -50.0f, -20.0f), START_ARENA(33, -50.0f, 70.0f, -340.0f, 0.0f), \
    START_TRACK(42, -60.0f), \
    {91, {0, 0, 0}, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}}

EXPORT DemoStartRow PlayerStartTable00[] = {START_ROWS};
EXPORT DemoStartRow PlayerStartTable01[] = {START_ROWS};
EXPORT DemoStartRow PlayerStartTable02[] = {START_ROWS};
EXPORT DemoStartRow PlayerStartTable04[] = {START_ROWS};
EXPORT DemoStartRow PlayerStartTable05[] = {START_ROWS};
EXPORT DemoStartRow PlayerStartTable06[] = {START_ROWS};
EXPORT DemoStartRow PlayerStartTable07[] = {START_ROWS};
EXPORT DemoStartRow PlayerStartTable10[] = {START_ROWS};

#undef START_ROWS
#undef START_ARENA
#undef START_COURSE
