/* The guard-robot fights' demo data (modules "boss_zovozez" 60, "boss_blazer"
 * 61, "boss_shound" 62), included by data_dll.c after the golem's: three flat
 * arenas, Blazer's tree of box nodes with the node names the fight looks up
 * (root, body, the two arms, the two guns and the barrel the machine gun fires
 * from; depth first 0 to 6), its motions 1 to 8, and the lists the modules
 * load by name. */

/* --- Arenas: a flat floor a little wider than the arena limit --- */
#define GUARD_ARENA(name, half, colour) \
    static DemoVec name##_floor_vertices[4] = {{-(half), 0, -(half)}, {-(half), 0, half}, {half, 0, -(half)}, {half, 0, half}}; \
    LAND_QUAD(name##_floor, 0, 0, 0, (half) * 1.415f); \
    DRAWN_QUAD(drawn##name##_floor, colour, P(-(half), 0, -(half)), P(-(half), 0, half), P(half, 0, -(half)), P(half, 0, half)); \
    EXPORT DemoLandEntry name##_entries[2] = { \
        {{0.0f, 0.0f, 0.0f}, (half) * 1.415f, &object_drawn##name##_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS}, \
        {{0.0f, 0.0f, 0.0f}, (half) * 1.415f, &object_##name##_floor, 0, 0, 0x1u}, \
    }
GUARD_ARENA(guard0, 300, 0xFF787C84u);
GUARD_ARENA(zovozez, 160, 0xFF6E6A64u);
GUARD_ARENA(skyhound, 300, 0xFF5A6478u);
EXPORT DemoLandTable objLandTableBossGuard0 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, guard0_entries, 0, "landtxbossguard0", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTableBossZovOzez = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, zovozez_entries, 0, "landtxbosszovozez", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTableBossSkyHound = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, skyhound_entries, 0, "landtxbossskyhound", &texlist_landtx00,
};

/* --- Blazer: x forward, z across; the body 12 above the root, its belly on the ground --- */
PH_BOX(blazer_body_box, 0xFFB43C28u, 14.0f, -12.0f, 26.0f, 12.0f);
PH_BOX(blazer_arm_box, 0xFF8C8C96u, 6.0f, -18.0f, 6.0f, 5.0f);
PH_BOX(blazer_gun_box, 0xFF3C3C46u, 4.0f, -3.0f, 3.0f, 4.0f);
PH_BOX(blazer_barrel_box, 0xFF28282Eu, 6.0f, -1.0f, 1.0f, 1.0f);
EXPORT DemoObject object_blazer_gun_2 = {0, &blazer_gun_box, {6.0f, -8.0f, 8.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_blazer_barrel = {0, &blazer_barrel_box, {8.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_blazer_gun_1 = {0, &blazer_gun_box, {10.0f, -8.0f, -8.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_blazer_barrel, &object_blazer_gun_2};
EXPORT DemoObject object_blazer_arm_b = {0, &blazer_arm_box, {0.0f, 12.0f, -19.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_blazer_gun_1};
EXPORT DemoObject object_blazer_arm_a = {0, &blazer_arm_box, {0.0f, 12.0f, 19.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_blazer_arm_b};
EXPORT DemoObject object_blazer_body = {0, &blazer_body_box, {0.0f, 12.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_blazer_arm_a, 0};
EXPORT DemoObject object_blazer_root = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_blazer_body, 0};

/* Motions 1 to 8: position keys of the seven nodes over 40 frames. The
 * flights and postures keep every node in its place; the hits (6, 8) dip
 * the body and come back; the collapse (7) sinks it onto its arms. */
#define BLAZER_STILL(name, x, y, z) static DemoMotionKeyVec name[2] = {{0, {x, y, z}}, {39, {x, y, z}}}
BLAZER_STILL(blazer_keys_root, 0.0f, 0.0f, 0.0f);
BLAZER_STILL(blazer_keys_body, 0.0f, 12.0f, 0.0f);
BLAZER_STILL(blazer_keys_arm_a, 0.0f, 12.0f, 19.0f);
BLAZER_STILL(blazer_keys_arm_b, 0.0f, 12.0f, -19.0f);
BLAZER_STILL(blazer_keys_gun_1, 10.0f, -8.0f, -8.0f);
BLAZER_STILL(blazer_keys_barrel, 8.0f, 0.0f, 0.0f);
BLAZER_STILL(blazer_keys_gun_2, 6.0f, -8.0f, 8.0f);
static DemoMotionKeyVec blazer_keys_dip[3] = {{0, {0.0f, 12.0f, 0.0f}}, {16, {0.0f, 8.0f, 0.0f}}, {39, {0.0f, 12.0f, 0.0f}}};
static DemoMotionKeyVec blazer_keys_sink[3] = {{0, {0.0f, 12.0f, 0.0f}}, {16, {0.0f, 4.0f, 0.0f}}, {39, {0.0f, 4.0f, 0.0f}}};
#define BLAZER_NODES(name, bodyKeys, bodyCount) \
    static DemoMotionNode name[7] = {{blazer_keys_root, 2}, {bodyKeys, bodyCount}, {blazer_keys_arm_a, 2}, \
                                     {blazer_keys_arm_b, 2}, {blazer_keys_gun_1, 2}, {blazer_keys_barrel, 2}, \
                                     {blazer_keys_gun_2, 2}}
BLAZER_NODES(blazer_nodes_still, blazer_keys_body, 2);
BLAZER_NODES(blazer_nodes_dip, blazer_keys_dip, 3);
BLAZER_NODES(blazer_nodes_sink, blazer_keys_sink, 3);
EXPORT DemoMotion motion_blazer_1 = {blazer_nodes_still, 40, 0x1, 1};
EXPORT DemoMotion motion_blazer_2 = {blazer_nodes_still, 40, 0x1, 1};
EXPORT DemoMotion motion_blazer_3 = {blazer_nodes_still, 40, 0x1, 1};
EXPORT DemoMotion motion_blazer_4 = {blazer_nodes_still, 40, 0x1, 1};
EXPORT DemoMotion motion_blazer_5 = {blazer_nodes_still, 40, 0x1, 1};
EXPORT DemoMotion motion_blazer_6 = {blazer_nodes_dip, 40, 0x1, 1};
EXPORT DemoMotion motion_blazer_7 = {blazer_nodes_sink, 40, 0x1, 1};
EXPORT DemoMotion motion_blazer_8 = {blazer_nodes_dip, 40, 0x1, 1};

/* --- Lists the modules load by name (the land pictures stand in) --- */
PH_TEXLIST(grobo_tex);
PH_TEXLIST(texlist_grobo_eff_tex);
