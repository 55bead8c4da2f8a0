/* Stage 25's part of the demo data library: its land ("objLandTable0025",
 * the demo course's pieces again, drawn in every room) and its land texture
 * list; stage 59 has the same under its own names. Included by data_dll.c
 * after stage 26's part. */

EXPORT DemoLandEntry objLandTable0025_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0025 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0025_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx25 = {texlist_landtx00_names, 2};

EXPORT DemoLandEntry objLandTable0059_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0059 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0059_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx59 = {texlist_landtx00_names, 2};

/* --- Placeholders of stage 25's objects (flat-coloured boxes about the
 * size of the objects' collision, under the names the objects look up) --- */

/* The sandglass, drawn round its middle (10 above its place): a base plate,
 * the glass's lid, the sand halves (the lower one drawn turned over) that
 * sink as the glass runs out, the falling sand, the stream and the pile that
 * rises over the sixty frames of a run, the thin stream and the shadow on
 * the floor. */
#define SANDGLASS_PARTS(prefix)                                                     \
    PH_BOX(prefix##_sandglass_body, 0xFF8A6A40u, 7.0f, -10.0f, -8.0f, 7.0f);        \
    PH_BOX(prefix##_sandglass_glass, 0xFF90C8D8u, 7.0f, 14.0f, 16.0f, 7.0f);        \
    PH_BOX(prefix##_sandglass_thin, 0xFFE0C070u, 0.4f, -8.0f, 8.0f, 0.4f);          \
    PH_BOX(prefix##_sandglass_sand_box, 0xFFE0C070u, 4.0f, 2.0f, 7.0f, 4.0f);       \
    PH_BOX(prefix##_sandglass_falling_box, 0xFFE0C070u, 3.0f, -3.0f, 3.0f, 3.0f);   \
    PH_BOX(prefix##_sandglass_stream_box, 0xFFE0C070u, 0.8f, -8.0f, 8.0f, 0.8f);    \
    PH_BOX(prefix##_sandglass_pile_box, 0xFFD0B060u, 5.0f, -8.0f, -6.0f, 5.0f);     \
    PH_NODE(prefix##_sandglass_sand, prefix##_sandglass_sand_box);                  \
    PH_NODE(prefix##_sandglass_falling, prefix##_sandglass_falling_box);            \
    PH_NODE(prefix##_sandglass_stream, prefix##_sandglass_stream_box);              \
    PH_NODE(prefix##_sandglass_pile, prefix##_sandglass_pile_box);                  \
    PH_KEYS(prefix##_sand_sinks, 30, 0.0f, 0.0f, 0.0f, 0.0f, -4.0f, 0.0f);          \
    PH_KEYS(prefix##_sand_still, 30, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);           \
    PH_KEYS(prefix##_pile_rises, 60, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f);           \
    PH_KEYS(prefix##_stream_still, 60, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);         \
    PH_MOTION(prefix##_sandglass_sand_motion, prefix##_sand_sinks, 30);             \
    PH_MOTION(prefix##_sandglass_falling_motion, prefix##_sand_still, 30);          \
    PH_MOTION(prefix##_sandglass_stream_motion, prefix##_stream_still, 60);         \
    PH_MOTION(prefix##_sandglass_pile_motion, prefix##_pile_rises, 60);             \
    PH_TEXLIST(prefix##_sandglass_tex);                                             \
    PH_TEXLIST(prefix##_sandglass_glass_tex)
SANDGLASS_PARTS(stg25);
PH_BOX(stg25_sandglass_shadow, 0xFF303030u, 8.0f, 0.0f, 0.1f, 8.0f);
PH_TEXLIST(stg25_sandglass_shadow_tex);

/* The timed doors of each kind and variant ("_door_<what><kind * 4 +
 * variant>"): a lintel over the opening, the leaf filling it and the leaf
 * again as the see-through door. */
#define DOOR_PARTS_FRAMED(frame, prefix, n)                                         \
    frame(prefix##_door_frame##n, 0xFF5A4030u, 30.0f, 45.0f, 52.0f, 6.0f);          \
    PH_BOX(prefix##_door_leaf##n, 0xFF8C6A44u, 25.0f, 5.0f, 45.0f, 5.0f);           \
    PH_BOX(prefix##_door_clear##n, 0xFF8C6A44u, 25.0f, 5.0f, 45.0f, 5.0f);          \
    PH_TEXLIST(prefix##_door_frame_tex##n);                                         \
    PH_TEXLIST(prefix##_door_leaf_tex##n);                                          \
    PH_TEXLIST(prefix##_door_clear_tex##n)
/* Stages 25 and 59 draw the door frame as a display-list model. */
#define DOOR_PARTS(prefix, n) DOOR_PARTS_FRAMED(PH_MESH_BOX, prefix, n)
DOOR_PARTS(stg25, 0); DOOR_PARTS(stg25, 1); DOOR_PARTS(stg25, 2); DOOR_PARTS(stg25, 3);
DOOR_PARTS(stg25, 4); DOOR_PARTS(stg25, 5); DOOR_PARTS(stg25, 6); DOOR_PARTS(stg25, 7);
DOOR_PARTS(stg25, 8); DOOR_PARTS(stg25, 9); DOOR_PARTS(stg25, 10); DOOR_PARTS(stg25, 11);
DOOR_PARTS(stg25, 12); DOOR_PARTS(stg25, 13); DOOR_PARTS(stg25, 14); DOOR_PARTS(stg25, 15);

/* The door lights of six colours: a lamp and its glow a little larger. */
#define DOOR_LIGHT(n, argb)                                                         \
    PH_BOX(stg25_doorlight##n, 0xFF505050u, 3.0f, 0.0f, 4.0f, 3.0f);                \
    PH_BOX(stg25_doorlight_glow##n, argb, 2.0f, 4.0f, 8.0f, 2.0f);                  \
    PH_TEXLIST(stg25_doorlight_tex##n)
DOOR_LIGHT(0, 0xFFFF3030u); DOOR_LIGHT(1, 0xFF30FF30u); DOOR_LIGHT(2, 0xFF3060FFu);
DOOR_LIGHT(3, 0xFFFFE030u); DOOR_LIGHT(4, 0xFFFF30FFu); DOOR_LIGHT(5, 0xFF30FFFFu);

/* The bats: five wing pictures (wings spread wide to folded) and the bat
 * hanging asleep, drawn about twice their size. */
PH_BOX(stg25_bat0, 0xFF402850u, 5.0f, -0.5f, 0.5f, 1.5f);
PH_BOX(stg25_bat1, 0xFF402850u, 4.0f, -0.5f, 1.5f, 1.5f);
PH_BOX(stg25_bat2, 0xFF402850u, 3.0f, -0.5f, 2.5f, 1.5f);
PH_BOX(stg25_bat3, 0xFF402850u, 2.0f, -1.5f, 2.5f, 1.5f);
PH_BOX(stg25_bat4, 0xFF402850u, 1.5f, -2.5f, 2.5f, 1.5f);
PH_BOX(stg25_bat_hang, 0xFF402850u, 1.5f, -5.0f, 0.0f, 1.5f);
PH_TEXLIST(stg25_bat0_tex); PH_TEXLIST(stg25_bat1_tex); PH_TEXLIST(stg25_bat2_tex);
PH_TEXLIST(stg25_bat3_tex); PH_TEXLIST(stg25_bat4_tex); PH_TEXLIST(stg25_bat_hang_tex);

/* Bugs and scorpions on the walls (six of each) and the shade decals. */
#define CRAWLERS(n)                                                                 \
    PH_MESH_BOX(stg25_bug##n, 0xFF406020u, 8.0f, 0.0f, 3.0f, 5.0f);                 \
    PH_MESH_BOX(stg25_scorpion##n, 0xFF904820u, 10.0f, 0.0f, 5.0f, 12.0f);          \
    PH_TEXLIST(stg25_bug##n##_tex);                                                 \
    PH_TEXLIST(stg25_scorpion_tex##n)
CRAWLERS(0); CRAWLERS(1); CRAWLERS(2); CRAWLERS(3); CRAWLERS(4); CRAWLERS(5);
PH_BOX(stg25_shadow0, 0xFF282828u, 15.0f, 0.0f, 0.2f, 15.0f);
PH_BOX(stg25_shadow1, 0xFF282828u, 15.0f, 0.0f, 0.2f, 15.0f);
PH_TEXLIST(stg25_shadow_tex0); PH_TEXLIST(stg25_shadow_tex1);

/* The shrines (three), the lion head and the wall maps: a plaque, its face
 * in front, two lines of letters and the pulsing dot (drawn 7 across). */
PH_MESH_BOX(stg25_mikoshi0, 0xFFC03030u, 20.0f, 0.0f, 40.0f, 15.0f);
PH_MESH_BOX(stg25_mikoshi1, 0xFFC04030u, 20.0f, 0.0f, 40.0f, 15.0f);
PH_MESH_BOX(stg25_mikoshi2, 0xFFC05030u, 20.0f, 0.0f, 40.0f, 15.0f);
PH_TEXLIST(stg25_mikoshi_tex0); PH_TEXLIST(stg25_mikoshi_tex1); PH_TEXLIST(stg25_mikoshi_tex2);
PH_MESH_BOX(stg25_lionhead, 0xFFC8A040u, 15.0f, 0.0f, 30.0f, 10.0f);
PH_TEXLIST(stg25_lionhead_tex);
#define WALL_MAP(n)                                                                 \
    PH_MESH_BOX(stg25_map##n, 0xFF907050u, 30.0f, -25.0f, 25.0f, 2.0f);             \
    PH_MESH_BOX(stg25_map_face##n, 0xFFD0C090u, 26.0f, -21.0f, 21.0f, 3.0f);        \
    PH_TEXLIST(stg25_map_tex##n);                                                   \
    PH_TEXLIST(stg25_map_face_tex##n)
WALL_MAP(0); WALL_MAP(1); WALL_MAP(2);
PH_BOX(stg25_map_letters_a, 0xFF604020u, 20.0f, 10.0f, 12.0f, 3.5f);
PH_BOX(stg25_map_letters_b, 0xFF604020u, 20.0f, -12.0f, -10.0f, 3.5f);
PH_BOX(stg25_map_dot, 0xFFFF2020u, 0.5f, -0.5f, 0.5f, 0.1f);
PH_TEXLIST(stg25_map_letters_tex); PH_TEXLIST(stg25_map_dot_tex);

/* The electric crackle's sixty-four pictures: one small glow for all. */
PH_BOX(stg25_glow_box, 0xFF80FFFFu, 3.0f, -3.0f, 3.0f, 0.5f);
PH_TEXLIST(stg25_glow_list);
#define PH_EIGHT(x) x, x, x, x, x, x, x, x
EXPORT DemoChunkModel* stg25_glow_models[64] = {PH_EIGHT(PH_EIGHT(&stg25_glow_box))};
EXPORT DemoTexList* stg25_glow_texlists[64] = {PH_EIGHT(PH_EIGHT(&stg25_glow_list))};

/* The warp: an upright gate (drawn stretched as it opens) and a floor
 * plate (drawn turned flat). */
PH_MESH_BOX(stg25_warp_model, 0xFF8040FFu, 25.0f, 0.0f, 50.0f, 1.0f);
PH_BOX(stg25_warp_chunk, 0xFF8040FFu, 25.0f, -25.0f, 25.0f, 0.5f);
PH_TEXLIST(stg25_warp_tex);

/* Fires of three colours: the fire pot (a bowl), the torch on its stand and
 * the wall torch, each with a flame; the torch stand of the quarter's
 * torches. */
#define FIRES(n, argb)                                                              \
    PH_MESH_BOX(stg25_firepot_body##n, 0xFF707070u, 10.0f, 0.0f, 18.0f, 10.0f);     \
    PH_BOX(stg25_firepot_flame##n, argb, 6.0f, 0.0f, 16.0f, 1.0f);                  \
    PH_MESH_BOX(stg25_torch_body##n, 0xFF606060u, 4.0f, -4.0f, 0.0f, 4.0f);         \
    PH_BOX(stg25_torch_flame##n, argb, 4.0f, 0.0f, 12.0f, 1.0f);                    \
    PH_MESH_BOX(stg25_torch2_body##n, 0xFF606060u, 4.0f, -10.0f, 0.0f, 4.0f);       \
    PH_BOX(stg25_torch2_flame##n, argb, 4.0f, 0.0f, 12.0f, 1.0f)
FIRES(0, 0xFF4080FFu); FIRES(1, 0xFF40FF60u); FIRES(2, 0xFFFF6020u);
PH_TEXLIST(stg25_firepot_tex); PH_TEXLIST(stg25_torch_tex); PH_TEXLIST(stg25_torch2_tex);
PH_BOX(stg26_torch_stand, 0xFF505050u, 1.5f, 0.0f, 40.0f, 1.5f);

/* Chests, coffins, fire mouths and the store boxes (three looks each), the
 * paintings, the machines, the fan, and the spinner and shaft played with a
 * still motion. */
#define CHESTS(n)                                                                   \
    PH_MESH_BOX(stg25_treasure_model##n, 0xFFA06020u, 12.5f, 0.0f, 21.6f, 12.5f);   \
    PH_MESH_BOX(stg25_coffin_model##n, 0xFF604030u, 16.0f, 0.0f, 30.0f, 16.0f);     \
    PH_MESH_BOX(stg25_mouth_model##n, 0xFF909090u, 15.0f, 0.0f, 30.0f, 10.0f);      \
    PH_BOX(stg25_mouth_flame##n, 0xFFFF8020u, 6.0f, 0.0f, 16.0f, 1.0f);             \
    PH_MESH_BOX(stg25_store_model##n, 0xFF8C7050u, 15.0f, 0.0f, 30.0f, 15.0f);      \
    PH_MESH_BOX(stg25_painting_model##n, 0xFF4060A0u, 20.0f, 0.0f, 30.0f, 1.0f);    \
    PH_TEXLIST(stg25_treasure_tex##n);                                              \
    PH_TEXLIST(stg25_coffin_tex##n);                                                \
    PH_TEXLIST(stg25_mouth_tex##n);                                                 \
    PH_TEXLIST(stg25_store_tex##n);                                                 \
    PH_TEXLIST(stg25_painting_tex##n)
CHESTS(0); CHESTS(1); CHESTS(2);
PH_BOX(stg25_mecha_model0, 0xFF8080A0u, 15.0f, 0.0f, 30.0f, 15.0f);
PH_BOX(stg25_mecha_model1, 0xFF8080A0u, 15.0f, 0.0f, 30.0f, 15.0f);
PH_TEXLIST(stg25_mecha_tex0); PH_TEXLIST(stg25_mecha_tex1);
PH_BOX(stg25_fan_model, 0xFFB0B0B0u, 20.0f, -3.0f, 3.0f, 1.0f);
PH_TEXLIST(stg25_fan_tex);
PH_BOX(stg25_spinner_box, 0xFF9070A0u, 20.0f, 0.0f, 5.0f, 20.0f);
PH_BOX(stg25_shaft_box, 0xFF9070A0u, 4.0f, 0.0f, 60.0f, 4.0f);
PH_NODE(stg25_spinner_tree, stg25_spinner_box);
PH_NODE(stg25_shaft_tree, stg25_shaft_box);
PH_KEYS(stg25_decor_still, 60, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
PH_MOTION(stg25_spinner_motion, stg25_decor_still, 60);
PH_MOTION(stg25_shaft_motion, stg25_decor_still, 60);
PH_TEXLIST(stg25_spinner_tex); PH_TEXLIST(stg25_shaft_tex);
/* The fire mouths' flame lists of the three colours. */
PH_TEXLIST(stg25_fire_blue); PH_TEXLIST(stg25_fire_green); PH_TEXLIST(stg25_fire_red);
