/* The pet world's demo lands, included by data_dll.c: each garden, the
 * entrance and the stadium a flat floor at 0 in a colour of its own (the
 * lobby a floor with a terrace and a pit, below), drawn by a chunk model of one unlit strip and colliding through a quad
 * land entry after it. The gardens cover the area map (x -160..160,
 * z -200..200) and a little more, with a darker patch where the map has its
 * water (code 9). The neutral garden and the entrance have a sky each. The
 * gardens and the kindergarten's hall and corridor, where a player walks,
 * are closed by a wall on each edge of their floor: a player walks up to the
 * edge and stops there instead of stepping off into the void.
 */

#define PET_VTX(x, y, z, colour) W(x), W(y), W(z), {.u = (colour)}
/* The land side of a floor is a grid of 4 x 4 quads: the land queries test a
 * polygon only near its first corner (within 220), so one quad over a whole
 * garden would leave the middle of its far side without ground. Grid vertex
 * (i, j) is corner x i/4 and z j/4 of the way, at index 5 i + j. */
#define PET_GX(x0, x1, i) ((x0) + ((x1) - (x0)) * (i) / 4.0f)
#define PET_GROW(x0, z0, x1, z1, y, i)                                                                           \
    {PET_GX(x0, x1, i), y, PET_GX(z0, z1, 0)}, {PET_GX(x0, x1, i), y, PET_GX(z0, z1, 1)},                       \
        {PET_GX(x0, x1, i), y, PET_GX(z0, z1, 2)}, {PET_GX(x0, x1, i), y, PET_GX(z0, z1, 3)},                  \
        {PET_GX(x0, x1, i), y, PET_GX(z0, z1, 4)}
#define PET_GQ(i, j) 5 * (i) + (j), 5 * (i) + (j) + 1, 5 * ((i) + 1) + (j), 5 * ((i) + 1) + (j) + 1
#define PET_GQROW(i) PET_GQ(i, 0), PET_GQ(i, 1), PET_GQ(i, 2), PET_GQ(i, 3)
static int16_t pet_grid_quad[64] = {PET_GQROW(0), PET_GQROW(1), PET_GQROW(2), PET_GQROW(3)};
static DemoMeshSet pet_grid_quads = {0x4000, 16, pet_grid_quad, {0, 0, 0, 0}};
#define PET_FLOOR(name, x0, z0, x1, z1, y, colour, cx, cz, radius)                                                     \
    static DemoVec land_##name##_vertices[25] = {PET_GROW(x0, z0, x1, z1, y, 0), PET_GROW(x0, z0, x1, z1, y, 1),  \
                                                 PET_GROW(x0, z0, x1, z1, y, 2), PET_GROW(x0, z0, x1, z1, y, 3),  \
                                                 PET_GROW(x0, z0, x1, z1, y, 4)};                                 \
    EXPORT DemoBasicModel land_##name = {                                                                        \
        land_##name##_vertices, {0, 25}, &pet_grid_quads, &land0007_material, 1, 0, {cx, 0, cz}, radius};         \
    EXPORT DemoObject object_land_##name = {0x17, &land_##name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, \
                                            0, 0};                                                               \
    EXPORT DemoWord drawn_##name##_vlist[2 + 4 * 4 + 1] = {                                                      \
        {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},  PET_VTX(x0, y, z0, colour),                       \
        PET_VTX(x0, y, z1, colour),           PET_VTX(x1, y, z0, colour), PET_VTX(x1, y, z1, colour),                     \
        {.u = 255u},                                                                                             \
    };                                                                                                           \
    EXPORT uint16_t drawn_##name##_plist[] = {64u | 0x01u << 8, 1u + 1u * 5u, 1u, 4u, 0u, 1u, 2u, 3u, 255u};     \
    EXPORT DemoChunkModel drawn_##name = {drawn_##name##_vlist, drawn_##name##_plist, {cx, 0.0f, cz}, radius};   \
    EXPORT DemoObject object_drawn_##name = {0x17, &drawn_##name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, \
                                             0, 0}

/* A land of one floor. */
#define PET_LAND(table, name)                                                                                    \
    EXPORT DemoLandEntry table##_entries[2] = {                                                                  \
        {{0.0f, 0.0f, 0.0f}, 300.0f, &object_drawn_##name, 0, 0, DEMO_STAGE_DRAWN_FLAGS},                       \
        {{0.0f, 0.0f, 0.0f}, 300.0f, &object_land_##name, 0, 0, 0x1u},                                           \
    };                                                                                                           \
    EXPORT DemoLandTable table = {2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, table##_entries, 0, "landtx00",   \
                                  &texlist_landtx00}


/* A piece of land over the parallelogram from corner o along du and dv (each a
 * parenthesised x, y, z): a 4 x 4 grid of quads that collides, and one unlit
 * strip in a flat colour that draws it. Its face is the side dv x du points to,
 * which for a wall is the side a player is kept on. */
#define PET_FX(x, y, z) (x)
#define PET_FY(x, y, z) (y)
#define PET_FZ(x, y, z) (z)
#define PET_PAT(o, u, v, i, j)                                                                                   \
    PET_FX o + PET_FX u * (i) / 4.0f + PET_FX v * (j) / 4.0f, PET_FY o + PET_FY u * (i) / 4.0f + PET_FY v * (j) / 4.0f, \
        PET_FZ o + PET_FZ u * (i) / 4.0f + PET_FZ v * (j) / 4.0f
#define PET_PROW(o, u, v, i)                                                                                     \
    {PET_PAT(o, u, v, i, 0)}, {PET_PAT(o, u, v, i, 1)}, {PET_PAT(o, u, v, i, 2)}, {PET_PAT(o, u, v, i, 3)},      \
        {PET_PAT(o, u, v, i, 4)}
#define PET_PIECE(name, o, du, dv, colour, cx, cy, cz, radius)                                                     \
    static DemoVec land_##name##_vertices[25] = {PET_PROW(o, du, dv, 0), PET_PROW(o, du, dv, 1), PET_PROW(o, du, dv, 2), \
                                                 PET_PROW(o, du, dv, 3), PET_PROW(o, du, dv, 4)};                      \
    EXPORT DemoBasicModel land_##name = {                                                                        \
        land_##name##_vertices, {0, 25}, &pet_grid_quads, &land0007_material, 1, 0, {cx, cy, cz}, radius};        \
    EXPORT DemoObject object_land_##name = {0x17, &land_##name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, \
                                            0, 0};                                                               \
    EXPORT DemoWord drawn_##name##_vlist[2 + 4 * 4 + 1] = {                                                      \
        {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},                                                 \
        PET_VTX(PET_FX o, PET_FY o, PET_FZ o, colour),                                                           \
        PET_VTX(PET_FX o + PET_FX dv, PET_FY o + PET_FY dv, PET_FZ o + PET_FZ dv, colour),                          \
        PET_VTX(PET_FX o + PET_FX du, PET_FY o + PET_FY du, PET_FZ o + PET_FZ du, colour),                          \
        PET_VTX(PET_FX o + PET_FX du + PET_FX dv, PET_FY o + PET_FY du + PET_FY dv, PET_FZ o + PET_FZ du + PET_FZ dv, colour), \
        {.u = 255u},                                                                                             \
    };                                                                                                           \
    EXPORT uint16_t drawn_##name##_plist[] = {64u | 0x01u << 8, 1u + 1u * 5u, 1u, 4u, 0u, 1u, 2u, 3u, 255u};     \
    EXPORT DemoChunkModel drawn_##name = {drawn_##name##_vlist, drawn_##name##_plist, {cx, cy, cz}, radius};     \
    EXPORT DemoObject object_drawn_##name = {0x17, &drawn_##name, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, \
                                             0, 0}

/* The four walls of a floor over x x0..x1, z z0..z1 at height 0, h high,
 * each facing the floor: west (+x), east (-x), north (+z) and south (-z). */
