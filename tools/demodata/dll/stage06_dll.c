/* The mountain's demo data (stage 06), included by data_dll.c after the
 * mine's (it shares the mine's quad mesh and material).
 *
 * Land ("objLandTable0006"): one floor at 0 over x -100..460, z -200..200,
 * drawn and colliding. Land templates of the wheel machinery, the rotor and
 * the placed land models: small quads. The objects' drawn models are left
 * out (they draw nothing without them). */

DRAWN_QUAD(drawn0006_floor, 0xFF6E7850u, P(-100, 0, -200), P(-100, 0, 200), P(460, 0, -200), P(460, 0, 200));

EXPORT DemoLandEntry objLandTable0006_entries[2] = {
    {{180.0f, 0.0f, 0.0f}, 344.0f, &object_drawn0006_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    {{180.0f, 0.0f, 0.0f}, 344.0f, &object_land0007_floor, 0, 0, 0x1u},
};
EXPORT DemoLandTable objLandTable0006 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTable0006_entries, 0, "landtx06", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx06 = {texlist_landtx00_names, 2};

TEMPLATE_QUAD(o_pm_motool_land, 12.0f, 10.0f);
TEMPLATE_QUAD(o_pm_movent_land, 10.0f, 12.0f);
TEMPLATE_QUAD(o_pm_railobja_land, 15.0f, 20.0f);
TEMPLATE_QUAD(o_pm_moasiba_land, 15.0f, 15.0f);

/* The kill zones ("killzone_stg06", rows as stage 05's): one plane at y -1700
 * under the whole course, a fall death for every character. */
static DemoVec killzone0006_vertices[4] = {{-1000, -1700, -1000}, {-1000, -1700, 1000}, {1500, -1700, -1000}, {1500, -1700, 1000}};
EXPORT DemoBasicModel killzone0006 = {
    killzone0006_vertices, {0, 4}, &land0007_quads, &land0007_material, 1, 0, {250, -1700, 0}, 1601.0f};
EXPORT DemoObject object_killzone0006 = {0x17, &killzone0006, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoKillZoneRow killzone_stg06[2] = {{0x0103FFFFu, &object_killzone0006}, {0, 0}};

/* The decorations' and the placed land models' own texture lists. */
DEMO_OBJECT_TEXLIST(texlist_pm_tim, "pm_tim");
DEMO_OBJECT_TEXLIST(texlist_pm_kusa, "pm_kusa");
DEMO_OBJECT_TEXLIST(texlist_pm_kakasi, "pm_kakasi");
DEMO_OBJECT_TEXLIST(texlist_pm_fence, "pm_fence");
DEMO_OBJECT_TEXLIST(texlist_pm_woodead, "pm_woodead");
DEMO_OBJECT_TEXLIST(texlist_pm_rcross, "pm_rcross");
DEMO_OBJECT_TEXLIST(texlist_pm_railobjcl, "pm_railobjcl");
DEMO_OBJECT_TEXLIST(texlist_pm_railobjcr, "pm_railobjcr");
DEMO_OBJECT_TEXLIST(texlist_pm_railobja, "pm_railobja");
DEMO_OBJECT_TEXLIST(texlist_pm_moasiba, "pm_moasiba");
