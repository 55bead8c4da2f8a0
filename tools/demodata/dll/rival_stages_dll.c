/* The rival battles' demo data (stage 42), included by data_dll.c after the
 * placeholder boxes: the platform's land template (a flat quad 284 long and
 * 120 wide, its model centre 2.5 below the origin, radius 158.29) and the
 * drawn platform, the fireball and its two pieces with their texture lists,
 * and the stage's object and backdrop texture lists. */

/* --- The platform --- */
static DemoVec stg42_dodai_land_model_vertices[4] = {{-142, 0, -60}, {-142, 0, 60}, {142, 0, -60}, {142, 0, 60}};
LAND_QUAD(stg42_dodai_land_model, 0.0f, -2.5f, 0.0f, 158.29f);
EXPORT DemoObject stg42_dodai_land = {
    0x17, &stg42_dodai_land_model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0,
};
PH_MESH_BOX(stg42_dodai_box, 0xFF6070A0u, 142.0f, -12.0f, 0.0f, 60.0f);
PH_NODE(stg42_dodai, stg42_dodai_box);

/* --- The fireball and its pieces --- */
PH_BOX(stg42_fireball_model, 0xFFF08020u, 24.0f, -24.0f, 24.0f, 24.0f);
PH_BOX(stg42_fireball_piece0_model, 0xFFF0A040u, 6.0f, -6.0f, 6.0f, 6.0f);
PH_BOX(stg42_fireball_piece1_model, 0xFFD04010u, 4.0f, -4.0f, 4.0f, 4.0f);
PH_NODE(stg42_fireball, stg42_fireball_model);
PH_NODE(stg42_fireball_piece0, stg42_fireball_piece0_model);
PH_NODE(stg42_fireball_piece1, stg42_fireball_piece1_model);
PH_TEXLIST(texlist_stg42_fireball);
PH_TEXLIST(texlist_stg42_fireball_piece0);
PH_TEXLIST(texlist_stg42_fireball_piece1);
