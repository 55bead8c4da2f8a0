/* The jungle vines' placeholder models of the demo data library: green rods
 * (boxes 3 units thick along +x) chained into five-node vine trees linked
 * through their child pointers, the last rod's sphere centre at its far end
 * (where the vine's tip is taken), and the stage 04 arms' base, arm and tip.
 * The bungee vine's chain is 2600 long (three rods of 800 and one of 200), so
 * its tip hangs at the placement; the rolling and tangle vines' is 80 (four
 * rods of 20). Included at the end of data_dll.c. */

#define ROD_H 1.5f
#define ROD_FACE_Z(l, s) VTX(0.0f, ROD_H, (s)*ROD_H, 0.0f, 0.0f, (s)), VTX(0.0f, -ROD_H, (s)*ROD_H, 0.0f, 0.0f, (s)), \
                         VTX((l), ROD_H, (s)*ROD_H, 0.0f, 0.0f, (s)), VTX((l), -ROD_H, (s)*ROD_H, 0.0f, 0.0f, (s))
#define ROD_FACE_X(x, s) VTX((x), -ROD_H, ROD_H, (s), 0.0f, 0.0f), VTX((x), -ROD_H, -ROD_H, (s), 0.0f, 0.0f), \
                         VTX((x), ROD_H, ROD_H, (s), 0.0f, 0.0f), VTX((x), ROD_H, -ROD_H, (s), 0.0f, 0.0f)
#define ROD_FACE_Y(l, s) VTX((l), (s)*ROD_H, -ROD_H, 0.0f, (s), 0.0f), VTX(0.0f, (s)*ROD_H, -ROD_H, 0.0f, (s), 0.0f), \
                         VTX((l), (s)*ROD_H, ROD_H, 0.0f, (s), 0.0f), VTX(0.0f, (s)*ROD_H, ROD_H, 0.0f, (s), 0.0f)

/* One type-41 chunk of 24 vertices, the cube's faces stretched along x. */
#define ROD_VLIST(name, l)                                                                                 \
    EXPORT DemoWord name[2 + 24 * 6 + 1] = {                                                               \
        {.u = 41u | (1u + 24u * 6u) << 16}, {.u = 0u | 24u << 16},                                         \
        ROD_FACE_Z((l), 1.0f), ROD_FACE_Z((l), -1.0f), ROD_FACE_X((l), 1.0f), ROD_FACE_X(0.0f, -1.0f),     \
        ROD_FACE_Y((l), 1.0f), ROD_FACE_Y((l), -1.0f), {.u = 255u},                                        \
    }
ROD_VLIST(model_vine_rod800_vlist, 800.0f);
ROD_VLIST(model_vine_rod200_vlist, 200.0f);
ROD_VLIST(model_vine_rod20_vlist, 20.0f);
ROD_VLIST(model_vine_arm408_vlist, 408.55f);
ROD_VLIST(model_vine_arm206_vlist, 206.5f);

EXPORT uint16_t model_vine_plist[] = {
    MATERIAL(0xFF306020u), 64u | 0x01u << 8, 1u + 4u * 5u, 4u, STRIP(0), STRIP(1), STRIP(2), STRIP(3),
    MATERIAL(0xFF408030u), 64u | 0x01u << 8, 1u + 2u * 5u, 2u, STRIP(4), STRIP(5),
    255u,
};

/* A radius of 0 is never clipped: the rods are long and thin. */
EXPORT DemoChunkModel model_vine_rod800 = {model_vine_rod800_vlist, model_vine_plist, {400.0f, 0.0f, 0.0f}, 0.0f};
EXPORT DemoChunkModel model_vine_rod200 = {model_vine_rod200_vlist, model_vine_plist, {200.0f, 0.0f, 0.0f}, 0.0f};
EXPORT DemoChunkModel model_vine_rod20 = {model_vine_rod20_vlist, model_vine_plist, {10.0f, 0.0f, 0.0f}, 0.0f};
EXPORT DemoChunkModel model_vine_tip20 = {model_vine_rod20_vlist, model_vine_plist, {20.0f, 0.0f, 0.0f}, 0.0f};
EXPORT DemoChunkModel model_vine_arm408 = {model_vine_arm408_vlist, model_vine_plist, {204.0f, 0.0f, 0.0f}, 0.0f};
EXPORT DemoChunkModel model_vine_arm206 = {model_vine_arm206_vlist, model_vine_plist, {103.0f, 0.0f, 0.0f}, 0.0f};

#define VINE_NODE(name, model, x, child) \
    DemoObject name = {0, (model), {(x), 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, (child), 0}

/* The bungee vine: 0 - 800 - 800 - 800 - 200. */
VINE_NODE(vine_bungee_end, 0, 200.0f, 0);
VINE_NODE(vine_bungee_3, &model_vine_rod200, 800.0f, &vine_bungee_end);
VINE_NODE(vine_bungee_2, &model_vine_rod800, 800.0f, &vine_bungee_3);
VINE_NODE(vine_bungee_1, &model_vine_rod800, 800.0f, &vine_bungee_2);
EXPORT VINE_NODE(object_s03_bangietuta, &model_vine_rod800, 0.0f, &vine_bungee_1);
EXPORT VINE_NODE(object_s04_bangietuta, &model_vine_rod800, 0.0f, &vine_bungee_1);

/* The rolling and tangle vines: four rods of 20. */
VINE_NODE(vine_roll_end, 0, 20.0f, 0);
VINE_NODE(vine_roll_3, &model_vine_tip20, 20.0f, &vine_roll_end);
VINE_NODE(vine_roll_2, &model_vine_rod20, 20.0f, &vine_roll_3);
VINE_NODE(vine_roll_1, &model_vine_rod20, 20.0f, &vine_roll_2);
EXPORT VINE_NODE(object_s03_rolltuta, &model_vine_rod20, 0.0f, &vine_roll_1);
EXPORT VINE_NODE(object_s04_rolltuta, &model_vine_rod20, 0.0f, &vine_roll_1);

/* The arms: the demo cube as the base and the tip, a rod of the arm's reach. */
EXPORT VINE_NODE(object_s04_yokotuta_base, &model_democube, 0.0f, 0);
EXPORT VINE_NODE(object_s04_yokotuta_arm, &model_vine_arm408, 0.0f, 0);
EXPORT VINE_NODE(object_s04_yokotuta_tip, &model_democube, 0.0f, 0);
EXPORT VINE_NODE(object_s04_tatetuta_base, &model_democube, 0.0f, 0);
EXPORT VINE_NODE(object_s04_tatetuta_arm, &model_vine_arm206, 0.0f, 0);
EXPORT VINE_NODE(object_s04_tatetuta_tip, &model_democube, 0.0f, 0);

