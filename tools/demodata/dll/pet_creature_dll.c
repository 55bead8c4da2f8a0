/* The creature's placeholder data: its motion table (below) and its body
 * for "AL_RootObject": two trees of forty
 * nodes (a small start shape and a grown one of the same vertex counts), the
 * root's child the body and the other nodes its siblings, so the walk order
 * is the node numbers. Nodes the shape tree reads carry a box: the body (1),
 * the hands (4, 11), the feet (6, 13), the head (15), the eyes (18, 21, each
 * with a texture chunk the face rewrites) and the mouth (28, with two);
 * node 33 is the head icon's anchor. Every row of the table uses the start
 * tree as its start set and the grown tree as its other five sets. Included
 * by data_dll.c after the object boxes. */

#define AL_VOBI_BLUE 0xFF66BBFFu
#define AL_VOBI_DARK 0xFF202040u

PH_BOX(al_vobi_body_s, AL_VOBI_BLUE, 1.0f, 0.0f, 2.2f, 0.9f);
PH_BOX(al_vobi_body_k, AL_VOBI_BLUE, 1.2f, 0.0f, 2.6f, 1.1f);
PH_BOX(al_vobi_head_s, AL_VOBI_BLUE, 1.1f, 0.0f, 1.8f, 1.0f);
PH_BOX(al_vobi_head_k, AL_VOBI_BLUE, 1.3f, 0.0f, 2.0f, 1.2f);
PH_BOX(al_vobi_hand, AL_VOBI_BLUE, 0.3f, -0.3f, 0.3f, 0.3f);
PH_BOX(al_vobi_foot, AL_VOBI_BLUE, 0.4f, 0.0f, 0.4f, 0.5f);
PH_BOX(al_vobi_eye_box, AL_VOBI_DARK, 0.18f, -0.25f, 0.25f, 0.05f);
PH_BOX(al_vobi_mouth_box, AL_VOBI_DARK, 0.35f, -0.08f, 0.08f, 0.05f);

/* The eye and mouth: the box's strips after texture chunks of texture 0. */
#define AL_VOBI_FACE_STRIPS(argb) \
    MATERIAL(argb), 64u | 0x01u << 8, 1u + 8u * 5u, 8u, PH_STRIPS(0), PH_STRIPS(1), PH_STRIPS(2), PH_STRIPS(3), \
        MATERIAL(PH_LIGHTER(argb)), 64u | 0x01u << 8, 1u + 4u * 5u, 4u, PH_STRIPS(4), PH_STRIPS(5), 255u
static uint16_t al_vobi_eye_plist[] = {8u, 0u, AL_VOBI_FACE_STRIPS(AL_VOBI_DARK)};
static uint16_t al_vobi_mouth_plist[] = {8u, 0u, 8u, 0u, AL_VOBI_FACE_STRIPS(AL_VOBI_DARK)};
EXPORT DemoChunkModel al_vobi_eye = {al_vobi_eye_box_vlist, al_vobi_eye_plist, {0.0f, 0.0f, 0.0f}, 0.5f};
EXPORT DemoChunkModel al_vobi_mouth = {al_vobi_mouth_box_vlist, al_vobi_mouth_plist, {0.0f, 0.0f, 0.0f}, 0.5f};

#define AL_VOBI_NODE(tree, n, model, x, y, z, next) \
    EXPORT DemoObject al_vobi_##tree##_##n = {0, model, {x, y, z}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, next}
#define AL_VOBI_EMPTY(tree, n, next) AL_VOBI_NODE(tree, n, 0, 0.0f, 1.0f, 0.0f, &al_vobi_##tree##_##next)

