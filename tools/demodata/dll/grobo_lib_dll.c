/* The guard robots' attack library in the demo data, included by data_dll.c
 * after the placeholder boxes: the small placeholder models the library draws
 * (cursor marks, reticle and ring, tracer, muzzle flashes, hit sparks,
 * missile, energy ball, bomb, ring and pillar of light) and the lists it
 * looks up: the letter sheet's and the three title pictures' (their pictures
 * are the archives of the same names), and the jet and beam sprites'. */

PH_BOX(grobo_cursor_box, 0xFFE04020u, 3.5f, 0.0f, 0.3f, 3.5f);
PH_BOX(grobo_reticle_box, 0xFFFF3030u, 6.0f, 11.0f, 15.0f, 6.0f);
PH_BOX(grobo_ring_box, 0xFFFF6060u, 8.0f, 0.0f, 0.2f, 8.0f);
PH_BOX(grobo_tracer_box, 0xFFFFE080u, 2.0f, -0.15f, 0.15f, 0.15f);
PH_BOX(grobo_flash_a_box, 0xFFFFF0A0u, 1.2f, -1.2f, 1.2f, 1.2f);
PH_BOX(grobo_flash_b_box, 0xFFFFC060u, 1.0f, -1.0f, 1.0f, 1.6f);
PH_BOX(grobo_spark0_box, 0xFFFFFFC0u, 0.6f, 0.0f, 1.2f, 0.6f);
PH_BOX(grobo_spark1_box, 0xFFFFD080u, 0.9f, 0.0f, 1.8f, 0.9f);
PH_BOX(grobo_spark2_box, 0xFFC08040u, 1.2f, 0.0f, 2.4f, 1.2f);
PH_BOX(grobo_missile_box, 0xFFB0B0B8u, 1.0f, -1.0f, 1.0f, 4.0f);
PH_BOX(grobo_ball_box, 0xFF8040FFu, 3.0f, -3.0f, 3.0f, 3.0f);
PH_BOX(grobo_bomb_box, 0xFFC080FFu, 15.0f, -15.0f, 15.0f, 15.0f);
PH_BOX(grobo_torus_box, 0xFFA060FFu, 20.0f, 0.0f, 1.0f, 20.0f);
PH_BOX(grobo_pillar_box, 0xFFE0C0FFu, 4.0f, 0.0f, 60.0f, 4.0f);

#define GROBO_OBJ(name, box) \
    EXPORT DemoObject name = {0, &box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
GROBO_OBJ(grobo_cursor_obj, grobo_cursor_box);
GROBO_OBJ(grobo_reticle_obj, grobo_reticle_box);
GROBO_OBJ(grobo_ring_obj, grobo_ring_box);
GROBO_OBJ(grobo_tracer_obj, grobo_tracer_box);
GROBO_OBJ(grobo_flash_a_obj, grobo_flash_a_box);
GROBO_OBJ(grobo_flash_b_obj, grobo_flash_b_box);
GROBO_OBJ(grobo_spark0_obj, grobo_spark0_box);
GROBO_OBJ(grobo_spark1_obj, grobo_spark1_box);
GROBO_OBJ(grobo_spark2_obj, grobo_spark2_box);
GROBO_OBJ(grobo_missile_obj, grobo_missile_box);
GROBO_OBJ(grobo_ball_obj, grobo_ball_box);
GROBO_OBJ(grobo_bomb_obj, grobo_bomb_box);
GROBO_OBJ(grobo_torus_obj, grobo_torus_box);
GROBO_OBJ(grobo_pillar_obj, grobo_pillar_box);
#undef GROBO_OBJ

/* Lists of named pictures: the names are those of the archives'. */
#define GROBO_NAMES20(p) \
    {p "00", 0, 0}, {p "01", 0, 0}, {p "02", 0, 0}, {p "03", 0, 0}, {p "04", 0, 0}, {p "05", 0, 0}, {p "06", 0, 0}, \
        {p "07", 0, 0}, {p "08", 0, 0}, {p "09", 0, 0}, {p "10", 0, 0}, {p "11", 0, 0}, {p "12", 0, 0}, \
        {p "13", 0, 0}, {p "14", 0, 0}, {p "15", 0, 0}, {p "16", 0, 0}, {p "17", 0, 0}, {p "18", 0, 0}, {p "19", 0, 0}
#define GROBO_NAMES9(p) \
    {p "00", 0, 0}, {p "01", 0, 0}, {p "02", 0, 0}, {p "03", 0, 0}, {p "04", 0, 0}, {p "05", 0, 0}, {p "06", 0, 0}, \
        {p "07", 0, 0}, { p "08", 0, 0 }
static DemoTexName grobo_title_mojitex_names[20] = {GROBO_NAMES20("gmoji")};
EXPORT DemoTexList grobo_title_mojitex = {grobo_title_mojitex_names, 20};
static DemoTexName zovozez_title_tex_names[9] = {GROBO_NAMES9("gtzov")};
EXPORT DemoTexList zovozez_title_tex = {zovozez_title_tex_names, 9};
static DemoTexName blazer_title_tex_names[9] = {GROBO_NAMES9("gtblz")};
EXPORT DemoTexList blazer_title_tex = {blazer_title_tex_names, 9};
static DemoTexName shound_title_tex_names[9] = {GROBO_NAMES9("gtshd")};
EXPORT DemoTexList shound_title_tex = {shound_title_tex_names, 9};
static DemoTexName grobo_eff2_tex_names[2] = {{"e210newbeam", 0, 0}, {"c6_ht16", 0, 0}};
EXPORT DemoTexList grobo_eff2_tex = {grobo_eff2_tex_names, 2};
static DemoTexName grobo_jet_tex_names[1] = {{"jet1", 0, 0}};
EXPORT DemoTexList grobo_jet_tex = {grobo_jet_tex_names, 1};
static DemoTexName grobo_beam_tex_names[3] = {{"jet1", 0, 0}, {"e210newbeam", 0, 0}, {"c6_ht16", 0, 0}};
EXPORT DemoTexList grobo_beam_tex = {grobo_beam_tex_names, 3};
#undef GROBO_NAMES20
#undef GROBO_NAMES9