#define PET_WALLS(name, x0, z0, x1, z1, h, colour)                                                               \
    PET_PIECE(name##_wall_w, (x0, 0.0f, z0), (0.0f, 0.0f, (z1) - (z0)), (0.0f, h, 0.0f), colour, x0, (h) / 2.0f,  \
              ((z0) + (z1)) / 2.0f, PET_WALL_REACH((z1) - (z0), h));                                              \
    PET_PIECE(name##_wall_e, (x1, 0.0f, z0), (0.0f, h, 0.0f), (0.0f, 0.0f, (z1) - (z0)), colour, x1, (h) / 2.0f,  \
              ((z0) + (z1)) / 2.0f, PET_WALL_REACH((z1) - (z0), h));                                              \
    PET_PIECE(name##_wall_n, (x0, 0.0f, z0), (0.0f, h, 0.0f), ((x1) - (x0), 0.0f, 0.0f), colour, ((x0) + (x1)) / 2.0f, \
              (h) / 2.0f, z0, PET_WALL_REACH((x1) - (x0), h));                                                    \
    PET_PIECE(name##_wall_s, (x0, 0.0f, z1), ((x1) - (x0), 0.0f, 0.0f), (0.0f, h, 0.0f), colour, ((x0) + (x1)) / 2.0f, \
              (h) / 2.0f, z1, PET_WALL_REACH((x1) - (x0), h))
/* A wall's sphere: half its length and half its height (more than its half
 * diagonal). */
#define PET_WALL_REACH(length, h) (((length) + (h)) / 2.0f)
/* The walls' land entries: drawn while in sight, and colliding while a
 * player is anywhere on the floor (`reach` covers it). The drawn ones come
 * before every colliding entry of a table. */
#define PET_WALLS_DRAWN(name, x0, z0, x1, z1, h)                                                                \
    {{x0, (h) / 2.0f, ((z0) + (z1)) / 2.0f}, PET_WALL_REACH((z1) - (z0), h), &object_drawn_##name##_wall_w, 0, 0,     \
     DEMO_STAGE_DRAWN_FLAGS},                                                                                    \
        {{x1, (h) / 2.0f, ((z0) + (z1)) / 2.0f}, PET_WALL_REACH((z1) - (z0), h), &object_drawn_##name##_wall_e, 0, 0, \
         DEMO_STAGE_DRAWN_FLAGS},                                                                                \
        {{((x0) + (x1)) / 2.0f, (h) / 2.0f, z0}, PET_WALL_REACH((x1) - (x0), h), &object_drawn_##name##_wall_n, 0, 0, \
         DEMO_STAGE_DRAWN_FLAGS},                                                                                \
        {{((x0) + (x1)) / 2.0f, (h) / 2.0f, z1}, PET_WALL_REACH((x1) - (x0), h), &object_drawn_##name##_wall_s, 0, 0, \
         DEMO_STAGE_DRAWN_FLAGS}