/* Nodes from the last to the first, each the sibling of the one before. */
#define AL_VOBI_TREE(tree, body, head) \
    AL_VOBI_NODE(tree, 39, 0, 0.0f, 1.0f, 0.0f, 0); \
    AL_VOBI_EMPTY(tree, 38, 39); AL_VOBI_EMPTY(tree, 37, 38); AL_VOBI_EMPTY(tree, 36, 37); \
    AL_VOBI_EMPTY(tree, 35, 36); AL_VOBI_EMPTY(tree, 34, 35); \
    AL_VOBI_NODE(tree, 33, 0, 0.0f, 4.6f, 0.0f, &al_vobi_##tree##_34); \
    AL_VOBI_EMPTY(tree, 32, 33); AL_VOBI_EMPTY(tree, 31, 32); AL_VOBI_EMPTY(tree, 30, 31); \
    AL_VOBI_EMPTY(tree, 29, 30); \
    AL_VOBI_NODE(tree, 28, &al_vobi_mouth, 0.0f, 2.8f, 1.05f, &al_vobi_##tree##_29); \
    AL_VOBI_EMPTY(tree, 27, 28); AL_VOBI_EMPTY(tree, 26, 27); AL_VOBI_EMPTY(tree, 25, 26); \
    AL_VOBI_EMPTY(tree, 24, 25); AL_VOBI_EMPTY(tree, 23, 24); AL_VOBI_EMPTY(tree, 22, 23); \
    AL_VOBI_NODE(tree, 21, &al_vobi_eye, 0.45f, 3.3f, 1.05f, &al_vobi_##tree##_22); \
    AL_VOBI_EMPTY(tree, 20, 21); AL_VOBI_EMPTY(tree, 19, 20); \
    AL_VOBI_NODE(tree, 18, &al_vobi_eye, -0.45f, 3.3f, 1.05f, &al_vobi_##tree##_19); \
    AL_VOBI_EMPTY(tree, 17, 18); AL_VOBI_EMPTY(tree, 16, 17); \
    AL_VOBI_NODE(tree, 15, &head, 0.0f, 2.2f, 0.0f, &al_vobi_##tree##_16); \
    AL_VOBI_EMPTY(tree, 14, 15); \
    AL_VOBI_NODE(tree, 13, &al_vobi_foot, 0.6f, 0.0f, 0.2f, &al_vobi_##tree##_14); \
    AL_VOBI_EMPTY(tree, 12, 13); \
    AL_VOBI_NODE(tree, 11, &al_vobi_hand, 1.3f, 1.2f, 0.3f, &al_vobi_##tree##_12); \
    AL_VOBI_EMPTY(tree, 10, 11); AL_VOBI_EMPTY(tree, 9, 10); AL_VOBI_EMPTY(tree, 8, 9); \
    AL_VOBI_EMPTY(tree, 7, 8); \
    AL_VOBI_NODE(tree, 6, &al_vobi_foot, -0.6f, 0.0f, 0.2f, &al_vobi_##tree##_7); \
    AL_VOBI_EMPTY(tree, 5, 6); \
    AL_VOBI_NODE(tree, 4, &al_vobi_hand, -1.3f, 1.2f, 0.3f, &al_vobi_##tree##_5); \
    AL_VOBI_EMPTY(tree, 3, 4); AL_VOBI_EMPTY(tree, 2, 3); \
    AL_VOBI_NODE(tree, 1, &body, 0.0f, 0.0f, 0.0f, &al_vobi_##tree##_2); \
    EXPORT DemoObject al_vobi_##tree##_0 = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, \
                                            &al_vobi_##tree##_1, 0}

AL_VOBI_TREE(s, al_vobi_body_s, al_vobi_head_s);
AL_VOBI_TREE(k, al_vobi_body_k, al_vobi_head_k);

/* Rows 0 to 23 for types 2 to 25: start S, then K, A-, A+, B-, B+. */
#define AL_VOBI_ROW &al_vobi_s_0, &al_vobi_k_0, &al_vobi_k_0, &al_vobi_k_0, &al_vobi_k_0, &al_vobi_k_0
#define AL_VOBI_ROWS4 AL_VOBI_ROW, AL_VOBI_ROW, AL_VOBI_ROW, AL_VOBI_ROW
EXPORT DemoObject* AL_RootObject[24 * 6] = {AL_VOBI_ROWS4, AL_VOBI_ROWS4, AL_VOBI_ROWS4,
                                            AL_VOBI_ROWS4, AL_VOBI_ROWS4, AL_VOBI_ROWS4};

/* The creature's motion table "al_motion_table", included by data_dll.c:
 * DEMO_AL_MOTION_ROWS rows, one for every motion number the creature's
 * behaviours and the karate fighter play. Row 0, the standing pose every creature starts in, bobs
 * the root node; the others sway it from side to side. Each motion has
 * DEMO_AL_MOTION_NODES nodes, of which only the root is keyed, so it poses any
 * creature tree up to that size and leaves the other nodes where the tree has
 * them. A row whose motion is null follows the table and ends it. */

#define AL_NODES_AFTER_ROOT                                                                                      \
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},      \
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  \
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  \
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  \
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}
static DemoMotionKeyVec al_keys_bob[3] = {{0, {0.0f, 0.0f, 0.0f}}, {15, {0.0f, 0.4f, 0.0f}}, {30, {0.0f, 0.0f, 0.0f}}};
static DemoMotionKeyVec al_keys_sway[3] = {{0, {-0.3f, 0.0f, 0.0f}}, {15, {0.3f, 0.0f, 0.0f}}, {30, {-0.3f, 0.0f, 0.0f}}};
static DemoMotionNode al_nodes_bob[DEMO_AL_MOTION_NODES] = {{al_keys_bob, 3}, AL_NODES_AFTER_ROOT};
static DemoMotionNode al_nodes_sway[DEMO_AL_MOTION_NODES] = {{al_keys_sway, 3}, AL_NODES_AFTER_ROOT};
EXPORT DemoMotion al_motion_bob = {al_nodes_bob, 31, 0x1, 1};
EXPORT DemoMotion al_motion_sway = {al_nodes_sway, 31, 0x1, 1};
/* The rows that play once (row 323 and the karate rows 576..621): the root leans forward and back
 * over 40 frames and holds there, long enough for every key frame of the
 * karate actions. */
static DemoMotionKeyVec al_keys_lunge[3] = {{0, {0.0f, 0.0f, 0.0f}}, {20, {0.0f, 0.0f, 0.5f}}, {40, {0.0f, 0.0f, 0.0f}}};
static DemoMotionNode al_nodes_lunge[DEMO_AL_MOTION_NODES] = {{al_keys_lunge, 3}, AL_NODES_AFTER_ROOT};
EXPORT DemoMotion al_motion_lunge = {al_nodes_lunge, 41, 0x1, 1};

#define AL_ROW {&al_motion_sway, 0, 0, -1, 15, 0.0f, 30.0f, 0.5f}
#define AL_ONCE {&al_motion_lunge, 3, 0, -1, 15, 0.0f, 40.0f, 1.0f}
#define AL_ROWS_8 AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW
#define AL_ROWS_64 AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8
EXPORT DemoMotionTableRow al_motion_table[DEMO_AL_MOTION_ROWS + 1] = {
    {&al_motion_bob, 0, 0, -1, 15, 0.0f, 30.0f, 0.5f},
    AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, /* 1..7 */
    AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, /* 8..63 */
    AL_ROWS_64, AL_ROWS_64, AL_ROWS_64, AL_ROWS_64, /* 64..319 */
    /* 320..327: 323, taking the crayons to draw, plays once and holds. */
    AL_ROW, AL_ROW, AL_ROW, AL_ONCE, AL_ROW, AL_ROW, AL_ROW, AL_ROW, /* 320..327 */
    AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, /* 328..383 */
    AL_ROWS_64, AL_ROWS_64, AL_ROWS_64, /* 384..575 */
    /* 576..621, karate: stances, walking in, the shout and sitting down loop;
     * the strikes, reactions and poses play once and hold. */
    AL_ROW, AL_ROW, AL_ROW, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, /* 576..583 */
    AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, /* 584..591 */
    AL_ONCE, AL_ONCE, AL_ONCE, AL_ROW, AL_ROW, AL_ROW, AL_ONCE, AL_ONCE, /* 592..599 */
    AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ROW, AL_ROW, AL_ONCE, /* 600..607 */
    AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, /* 608..615 */
    AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, AL_ONCE, /* 616..621 */
    {0, 0, 0, -1, 0, 0.0f, 0.0f, 0.0f},
};
#undef AL_ROW
#undef AL_ONCE
#undef AL_ROWS_8
#undef AL_ROWS_64
#undef AL_NODES_AFTER_ROOT

/* The cocoons, "MayuObjectList": entry 0 evolution, 1 rebirth, 2 death, each
 * one tall box of its own colour around the creature. */
PH_BOX(al_mayu_evolve_box, 0xFFF0E6C8u, 1.6f, 0.0f, 4.4f, 1.6f);
PH_BOX(al_mayu_rebirth_box, 0xFFE8F0FFu, 1.6f, 0.0f, 4.4f, 1.6f);
PH_BOX(al_mayu_death_box, 0xFF8C8C96u, 1.6f, 0.0f, 4.4f, 1.6f);
EXPORT DemoObject al_mayu_evolve = {0, &al_mayu_evolve_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_mayu_rebirth = {0, &al_mayu_rebirth_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_mayu_death = {0, &al_mayu_death_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject* MayuObjectList[3] = {&al_mayu_evolve, &al_mayu_rebirth, &al_mayu_death};
