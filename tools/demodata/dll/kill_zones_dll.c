/* The kill zones of the stages played on the demo course, under the names
 * their modules look up: one wide plane DEMO_KILL_ZONE_Y below every demo
 * course, so that a player who falls off the course misses a moment later
 * (the miss task's delay) instead of falling until a stage's far fall line,
 * if it has one. Stages that take a single zone object get their own node of
 * the plane; stages that take a list of {flags, object} rows get one row,
 * with the flags their list gives for an ordinary zone (never the
 * whole-area bit 0x04000000, which would kill a player standing above the
 * plane). Stages 05 and 06 keep their own zones. Included at the end of
 * data_dll.c, after stage 05's part (whose row type it uses). */

static DemoVec killzone_plane_vertices[4] = {
    {-DEMO_KILL_ZONE_HALF, DEMO_KILL_ZONE_Y, -DEMO_KILL_ZONE_HALF},
    {-DEMO_KILL_ZONE_HALF, DEMO_KILL_ZONE_Y, DEMO_KILL_ZONE_HALF},
    {DEMO_KILL_ZONE_HALF, DEMO_KILL_ZONE_Y, -DEMO_KILL_ZONE_HALF},
    {DEMO_KILL_ZONE_HALF, DEMO_KILL_ZONE_Y, DEMO_KILL_ZONE_HALF},
};
static DemoBasicModel killzone_plane = {killzone_plane_vertices, {0, 4}, &land0003_quads, &land0003_material, 1, 0,
                                        {0.0f, DEMO_KILL_ZONE_Y, 0.0f}, 1.4143f * DEMO_KILL_ZONE_HALF};

/* A zone object: the plane at the origin, unit scale. */
#define KILL_ZONE_OBJECT(name) \
    EXPORT DemoObject name = {0x17, &killzone_plane, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
/* A list of one row with the given flags, then the null row. */
#define KILL_ZONE_LIST(name, flags) \
    KILL_ZONE_OBJECT(name##_plane); \
    EXPORT DemoKillZoneRow name[2] = {{(flags), &name##_plane}, {0, 0}}

KILL_ZONE_OBJECT(ce_killzone0);    /* stage 13 */
KILL_ZONE_OBJECT(rh_killzone0);    /* stage 14 */
KILL_ZONE_OBJECT(stg16_killzone);  /* below the canyon's floor */
KILL_ZONE_OBJECT(stg18_killzone);  /* below the lagoon's beach */
KILL_ZONE_OBJECT(stg41_killzone0); /* the two-player twins of stages 16, 21 and 18 */
KILL_ZONE_OBJECT(stg45_killzone0);
KILL_ZONE_OBJECT(stg46_killzone0);
KILL_ZONE_OBJECT(boss_golem_killzone); /* the golem fight */
KILL_ZONE_OBJECT(ms_killzone0);    /* stages 17 and 39 */
KILL_ZONE_OBJECT(wb_killzone);     /* stage 12 and the yard steps: the sea */
KILL_ZONE_OBJECT(stg21_killzone0);
KILL_ZONE_OBJECT(stg23_killzone0);
KILL_ZONE_OBJECT(stg28_killzone0);
KILL_ZONE_OBJECT(stg38_killzone0);
KILL_ZONE_OBJECT(stg44_killzone);
KILL_ZONE_OBJECT(stg50_killzone);
KILL_ZONE_OBJECT(stg53_killzone0);
KILL_ZONE_OBJECT(hb_killzone);     /* stage 48 */
KILL_ZONE_OBJECT(mh_killzone);     /* stage 57 */

/* The frame stages that read rows: 03, 04 and 08 to 11. */
KILL_ZONE_LIST(killzone_stg03, 0x0003FFFFu);
KILL_ZONE_LIST(killzone_stg04, 0x0003FFFFu);
KILL_ZONE_LIST(killzone_stg08, 0x0003FFFFu);
KILL_ZONE_LIST(killzone_stg09, 0x0003FFFFu);
KILL_ZONE_LIST(killzone_stg10, 0x0003FFFFu);
KILL_ZONE_LIST(killzone_stg11, 0x0003FFFFu);
KILL_ZONE_LIST(stg22_killzones, 0x0003FFFFu);
KILL_ZONE_LIST(stg24_killzones, 0x0003FFFFu);
KILL_ZONE_LIST(stg27_killzones, 0x0003FFFFu);
KILL_ZONE_LIST(stg30_killzones, 0x0003FFFFu);
KILL_ZONE_LIST(stg31_killzones, 0x0A03FFFFu);
KILL_ZONE_LIST(stg32_killzones, 0x0003FFFFu);
KILL_ZONE_LIST(stg34_killzones, 0x0003FFFFu);
KILL_ZONE_LIST(stg35_killzones, 0x0003FFFFu);
KILL_ZONE_LIST(stg36_killzones, 0x0003FFFFu);
KILL_ZONE_LIST(stg37_killzones, 0x0003FFFFu);
KILL_ZONE_LIST(stg40_killzones, 0x0003FFFFu);
KILL_ZONE_LIST(stg43_killzones, 0x0003FFFFu);
