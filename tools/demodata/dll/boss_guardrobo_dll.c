/* The guard-robot fights' demo data (modules "boss_zovozez" 60, "boss_blazer"
 * 61, "boss_shound" 62), included by data_dll.c after the golem's: three flat
 * arenas, each robot's tree of box nodes with the node names its fight looks
 * up and its motions (Blazer: root, body, the two arms, the two guns and the
 * barrel the machine gun fires from, motions 1 to 8; ZovOzez: root, body, two
 * legs and its one gun, motions 1 to 8; SkyHound: root, body, two guns and
 * the node its bullets leave from, motions 1 and 2), and the lists the
 * modules load by name. SkyHound's arena has four towers a treasure hunter
 * can climb. */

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

/* SkyHound never comes down: its arena has four towers, 100 high, standing
 * a little outside the points it hovers over to fire its missiles, which a
 * treasure hunter climbs to glide onto its cockpit. A tower is five quads (top
 * and four walls), each drawn and as land; each wall faces out (its first
 * triangle turns from the arena's side, as the demo course's wall does), so
 * that a hunter who glides into it from the arena clings to it. */
#define SH_QUAD(name, colour, a, b, c, d, cx, cy, cz) \
    static DemoVec name##_vertices[4] = {{a}, {b}, {c}, {d}}; \
    LAND_QUAD(name, cx, cy, cz, 60.0f); \
    DRAWN_QUAD(drawn##name, colour, P(a), P(b), P(c), P(d))
#define SH_V(x, y, z) x, y, z
#define SH_TOWER(n, x0, x1, z0, z1) \
    SH_QUAD(shtower##n##_top, 0xFF8C96AAu, SH_V(x0, 100, z0), SH_V(x0, 100, z1), SH_V(x1, 100, z0), SH_V(x1, 100, z1), \
            ((x0) + (x1)) / 2, 100, ((z0) + (z1)) / 2); \
    SH_QUAD(shtower##n##_wz0, 0xFF6E7890u, SH_V(x1, 0, z0), SH_V(x0, 0, z0), SH_V(x1, 100, z0), SH_V(x0, 100, z0), \
            ((x0) + (x1)) / 2, 50, z0); \
    SH_QUAD(shtower##n##_wz1, 0xFF6E7890u, SH_V(x0, 0, z1), SH_V(x1, 0, z1), SH_V(x0, 100, z1), SH_V(x1, 100, z1), \
            ((x0) + (x1)) / 2, 50, z1); \
    SH_QUAD(shtower##n##_wx0, 0xFF6E7890u, SH_V(x0, 0, z0), SH_V(x0, 0, z1), SH_V(x0, 100, z0), SH_V(x0, 100, z1), \
            x0, 50, ((z0) + (z1)) / 2); \
    SH_QUAD(shtower##n##_wx1, 0xFF6E7890u, SH_V(x1, 0, z1), SH_V(x1, 0, z0), SH_V(x1, 100, z1), SH_V(x1, 100, z0), \
            x1, 50, ((z0) + (z1)) / 2)
SH_TOWER(0, 185, 215, 135, 165);
SH_TOWER(1, 185, 215, -165, -135);
SH_TOWER(2, -215, -185, 135, 165);
SH_TOWER(3, -215, -185, -165, -135);
#define SH_ENTRY(name, cx, cy, cz, flags) {{cx, cy, cz}, 60.0f, &object_##name, 0, 0, flags}
#define SH_TOWER_ENTRIES(n, pre, x, z, flags) \
    SH_ENTRY(pre##shtower##n##_top, x, 100.0f, z, flags), SH_ENTRY(pre##shtower##n##_wz0, x, 50.0f, z, flags), \
    SH_ENTRY(pre##shtower##n##_wz1, x, 50.0f, z, flags), SH_ENTRY(pre##shtower##n##_wx0, x, 50.0f, z, flags), \
    SH_ENTRY(pre##shtower##n##_wx1, x, 50.0f, z, flags)
static DemoVec skyhound_floor_vertices[4] = {{-300, 0, -300}, {-300, 0, 300}, {300, 0, -300}, {300, 0, 300}};
LAND_QUAD(skyhound_floor, 0, 0, 0, 300 * 1.415f);
DRAWN_QUAD(drawnskyhound_floor, 0xFF5A6478u, P(-300, 0, -300), P(-300, 0, 300), P(300, 0, -300), P(300, 0, 300));
/* The drawn pieces first (21), then the same as land. */
EXPORT DemoLandEntry skyhound_entries[42] = {
    {{0.0f, 0.0f, 0.0f}, 300 * 1.415f, &object_drawnskyhound_floor, 0, 0, DEMO_STAGE_DRAWN_FLAGS},
    SH_TOWER_ENTRIES(0, drawn, 200.0f, 150.0f, DEMO_STAGE_DRAWN_FLAGS),
    SH_TOWER_ENTRIES(1, drawn, 200.0f, -150.0f, DEMO_STAGE_DRAWN_FLAGS),
    SH_TOWER_ENTRIES(2, drawn, -200.0f, 150.0f, DEMO_STAGE_DRAWN_FLAGS),
    SH_TOWER_ENTRIES(3, drawn, -200.0f, -150.0f, DEMO_STAGE_DRAWN_FLAGS),
    {{0.0f, 0.0f, 0.0f}, 300 * 1.415f, &object_skyhound_floor, 0, 0, 0x1u},
    SH_TOWER_ENTRIES(0, , 200.0f, 150.0f, 0x1u),
    SH_TOWER_ENTRIES(1, , 200.0f, -150.0f, 0x1u),
    SH_TOWER_ENTRIES(2, , -200.0f, 150.0f, 0x1u),
    SH_TOWER_ENTRIES(3, , -200.0f, -150.0f, 0x1u),
};
EXPORT DemoLandTable objLandTableBossGuard0 = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, guard0_entries, 0, "landtxbossguard0", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTableBossZovOzez = {
    2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, zovozez_entries, 0, "landtxbosszovozez", &texlist_landtx00,
};
EXPORT DemoLandTable objLandTableBossSkyHound = {
    42, 21, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, skyhound_entries, 0, "landtxbossskyhound", &texlist_landtx00,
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
/* Blazer's shape motion: the body's hull swells a little and settles again
 * over the 40 frames of its motions; the other nodes keep their boxes
 * (depth first: root, body, arm A, arm B, gun 1, barrel, gun 2). */
PH_SHAPE_KEYS(blazer_body_shape, 40, 14.0f, -12.0f, 26.0f, 12.0f, 15.0f, -12.0f, 28.0f, 13.0f);
static DemoShapeNode blazer_shape_nodes[7] = {{0, 0}, {blazer_body_shape_keys, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
EXPORT DemoShapeMotion shape_blazer_root = {blazer_shape_nodes, 40, 0x10u, 1u};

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

/* --- ZovOzez: the heavy walker; x forward, z across; two legs under a wide
 * body and one gun on its nose (depth first: root, body, leg A, leg B, gun) --- */
PH_BOX(zovozez_body_box, 0xFF5C7A3Cu, 16.0f, -8.0f, 22.0f, 14.0f);
PH_BOX(zovozez_leg_box, 0xFF6E6E64u, 5.0f, -20.0f, 4.0f, 5.0f);
PH_BOX(zovozez_gun_box, 0xFF323228u, 7.0f, -2.0f, 2.0f, 2.0f);
EXPORT DemoObject object_zovozez_gun = {0, &zovozez_gun_box, {16.0f, 6.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_zovozez_arm_b = {0, &zovozez_leg_box, {0.0f, 0.0f, -14.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_zovozez_gun};
EXPORT DemoObject object_zovozez_arm_a = {0, &zovozez_leg_box, {0.0f, 0.0f, 14.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_zovozez_arm_b};
EXPORT DemoObject object_zovozez_body = {0, &zovozez_body_box, {0.0f, 20.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_zovozez_arm_a, 0};
EXPORT DemoObject object_zovozez_root = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_zovozez_body, 0};
/* ZovOzez's shape motion: the body swells and settles as Blazer's does
 * (depth first: root, body, leg A, leg B, gun). */
PH_SHAPE_KEYS(zovozez_body_shape, 40, 16.0f, -8.0f, 22.0f, 14.0f, 17.0f, -8.0f, 24.0f, 15.0f);
static DemoShapeNode zovozez_shape_nodes[5] = {{0, 0}, {zovozez_body_shape_keys, 3}, {0, 0}, {0, 0}, {0, 0}};
EXPORT DemoShapeMotion shape_zovozez_root = {zovozez_shape_nodes, 40, 0x10u, 1u};

/* Motions 1 to 8 over 40 frames: the postures keep every node in place; the
 * hits (6, 8) crouch the body on its legs and come back; the collapse (7)
 * sinks it to the ground. */
#define ZOVOZEZ_STILL(name, x, y, z) static DemoMotionKeyVec name[2] = {{0, {x, y, z}}, {39, {x, y, z}}}
ZOVOZEZ_STILL(zovozez_keys_root, 0.0f, 0.0f, 0.0f);
ZOVOZEZ_STILL(zovozez_keys_body, 0.0f, 20.0f, 0.0f);
ZOVOZEZ_STILL(zovozez_keys_leg_a, 0.0f, 0.0f, 14.0f);
ZOVOZEZ_STILL(zovozez_keys_leg_b, 0.0f, 0.0f, -14.0f);
ZOVOZEZ_STILL(zovozez_keys_gun, 16.0f, 6.0f, 0.0f);
static DemoMotionKeyVec zovozez_keys_dip[3] = {{0, {0.0f, 20.0f, 0.0f}}, {16, {0.0f, 14.0f, 0.0f}}, {39, {0.0f, 20.0f, 0.0f}}};
static DemoMotionKeyVec zovozez_keys_sink[3] = {{0, {0.0f, 20.0f, 0.0f}}, {16, {0.0f, 9.0f, 0.0f}}, {39, {0.0f, 9.0f, 0.0f}}};
#define ZOVOZEZ_NODES(name, bodyKeys, bodyCount) \
    static DemoMotionNode name[5] = {{zovozez_keys_root, 2}, {bodyKeys, bodyCount}, {zovozez_keys_leg_a, 2}, \
                                     {zovozez_keys_leg_b, 2}, {zovozez_keys_gun, 2}}
ZOVOZEZ_NODES(zovozez_nodes_still, zovozez_keys_body, 2);
ZOVOZEZ_NODES(zovozez_nodes_dip, zovozez_keys_dip, 3);
ZOVOZEZ_NODES(zovozez_nodes_sink, zovozez_keys_sink, 3);
EXPORT DemoMotion motion_zovozez_1 = {zovozez_nodes_still, 40, 0x1, 1};
EXPORT DemoMotion motion_zovozez_2 = {zovozez_nodes_still, 40, 0x1, 1};
EXPORT DemoMotion motion_zovozez_3 = {zovozez_nodes_still, 40, 0x1, 1};
EXPORT DemoMotion motion_zovozez_4 = {zovozez_nodes_still, 40, 0x1, 1};
EXPORT DemoMotion motion_zovozez_5 = {zovozez_nodes_still, 40, 0x1, 1};
EXPORT DemoMotion motion_zovozez_6 = {zovozez_nodes_dip, 40, 0x1, 1};
EXPORT DemoMotion motion_zovozez_7 = {zovozez_nodes_sink, 40, 0x1, 1};
EXPORT DemoMotion motion_zovozez_8 = {zovozez_nodes_dip, 40, 0x1, 1};

/* --- SkyHound: the gunship; x forward, z across; a long hull with two gun
 * nodes under it, the first carrying the node the bullets leave from (depth
 * first: root, body, gun 1, fire, gun 2) --- */
PH_BOX(shound_body_box, 0xFF3C5AA0u, 22.0f, -6.0f, 10.0f, 9.0f);
PH_BOX(shound_gun_box, 0xFF28323Cu, 4.0f, -3.0f, 3.0f, 3.0f);
PH_BOX(shound_fire_box, 0xFF1E1E24u, 5.0f, -1.0f, 1.0f, 1.0f);
EXPORT DemoObject object_shound_gun_2 = {0, &shound_gun_box, {8.0f, -8.0f, -6.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_shound_fire = {0, &shound_fire_box, {6.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_shound_gun_1 = {0, &shound_gun_box, {14.0f, -8.0f, 6.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_shound_fire, &object_shound_gun_2};
EXPORT DemoObject object_shound_body = {0, &shound_body_box, {0.0f, 6.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_shound_gun_1, 0};
EXPORT DemoObject object_shound_root = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_shound_body, 0};
/* SkyHound's shape motion: the hull swells and settles as Blazer's does
 * (depth first: root, body, gun 1, fire, gun 2). */
PH_SHAPE_KEYS(shound_body_shape, 40, 22.0f, -6.0f, 10.0f, 9.0f, 23.0f, -6.0f, 12.0f, 10.0f);
static DemoShapeNode shound_shape_nodes[5] = {{0, 0}, {shound_body_shape_keys, 3}, {0, 0}, {0, 0}, {0, 0}};
EXPORT DemoShapeMotion shape_shound_root = {shound_shape_nodes, 40, 0x10u, 1u};

/* Motions 1 (the flying pose, its flinch and fall) and 2 (the missile
 * posture: the guns lowered) over 40 frames. */
#define SHOUND_STILL(name, x, y, z) static DemoMotionKeyVec name[2] = {{0, {x, y, z}}, {39, {x, y, z}}}
SHOUND_STILL(shound_keys_root, 0.0f, 0.0f, 0.0f);
SHOUND_STILL(shound_keys_body, 0.0f, 6.0f, 0.0f);
SHOUND_STILL(shound_keys_gun_1, 14.0f, -8.0f, 6.0f);
SHOUND_STILL(shound_keys_fire, 6.0f, 0.0f, 0.0f);
SHOUND_STILL(shound_keys_gun_2, 8.0f, -8.0f, -6.0f);
SHOUND_STILL(shound_keys_gun_1_low, 14.0f, -11.0f, 6.0f);
SHOUND_STILL(shound_keys_gun_2_low, 8.0f, -11.0f, -6.0f);
static DemoMotionNode shound_nodes_fly[5] = {{shound_keys_root, 2}, {shound_keys_body, 2}, {shound_keys_gun_1, 2},
                                             {shound_keys_fire, 2}, {shound_keys_gun_2, 2}};
static DemoMotionNode shound_nodes_missile[5] = {{shound_keys_root, 2}, {shound_keys_body, 2}, {shound_keys_gun_1_low, 2},
                                                 {shound_keys_fire, 2}, {shound_keys_gun_2_low, 2}};
EXPORT DemoMotion motion_shound_1 = {shound_nodes_fly, 40, 0x1, 1};
EXPORT DemoMotion motion_shound_2 = {shound_nodes_missile, 40, 0x1, 1};

/* --- Lists the modules load by name (the land pictures stand in) --- */
PH_TEXLIST(grobo_tex);
PH_TEXLIST(texlist_grobo_eff_tex);
