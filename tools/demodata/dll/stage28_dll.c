/* Stage 28's part of the demo data library: its land ("objLandTable0028",
 * the demo course's pieces again, drawn in every view) and its land texture
 * list. Included by data_dll.c after stage 26's part. */

EXPORT DemoLandEntry objLandTable0028_entries[DEMO_STAGE_LAND_ENTRIES] = {
    STAGE_PIECES(drawn, DEMO_STAGE_DRAWN_FLAGS, DEMO_STAGE_DRAWN_FLAGS),
    STAGE_PIECES(land, 0x1u, DEMO_STAGE_WATER_FLAGS),
};
EXPORT DemoLandTable objLandTable0028 = {
    DEMO_STAGE_LAND_ENTRIES, DEMO_STAGE_DRAWN_ENTRIES, 0, 0, 0, 0, 0, DEMO_LAND_DRAW_DISTANCE,
    objLandTable0028_entries, 0, "landtx00", &texlist_landtx00,
};
EXPORT DemoTexList texlist_landtx28 = {texlist_landtx00_names, 2};

/* --- Placeholders of stage 28's objects (flat-coloured boxes about the
 * size of the objects' collision, under the names the objects look up) --- */

/* The sandglass's parts (as stage 25's) and the timed doors of five kinds
 * with four variants each. */
SANDGLASS_PARTS(stg28);
/* Stage 28 draws the door frame as a chunk model. */
#define STG28_DOOR(n) DOOR_PARTS_FRAMED(PH_BOX, stg28, n)
STG28_DOOR(0); STG28_DOOR(1); STG28_DOOR(2); STG28_DOOR(3);
STG28_DOOR(4); STG28_DOOR(5); STG28_DOOR(6); STG28_DOOR(7);
STG28_DOOR(8); STG28_DOOR(9); STG28_DOOR(10); STG28_DOOR(11);
STG28_DOOR(12); STG28_DOOR(13); STG28_DOOR(14); STG28_DOOR(15);
STG28_DOOR(16); STG28_DOOR(17); STG28_DOOR(18); STG28_DOOR(19);

/* The fire holders, each with its flame (a thin upright card, turned to the
 * camera by the object): the pair of snake heads, the awning with its three
 * flames, the two snake dishes on their pillars, the fire pot and the torch
 * cup. */
