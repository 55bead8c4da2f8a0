/* The enemy effects' placeholder models of the demo data library, about one
 * unit across at scale 1: the explosion's fireball and smoke shell (round-ish
 * octahedra in fire and smoke colours), its shock ring (a flat band of eight
 * segments), and the laser's charge glow (a small octahedron) and beam (the
 * demo cube pressed into a rod five units along +z, drawn stretched to the
 * beam's length). Every face goes in with both windings, so the shapes show
 * from any side. Included at the end of data_dll.c. */

#define OCT_N 0.57735027f
#define OCT_FACE(sx, sy, sz) \
    VTX((sx)*1.0f, 0.0f, 0.0f, (sx)*OCT_N, (sy)*OCT_N, (sz)*OCT_N), \
    VTX(0.0f, (sy)*1.0f, 0.0f, (sx)*OCT_N, (sy)*OCT_N, (sz)*OCT_N), \
    VTX(0.0f, 0.0f, (sz)*1.0f, (sx)*OCT_N, (sy)*OCT_N, (sz)*OCT_N)

/* One type-41 chunk of 24 vertices (three a face) at entry 0. */
EXPORT DemoWord model_e_octahedron_vlist[2 + 24 * 6 + 1] = {
    {.u = 41u | (1u + 24u * 6u) << 16}, {.u = 0u | 24u << 16},
    OCT_FACE(1, 1, 1),  OCT_FACE(-1, 1, 1),  OCT_FACE(1, -1, 1),  OCT_FACE(-1, -1, 1),
    OCT_FACE(1, 1, -1), OCT_FACE(-1, 1, -1), OCT_FACE(1, -1, -1), OCT_FACE(-1, -1, -1),
    {.u = 255u},
};

/* Each face as a strip of three, then the same turned the other way. */
#define OCT_STRIPS(f) 3u, (f)*3u, (f)*3u + 1u, (f)*3u + 2u, 3u, (f)*3u, (f)*3u + 2u, (f)*3u + 1u
#define OCT_PLIST(name, argb)                                                                          \
    EXPORT uint16_t name[] = {                                                                         \
        MATERIAL(argb), 64u | 0x01u << 8, 1u + 16u * 4u, 16u, OCT_STRIPS(0), OCT_STRIPS(1), OCT_STRIPS(2), \
        OCT_STRIPS(3),  OCT_STRIPS(4),    OCT_STRIPS(5), OCT_STRIPS(6), OCT_STRIPS(7), 255u,            \
    }
OCT_PLIST(model_e_explosion_fire_plist, 0xFFFF9020u);
OCT_PLIST(model_e_explosion_smoke_plist, 0xFF606060u);
OCT_PLIST(model_e_laser_charge_plist, 0xFFFF4040u);

EXPORT DemoChunkModel model_e_explosion_fire = {
    model_e_octahedron_vlist, model_e_explosion_fire_plist, {0.0f, 0.0f, 0.0f}, 1.0f,
};
EXPORT DemoChunkModel model_e_explosion_smoke = {
    model_e_octahedron_vlist, model_e_explosion_smoke_plist, {0.0f, 0.0f, 0.0f}, 1.0f,
};
EXPORT DemoChunkModel model_e_laser_charge = {
    model_e_octahedron_vlist, model_e_laser_charge_plist, {0.0f, 0.0f, 0.0f}, 1.0f,
};

/* The ring: eight segments between radii 0.8 and 1.0 in the y = 0 plane,
 * sixteen vertices (inner and outer at each of eight angles). */
#define RING_C0 1.0f
#define RING_C1 0.70710678f
#define RING_PAIR(c, s) VTX(0.8f * (c), 0.0f, 0.8f * (s), 0.0f, 1.0f, 0.0f), \
                        VTX(1.0f * (c), 0.0f, 1.0f * (s), 0.0f, 1.0f, 0.0f)
EXPORT DemoWord model_e_explosion_ring_vlist[2 + 16 * 6 + 1] = {
    {.u = 41u | (1u + 16u * 6u) << 16}, {.u = 0u | 16u << 16},
    RING_PAIR(RING_C0, 0.0f),     RING_PAIR(RING_C1, RING_C1),   RING_PAIR(0.0f, RING_C0),
    RING_PAIR(-RING_C1, RING_C1), RING_PAIR(-RING_C0, 0.0f),     RING_PAIR(-RING_C1, -RING_C1),
    RING_PAIR(0.0f, -RING_C0),    RING_PAIR(RING_C1, -RING_C1),
    {.u = 255u},
};
/* Two strips of 18 (around and back to the start), the second turned the
 * other way by starting on the outer vertex. */
EXPORT uint16_t model_e_explosion_ring_plist[] = {
    MATERIAL(0xFFFFE080u), 64u | 0x01u << 8, 1u + 2u * 19u, 2u,
    18u, 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 0u, 1u,
    18u, 1u, 0u, 3u, 2u, 5u, 4u, 7u, 6u, 9u, 8u, 11u, 10u, 13u, 12u, 15u, 14u, 1u, 0u,
    255u,
};
EXPORT DemoChunkModel model_e_explosion_ring = {
    model_e_explosion_ring_vlist, model_e_explosion_ring_plist, {0.0f, 0.0f, 0.0f}, 1.0f,
};

#define ENEMY_EFFECT_NODE(name, model, z, sx, sy, sz) \
    EXPORT DemoObject name = {0, &(model), {0.0f, 0.0f, (z)}, {0, 0, 0}, {(sx), (sy), (sz)}, 0, 0}
ENEMY_EFFECT_NODE(object_e_explosion_fire, model_e_explosion_fire, 0.0f, 1.0f, 1.0f, 1.0f);
ENEMY_EFFECT_NODE(object_e_explosion_ring, model_e_explosion_ring, 0.0f, 1.2f, 1.0f, 1.2f);
ENEMY_EFFECT_NODE(object_e_explosion_smoke, model_e_explosion_smoke, 0.0f, 1.3f, 1.3f, 1.3f);
ENEMY_EFFECT_NODE(object_e_laser_charge, model_e_laser_charge, 0.0f, 0.1f, 0.1f, 0.1f);
ENEMY_EFFECT_NODE(object_e_laser_beam, model_democube, 2.5f, 0.02f, 0.02f, 0.25f);
