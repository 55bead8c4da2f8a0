/* The enemy effects' placeholder models of the demo data library, all made of
 * the demo cube (half-size 10): the explosion's fireball, its tilted shock
 * ring and its smoke shell, about one unit across at scale 1, and the laser's
 * charge glow and beam (five units along +z, drawn stretched to the beam's
 * length). Included at the end of data_dll.c. */
#define ENEMY_EFFECT_NODE(name, z, sx, sy, sz) \
    EXPORT DemoObject name = {0, &model_democube, {0.0f, 0.0f, (z)}, {0, 0, 0}, {(sx), (sy), (sz)}, 0, 0}
ENEMY_EFFECT_NODE(object_e_explosion_fire, 0.0f, 0.1f, 0.1f, 0.1f);
ENEMY_EFFECT_NODE(object_e_explosion_ring, 0.0f, 0.12f, 0.01f, 0.12f);
ENEMY_EFFECT_NODE(object_e_explosion_smoke, 0.0f, 0.13f, 0.13f, 0.13f);
ENEMY_EFFECT_NODE(object_e_laser_charge, 0.0f, 0.01f, 0.01f, 0.01f);
ENEMY_EFFECT_NODE(object_e_laser_beam, 2.5f, 0.02f, 0.02f, 0.25f);