#define PET_WALLS_LAND(name, x0, z0, x1, z1, h, reach)                                                          \
    {{x0, (h) / 2.0f, ((z0) + (z1)) / 2.0f}, reach, &object_land_##name##_wall_w, 0, 0, 0x1u},                      \
        {{x1, (h) / 2.0f, ((z0) + (z1)) / 2.0f}, reach, &object_land_##name##_wall_e, 0, 0, 0x1u},                  \
        {{((x0) + (x1)) / 2.0f, (h) / 2.0f, z0}, reach, &object_land_##name##_wall_n, 0, 0, 0x1u},                  \
        {{((x0) + (x1)) / 2.0f, (h) / 2.0f, z1}, reach, &object_land_##name##_wall_s, 0, 0, 0x1u}

/* A floor closed by its walls: the drawn floor and the drawn walls, then the
 * colliding ones. */
#define PET_WALLED_LAND(table, name, x0, z0, x1, z1, h, wall)                                                   \
    PET_WALLS(name, x0, z0, x1, z1, h, wall);                                                                    \
    EXPORT DemoLandEntry table##_entries[10] = {                                                                 \
        {{0.0f, 0.0f, 0.0f}, 300.0f, &object_drawn_##name, 0, 0, DEMO_STAGE_DRAWN_FLAGS},                       \
        PET_WALLS_DRAWN(name, x0, z0, x1, z1, h),                                                                \
        {{0.0f, 0.0f, 0.0f}, 300.0f, &object_land_##name, 0, 0, 0x1u},                                           \
        PET_WALLS_LAND(name, x0, z0, x1, z1, h, 300.0f),                                                         \
    };                                                                                                           \
    EXPORT DemoLandTable table = {10, 5, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, table##_entries, 0, "landtx00",  \
                                  &texlist_landtx00}

/* A garden: its ground and its pond, drawn above the ground by a hair, and
 * the ground's walls, 120 high: above the most a player is let rise in a
 * garden (110). */
#define PET_GARDEN_HIGH 120.0f
#define PET_GARDEN(table, name, ground, pond, wall, px0, pz0, px1, pz1)                                          \
    PET_FLOOR(name, -200.0f, -220.0f, 200.0f, 180.0f, 0.0f, ground, 0.0f, -20.0f, 290.0f);                             \
    PET_FLOOR(name##_pond, px0, pz0, px1, pz1, 0.1f, pond, 0.0f, 0.0f, 300.0f);                                        \
    PET_WALLS(name, -200.0f, -220.0f, 200.0f, 180.0f, PET_GARDEN_HIGH, wall);                                     \
    EXPORT DemoLandEntry table##_entries[11] = {                                                                 \
        {{0.0f, 0.0f, -20.0f}, 290.0f, &object_drawn_##name, 0, 0, DEMO_STAGE_DRAWN_FLAGS},                     \
        {{0.0f, 0.0f, 0.0f}, 300.0f, &object_drawn_##name##_pond, 0, 0, DEMO_STAGE_DRAWN_FLAGS},                \
        PET_WALLS_DRAWN(name, -200.0f, -220.0f, 200.0f, 180.0f, PET_GARDEN_HIGH),                                \
        {{0.0f, 0.0f, -20.0f}, 290.0f, &object_land_##name, 0, 0, 0x1u},                                         \
        PET_WALLS_LAND(name, -200.0f, -220.0f, 200.0f, 180.0f, PET_GARDEN_HIGH, 290.0f),                         \
    };                                                                                                           \
    EXPORT DemoLandTable table = {11, 6, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, table##_entries, 0, "landtx00",  \
                                  &texlist_landtx00}

PET_GARDEN(objLandTableNeut, pet_neut, 0xFF3C8C3Cu, 0xFF2C5CA8u, 0xFF2C642Cu, -70.0f, -170.0f, -20.0f, -130.0f);
PET_GARDEN(objLandTableHero, pet_hero, 0xFF7CB4D8u, 0xFF3C70C8u, 0xFF5C8CAAu, 0.0f, 0.0f, 50.0f, 30.0f);
PET_GARDEN(objLandTableDark, pet_dark, 0xFF5A3C6Eu, 0xFF8C2C2Cu, 0xFF3C2A4Au, -40.0f, 60.0f, 20.0f, 110.0f);

/* The lobby: a floor at 0 (x -200..200, z -150..150) with, at its north end
 * (z below -95), the hero gate's terrace raised to 51 and at its south end
 * (z above 95) the dark gate's pit sunk to -51, so that both gates stand on
 * ground where the lobby sets them and a player walks into each. The terrace
 * (x -40..40) is climbed by a ramp from the floor at x 140 (51 over 100);
 * the pit (x -50..40) is reached by a ramp down from the floor at x -150.
 * Walls keep a player on the floor from walking under the terrace and its
 * ramp, and a player in the pit and its ramp from walking out of their sides;
 * stepping off the terrace or into the pit is a drop. */
#define PET_LOBBY_FLOOR 0xFFB49C6Cu
#define PET_LOBBY_RAISED 0xFFD2BE8Cu
#define PET_LOBBY_SUNK 0xFF7C6450u
#define PET_LOBBY_WALL 0xFF968264u
PET_PIECE(pet_lobby_nw, (-200.0f, 0.0f, -150.0f), (160.0f, 0.0f, 0.0f), (0.0f, 0.0f, 55.0f), PET_LOBBY_FLOOR,
          -120.0f, 0.0f, -122.5f, 85.0f);
PET_PIECE(pet_lobby_terrace, (-40.0f, 51.0f, -150.0f), (80.0f, 0.0f, 0.0f), (0.0f, 0.0f, 55.0f), PET_LOBBY_RAISED,
          0.0f, 51.0f, -122.5f, 49.0f);
PET_PIECE(pet_lobby_up, (40.0f, 51.0f, -150.0f), (100.0f, -51.0f, 0.0f), (0.0f, 0.0f, 55.0f), PET_LOBBY_RAISED,
          90.0f, 25.5f, -122.5f, 63.0f);
PET_PIECE(pet_lobby_ne, (140.0f, 0.0f, -150.0f), (60.0f, 0.0f, 0.0f), (0.0f, 0.0f, 55.0f), PET_LOBBY_FLOOR, 170.0f,
          0.0f, -122.5f, 41.0f);
PET_PIECE(pet_lobby_mid, (-200.0f, 0.0f, -95.0f), (400.0f, 0.0f, 0.0f), (0.0f, 0.0f, 190.0f), PET_LOBBY_FLOOR, 0.0f,
          0.0f, 0.0f, 222.0f);
PET_PIECE(pet_lobby_sw, (-200.0f, 0.0f, 95.0f), (50.0f, 0.0f, 0.0f), (0.0f, 0.0f, 55.0f), PET_LOBBY_FLOOR, -175.0f,
          0.0f, 122.5f, 38.0f);
PET_PIECE(pet_lobby_down, (-150.0f, 0.0f, 95.0f), (100.0f, -51.0f, 0.0f), (0.0f, 0.0f, 55.0f), PET_LOBBY_SUNK,
          -100.0f, -25.5f, 122.5f, 63.0f);
PET_PIECE(pet_lobby_pit, (-50.0f, -51.0f, 95.0f), (90.0f, 0.0f, 0.0f), (0.0f, 0.0f, 55.0f), PET_LOBBY_SUNK, -5.0f,
          -51.0f, 122.5f, 53.0f);
PET_PIECE(pet_lobby_se, (40.0f, 0.0f, 95.0f), (160.0f, 0.0f, 0.0f), (0.0f, 0.0f, 55.0f), PET_LOBBY_FLOOR, 120.0f,
          0.0f, 122.5f, 85.0f);
/* The terrace's and its ramp's side toward the middle (facing +z), the
 * terrace's west side (facing -x); the pit's and its ramp's north side
 * (facing +z, into them) and the pit's east end (facing -x). */
PET_PIECE(pet_lobby_wall_terrace, (-40.0f, 0.0f, -95.0f), (0.0f, 51.0f, 0.0f), (180.0f, 0.0f, 0.0f), PET_LOBBY_WALL,
          50.0f, 25.5f, -95.0f, 94.0f);
PET_PIECE(pet_lobby_wall_terrace_w, (-40.0f, 0.0f, -150.0f), (0.0f, 51.0f, 0.0f), (0.0f, 0.0f, 55.0f),
          PET_LOBBY_WALL, -40.0f, 25.5f, -122.5f, 38.0f);
PET_PIECE(pet_lobby_wall_pit, (-150.0f, -51.0f, 95.0f), (0.0f, 51.0f, 0.0f), (190.0f, 0.0f, 0.0f), PET_LOBBY_WALL,
          -55.0f, -25.5f, 95.0f, 99.0f);
PET_PIECE(pet_lobby_wall_pit_e, (40.0f, -51.0f, 95.0f), (0.0f, 51.0f, 0.0f), (0.0f, 0.0f, 55.0f), PET_LOBBY_WALL,
          40.0f, -25.5f, 122.5f, 38.0f);
#define PET_LOBBY_PIECES(kind, flags, reach)                                                                            \
    {{-120.0f, 0.0f, -122.5f}, reach(85.0f), &object_##kind##_pet_lobby_nw, 0, 0, flags},                               \
        {{0.0f, 51.0f, -122.5f}, reach(49.0f), &object_##kind##_pet_lobby_terrace, 0, 0, flags},                        \
        {{90.0f, 25.5f, -122.5f}, reach(63.0f), &object_##kind##_pet_lobby_up, 0, 0, flags},                            \
        {{170.0f, 0.0f, -122.5f}, reach(41.0f), &object_##kind##_pet_lobby_ne, 0, 0, flags},                            \
        {{0.0f, 0.0f, 0.0f}, reach(222.0f), &object_##kind##_pet_lobby_mid, 0, 0, flags},                               \
        {{-175.0f, 0.0f, 122.5f}, reach(38.0f), &object_##kind##_pet_lobby_sw, 0, 0, flags},                            \
        {{-100.0f, -25.5f, 122.5f}, reach(63.0f), &object_##kind##_pet_lobby_down, 0, 0, flags},                        \
        {{-5.0f, -51.0f, 122.5f}, reach(53.0f), &object_##kind##_pet_lobby_pit, 0, 0, flags},                           \
        {{120.0f, 0.0f, 122.5f}, reach(85.0f), &object_##kind##_pet_lobby_se, 0, 0, flags},                             \
        {{50.0f, 25.5f, -95.0f}, reach(94.0f), &object_##kind##_pet_lobby_wall_terrace, 0, 0, flags},                   \
        {{-40.0f, 25.5f, -122.5f}, reach(38.0f), &object_##kind##_pet_lobby_wall_terrace_w, 0, 0, flags},               \
        {{-55.0f, -25.5f, 95.0f}, reach(99.0f), &object_##kind##_pet_lobby_wall_pit, 0, 0, flags},                      \
        {{40.0f, -25.5f, 122.5f}, reach(38.0f), &object_##kind##_pet_lobby_wall_pit_e, 0, 0, flags}
#define PET_LOBBY_PIECE_COUNT 13
/* Each piece is drawn while its own sphere is in sight, and collides while a
 * player is anywhere in the lobby (as the flat lobby did), so that a probe
 * from high above a small piece still finds it. */
#define PET_LOBBY_OWN(radius) (radius)
#define PET_LOBBY_WHOLE(radius) 300.0f
EXPORT DemoLandEntry pet_lobby_entries[2 * PET_LOBBY_PIECE_COUNT] = {
    PET_LOBBY_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, PET_LOBBY_OWN),
    PET_LOBBY_PIECES(land, 0x1u, PET_LOBBY_WHOLE),
};
/* Every variant of the lobby stands on the same land; only its gates differ. */
#define PET_LOBBY_LAND(table)                                                                                    \
    EXPORT DemoLandTable table = {2 * PET_LOBBY_PIECE_COUNT, PET_LOBBY_PIECE_COUNT, 0, 0, 0, 0, 0,                 \
                                  DEMO_LAND_DRAW_DISTANCE, pet_lobby_entries, 0, "landtx00", &texlist_landtx00}
PET_LOBBY_LAND(objLandTableLobby000);
PET_LOBBY_LAND(objLandTableLobby00k);
PET_LOBBY_LAND(objLandTableLobbyh0k);
PET_LOBBY_LAND(objLandTableLobby0dk);
PET_LOBBY_LAND(objLandTableLobbyhdk);
PET_FLOOR(pet_entrance, -60.0f, -120.0f, 60.0f, 130.0f, 0.0f, 0xFF8C8C96u, 0.0f, 5.0f, 140.0f);
PET_LAND(objLandTableEntrance, pet_entrance);
PET_FLOOR(pet_stadium, -80.0f, -80.0f, 80.0f, 80.0f, 0.0f, 0xFF6C5A46u, 0.0f, 0.0f, 120.0f);
PET_LAND(objLandTableStadium, pet_stadium);
/* The kindergarten: the hall is a long floor from the street door in, the
 * corridor a wide one with the doors about it, each room a small square. */
PET_FLOOR(pet_kinder_hall, -40.0f, -40.0f, 40.0f, 260.0f, 0.0f, 0xFFC8B48Cu, 0.0f, 110.0f, 160.0f);
PET_WALLED_LAND(objLandTableKinderHo, pet_kinder_hall, -40.0f, -40.0f, 40.0f, 260.0f, 60.0f, 0xFFA08C6Cu);
PET_FLOOR(pet_kinder_corridor, -100.0f, -40.0f, 100.0f, 100.0f, 0.0f, 0xFF9CB4C8u, 0.0f, 30.0f, 130.0f);
PET_WALLED_LAND(objLandTableKinderCo, pet_kinder_corridor, -100.0f, -40.0f, 100.0f, 100.0f, 60.0f, 0xFF748CA0u);
PET_FLOOR(pet_kinder_room, -60.0f, -60.0f, 60.0f, 60.0f, 0.0f, 0xFFB4A08Cu, 0.0f, 0.0f, 90.0f);
PET_LAND(objLandTableKinderCl, pet_kinder_room);
/* The black market, the health room, the principal's room and the fortune
 * teller's room draw their land lit by the nearest point lights, which takes
 * display-list models: the same floor as one such quad in the floor's colour. */
DRAWN_QUAD(drawn_lit_pet_kinder_room, 0xFFB4A08Cu, P(-60, 0, -60), P(-60, 0, 60), P(60, 0, -60), P(60, 0, 60));
#define PET_LIT_LAND(table, name)                                                                                \
    EXPORT DemoLandEntry table##_entries[2] = {                                                                  \
        {{0.0f, 0.0f, 0.0f}, 90.0f, &object_drawn_lit_##name, 0, 0, DEMO_STAGE_DRAWN_FLAGS},                     \
        {{0.0f, 0.0f, 0.0f}, 300.0f, &object_land_##name, 0, 0, 0x1u},                                           \
    };                                                                                                           \
    EXPORT DemoLandTable table = {2, 1, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, table##_entries, 0, "landtx00",   \
                                  &texlist_landtx00}
PET_LIT_LAND(objLandTableKinderBl, pet_kinder_room);
PET_LIT_LAND(objLandTableKinderHe, pet_kinder_room);
PET_LIT_LAND(objLandTableKinderPr, pet_kinder_room);
PET_LIT_LAND(objLandTableKinderFo, pet_kinder_room);
/* The karate ring: a square floor at height 8 about the fighters' marks
 * (x -20..20, z 0..40) with room around it. The hall draws its land lit, so
 * the floor it shows is one display-list quad; the grid floor collides. */
PET_FLOOR(pet_karate, -40.0f, -20.0f, 40.0f, 60.0f, 8.0f, 0xFFB49C78u, 0.0f, 20.0f, 90.0f);
DRAWN_QUAD(drawn_lit_pet_karate, 0xFFB49C78u, P(-40, 8, -20), P(-40, 8, 60), P(40, 8, -20), P(40, 8, 60));
PET_LIT_LAND(objLandTableVobiKarate, pet_karate);
/* The race's three lands: a floor at each course kind's start height that
 * runs on from its start line the way the creatures set off (kinds 0 to 4,
 * 6 and 8), and one under the podium. No floor lies over another's course,
 * so the camera above a start sees its creatures. Each is a grid of quads
 * small enough for the land queries' reach. The land collides only where
 * an entry lies near a player, and the player waits by the start while the
 * creatures run and stand on the podium: the colliding entries reach the
 * whole race area. */
PET_FLOOR(pet_race_podium, -230.0f, -640.0f, -90.0f, -500.0f, -22.0f, 0xFF7C9C5Au, -160.0f, -570.0f, 109.0f);
PET_FLOOR(pet_race_beg_swm, 205.0f, -614.0f, 365.0f, -149.0f, -20.0f, 0xFF7C9C5Au, 285.0f, -381.5f, 256.0f);
PET_FLOOR(pet_race_beg_fly, -40.0f, 162.0f, 338.0f, 258.0f, 37.0f, 0xFF7C9C5Au, 149.0f, 210.0f, 205.0f);
PET_FLOOR(pet_race_beg_run, 385.0f, -750.0f, 545.0f, -290.0f, -35.0f, 0xFF7C9C5Au, 465.0f, -520.0f, 254.0f);
PET_FLOOR(pet_race_beg_pow, 435.0f, 162.0f, 895.0f, 258.0f, 37.0f, 0xFF7C9C5Au, 665.0f, 210.0f, 245.0f);
PET_FLOOR(pet_race_jwl_swm, 190.0f, 262.0f, 350.0f, 460.0f, -26.0f, 0xFF7C9C5Au, 270.0f, 361.0f, 138.0f);
PET_FLOOR(pet_race_jwl_il, 385.0f, 262.0f, 545.0f, 460.0f, 35.0f, 0xFF7C9C5Au, 465.0f, 361.0f, 138.0f);
#define PET_RACE_LAND(table)                                                                                     \
    EXPORT DemoLandEntry table##_entries[14] = {                                                                 \
        {{-160.0f, -22.0f, -570.0f}, 109.0f, &object_drawn_pet_race_podium, 0, 0, DEMO_STAGE_DRAWN_FLAGS},            \
        {{285.0f, -20.0f, -381.5f}, 256.0f, &object_drawn_pet_race_beg_swm, 0, 0, DEMO_STAGE_DRAWN_FLAGS},            \
        {{149.0f, 37.0f, 210.0f}, 205.0f, &object_drawn_pet_race_beg_fly, 0, 0, DEMO_STAGE_DRAWN_FLAGS},              \
        {{465.0f, -35.0f, -520.0f}, 254.0f, &object_drawn_pet_race_beg_run, 0, 0, DEMO_STAGE_DRAWN_FLAGS},            \
        {{665.0f, 37.0f, 210.0f}, 245.0f, &object_drawn_pet_race_beg_pow, 0, 0, DEMO_STAGE_DRAWN_FLAGS},              \
        {{270.0f, -26.0f, 361.0f}, 138.0f, &object_drawn_pet_race_jwl_swm, 0, 0, DEMO_STAGE_DRAWN_FLAGS},             \
        {{465.0f, 35.0f, 361.0f}, 138.0f, &object_drawn_pet_race_jwl_il, 0, 0, DEMO_STAGE_DRAWN_FLAGS},               \
        {{-160.0f, -22.0f, -570.0f}, 1500.0f, &object_land_pet_race_podium, 0, 0, 0x1u},                              \
        {{285.0f, -20.0f, -381.5f}, 1500.0f, &object_land_pet_race_beg_swm, 0, 0, 0x1u},                              \
        {{149.0f, 37.0f, 210.0f}, 1500.0f, &object_land_pet_race_beg_fly, 0, 0, 0x1u},                                \
        {{465.0f, -35.0f, -520.0f}, 1500.0f, &object_land_pet_race_beg_run, 0, 0, 0x1u},                              \
        {{665.0f, 37.0f, 210.0f}, 1500.0f, &object_land_pet_race_beg_pow, 0, 0, 0x1u},                                \
        {{270.0f, -26.0f, 361.0f}, 1500.0f, &object_land_pet_race_jwl_swm, 0, 0, 0x1u},                               \
        {{465.0f, 35.0f, 361.0f}, 1500.0f, &object_land_pet_race_jwl_il, 0, 0, 0x1u},                                 \
    };                                                                                                           \
    EXPORT DemoLandTable table = {14, 7, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, table##_entries, 0, "landtx00",  \
                                  &texlist_landtx00}
PET_RACE_LAND(objLandTableRace);
PET_RACE_LAND(objLandTableRaceHero);
PET_RACE_LAND(objLandTableRaceDark);

/* The lobby's gates and exit as flat-coloured boxes: an arch of two posts and
 * a lintel in each gate's colour with a door panel, the hero gate's wheel and
 * the glow strip of its second display, the dark gate's top bar, the
 * kindergarten's door and roof (raised by the gate's height when drawn); the
 * exit a ring of posts, its low base and a spinning top, and for its second
 * display a rail ring over the posts and a lamp on the top. Each gate is
 * entered from its open side (+z in its own space). */
#define PET_NODE(name, box, x, y, z, child, sibling) \
    EXPORT DemoObject name = {0, &box, {x, y, z}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, child, sibling}
PH_BOX(al_lobby_post_box, 0xFF8C8C8Cu, 2.0f, 0.0f, 26.0f, 2.0f);
PH_BOX(al_lobby_neut_lintel_box, 0xFF3C8C3Cu, 16.0f, 26.0f, 30.0f, 3.0f);
PH_BOX(al_lobby_hero_lintel_box, 0xFF5A8CC8u, 16.0f, 26.0f, 30.0f, 3.0f);
PH_BOX(al_lobby_dark_lintel_box, 0xFF6E3C82u, 16.0f, 26.0f, 30.0f, 3.0f);
PH_BOX(al_lobby_kinder_lintel_box, 0xFFD2A03Cu, 16.0f, 26.0f, 30.0f, 3.0f);
PH_BOX(al_lobby_door_box, 0xFFE6DCB4u, 10.0f, 0.0f, 24.0f, 0.4f);
PH_BOX(al_lobby_wheel_box, 0xFFC8C8E6u, 6.0f, -1.0f, 1.0f, 1.0f);
PH_BOX(al_lobby_roof_box, 0xFFC85A3Cu, 18.0f, 0.0f, 4.0f, 5.0f);
PH_BOX(al_lobby_kinder_door_box, 0xFFF0C8A0u, 9.0f, 0.0f, 18.0f, 0.4f);
PH_BOX(al_lobby_hero_glow_box, 0xFFB4DCFFu, 15.0f, 30.0f, 31.0f, 2.0f);
PH_BOX(al_lobby_dark_top_box, 0xFF4A2060u, 12.0f, 30.0f, 33.0f, 2.5f);
PH_BOX(al_lobby_exit_rail_x_box, 0xFF9696AAu, 14.0f, 14.0f, 14.6f, 0.5f);
PH_BOX(al_lobby_exit_rail_z_box, 0xFF9696AAu, 0.5f, 14.0f, 14.6f, 14.0f);
PH_BOX(al_lobby_exit_glow_box, 0xFFFFF0A0u, 3.0f, 15.0f, 17.0f, 3.0f);
PH_BOX(al_lobby_exit_base_box, 0xFF6C6C78u, 14.0f, 0.0f, 1.0f, 14.0f);
PH_BOX(al_lobby_exit_post_box, 0xFFB4B4C8u, 1.0f, 0.0f, 14.0f, 1.0f);
PH_BOX(al_lobby_exit_top_box, 0xFFE6C83Cu, 12.0f, 0.0f, 1.0f, 2.0f);
PET_NODE(object_al_lobby_post_r, al_lobby_post_box, 14.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_lobby_posts, al_lobby_post_box, -14.0f, 0.0f, 0.0f, 0, &object_al_lobby_post_r);
PET_NODE(object_al_lobby_gate_neut, al_lobby_neut_lintel_box, 0.0f, 0.0f, 0.0f, &object_al_lobby_posts, 0);
PET_NODE(object_al_lobby_gate_hero, al_lobby_hero_lintel_box, 0.0f, 0.0f, 0.0f, &object_al_lobby_posts, 0);
PET_NODE(object_al_lobby_gate_dark, al_lobby_dark_lintel_box, 0.0f, 0.0f, 0.0f, &object_al_lobby_posts, 0);
PET_NODE(object_al_lobby_gate_kinder, al_lobby_kinder_lintel_box, 0.0f, 0.0f, 0.0f, &object_al_lobby_posts, 0);
PET_NODE(object_al_lobby_door, al_lobby_door_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_lobby_wheel, al_lobby_wheel_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_lobby_roof, al_lobby_roof_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_lobby_exit_post_c, al_lobby_exit_post_box, 0.0f, 0.0f, -13.0f, 0, 0);
PET_NODE(object_al_lobby_exit_post_b, al_lobby_exit_post_box, 0.0f, 0.0f, 13.0f, 0, &object_al_lobby_exit_post_c);
PET_NODE(object_al_lobby_exit_post_a, al_lobby_exit_post_box, -13.0f, 0.0f, 0.0f, 0, &object_al_lobby_exit_post_b);
PET_NODE(object_al_lobby_exit, al_lobby_exit_post_box, 13.0f, 0.0f, 0.0f, 0, &object_al_lobby_exit_post_a);
PET_NODE(object_al_lobby_exit_base, al_lobby_exit_base_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_lobby_exit_rail_d, al_lobby_exit_rail_z_box, -13.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_lobby_exit_rail_c, al_lobby_exit_rail_z_box, 13.0f, 0.0f, 0.0f, 0, &object_al_lobby_exit_rail_d);
PET_NODE(object_al_lobby_exit_rail_b, al_lobby_exit_rail_x_box, 0.0f, 0.0f, -13.0f, 0, &object_al_lobby_exit_rail_c);
PET_NODE(object_al_lobby_exit_ring, al_lobby_exit_rail_x_box, 0.0f, 0.0f, 13.0f, 0, &object_al_lobby_exit_rail_b);
PET_NODE(object_al_lobby_exit_glow, al_lobby_exit_glow_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_lobby_kinder_door, al_lobby_kinder_door_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_lobby_hero_glow, al_lobby_hero_glow_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_lobby_dark_top, al_lobby_dark_top_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_lobby_exit_spin, al_lobby_exit_top_box, 0.0f, 14.0f, 0.0f, 0, 0);

/* The entrance hall's objects as flat-coloured boxes: the elevator is a shaft
 * in the floor (its back wall and its bottom) with two floor hatches for
 * doors and its platform (a small floor whose land side the elevator lifts),
 * so that the hall above the floor stays open behind the entrance menus; a
 * lamp of a post and a bulb 6.8 above its base, and the race gate's frame
 * with its row of panels. */
PET_FLOOR(pet_ent_platform, -10.0f, -10.0f, 10.0f, 10.0f, 0.0f, 0xFFA0A0B4u, 0.0f, 0.0f, 12.02f);
PH_BOX(al_ent_elevator_wall_box, 0xFF5A5A6Eu, 12.0f, -20.0f, 0.0f, 1.0f);
PH_BOX(al_ent_elevator_roof_box, 0xFF46465Au, 12.0f, -21.0f, -20.0f, 12.0f);
PH_BOX(al_ent_door_box, 0xFFC8B478u, 6.0f, -0.2f, 0.2f, 12.0f);
PH_BOX(al_ent_lamp_post_box, 0xFF3C3C46u, 0.6f, 0.0f, 6.8f, 0.6f);
PH_BOX(al_ent_gate_post_box, 0xFF8C6E46u, 2.0f, 0.0f, 28.0f, 2.0f);
PH_BOX(al_ent_gate_panel_box, 0xFFD25A3Cu, 34.0f, 0.0f, 24.0f, 0.5f);
PET_NODE(object_al_ent_elevator_roof, al_ent_elevator_roof_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_ent_elevator, al_ent_elevator_wall_box, 0.0f, 0.0f, -12.0f, 0, &object_al_ent_elevator_roof);
PET_NODE(object_al_ent_door_l, al_ent_door_box, -6.0f, 0.0f, 12.0f, 0, 0);
PET_NODE(object_al_ent_door_r, al_ent_door_box, 6.0f, 0.0f, 12.0f, 0, 0);
/* The bulb: a white box 3 across and 3 high (positions and colours, type 35)
 * whose five outer faces show a picture of the entrance's object list, each
 * face one textured strip (type 65: index, u, v) drawn both ways, after one
 * texture chunk (word 1) of picture 16: the lamp manager writes its frame,
 * 16 to 31, into that word of its copy. */
#define AL_ENT_BULB_VTX(x, y, z) W(x), W(y), W(z), {.u = 0xFFFFFFFFu}
static DemoWord al_ent_lamp_bulb_vlist[2 + 8 * 4 + 1] = {
    {.u = 35u | (1u + 8u * 4u) << 16}, {.u = 0u | 8u << 16},
    AL_ENT_BULB_VTX(-1.5f, 0.0f, -1.5f), AL_ENT_BULB_VTX(1.5f, 0.0f, -1.5f),
    AL_ENT_BULB_VTX(-1.5f, 0.0f, 1.5f),  AL_ENT_BULB_VTX(1.5f, 0.0f, 1.5f),
    AL_ENT_BULB_VTX(-1.5f, 3.0f, -1.5f), AL_ENT_BULB_VTX(1.5f, 3.0f, -1.5f),
    AL_ENT_BULB_VTX(-1.5f, 3.0f, 1.5f),  AL_ENT_BULB_VTX(1.5f, 3.0f, 1.5f),
    {.u = 255u},
};
/* A face from its top-left, bottom-left, top-right and bottom-right corners,
 * then the same turned the other way. */
#define AL_ENT_BULB_FACE(tl, bl, tr, br) \
    4u, tl, 0u, 0u, bl, 0u, 255u, tr, 255u, 0u, br, 255u, 255u, \
    4u, bl, 0u, 255u, tl, 0u, 0u, br, 255u, 255u, tr, 255u, 0u
EXPORT uint16_t al_ent_lamp_bulb_plist[] = {
    8u, 16u, 65u | 0x01u << 8, 1u + 10u * 13u, 10u,
    AL_ENT_BULB_FACE(6u, 2u, 7u, 3u), AL_ENT_BULB_FACE(5u, 1u, 4u, 0u), AL_ENT_BULB_FACE(7u, 3u, 5u, 1u),
    AL_ENT_BULB_FACE(4u, 0u, 6u, 2u), AL_ENT_BULB_FACE(4u, 6u, 5u, 7u),
    255u,
};
EXPORT DemoChunkModel al_ent_lamp_bulb_model = {al_ent_lamp_bulb_vlist, al_ent_lamp_bulb_plist,
                                                {0.0f, 1.5f, 0.0f}, 2.7f};
PET_NODE(object_al_ent_lamp_bulb, al_ent_lamp_bulb_model, 0.0f, 6.8f, 0.0f, 0, 0);
PET_NODE(object_al_ent_lamp, al_ent_lamp_post_box, 0.0f, 0.0f, 0.0f, &object_al_ent_lamp_bulb, 0);
PET_NODE(object_al_ent_gate_post_r, al_ent_gate_post_box, 36.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_ent_gate, al_ent_gate_post_box, -36.0f, 0.0f, 0.0f, 0, &object_al_ent_gate_post_r);
PET_NODE(object_al_ent_gate_panels, al_ent_gate_panel_box, 0.0f, 0.0f, 0.0f, 0, 0);

/* The gardens' scenery as flat-coloured boxes standing on their origin:
 * plants, fences, graves on their bases, a stump, a hoe, grass, a skull, the
 * hero garden's pillars, flower beds and tower. */
PH_BOX(al_neut_plant_a_box, 0xFF2E9A3Cu, 2.0f, 0.0f, 6.0f, 2.0f);
PH_BOX(al_neut_plant_b_box, 0xFF56B43Cu, 3.0f, 0.0f, 4.0f, 3.0f);
PH_BOX(al_neut_plant_c_box, 0xFF3C7828u, 1.5f, 0.0f, 9.0f, 1.5f);
PH_BOX(al_neut_flower_box, 0xFFE65A8Cu, 2.0f, 0.0f, 1.5f, 2.0f);
PH_BOX(al_dark_fence_l_box, 0xFF6E5A46u, 14.25f, 0.0f, 20.0f, 0.8f);
PH_BOX(al_dark_fence_m_box, 0xFF6E5A46u, 5.26f, 0.0f, 20.0f, 0.8f);
PH_BOX(al_dark_fence_s_box, 0xFF6E5A46u, 8.0f, 0.0f, 14.0f, 0.3f);
PH_BOX(al_dark_haka_box, 0xFF8C8C96u, 4.0f, 1.0f, 11.6f, 1.2f);
PH_BOX(al_dark_haka_base_box, 0xFF5A5A64u, 4.5f, 0.0f, 1.0f, 1.5f);
PH_BOX(al_dark_kirikabu_box, 0xFF7A4E2Cu, 3.0f, 0.0f, 2.5f, 3.0f);
PH_BOX(al_dark_kuwa_box, 0xFFA0A0AAu, 0.4f, 0.0f, 8.0f, 0.4f);
PH_BOX(al_dark_kusa_box, 0xFF4A5A32u, 2.5f, 0.0f, 2.0f, 2.5f);
PH_BOX(al_dark_skull_box, 0xFFE6E0D2u, 3.0f, 0.0f, 4.0f, 3.0f);
PH_BOX(al_hero_hasira_box, 0xFFE6E6F0u, 5.0f, 0.0f, 40.0f, 5.0f);
PH_BOX(al_hero_fitting_box, 0xFFD2B43Cu, 6.0f, 0.0f, 1.5f, 6.0f);
PH_BOX(al_hero_hanaaka_box, 0xFFD23C3Cu, 6.0f, 0.0f, 1.5f, 4.0f);
PH_BOX(al_hero_hanamura_box, 0xFF963CC8u, 6.0f, 0.0f, 1.5f, 4.0f);
PH_BOX(al_hero_kusa_box, 0xFF5AC85Au, 2.5f, 0.0f, 2.0f, 2.5f);
PH_BOX(al_hero_tower_box, 0xFFF0DCA0u, 8.0f, 0.0f, 60.0f, 8.0f);
PET_NODE(object_al_neut_plant_a, al_neut_plant_a_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_neut_plant_b, al_neut_plant_b_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_neut_plant_c_flower, al_neut_flower_box, 0.0f, 9.0f, 0.0f, 0, 0);
PET_NODE(object_al_neut_plant_c00, al_neut_plant_c_box, 0.0f, 0.0f, 0.0f, &object_al_neut_plant_c_flower, 0);
PET_NODE(object_al_neut_plant_c01, al_neut_plant_c_box, 0.0f, 0.0f, 0.0f, &object_al_neut_plant_c_flower, 0);
PET_NODE(object_al_neut_plant_c02, al_neut_plant_c_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_fence_l, al_dark_fence_l_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_fence_m, al_dark_fence_m_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_fence_s, al_dark_fence_s_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_haka_a, al_dark_haka_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_haka_b, al_dark_haka_box, 0.0f, 1.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_haka_a_base, al_dark_haka_base_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_haka_b_base, al_dark_haka_base_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_kirikabu, al_dark_kirikabu_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_kuwa_a, al_dark_kuwa_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_kusa_b, al_dark_kusa_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_kusa_c, al_dark_kusa_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_kusa_d, al_dark_kusa_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_dark_skull, al_dark_skull_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_hero_hasira, al_hero_hasira_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_hero_fitting_top, al_hero_fitting_box, 0.0f, 20.0f, 0.0f, 0, 0);
PET_NODE(object_al_hero_fitting, al_hero_fitting_box, 0.0f, 10.0f, 0.0f, 0, &object_al_hero_fitting_top);
PET_NODE(object_al_hero_hasirakake, al_hero_hasira_box, 0.0f, 0.0f, 0.0f, &object_al_hero_fitting, 0);
PET_NODE(object_al_hero_hanaaka, al_hero_hanaaka_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_hero_hanamura, al_hero_hanamura_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_hero_kusa_a, al_hero_kusa_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_hero_kusa_b, al_hero_kusa_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_hero_kusa_c, al_hero_kusa_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_hero_tower, al_hero_tower_box, 0.0f, 0.0f, 0.0f, 0, 0);

/* The hats and masks lying in the gardens: a box in each one's colour. */
PH_BOX(al_hat_pumpkin_box, 0xFFF08C28u, 1.6f, 0.0f, 2.4f, 1.6f);
PH_BOX(al_hat_skull_box, 0xFFF0F0E6u, 1.4f, 0.0f, 2.6f, 1.4f);
PH_BOX(al_hat_apple_box, 0xFFDC2828u, 1.5f, 0.0f, 2.4f, 1.5f);
PH_BOX(al_hat_metal_box, 0xFFA0A0B4u, 1.5f, 0.0f, 2.6f, 1.5f);
PH_BOX(al_hat_cdbox_box, 0xFF50A0DCu, 1.6f, 0.0f, 1.0f, 1.6f);
PH_BOX(al_hat_pot_box, 0xFFB45A28u, 1.4f, 0.0f, 2.4f, 1.4f);
PH_BOX(al_hat_paper_box, 0xFFC8AA78u, 1.5f, 0.0f, 2.8f, 1.5f);
PH_BOX(al_hat_stump_box, 0xFF8C6432u, 1.6f, 0.0f, 2.0f, 1.6f);
PH_BOX(al_hat_melon_box, 0xFF288C28u, 1.7f, 0.0f, 2.6f, 1.7f);
PH_BOX(al_hat_wool_box, 0xFFF0E6D2u, 1.5f, 0.0f, 1.8f, 1.5f);
PH_BOX(al_hat_ring_box, 0xFFF0B4DCu, 1.8f, 0.0f, 0.6f, 1.8f);
PET_NODE(object_al_pumpkin_pumpkin, al_hat_pumpkin_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_skullhead_skullhead, al_hat_skull_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_alo_mask_apple_mask_apple, al_hat_apple_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_alo_mask_bucket_mask_bucket, al_hat_metal_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_alo_mask_can_mask_can, al_hat_metal_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_alo_mask_cdbox_mask_cdbox, al_hat_cdbox_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_alo_mask_flowerpot_mask_flowerpot, al_hat_pot_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_alo_mask_paperbag_mask_paperbag, al_hat_paper_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_alo_mask_stewpan_mask_stewpan, al_hat_metal_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_alo_mask_stump_mask_stump, al_hat_stump_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_alo_mask_wmelon_mask_wmelon, al_hat_melon_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_wool_a_mask_wool_a, al_hat_wool_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_wool_b_mask_wool_b, al_hat_wool_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_wool_c_mask_wool_c, al_hat_wool_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_alo_mask_teethingring_mask_teethingring, al_hat_ring_box, 0.0f, 0.0f, 0.0f, 0, 0);

/* The worn hats and masks: a box over the head's crown (the hat's node) in
 * each one's colour, the stewpan and the egghead with an eye strip and a jaw
 * of their own; the skull and the wool masks wear their lying models. */
PH_BOX(al_worn_pumpkin_box, 0xFFF08C28u, 1.35f, -0.5f, 1.3f, 1.25f);
PH_BOX(al_worn_apple_box, 0xFFDC2828u, 1.3f, -0.5f, 1.2f, 1.2f);
PH_BOX(al_worn_metal_box, 0xFFA0A0B4u, 1.3f, -0.6f, 1.4f, 1.2f);
PH_BOX(al_worn_cdbox_box, 0xFF50A0DCu, 1.4f, -0.2f, 0.6f, 1.3f);
PH_BOX(al_worn_pot_box, 0xFFB45A28u, 1.3f, -0.5f, 1.3f, 1.2f);
PH_BOX(al_worn_paper_box, 0xFFC8AA78u, 1.3f, -1.0f, 1.6f, 1.2f);
PH_BOX(al_worn_stump_box, 0xFF8C6432u, 1.35f, -0.4f, 1.0f, 1.25f);
PH_BOX(al_worn_melon_box, 0xFF288C28u, 1.4f, -0.6f, 1.3f, 1.3f);
PH_BOX(al_worn_ring_box, 0xFFF0B4DCu, 1.5f, -0.1f, 0.3f, 1.5f);
PH_BOX(al_worn_slit_box, 0xFF202020u, 0.9f, -0.1f, 0.1f, 0.05f);
PH_BOX(al_worn_jaw_box, 0xFF909090u, 1.0f, -0.9f, -0.6f, 1.0f);
PH_BOX(al_worn_egghead_box, 0xFFF4ECD8u, 1.3f, -0.6f, -0.4f, 1.2f);
PET_NODE(object_al_pumpkinhead_pumpkinhead, al_worn_pumpkin_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_apple_mask_apple, al_worn_apple_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_bucket_mask_bucket, al_worn_metal_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_can_mask_can, al_worn_metal_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_cdbox_mask_cdbox, al_worn_cdbox_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_flowerpot_mask_flowerpot, al_worn_pot_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_paperbag_mask_paperbag, al_worn_paper_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_stewpan_mask_stewpan, al_worn_metal_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_stewpan_eye_mask_stewpan_eye, al_worn_slit_box, 0.0f, -0.2f, 1.25f, 0, 0);
PET_NODE(object_al_mask_stewpan_jaw_mask_stewpan_jaw, al_worn_jaw_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_stump_mask_stump, al_worn_stump_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mask_wmelon_mask_wmelon, al_worn_melon_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_al_mzsk_teethingring_mzsk_teethingring, al_worn_ring_box, 0.0f, 0.0f, 0.0f, 0, 0);
/* The egghead: its root's height raises the shell onto the crown. */
PET_NODE(object_al_egghead_egghead, al_worn_egghead_box, 0.0f, -0.4f, 0.0f, 0, 0);
PET_NODE(object_al_egghead_eye_egghead_eye, al_worn_slit_box, 0.0f, -0.5f, 1.25f, 0, 0);
PET_NODE(object_al_egghead_jaw_egghead_jaw, al_worn_jaw_box, 0.0f, 0.0f, 0.0f, 0, 0);

/* The ghost costume, "ObakeBodyObjectList": one object a creature type below
 * 20, each a pale sheet over the body (its node) a little wider than it,
 * with a hood rising to the head. */
PH_BOX(al_obake_sheet_box, 0xFFF0F0FAu, 1.3f, -0.1f, 2.4f, 1.2f);
PH_BOX(al_obake_hood_box, 0xFFF0F0FAu, 1.0f, 0.0f, 0.6f, 0.9f);
PET_NODE(object_al_obake_hood, al_obake_hood_box, 0.0f, 2.4f, 0.0f, 0, 0);
PET_NODE(object_al_obake_body, al_obake_sheet_box, 0.0f, 0.0f, 0.0f, &object_al_obake_hood, 0);
#define AL_OBAKE4 &object_al_obake_body, &object_al_obake_body, &object_al_obake_body, &object_al_obake_body
EXPORT DemoObject* ObakeBodyObjectList[20] = {AL_OBAKE4, AL_OBAKE4, AL_OBAKE4, AL_OBAKE4, AL_OBAKE4};

/* The props the creature's part motions hang on a hand, "object_al_prop_NN"
 * by the part motion's number: the garden tools (20 shovel, 21 watering
 * can), the eight instruments (24..31) and the skills' (40 + the skill:
 * 40, 44, 45, 46, 47, 49),
 * each a small box of its own colour held below the hand. */
#define PET_PROP(nn, colour, hx, y0, y1, hz) \
    PH_BOX(al_prop_##nn##_box, colour, hx, y0, y1, hz); \
    PET_NODE(object_al_prop_##nn, al_prop_##nn##_box, 0.0f, 0.0f, 0.0f, 0, 0)
PET_PROP(40, 0xFFE6C83Cu, 0.12f, -0.9f, 0.1f, 0.12f);
PET_PROP(44, 0xFFE65AA0u, 0.5f, -0.4f, 0.0f, 0.05f);
PET_PROP(45, 0xFF5AC8E6u, 0.1f, -1.0f, 0.2f, 0.1f);
PET_PROP(46, 0xFFB45AE6u, 0.3f, -0.5f, 0.0f, 0.3f);
PET_PROP(47, 0xFF3CB43Cu, 0.08f, -1.2f, 0.1f, 0.08f);
PET_PROP(49, 0xFFC8F0FAu, 0.15f, -0.6f, 0.0f, 0.15f);
PET_PROP(20, 0xFF8C6E46u, 0.2f, -1.1f, 0.1f, 0.08f);
PET_PROP(21, 0xFF46A0C8u, 0.35f, -0.6f, 0.0f, 0.25f);
PET_PROP(24, 0xFFD2A03Cu, 0.4f, -0.5f, 0.0f, 0.15f);
PET_PROP(25, 0xFFC83C3Cu, 0.35f, -0.35f, 0.0f, 0.35f);
PET_PROP(26, 0xFF3C3CC8u, 0.1f, -0.8f, 0.1f, 0.1f);
PET_PROP(27, 0xFFE6E6E6u, 0.3f, -0.3f, 0.0f, 0.1f);
PET_PROP(28, 0xFF3CC88Cu, 0.25f, -0.6f, 0.0f, 0.25f);
PET_PROP(29, 0xFFF0DC64u, 0.45f, -0.25f, 0.0f, 0.2f);
PET_PROP(30, 0xFF8C3CC8u, 0.12f, -0.9f, 0.1f, 0.12f);
PET_PROP(31, 0xFFC8783Cu, 0.3f, -0.45f, 0.0f, 0.3f);
#undef PET_PROP

/* The skies: a ring of twelve walls round the camera, the horizon colour at
 * its foot fading to the zenith colour at its top, drawn unlit from both
 * sides (two strips, the second with each pair turned). The neutral garden's
 * sky and the entrance's. */
#define PET_SKY_V(c, s, r, y, colour) PET_VTX((c) * (r), y, (s) * (r), colour)
#define PET_SKY_PAIR(c, s, r, y0, y1, low, high) PET_SKY_V(c, s, r, y0, low), PET_SKY_V(c, s, r, y1, high)
#define PET_SKY(name, r, y0, y1, low, high)                                                                      \
    EXPORT DemoWord name##_vlist[2 + 4 * 26 + 1] = {                                                         \
        {.u = 35u | (1u + 4u * 26u) << 16}, {.u = 0u | 26u << 16},                                             \
        PET_SKY_PAIR(1.0f, 0.0f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(0.8660254f, 0.5f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(0.5f, 0.8660254f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(0.0f, 1.0f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(-0.5f, 0.8660254f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(-0.8660254f, 0.5f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(-1.0f, 0.0f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(-0.8660254f, -0.5f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(-0.5f, -0.8660254f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(-0.0f, -1.0f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(0.5f, -0.8660254f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(0.8660254f, -0.5f, r, y0, y1, low, high),                                                     \
        PET_SKY_PAIR(1.0f, -0.0f, r, y0, y1, low, high),                                                     \
        {.u = 255u},                                                                                          \
    };                                                                                                        \
    EXPORT uint16_t name##_plist[] = {64u | 0x01u << 8, 1u + 2u * 27u, 2u, 26u, 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 24u, 25u, 26u, 1u, 0u, 3u, 2u, 5u, 4u, 7u, 6u, 9u, 8u, 11u, 10u, 13u, 12u, 15u, 14u, 17u, 16u, 19u, 18u, 21u, 20u, 23u, 22u, 25u, 24u, 255u};      \
    EXPORT DemoChunkModel name##_model = {name##_vlist, name##_plist, {0.0f, 0.0f, 0.0f}, 0.0f};              \
    EXPORT DemoObject name = {0x17, &name##_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}

PET_SKY(object_gneut_nc_sky_nc_sky, 600.0f, -120.0f, 420.0f, 0xFFC8E6F8u, 0xFF4C8CD8u);
PET_SKY(object_entrance_nc_sky_nc_sky, 300.0f, -200.0f, 260.0f, 0xFF3C3C78u, 0xFF0C0C28u);

/* The gardens' water: display-list quads a hair above the ponds (and a few
 * upright ones for the falls and spouts), each with a position, one colour
 * and a texture coordinate (16-bit, 8 fraction bits: 256 one texture) a
 * corner, as one translucent mesh (blended by the picture's alpha), drawn in
 * the depth-sorted pass. The texture is entry 0 of the garden's list,
 * mirrored in both directions as stored: the water managers set it to
 * repeat. Corners in strip order; the texture is tiled `tiles` times across. */
#define PET_WATER_PARAMS(name, colour)                                                                          \
    static DemoMeshParam name##_params[8] = {                                                                   \
        {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8},  {0, {0, 0, 0}, 11u << 16 | 5u << 8},                         \
        {0, {0, 0, 0}, 13u << 16 | 1u << 12 | 3u << 8 | 8u}, {1, {0, 0, 0}, 2u << 2 | 2u << 6 | 2u << 10},      \
        {2, {0, 0, 0}, 0x2u},                            {5, {0, 0, 0}, colour},                                    \
        {4, {0, 0, 0}, 1u << 14 | 4u << 11 | 5u << 8},  {8, {0, 0, 0}, 0xA0000u}}
#define PET_WATER(name, colour, tiles, v0, v1, v2, v3)                                                          \
    static float name##_positions[12] = {v0, v1, v2, v3};                                                       \
    static uint32_t name##_colours[1] = {0xFFFFFFFFu};                                                          \
    static int16_t name##_coords[8] = {0, 0, 0, 256 * (tiles), 256 * (tiles), 0, 256 * (tiles), 256 * (tiles)}; \
    static DemoVertexAttr name##_attrs[4] = {{1, 12, 48, 0, name##_positions, 0},                               \
                                             {3, 4, 4, 0, name##_colours, 0},                                   \
                                             {5, 4, 16, 0, name##_coords, 0},                                   \
                                             {255, 0, 0, 0, 0, 0}};                                             \
    PET_WATER_PARAMS(name, colour);                                                                             \
    static uint8_t name##_dlist[15] = {0x98, 0x00, 0x04, 0, 0, 0, 1, 0, 1, 2, 0, 2, 3, 0, 3};                  \
    static DemoMesh name##_meshes[1] = {{name##_params, 8, name##_dlist, sizeof name##_dlist}};                  \
    static DemoModel name##_model = {name##_attrs, 0, 0, name##_meshes, 0, 1, {0.0f, 0.0f, 0.0f}, 0.0f};         \
    EXPORT DemoObject name = {0x17, &name##_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
#define PET_W(x, y, z) (float)(x), (float)(y), (float)(z)

/* The neutral garden: the pond and two falls into it from its far side. */
PET_WATER(object_gneut_nc_water_nc_water, 0xFFFFFFFFu, 2, PET_W(-68, 0.25, -168), PET_W(-68, 0.25, -132),
          PET_W(-22, 0.25, -168), PET_W(-22, 0.25, -132));
PET_WATER(object_gneut_nc_fwater00_nc_fwater00, 0xFFFFFFFFu, 1, PET_W(-62, 14, -168), PET_W(-62, 0.25, -168),
          PET_W(-52, 14, -168), PET_W(-52, 0.25, -168));
PET_WATER(object_gneut_nc_fwater01_nc_fwater01, 0xFFFFFFFFu, 1, PET_W(-40, 9, -168), PET_W(-40, 0.25, -168),
          PET_W(-32, 9, -168), PET_W(-32, 0.25, -168));
/* The hero garden: the river over its pond, the pot beside it and four
 * spouts along the pond's near edge. */
PET_WATER(object_ghero_nc_river00_river00, 0xFFFFFFFFu, 2, PET_W(2, 0.25, 2), PET_W(2, 0.25, 28), PET_W(48, 0.25, 2),
          PET_W(48, 0.25, 28));
PET_WATER(object_ghero_nc_pot_pot, 0xFFFFFFFFu, 1, PET_W(55, 2, 5), PET_W(55, 2, 13), PET_W(63, 2, 5),
          PET_W(63, 2, 13));
PET_WATER(object_ghero_nc_spout00_spout00, 0xFFFFFFFFu, 1, PET_W(5, 10, 2), PET_W(5, 0.25, 2), PET_W(9, 10, 2),
          PET_W(9, 0.25, 2));
PET_WATER(object_ghero_nc_spout01_spout01, 0xFFFFFFFFu, 1, PET_W(15, 10, 2), PET_W(15, 0.25, 2), PET_W(19, 10, 2),
          PET_W(19, 0.25, 2));
PET_WATER(object_ghero_nc_spout02_spout02, 0xFFFFFFFFu, 1, PET_W(25, 10, 2), PET_W(25, 0.25, 2), PET_W(29, 10, 2),
          PET_W(29, 0.25, 2));
PET_WATER(object_ghero_nc_spout03_spout03, 0xFFFFFFFFu, 1, PET_W(35, 10, 2), PET_W(35, 0.25, 2), PET_W(39, 10, 2),
          PET_W(39, 0.25, 2));
/* The dark garden: the hot spring over its pond. */
PET_WATER(object_gdark_nc_hotspring00_hotspring00, 0xFFFFFFFFu, 2, PET_W(-38, 0.25, 62), PET_W(-38, 0.25, 108),
          PET_W(18, 0.25, 62), PET_W(18, 0.25, 108));

/* The race's water: chunk-model quads a hair above the beginners' and the
 * jewel swimming courses, one textured strip (texture 0, coordinates 0-255
 * a texture, tiled four times) in white vertices. */
#define PET_RACE_WATER(name, x0, z0, x1, z1, y)                                                                   \
    EXPORT DemoWord name##_vlist[2 + 4 * 4 + 1] = {                                                              \
        {.u = 35u | (1u + 4u * 4u) << 16}, {.u = 0u | 4u << 16},  PET_VTX(x0, y, z0, 0xFFFFFFFFu),                   \
        PET_VTX(x0, y, z1, 0xFFFFFFFFu),      PET_VTX(x1, y, z0, 0xFFFFFFFFu), PET_VTX(x1, y, z1, 0xFFFFFFFFu),        \
        {.u = 255u},                                                                                             \
    };                                                                                                           \
    EXPORT uint16_t name##_plist[] = {8u, 0u, 65u | 0x01u << 8, 1u + 1u + 4u * 3u, 1u, 4u, 0u, 0u, 0u, 1u, 0u, 1020u, \
                                      2u, 1020u, 0u, 3u, 1020u, 1020u, 255u};                                    \
    EXPORT DemoChunkModel name##_model = {name##_vlist, name##_plist, {((x0) + (x1)) / 2, y, ((z0) + (z1)) / 2}, 0.0f}; \
    EXPORT DemoObject name = {0x17, &name##_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
PET_RACE_WATER(object_race_nc_water00_nc_water00, 225.0f, -500.0f, 345.0f, -300.0f, -19.8f);
PET_RACE_WATER(object_race_nc_water01_nc_water01, 210.0f, 300.0f, 330.0f, 420.0f, -25.8f);
