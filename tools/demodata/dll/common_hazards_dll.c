/* The common objects' models that stages take from the data library, under
 * the names the objects look up (included by data_dll.c after the placeholder
 * box macros): the pulley's reel, its rope 20 long down from the reel's
 * origin (the pulley scales it to its length), its handle bar, the reel's
 * land (a plate on the reel's top) and their texture list. */

/* --- The pulley: a reel box 16 high, hook at its underside (y -8) --- */
PH_BOX(model_udreel_reel, 0xFF705840u, 10.0f, -8.0f, 8.0f, 10.0f);
PH_BOX(model_udreel_rope, 0xFFD0C090u, 0.6f, -20.0f, 0.0f, 0.6f);
PH_BOX(model_udreel_handle, 0xFFE0A020u, 7.0f, -1.5f, 3.5f, 1.5f);
PH_TEXLIST(texlist_udreel);
static DemoVec udreel_land_vertices[4] = {{-10, 8, -10}, {-10, 8, 10}, {10, 8, -10}, {10, 8, 10}};
static DemoBasicModel udreel_land = {udreel_land_vertices, {0, 0}, &land0003_quads, &land0003_material, 1, 0,
                                     {0.0f, 8.0f, 0.0f}, 15.0f};
EXPORT DemoObject object_udreel = {0x17, &udreel_land, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* --- The crushing weight: one size step 40 across (the weight scales it by
 * its steps), its top at the node's origin and its underside 20 below; the
 * two warning bands round its sides, a top plate, and its land on the top --- */
PH_BOX(model_bunchin_frame, 0xFF5A5A64u, 20.0f, -20.0f, -1.0f, 20.0f);
PH_BOX(model_bunchin_warning0, 0xFFFFFFFFu, 20.4f, -16.0f, -13.0f, 20.4f);
PH_BOX(model_bunchin_warning1, 0xFFFFFFFFu, 20.4f, -8.0f, -5.0f, 20.4f);
PH_BOX(model_bunchin_top, 0xFF7A7A84u, 20.0f, -1.0f, 0.0f, 20.0f);
PH_TEXLIST(texlist_bunchin);
static DemoVec bunchin_land_vertices[4] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, -20}, {20, 0, 20}};
static DemoBasicModel bunchin_land = {bunchin_land_vertices, {0, 0}, &land0003_quads, &land0003_material, 1, 0,
                                      {0.0f, 0.0f, 0.0f}, 28.3f};
EXPORT DemoObject object_bunchin = {0x17, &bunchin_land, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};

/* --- The spinning iron balls: a hub, a bar one arm step long each way (the
 * spinner scales it by its steps) and a ball --- */
PH_BOX(model_ironball2_hub, 0xFF50505Au, 5.0f, -5.0f, 5.0f, 5.0f);
PH_BOX(model_ironball2_bar, 0xFF80808Au, 20.0f, -1.0f, 1.0f, 1.0f);
PH_BOX(model_ironball2_ball, 0xFF3C3C44u, 7.0f, -7.0f, 7.0f, 7.0f);
PH_TEXLIST(texlist_ironball2);

/* --- The dynamite: a red bundle standing on its origin and its fuse --- */
PH_BOX(model_dynamite_body, 0xFFC02020u, 3.0f, 0.0f, 8.0f, 3.0f);
PH_BOX(model_dynamite_fuse, 0xFFFFFFFFu, 0.4f, 8.0f, 11.0f, 0.4f);
PH_TEXLIST(texlist_dynamite);

/* --- The skull: a pale block standing on its origin --- */
PH_MESH_BOX(model_skull, 0xFFE8E0C8u, 2.0f, 0.0f, 4.0f, 2.0f);
PH_TEXLIST(texlist_skull);
