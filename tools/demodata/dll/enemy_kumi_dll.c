/* The hover robot's and the golden robot's placeholder models and motions of
 * the demo data library: each robot a body octahedron with one smaller part
 * on it (an eye, a gun, a bomb rack), the bumper a flat disc, the discharge
 * ball a large octahedron; their motions hold each node where it stands (two
 * nodes, position keys only) over ten frames. Built on the octahedron of
 * enemy_effects_dll.c. Included at the end of data_dll.c. */

OCT_PLIST(model_e_kumi_body_plist, 0xFF6080C0u);
OCT_PLIST(model_e_kumi_eye_plist, 0xFFFF3030u);
OCT_PLIST(model_e_kumi_gun_plist, 0xFF505050u);
OCT_PLIST(model_e_kumi_bumper_plist, 0xFFF0D020u);
OCT_PLIST(model_e_kumi_bomber_plist, 0xFF903020u);
OCT_PLIST(model_e_kumi_pika_plist, 0xFFA0E0FFu);
OCT_PLIST(model_e_gold_body_plist, 0xFFFFC820u);

#define KUMI_MODEL(name, plist) \
    EXPORT DemoChunkModel name = {model_e_octahedron_vlist, plist, {0.0f, 0.0f, 0.0f}, 1.0f}
KUMI_MODEL(model_e_kumi_body, model_e_kumi_body_plist);
KUMI_MODEL(model_e_kumi_eye, model_e_kumi_eye_plist);
KUMI_MODEL(model_e_kumi_gun, model_e_kumi_gun_plist);
KUMI_MODEL(model_e_kumi_bumper, model_e_kumi_bumper_plist);
KUMI_MODEL(model_e_kumi_bomber, model_e_kumi_bomber_plist);
KUMI_MODEL(model_e_kumi_pika, model_e_kumi_pika_plist);
KUMI_MODEL(model_e_gold_body, model_e_gold_body_plist);

/* A part at (x, y, z) scaled (sx, sy, sz), and a body of scale (bx, by, bz)
 * with that part as its child. */
#define KUMI_PART(name, model, x, y, z, sx, sy, sz) \
    EXPORT DemoObject name = {0, &(model), {(x), (y), (z)}, {0, 0, 0}, {(sx), (sy), (sz)}, 0, 0}
#define KUMI_BODY(name, model, bx, by, bz, part) \
    EXPORT DemoObject name = {0, &(model), {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {(bx), (by), (bz)}, &(part), 0}

KUMI_PART(object_e_kumi_eye, model_e_kumi_eye, 6.0f, 2.0f, 0.0f, 2.0f, 2.0f, 2.0f);
KUMI_BODY(object_e_kumi, model_e_kumi_body, 7.0f, 7.0f, 7.0f, object_e_kumi_eye);
KUMI_PART(object_e_kumi_gun, model_e_kumi_gun, 6.0f, -8.0f, 0.0f, 4.0f, 1.5f, 1.5f);
KUMI_BODY(object_e_kumi_gunner, model_e_kumi_body, 7.0f, 7.0f, 7.0f, object_e_kumi_gun);
KUMI_PART(object_e_kumi_bumper_eye, model_e_kumi_eye, 10.0f, 2.0f, 0.0f, 2.0f, 2.0f, 2.0f);
KUMI_BODY(object_e_kumi_bumper, model_e_kumi_bumper, 12.0f, 5.0f, 12.0f, object_e_kumi_bumper_eye);
KUMI_PART(object_e_kumi_rack, model_e_kumi_gun, 0.0f, -7.0f, 0.0f, 3.0f, 1.5f, 3.0f);
KUMI_BODY(object_e_kumi_bomber, model_e_kumi_bomber, 7.0f, 7.0f, 7.0f, object_e_kumi_rack);
KUMI_PART(object_e_kumi_pika, model_e_kumi_pika, 0.0f, 0.0f, 0.0f, 15.0f, 15.0f, 15.0f);
KUMI_PART(object_e_gold_eye, model_e_kumi_eye, 6.0f, 2.0f, 0.0f, 2.0f, 2.0f, 2.0f);
KUMI_BODY(object_e_gold, model_e_gold_body, 7.0f, 7.0f, 7.0f, object_e_gold_eye);

/* Each motion keeps the body at the origin and its part where the tree puts
 * it. */
#define KUMI_KEYS(name, x, y, z) \
    EXPORT DemoMotionKeyVec name[2] = {{0, {0.0f, 0.0f, 0.0f}}, {DEMO_MOTION_FRAMES, {0.0f, 0.0f, 0.0f}}}; \
    EXPORT DemoMotionKeyVec name##_part[2] = {{0, {(x), (y), (z)}}, {DEMO_MOTION_FRAMES, {(x), (y), (z)}}}; \
    EXPORT DemoMotionNode name##_nodes[2] = {{name, 2}, {name##_part, 2}}
KUMI_KEYS(motion_e_kumi_keys, 6.0f, 2.0f, 0.0f);
KUMI_KEYS(motion_e_kumi_gun_keys, 6.0f, -8.0f, 0.0f);
KUMI_KEYS(motion_e_kumi_bumper_keys, 10.0f, 2.0f, 0.0f);
KUMI_KEYS(motion_e_kumi_rack_keys, 0.0f, -7.0f, 0.0f);
#define KUMI_MOTION(name, keys) EXPORT DemoMotion name = {keys##_nodes, DEMO_MOTION_FRAMES, 0x1, 1}
KUMI_MOTION(motion_e_kumi, motion_e_kumi_keys);
KUMI_MOTION(motion_e_kumi_bomber, motion_e_kumi_rack_keys);
KUMI_MOTION(motion_e_kumi_gunner, motion_e_kumi_gun_keys);
KUMI_MOTION(motion_e_kumi_shot, motion_e_kumi_gun_keys);
KUMI_MOTION(motion_e_kumi_bumper, motion_e_kumi_bumper_keys);
KUMI_MOTION(motion_e_kumi_throw, motion_e_kumi_bumper_keys);
KUMI_MOTION(motion_e_gold, motion_e_kumi_keys);
