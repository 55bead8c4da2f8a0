/* The ghost boss's demo data (module "boss_zararud", stage 63), included by
 * data_dll.c after the other bosses: the round tomb room (a floor ring about
 * the centre (200, -40, 0), the room drawn twice, dark (view bit 2) and lit
 * (view bit 4), four walls and the central pillar), the ghost's tree of ten
 * nodes with every node name the fight looks up, its thirteen motions, the
 * shadow model and its motion, the two tails (one vertex chunk of six
 * vertices each), the glowing material, the two door models and the texture
 * lists the module loads by name. */

/* --- Room land: the floor collides and can be dug (the shadow is caught by
 * digging into it); the drawn pieces carry the view bits --- */
static DemoVec bossbogy_floor_vertices[4] = {{-100, -40, -300}, {-100, -40, 300}, {500, -40, -300}, {500, -40, 300}};
LAND_QUAD(bossbogy_floor, 200, -40, 0, 424.3f);
DRAWN_QUAD(drawnbossbogy_dark, 0xFF3A3450u, P(-100, -40, -300), P(-100, -40, 300), P(500, -40, -300), P(500, -40, 300));
DRAWN_QUAD(drawnbossbogy_lit, 0xFFB8A878u, P(-100, -40, -300), P(-100, -40, 300), P(500, -40, -300), P(500, -40, 300));
DRAWN_QUAD(drawnbossbogy_wall_n, 0xFF6A6078u, P(-100, -40, 300), P(500, -40, 300), P(-100, 160, 300), P(500, 160, 300));
DRAWN_QUAD(drawnbossbogy_wall_s, 0xFF6A6078u, P(-100, -40, -300), P(500, -40, -300), P(-100, 160, -300), P(500, 160, -300));
DRAWN_QUAD(drawnbossbogy_wall_e, 0xFF5A5068u, P(500, -40, -300), P(500, -40, 300), P(500, 160, -300), P(500, 160, 300));
DRAWN_QUAD(drawnbossbogy_wall_w, 0xFF5A5068u, P(-100, -40, -300), P(-100, -40, 300), P(-100, 160, -300), P(-100, 160, 300));
DRAWN_QUAD(drawnbossbogy_pillar_n, 0xFF8A7A5Au, P(110, -40, 90), P(290, -40, 90), P(110, 140, 90), P(290, 140, 90));
DRAWN_QUAD(drawnbossbogy_pillar_s, 0xFF8A7A5Au, P(110, -40, -90), P(290, -40, -90), P(110, 140, -90), P(290, 140, -90));
DRAWN_QUAD(drawnbossbogy_pillar_e, 0xFF7A6A4Au, P(290, -40, -90), P(290, -40, 90), P(290, 140, -90), P(290, 140, 90));
DRAWN_QUAD(drawnbossbogy_pillar_w, 0xFF7A6A4Au, P(110, -40, -90), P(110, -40, 90), P(110, 140, -90), P(110, 140, 90));
#define BOGY_DRAWN(piece, mask) {{200.0f, 60.0f, 0.0f}, 450.0f, &object_drawnbossbogy_##piece, 0, mask, DEMO_STAGE_DRAWN_FLAGS}
EXPORT DemoLandEntry objLandTableBossZarArud_entries[11] = {
    BOGY_DRAWN(dark, 0x2u),     BOGY_DRAWN(lit, 0x4u),      BOGY_DRAWN(wall_n, 0),      BOGY_DRAWN(wall_s, 0),
    BOGY_DRAWN(wall_e, 0),      BOGY_DRAWN(wall_w, 0),      BOGY_DRAWN(pillar_n, 0),    BOGY_DRAWN(pillar_s, 0),
    BOGY_DRAWN(pillar_e, 0),    BOGY_DRAWN(pillar_w, 0),
    {{200.0f, -40.0f, 0.0f}, 424.3f, &object_bossbogy_floor, 0, 0, 0x1u | 0x20u}, /* collides, diggable */
};
EXPORT DemoLandTable objLandTableBossZarArud = {
    11, 10, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE, objLandTableBossZarArud_entries, 0, "landtxbossbogy", &texlist_landtx00,
};

/* --- Texture lists: the fire sprites use 41 pictures (bowls 0-9, flames
 * 10-25, pillars 26-40), here the two land pictures over and over --- */
#define BOGY_TEX2 {DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0}
static DemoTexName bossbogy_fire_names[41] = {
    BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2,
    BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2, BOGY_TEX2,
    {DEMO_TEXTURE_0, 0, 0},
};
EXPORT DemoTexList texlist_efftex_bossbogy = {bossbogy_fire_names, 41};
PH_TEXLIST(texlist_modeltex_bossbogy);
PH_TEXLIST(texlist_titletex_bossbogy);
PH_TEXLIST(texlist_objtex_bossbogy);
PH_TEXLIST(texlist_objtex_stg25);
PH_TEXLIST(texlist_bossbogy_door_rise);
PH_TEXLIST(texlist_bossbogy_door_slide);

