/* Stage 21's part of the demo data library: its land ("objLandTable0021",
 * the demo course's pieces again) and its land texture list. Included by
 * data_dll.c after stage 18's part. */

EXPORT DemoLandEntry objLandTable0021_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0021 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0021_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx21 = {texlist_landtx00_names, 2};

/* The flame picture shared by the fire bowls: a 3 x 3 sheet 10 across in
 * the sea's layout, with its own polygon list whose texture word keeps its
 * top bits (0x4000). */
EXPORT DemoWord so_flame_vlist[2 + 9 * 4 + 1] = {
    {.u = 35u | (1u + 9u * 4u) << 16}, {.u = 0u | 9u << 16},
    SEA_VTX(-5.0f, -5.0f, 0xFFFF8020u), SEA_VTX(0.0f, -5.0f, 0xFFFF8020u), SEA_VTX(5.0f, -5.0f, 0xFFFF8020u),
    SEA_VTX(-5.0f, 0.0f, 0xFFFFA040u),  SEA_VTX(0.0f, 0.0f, 0xFFFFC060u),  SEA_VTX(5.0f, 0.0f, 0xFFFFA040u),
    SEA_VTX(-5.0f, 5.0f, 0xFFFF8020u),  SEA_VTX(0.0f, 5.0f, 0xFFFF8020u),  SEA_VTX(5.0f, 5.0f, 0xFFFF8020u),
    {.u = 255u},
};
EXPORT uint16_t so_flame_plist[] = {
    8u, 0x4000u, 64u | 0x01u << 8, 1u + 2u * 7u, 2u, 6u, 0u, 3u, 1u, 4u, 2u, 5u, 6u, 3u, 6u, 4u, 7u, 5u, 8u, 255u,
};
EXPORT DemoChunkModel so_flame = {so_flame_vlist, so_flame_plist, {0.0f, 0.0f, 0.0f}, 0.0f};
