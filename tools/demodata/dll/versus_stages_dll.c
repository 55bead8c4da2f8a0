/* The versus stages' part of the demo data library (stages 41, 45, 46, 47,
 * 52, 54 and 58): each stage's land is the demo course's pieces again with
 * its own land texture list, and the land templates and placeholder models
 * of the stages' own objects. Included by data_dll.c after stage 23's part
 * (its plate macro) and the placeholder boxes. */

#define VERSUS_LAND(nn) \
    EXPORT DemoLandEntry objLandTable00##nn##_entries[DEMO_STAGE_LAND_ENTRIES] = { \
        STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS), \
        STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS), \
    }; \
    EXPORT DemoLandTable objLandTable00##nn = { \
        DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, \
        objLandTable00##nn##_entries, 0, "landtx00", &texlist_landtx00, \
    }; \
    EXPORT DemoTexList texlist_landtx##nn = {texlist_landtx00_names, 2}

VERSUS_LAND(47);

/* Stage 47's breakable wall: its land plate and a sand-coloured panel for
 * each state and look. */
HB_PLATE(hb2_wall_land, 25, 50, 7, 57.0f);
PH_BOX(hb2_wall0_0, 0xFFC8A060u, 25, 0, 50, 7);
PH_BOX(hb2_wall0_1, 0xFFC8A060u, 25, 0, 50, 7);
PH_BOX(hb2_wall1_0, 0xFFA08048u, 25, 0, 50, 7);
PH_BOX(hb2_wall1_1, 0xFFA08048u, 25, 0, 50, 7);
PH_BOX(hb2_wall2_0, 0xFF806030u, 25, 0, 40, 7);
PH_BOX(hb2_wall2_1, 0xFF806030u, 25, 0, 40, 7);

VERSUS_LAND(45);

/* Stage 45's turntable: the deck and its second piece as land plates, the
 * deck drawn as a flat box and its glow as a small one. */
HB_PLATE(so2_kaiten_land, 100, 10, 20, 103.0f);
HB_PLATE(so2_kaiten_piece_land, 20, 10, 100, 103.0f);
PH_MESH_BOX(so2_kaiten, 0xFFB08040u, 100, 0, 10, 20);
PH_BOX(so2_kaiten_glow, 0xFFFFC040u, 10, 10, 20, 10);

VERSUS_LAND(54);

/* Stage 54's ship: a deck plate for its land and a long hull box on one
 * node for its tree (no motion: the tree stands still). */
HB_PLATE(pc2_ship_land, 60, 30, 20, 64.0f);
PH_BOX(pc2_ship_hull, 0xFF805030u, 60, 0, 30, 20);
PH_NODE(pc2_ship, pc2_ship_hull);

VERSUS_LAND(58);

/* Stage 58's laser: a small emitter block and a thin red beam along x. */
PH_BOX(i2_lazer_emitter, 0xFF606070u, 3, -3, 3, 3);
PH_BOX(i2_lazer_beam, 0xFFFF2020u, 10, -0.5f, 0.5f, 0.5f);

VERSUS_LAND(41);

/* Stage 41's far scenery: a wide block of canyon wall. */
PH_BOX(stg41_far, 0xFF905838u, 200, -100, 150, 40);

VERSUS_LAND(52);

/* Stage 52's backdrop about the camera: a two-sided sky box of meshes, with
 * the land pictures as its texture list. */
PH_MESH_BOX(stg52_bg_sky, 0xFF90A8C0u, 3000, -3000, 3000, 3000);
EXPORT DemoObject stg52_bg_object = {0x14, &stg52_bg_sky, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
PH_TEXLIST(stg52_bg_texlist);

VERSUS_LAND(46);

/* Stage 46's light beam: a thin pale shaft along z; the far island behind
 * the lagoon as a low green block. */
PH_BOX(dl2_lighting, 0x80FFF0C0u, 2, 0, 2, 40);
PH_TEXLIST(dl2_lighting_texlist);
PH_BOX(stg46_bg2_far, 0xFF407040u, 120, -20, 40, 60);