/* --- The ghost: a body (the root, drawn 55 up at its middle), its chest
 * with the head, the two eyes and the mouth, the bowl it spits fire from, a
 * glowing crown and two tails; depth first 0 to 9. --- */
PH_BOX(bossbogy_body_box, 0xFF9AA8C8u, 30.0f, 0.0f, 70.0f, 26.0f);
PH_BOX(bossbogy_chest_box, 0xFFB0BCD8u, 22.0f, 0.0f, 20.0f, 18.0f);
PH_BOX(bossbogy_head_box, 0xFFC8D0E8u, 20.0f, 0.0f, 30.0f, 20.0f);
PH_BOX(bossbogy_eye_box, 0xFFE04040u, 4.0f, -4.0f, 4.0f, 2.0f);
PH_BOX(bossbogy_mouth_box, 0xFF302838u, 9.0f, -4.0f, 4.0f, 3.0f);
PH_BOX(bossbogy_bowl_box, 0xFF6A5A4Au, 8.0f, -3.0f, 3.0f, 8.0f);
PH_BOX(bossbogy_glow_box, 0xFF40A0F0u, 10.0f, 0.0f, 4.0f, 10.0f);
/* A tail: one type-41 chunk of six vertices in a ribbon that hangs back and
 * up from its node, drawn as one strip both ways round. */
