/* The pumpkin hill's demo data (stage 05), included by data_dll.c.
 *
 * Land ("objLandTable0005"): one floor at 0 over x -100..460, z -200..200,
 * drawn, colliding and diggable (a treasure hunter digs up the buried piece
 * of the hunt's third list there), and a pit floor far below (y -1600) over x 500..700
 * for the fall lift. Land templates of the train, the turntable, the walls
 * and the gravestone: small quads. The train's track 1: three points (kind
 * 0, three floats a point). The objects' drawn models are left out (they
 * draw nothing without them). */

static DemoVec land0005_floor_vertices[4] = {{-100, 0, -200}, {-100, 0, 200}, {460, 0, -200}, {460, 0, 200}};
EXPORT DemoBasicModel land0005_floor = {
    land0005_floor_vertices, {0, 4}, &land0007_quads, &land0007_material, 1, 0, {180, 0, 0}, 344.0f};
EXPORT DemoObject object_land0005_floor = {0x17, &land0005_floor, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
static DemoVec land0005_pit_vertices[4] = {{500, -1600, -200}, {500, -1600, 200}, {700, -1600, -200}, {700, -1600, 200}};
EXPORT DemoBasicModel land0005_pit = {
    land0005_pit_vertices, {0, 4}, &land0007_quads, &land0007_material, 1, 0, {600, -1600, 0}, 224.0f};
EXPORT DemoObject object_land0005_pit = {0x17, &land0005_pit, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* The stage's land manager draws its drawn entries as chunk models: the
 * floor is drawn by a chunk model of its own (positions and colours, one
 * unlit strip), and collides through the land entry after it. */
#define FLOOR05_VTX(x, z) W(x), W(0.0f), W(z), {.u = 0xFF4A3A5Au}
EXPORT DemoWord drawn0005_floor_vlist[2 + 4 * 4 + 1] = {
    {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},
    FLOOR05_VTX(-100.0f, -200.0f), FLOOR05_VTX(-100.0f, 200.0f), FLOOR05_VTX(460.0f, -200.0f), FLOOR05_VTX(460.0f, 200.0f),
    {.u = 255u},
};
EXPORT uint16_t drawn0005_floor_plist[] = {64u | 0x01u << 8, 1u + 1u * 5u, 1u, 4u, 0u, 1u, 2u, 3u, 255u};
EXPORT DemoChunkModel drawn0005_floor = {drawn0005_floor_vlist, drawn0005_floor_plist, {180.0f, 0.0f, 0.0f}, 344.0f};
EXPORT DemoObject object_drawn0005_floor = {0x17, &drawn0005_floor, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoLandEntry objLandTable0005_entries[3] = {
    {{180.0f, 0.0f, 0.0f}, 344.0f, &object_drawn0005_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{180.0f, 0.0f, 0.0f}, 344.0f, &object_land0005_floor, 0, 0, 0x1u | 0x20u}, /* collides, diggable */
    {{600.0f, -1600.0f, 0.0f}, 224.0f, &object_land0005_pit, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0005 = {
    3, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0005_entries, 0, "landtx05", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx05 = {texlist_landtx00_names, 2};

TEMPLATE_QUAD(o_pp_gstrain_land, 14.0f, 6.0f);
TEMPLATE_QUAD(o_pp_terminal_land, 30.0f, 0.0f);
TEMPLATE_QUAD(o_pp_pumwall_land, 20.0f, 30.0f);
TEMPLATE_QUAD(o_pp_pumsasi_land, 20.0f, 20.0f);
TEMPLATE_QUAD(o_pp_pumsasi_child_land, 10.0f, 10.0f);
TEMPLATE_QUAD(o_pp_gravestone_land, 6.0f, 12.0f);

/* The train's tracks: a path record of kind 0 whose points are three floats. */
typedef struct DemoTrackRecord {
    int16_t kind, count;
    float length;
    const DemoVec* points;
    uint32_t controller;
} DemoTrackRecord;
_Static_assert(sizeof(DemoTrackRecord) == 16, "track record layout");
static DemoVec o_pp_gstrain_track_points[3] = {{200, 0, 150}, {300, 0, 150}, {350, 0, 100}};
EXPORT DemoTrackRecord o_pp_gstrain_track_1 = {0, 3, 170.71f, o_pp_gstrain_track_points, 0};

/* The kill zones ("killzone_stg05": rows {flags, object}, ended by a null
 * object): one plane at y -1700 under the whole course and the pit, a fall
 * death for every character. Standing above it a treasure hunter is inside
 * its area; falling through it kills. */
typedef struct DemoKillZoneRow {
    uint32_t flags;
    DEMO_PTR(DemoObject) model;
} DemoKillZoneRow;
static DemoVec killzone0005_vertices[4] = {{-1000, -1700, -1000}, {-1000, -1700, 1000}, {1500, -1700, -1000}, {1500, -1700, 1000}};
EXPORT DemoBasicModel killzone0005 = {
    killzone0005_vertices, {0, 4}, &land0007_quads, &land0007_material, 1, 0, {250, -1700, 0}, 1601.0f};
EXPORT DemoObject object_killzone0005 = {0x17, &killzone0005, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoKillZoneRow killzone_stg05[2] = {{0x0103FFFFu, &object_killzone0005}, {0, 0}};

/* The decorations' and the pumpkin's own texture lists. */
DEMO_OBJECT_TEXLIST(texlist_pp_tim, "pp_tim");
DEMO_OBJECT_TEXLIST(texlist_pp_kusa, "pp_kusa");
DEMO_OBJECT_TEXLIST(texlist_pp_kakasi, "pp_kakasi");
DEMO_OBJECT_TEXLIST(texlist_pp_fences, "pp_fences");
DEMO_OBJECT_TEXLIST(texlist_pp_fence, "pp_fence");
DEMO_OBJECT_TEXLIST(texlist_pp_woodead, "pp_woodead");
DEMO_OBJECT_TEXLIST(texlist_pp_ppk_sm, "pp_ppk_sm");
DEMO_OBJECT_TEXLIST(texlist_pp_ppk_bg, "pp_ppk_bg");
DEMO_OBJECT_TEXLIST(texlist_pp_picpum1, "pp_picpum1");
