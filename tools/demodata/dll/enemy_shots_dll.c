/* The enemy shots' placeholder models of the demo data library, built on the
 * octahedron of the enemy effects (so included after enemy_effects_dll.c):
 * the bullet and its paler after-image (stretched along +z, the way the shot
 * flies), the plain, contact and large bombs and the ring pot (round-ish
 * balls in their own colours, about three units across at scale 1; the
 * large one twice that, its red glowing up and back down as its animation
 * counter runs), and the column of the column blast (the demo cube pressed to
 * a unit column, drawn stretched by the blast). Included at the end of
 * data_dll.c. */

OCT_PLIST(model_e_bullet_plist, 0xFFFFE040u);
OCT_PLIST(model_e_bullet_image_plist, 0xFFFFF0C0u);
OCT_PLIST(model_e_bomb_plist, 0xFF303040u);
OCT_PLIST(model_e_bomb_contact_plist, 0xFFC02020u);
OCT_PLIST(model_e_bomb_large_plist, 0xFF404020u);
OCT_PLIST(model_e_bomb_pot_plist, 0xFFA06030u);

#define ENEMY_SHOT_MODEL(name) \
    EXPORT DemoChunkModel name = {model_e_octahedron_vlist, name##_plist, {0.0f, 0.0f, 0.0f}, 1.0f}
ENEMY_SHOT_MODEL(model_e_bullet);
ENEMY_SHOT_MODEL(model_e_bullet_image);
ENEMY_SHOT_MODEL(model_e_bomb);
ENEMY_SHOT_MODEL(model_e_bomb_contact);
ENEMY_SHOT_MODEL(model_e_bomb_large);
ENEMY_SHOT_MODEL(model_e_bomb_pot);

ENEMY_EFFECT_NODE(object_e_bullet, model_e_bullet, 0.0f, 0.8f, 0.8f, 1.6f);
ENEMY_EFFECT_NODE(object_e_bullet_image, model_e_bullet_image, 0.0f, 0.8f, 0.8f, 1.6f);
ENEMY_EFFECT_NODE(object_e_bomb, model_e_bomb, 0.0f, 3.0f, 3.0f, 3.0f);
ENEMY_EFFECT_NODE(object_e_bomb_contact, model_e_bomb_contact, 0.0f, 3.0f, 3.0f, 3.0f);
ENEMY_EFFECT_NODE(object_e_bomb_large, model_e_bomb_large, 0.0f, 6.0f, 6.0f, 6.0f);
ENEMY_EFFECT_NODE(object_e_bomb_pot, model_e_bomb_pot, 0.0f, 3.0f, 3.0f, 3.0f);
ENEMY_EFFECT_NODE(object_e_bomb_column, model_democube, 0.0f, 0.1f, 0.1f, 0.1f);

/* The large bomb's animation: word 2 of its polygon list (the material's
 * green and red bytes, 0x40 each) steps its red from 0x40 up through 0xBF
 * and back, one step a frame. */
static int16_t anim_e_bomb_large_words[1 + 3] = {1, 2, 0x4040, 0x80};
EXPORT DemoMeshFrameAnim anim_e_bomb_large = {0x1u, 0u, 1u, 0, 0, 0, anim_e_bomb_large_words};