#define PC_FIRE(name, argb, hx, y1, hz)                                             \
    PH_BOX(pc_##name, argb, hx, 0.0f, y1, hz);                                      \
    PH_BOX(pc_##name##_flame, 0xFFFF8020u, 6.0f, 0.0f, 16.0f, 1.0f);                \
    PH_TEXLIST(pc_##name##_tex);                                                    \
    PH_TEXLIST(pc_##name##_flame_tex)
PC_FIRE(sneakhead, 0xFF507040u, 70.0f, 15.0f, 10.0f);
PC_FIRE(awning, 0xFF806040u, 25.0f, 14.0f, 22.0f);
PC_FIRE(snakedish, 0xFF707060u, 20.0f, 105.0f, 20.0f);
PC_FIRE(snakedish2, 0xFF707060u, 20.0f, 105.0f, 20.0f);
PC_FIRE(firepot, 0xFF706050u, 12.0f, 56.0f, 12.0f);
PC_FIRE(torchcup, 0xFF606060u, 5.0f, 68.0f, 5.0f);
PH_BOX(pc_awning_flame2, 0xFFFFA040u, 5.0f, 0.0f, 12.0f, 1.0f);

/* The chimney's six body pictures and ten flame pictures (drawn three
 * times their size in the background). */
#define PC_CHIMNEY_BODY(n)                                                          \
    PH_BOX(pc_chimney_body##n, 0xFF6A5A4Au, 8.0f, 0.0f, 110.0f, 8.0f);              \
    PH_TEXLIST(pc_chimney_body_tex##n)
#define PC_CHIMNEY_FLAME(n)                                                         \
    PH_BOX(pc_chimney_flame##n, 0xFFFF7020u, 6.0f, 0.0f, 15.0f, 1.0f);              \
    PH_TEXLIST(pc_chimney_flame_tex##n)
PC_CHIMNEY_BODY(0); PC_CHIMNEY_BODY(1); PC_CHIMNEY_BODY(2);
PC_CHIMNEY_BODY(3); PC_CHIMNEY_BODY(4); PC_CHIMNEY_BODY(5);
PC_CHIMNEY_FLAME(0); PC_CHIMNEY_FLAME(1); PC_CHIMNEY_FLAME(2); PC_CHIMNEY_FLAME(3); PC_CHIMNEY_FLAME(4);
PC_CHIMNEY_FLAME(5); PC_CHIMNEY_FLAME(6); PC_CHIMNEY_FLAME(7); PC_CHIMNEY_FLAME(8); PC_CHIMNEY_FLAME(9);

/* The eye in the wall and its glow, the block, the pyramid, the spider web,
 * the neon sign (base, mount, light) and the iron bar (frame, spinning bar
 * and its marker). */
PH_BOX(pc_eye, 0xFFE0E0D0u, 6.0f, -6.0f, 6.0f, 3.0f);
PH_BOX(pc_eye_glow, 0xFFFF3020u, 3.0f, -3.0f, 3.0f, 3.5f);
PH_TEXLIST(pc_eye_tex); PH_TEXLIST(pc_eye_glow_tex);
PH_BOX(pc_block, 0xFF9A8060u, 20.0f, 0.0f, 40.0f, 20.0f);
PH_TEXLIST(pc_block_tex);
PH_BOX(pc_pyramid, 0xFFD0B050u, 15.0f, 0.0f, 12.0f, 15.0f);
PH_TEXLIST(pc_pyramid_tex);
PH_BOX(pc_spiderweb, 0xFFC8C8C8u, 20.0f, 0.0f, 40.0f, 0.2f);
PH_TEXLIST(pc_spiderweb_tex);
PH_BOX(pc_neon_base, 0xFF505050u, 10.0f, 0.0f, 4.0f, 10.0f);
PH_BOX(pc_neon_mount, 0xFF707070u, 2.0f, 4.0f, 30.0f, 2.0f);
PH_BOX(pc_neon_light, 0xFFFF40C0u, 8.0f, 30.0f, 34.0f, 8.0f);
PH_TEXLIST(pc_neon_base_tex); PH_TEXLIST(pc_neon_mount_tex); PH_TEXLIST(pc_neon_light_tex);
PH_BOX(pc_ironbar_frame, 0xFF606070u, 22.0f, 0.0f, 4.0f, 2.0f);
PH_BOX(pc_ironbar_spin, 0xFF9090A0u, 2.0f, 0.0f, 40.0f, 2.0f);
PH_BOX(pc_ironbar_marker, 0xFFFFE040u, 3.0f, 0.0f, 6.0f, 3.0f);
PH_TEXLIST(pc_ironbar_tex);

/* The walls and their panels, the boards and their glow (two kinds each). */
#define PC_WALL(n)                                                                  \
    PH_BOX(pc_wall##n, 0xFF8A7A60u, 37.5f, 15.0f, 50.0f, 5.0f);                     \
    PH_BOX(pc_wall_panel##n, 0xFFB09870u, 30.0f, 20.0f, 45.0f, 5.5f);               \
    PH_BOX(pc_board##n, 0xFF705030u, 20.0f, 0.0f, 30.0f, 1.0f);                     \
    PH_BOX(pc_board_glow##n, 0xFFFFE080u, 18.0f, 2.0f, 28.0f, 1.5f);                \
    PH_TEXLIST(pc_wall_tex##n);                                                     \
    PH_TEXLIST(pc_board_tex##n)
PC_WALL(0); PC_WALL(1);

/* The keys of both pairs (body, its detail and its stand), the key holes
 * (pedestal, its glow, the moving plate and its glow, three lamps) and the
 * key doors (lintel and leaf). */
#define PC_KEY_PAIR(n)                                                              \
    PH_BOX(pc_key_body##n, 0xFFE0C040u, 3.0f, 0.0f, 6.0f, 1.0f);                    \
    PH_BOX(pc_key_detail##n, 0xFFFFE080u, 1.0f, 6.0f, 8.0f, 1.2f);                  \
    PH_BOX(pc_key_home##n, 0xFF706050u, 6.0f, -2.0f, 0.0f, 6.0f);                   \
    PH_BOX(pc_keyhole_body##n, 0xFF807060u, 15.0f, 0.0f, 4.0f, 15.0f);              \
    PH_BOX(pc_keyhole_glow##n, 0xFFE0C040u, 12.0f, 4.0f, 4.5f, 12.0f);              \
    PH_BOX(pc_keyhole_move##n, 0xFF908070u, 5.0f, 4.0f, 8.0f, 5.0f);                \
    PH_BOX(pc_keyhole_moveglow##n, 0xFFFFE080u, 4.0f, 8.0f, 8.5f, 4.0f);            \
    PH_BOX(pc_keydoor_frame##n, 0xFF5A4A3Au, 35.0f, 47.5f, 54.0f, 4.0f);            \
    PH_BOX(pc_keydoor_leaf##n, 0xFF8A6A4Au, 30.0f, 2.5f, 47.5f, 2.5f);              \
    PH_TEXLIST(pc_key_tex##n);                                                      \
    PH_TEXLIST(pc_key_home_tex##n);                                                 \
    PH_TEXLIST(pc_keyhole_tex##n);                                                  \
    PH_TEXLIST(pc_keydoor_frame_tex##n);                                            \
    PH_TEXLIST(pc_keydoor_leaf_tex##n)
PC_KEY_PAIR(0); PC_KEY_PAIR(1);
PH_BOX(pc_keyhole_lamp0, 0xFFFF4040u, 1.5f, 0.0f, 3.0f, 1.5f);
PH_BOX(pc_keyhole_lamp1, 0xFFFF4040u, 1.5f, 0.0f, 3.0f, 1.5f);
PH_BOX(pc_keyhole_lamp2, 0xFFFF4040u, 1.5f, 0.0f, 3.0f, 1.5f);

/* The snake statues (two kinds) and the snake rail. */
PH_BOX(pc_snakestatue0, 0xFF608050u, 15.0f, 0.0f, 60.0f, 15.0f);
PH_BOX(pc_snakestatue1, 0xFF508060u, 15.0f, 0.0f, 60.0f, 15.0f);
PH_TEXLIST(pc_snakestatue_tex0); PH_TEXLIST(pc_snakestatue_tex1);
PH_BOX(pc_sneakrail, 0xFF607050u, 5.0f, 0.0f, 5.0f, 60.0f);
PH_TEXLIST(pc_sneakrail_tex);

/* The windmill (arm and wheel) and the hoop hanging from its support. */
PH_BOX(pc_windmill_arm, 0xFF8A6A40u, 100.0f, -2.0f, 2.0f, 2.0f);
PH_BOX(pc_windmill_wheel, 0xFF6A4A30u, 10.0f, -10.0f, 10.0f, 4.0f);
PH_TEXLIST(pc_windmill_arm_tex); PH_TEXLIST(pc_windmill_wheel_tex);
PH_BOX(pc_hangring_support, 0xFF606060u, 2.0f, 0.0f, 40.0f, 2.0f);
PH_BOX(pc_hangring_spoke, 0xFF808080u, 41.0f, -1.0f, 1.0f, 1.0f);
PH_BOX(pc_hangring_hoop, 0xFFE0A030u, 12.0f, -12.0f, 12.0f, 1.0f);
PH_TEXLIST(pc_hangring_support_tex); PH_TEXLIST(pc_hangring_tex); PH_TEXLIST(pc_hangring_hub_tex);

/* The ships and the weeds (two kinds each), played with a still motion of
 * sixty frames. */
PH_BOX(pc_ship_box, 0xFF7A5A3Au, 15.0f, 0.0f, 10.0f, 40.0f);
PH_BOX(pc_weed_box, 0xFF40A040u, 2.0f, 0.0f, 30.0f, 2.0f);
PH_NODE(pc_ship_tree0, pc_ship_box);
PH_NODE(pc_ship_tree1, pc_ship_box);
PH_NODE(pc_weed_tree0, pc_weed_box);
PH_NODE(pc_weed_tree1, pc_weed_box);
PH_KEYS(pc_scenery_still, 60, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
PH_MOTION(pc_ship_motion0, pc_scenery_still, 60);
PH_MOTION(pc_ship_motion1, pc_scenery_still, 60);
PH_MOTION(pc_weed_motion0, pc_scenery_still, 60);
PH_MOTION(pc_weed_motion1, pc_scenery_still, 60);
PH_TEXLIST(pc_ship_tex0); PH_TEXLIST(pc_ship_tex1);
PH_TEXLIST(pc_weed_tex0); PH_TEXLIST(pc_weed_tex1);