#define BOGY_TAIL(name, colour)                                                              \
    static DemoWord name##_vlist[2 + 6 * 6 + 1] = {                                          \
        {.u = 41u | (1u + 6u * 6u) << 16}, {.u = 0u | 6u << 16},                             \
        VTX(-8.0f, 30.0f, 0.0f, 1.0f, 0.0f, 0.0f), VTX(8.0f, 30.0f, 0.0f, 1.0f, 0.0f, 0.0f), \
        VTX(-8.0f, 50.0f, -20.0f, 1.0f, 0.0f, 0.0f), VTX(8.0f, 50.0f, -20.0f, 1.0f, 0.0f, 0.0f), \
        VTX(-6.0f, 75.0f, -40.0f, 1.0f, 0.0f, 0.0f), VTX(50.0f, 90.0f, -45.0f, 1.0f, 0.0f, 0.0f), \
        {.u = 255u},                                                                         \
    };                                                                                       \
    static uint16_t name##_plist[] = {                                                       \
        MATERIAL(colour), 64u | 0x01u << 8, 1u + 2u * 7u, 2u, 6u, 0u, 1u, 2u, 3u, 4u, 5u,    \
        6u, 1u, 0u, 3u, 2u, 5u, 4u, 255u,                                                    \
    };                                                                                       \
    EXPORT DemoChunkModel name = {name##_vlist, name##_plist, {0.0f, 60.0f, -20.0f}, 70.0f}
BOGY_TAIL(bossbogy_tail_model0, 0xFF8A98B8u);
BOGY_TAIL(bossbogy_tail_model1, 0xFF8A98B8u);
EXPORT DemoObject object_bossbogy_tail1 = {0, &bossbogy_tail_model1, {8.0f, -30.0f, -30.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_bossbogy_tail0 = {0, &bossbogy_tail_model0, {-8.0f, -30.0f, -30.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_bossbogy_tail1};
EXPORT DemoObject object_bossbogy_glow = {0, &bossbogy_glow_box, {0.0f, 112.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_bossbogy_tail0};
EXPORT DemoObject object_bossbogy_bowl = {0, &bossbogy_bowl_box, {0.0f, 50.0f, 40.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_bossbogy_glow};
EXPORT DemoObject object_bossbogy_mouth = {0, &bossbogy_mouth_box, {0.0f, 8.0f, 21.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_bossbogy_eye1 = {0, &bossbogy_eye_box, {8.0f, 20.0f, 21.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_bossbogy_mouth};
EXPORT DemoObject object_bossbogy_eye0 = {0, &bossbogy_eye_box, {-8.0f, 20.0f, 21.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, &object_bossbogy_eye1};
EXPORT DemoObject object_bossbogy_head = {0, &bossbogy_head_box, {0.0f, 20.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_bossbogy_eye0, 0};
EXPORT DemoObject object_bossbogy_chest = {0, &bossbogy_chest_box, {0.0f, 62.0f, 6.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_bossbogy_head, &object_bossbogy_bowl};
EXPORT DemoObject object_bossbogy_body = {0, &bossbogy_body_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &object_bossbogy_chest, 0};

/* Motions 1 to 13: position keys of the ten nodes over 128 frames. At rest
 * every node keeps its place; the lunge (2) thrusts the chest forward, the
 * volley (3) lifts the bowl, the breath (4) lowers the head to the floor,
 * the shrinking and defeat (5) sink the chest. */
#define BOGY_STILL(name, x, y, z) static DemoMotionKeyVec name[2] = {{0, {x, y, z}}, {127, {x, y, z}}}
BOGY_STILL(bogy_keys_body, 0.0f, 0.0f, 0.0f);
BOGY_STILL(bogy_keys_chest, 0.0f, 62.0f, 6.0f);
BOGY_STILL(bogy_keys_head, 0.0f, 20.0f, 0.0f);
BOGY_STILL(bogy_keys_eye0, -8.0f, 20.0f, 21.0f);
BOGY_STILL(bogy_keys_eye1, 8.0f, 20.0f, 21.0f);
BOGY_STILL(bogy_keys_mouth, 0.0f, 8.0f, 21.0f);
BOGY_STILL(bogy_keys_bowl, 0.0f, 50.0f, 40.0f);
BOGY_STILL(bogy_keys_glow, 0.0f, 112.0f, 0.0f);
BOGY_STILL(bogy_keys_tail0, -8.0f, -30.0f, -30.0f);
BOGY_STILL(bogy_keys_tail1, 8.0f, -30.0f, -30.0f);
static DemoMotionKeyVec bogy_keys_thrust[3] = {{0, {0.0f, 62.0f, 6.0f}}, {10, {0.0f, 58.0f, 30.0f}}, {127, {0.0f, 62.0f, 6.0f}}};
static DemoMotionKeyVec bogy_keys_lift[3] = {{0, {0.0f, 50.0f, 40.0f}}, {23, {0.0f, 90.0f, 30.0f}}, {127, {0.0f, 90.0f, 30.0f}}};
static DemoMotionKeyVec bogy_keys_bow[3] = {{0, {0.0f, 20.0f, 0.0f}}, {25, {0.0f, 0.0f, 18.0f}}, {127, {0.0f, 0.0f, 18.0f}}};
static DemoMotionKeyVec bogy_keys_sink[2] = {{0, {0.0f, 62.0f, 6.0f}}, {127, {0.0f, 40.0f, 6.0f}}};
#define BOGY_EYES_MOUTH {bogy_keys_eye0, 2}, {bogy_keys_eye1, 2}, {bogy_keys_mouth, 2}
#define BOGY_CROWN_TAILS {bogy_keys_glow, 2}, {bogy_keys_tail0, 2}, {bogy_keys_tail1, 2}
static DemoMotionNode bogy_nodes_still[10] = {{bogy_keys_body, 2}, {bogy_keys_chest, 2}, {bogy_keys_head, 2},
                                              BOGY_EYES_MOUTH, {bogy_keys_bowl, 2}, BOGY_CROWN_TAILS};
static DemoMotionNode bogy_nodes_thrust[10] = {{bogy_keys_body, 2}, {bogy_keys_thrust, 3}, {bogy_keys_head, 2},
                                               BOGY_EYES_MOUTH, {bogy_keys_bowl, 2}, BOGY_CROWN_TAILS};
static DemoMotionNode bogy_nodes_lift[10] = {{bogy_keys_body, 2}, {bogy_keys_chest, 2}, {bogy_keys_head, 2},
                                             BOGY_EYES_MOUTH, {bogy_keys_lift, 3}, BOGY_CROWN_TAILS};
static DemoMotionNode bogy_nodes_bow[10] = {{bogy_keys_body, 2}, {bogy_keys_chest, 2}, {bogy_keys_bow, 3},
                                            BOGY_EYES_MOUTH, {bogy_keys_bowl, 2}, BOGY_CROWN_TAILS};
static DemoMotionNode bogy_nodes_sink[10] = {{bogy_keys_body, 2}, {bogy_keys_sink, 2}, {bogy_keys_head, 2},
                                             BOGY_EYES_MOUTH, {bogy_keys_bowl, 2}, BOGY_CROWN_TAILS};
EXPORT DemoMotion motion_bossbogy_01 = {bogy_nodes_still, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_02 = {bogy_nodes_thrust, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_03 = {bogy_nodes_lift, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_04 = {bogy_nodes_bow, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_05 = {bogy_nodes_sink, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_06 = {bogy_nodes_still, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_07 = {bogy_nodes_still, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_08 = {bogy_nodes_still, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_09 = {bogy_nodes_sink, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_10 = {bogy_nodes_still, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_11 = {bogy_nodes_still, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_12 = {bogy_nodes_bow, 128, 0x1, 1};
EXPORT DemoMotion motion_bossbogy_13 = {bogy_nodes_still, 128, 0x1, 1};

/* --- The floor shadow: a flat dark disc's box, pulsing over 16 frames --- */
PH_BOX(bossbogy_shadow_box, 0xFF101010u, 40.0f, 0.0f, 1.0f, 40.0f);
EXPORT DemoObject object_bossbogy_shadow = {0, &bossbogy_shadow_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
PH_KEYS(bossbogy_shadow_pulse, 16, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
PH_MOTION(motion_bossbogy_shadow, bossbogy_shadow_pulse, 16);

/* --- The doors: barred gates, one that rises and one that slides --- */
PH_BOX(model_bossbogy_door_rise, 0xFF5A4A3Au, 25.0f, 0.0f, 50.0f, 5.0f);
PH_BOX(model_bossbogy_door_slide, 0xFF4A3A2Au, 25.0f, -10.0f, 0.0f, 25.0f);
