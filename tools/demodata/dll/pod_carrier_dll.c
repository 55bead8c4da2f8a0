/* The pod carrier robots' placeholder models in the demo data library: each
 * robot a body (the demo cube stretched along x) with a smaller nose node
 * hung on it, one tree per variant, larger for more pods; each kind's pod a
 * small octahedron (from the enemy effects' vertex list) whose chunk model is
 * also the one its vertex animation would act on. Included at the end of
 * data_dll.c, after enemy_effects_dll.c. */

OCT_PLIST(model_e_namie_pod_plist, 0xFFE0E040u);
OCT_PLIST(model_e_akahige_pod_plist, 0xFFE04040u);
EXPORT DemoChunkModel model_e_namie_pod = {
    model_e_octahedron_vlist, model_e_namie_pod_plist, {0.0f, 0.0f, 0.0f}, 1.0f,
};
EXPORT DemoChunkModel model_e_akahige_pod = {
    model_e_octahedron_vlist, model_e_akahige_pod_plist, {0.0f, 0.0f, 0.0f}, 1.0f,
};
EXPORT DemoObject object_e_namie_pod = {0, &model_e_namie_pod, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {4.0f, 4.0f, 4.0f}, 0, 0};
EXPORT DemoObject object_e_akahige_pod = {0, &model_e_akahige_pod, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {4.0f, 4.0f, 4.0f}, 0, 0};

/* A robot: the body from x -30 to 0 (the cube is one unit across), the nose
 * ahead of it. */
#define POD_CARRIER_ROBOT(name, size)                                                                      \
    EXPORT DemoObject name##_nose = {0, &model_democube, {0.5f, 0.0f, 0.0f}, {0, 0, 0}, {0.3f, 0.6f, 0.6f}, 0, 0}; \
    EXPORT DemoObject name = {0, &model_democube, {-15.0f, 0.0f, 0.0f}, {0, 0, 0}, {30.0f, (size), (size)},       \
                              &name##_nose, 0}
POD_CARRIER_ROBOT(object_e_namie_3, 20.0f);
POD_CARRIER_ROBOT(object_e_namie_6, 24.0f);
POD_CARRIER_ROBOT(object_e_namie_9, 28.0f);
POD_CARRIER_ROBOT(object_e_namie_laser, 20.0f);
POD_CARRIER_ROBOT(object_e_akahige_3, 20.0f);
POD_CARRIER_ROBOT(object_e_akahige_6, 24.0f);
