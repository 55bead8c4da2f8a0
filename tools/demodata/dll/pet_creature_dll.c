/* The creature's placeholder data: its motion table (below) and its body
 * for "AL_RootObject": two trees of forty
 * nodes (a small start shape and a grown one of the same vertex counts), the
 * root's child the body and the other nodes its siblings, so the walk order
 * is the node numbers. Nodes the shape tree reads carry a box: the body (1),
 * the hands (4, 11), the feet (6, 13), the head (15), the eyes (18, 21, each
 * with a texture chunk the face rewrites), the lids over them (19, 22: flat
 * plates in the body's colour that the face turns shut) and the mouth (27,
 * with two); node 28 is the mouth point, 33 the head icon's anchor, node 16
 * (on the head's crown) the worn hat's place and node 35 (on the forehead)
 * the jewel's. The nodes that show body parts stand where their parts go.
 * Every row of the table uses the start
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
/* A lid: a plate as wide and as tall as the eye, lying flat when the lid is
 * half shut and standing in front of the eye when it is shut. */
PH_BOX(al_vobi_lid, AL_VOBI_BLUE, 0.2f, -0.012f, 0.012f, 0.27f);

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
    AL_VOBI_NODE(tree, 39, 0, 0.7f, 0.5f, 0.5f, 0); \
    AL_VOBI_EMPTY(tree, 38, 39); AL_VOBI_NODE(tree, 37, 0, -0.7f, 0.5f, 0.5f, &al_vobi_##tree##_38); \
    AL_VOBI_EMPTY(tree, 36, 37); \
    AL_VOBI_NODE(tree, 35, 0, 0.0f, 3.9f, 0.9f, &al_vobi_##tree##_36); AL_VOBI_EMPTY(tree, 34, 35); \
    AL_VOBI_NODE(tree, 33, 0, 0.0f, 4.6f, 0.0f, &al_vobi_##tree##_34); \
    AL_VOBI_EMPTY(tree, 32, 33); AL_VOBI_NODE(tree, 31, 0, 0.4f, 4.0f, 0.2f, &al_vobi_##tree##_32); \
    AL_VOBI_NODE(tree, 30, 0, -0.4f, 4.0f, 0.2f, &al_vobi_##tree##_31); \
    AL_VOBI_NODE(tree, 29, 0, 0.0f, 4.0f, 0.6f, &al_vobi_##tree##_30); \
    AL_VOBI_NODE(tree, 28, 0, 0.0f, 2.8f, 1.05f, &al_vobi_##tree##_29); \
    AL_VOBI_NODE(tree, 27, &al_vobi_mouth, 0.0f, 2.8f, 1.05f, &al_vobi_##tree##_28); \
    AL_VOBI_NODE(tree, 26, 0, 1.0f, 3.5f, 0.0f, &al_vobi_##tree##_27); AL_VOBI_EMPTY(tree, 25, 26); \
    AL_VOBI_NODE(tree, 24, 0, -1.0f, 3.5f, 0.0f, &al_vobi_##tree##_25); AL_VOBI_EMPTY(tree, 23, 24); \
    AL_VOBI_NODE(tree, 22, &al_vobi_lid, 0.45f, 3.3f, 1.14f, &al_vobi_##tree##_23); \
    AL_VOBI_NODE(tree, 21, &al_vobi_eye, 0.45f, 3.3f, 1.05f, &al_vobi_##tree##_22); \
    AL_VOBI_EMPTY(tree, 20, 21); \
    AL_VOBI_NODE(tree, 19, &al_vobi_lid, -0.45f, 3.3f, 1.14f, &al_vobi_##tree##_20); \
    AL_VOBI_NODE(tree, 18, &al_vobi_eye, -0.45f, 3.3f, 1.05f, &al_vobi_##tree##_19); \
    AL_VOBI_EMPTY(tree, 17, 18); AL_VOBI_NODE(tree, 16, 0, 0.0f, 3.4f, 0.0f, &al_vobi_##tree##_17); \
    AL_VOBI_NODE(tree, 15, &head, 0.0f, 2.2f, 0.0f, &al_vobi_##tree##_16); \
    AL_VOBI_EMPTY(tree, 14, 15); \
    AL_VOBI_NODE(tree, 13, &al_vobi_foot, 0.6f, 0.0f, 0.2f, &al_vobi_##tree##_14); \
    AL_VOBI_EMPTY(tree, 12, 13); \
    AL_VOBI_NODE(tree, 11, &al_vobi_hand, 1.3f, 1.2f, 0.3f, &al_vobi_##tree##_12); \
    AL_VOBI_NODE(tree, 10, 0, 0.8f, 2.0f, -0.8f, &al_vobi_##tree##_11); AL_VOBI_EMPTY(tree, 9, 10); \
    AL_VOBI_NODE(tree, 8, 0, 0.0f, 0.6f, -1.0f, &al_vobi_##tree##_9); \
    AL_VOBI_EMPTY(tree, 7, 8); \
    AL_VOBI_NODE(tree, 6, &al_vobi_foot, -0.6f, 0.0f, 0.2f, &al_vobi_##tree##_7); \
    AL_VOBI_EMPTY(tree, 5, 6); \
    AL_VOBI_NODE(tree, 4, &al_vobi_hand, -1.3f, 1.2f, 0.3f, &al_vobi_##tree##_5); \
    AL_VOBI_NODE(tree, 3, 0, -0.8f, 2.0f, -0.8f, &al_vobi_##tree##_4); AL_VOBI_EMPTY(tree, 2, 3); \
    AL_VOBI_NODE(tree, 1, &body, 0.0f, 0.0f, 0.0f, &al_vobi_##tree##_2); \
    EXPORT DemoObject al_vobi_##tree##_0 = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, \
                                            &al_vobi_##tree##_1, 0}

AL_VOBI_TREE(s, al_vobi_body_s, al_vobi_head_s);
AL_VOBI_TREE(k, al_vobi_body_k, al_vobi_head_k);

/* The body parts a creature takes over from the small animals,
 * "AL_PartObjectList" by part number: 0 none, then for each of the 21 animal
 * kinds (adults, then children) its 13 parts by texture index (the index's
 * part slot in brackets): wings (0: 0, 1), ears (1: 2, 3), a horn (2: 4),
 * feelers (3: 5, 6), feet (4: 7, 8), a tail (5: 9), legs (6: 10, 11) and a
 * beak (7: 12). Every kind shows the same placeholder shapes. */
#define AL_PART(n, colour, hx, y0, y1, hz) \
    PH_BOX(al_part_box_##n, colour, hx, y0, y1, hz); \
    EXPORT DemoObject al_part_##n = {0, &al_part_box_##n, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}
AL_PART(wing, 0xFFF0F0F0u, 0.6f, -0.5f, 0.5f, 0.08f);
AL_PART(ear, 0xFFE6A05Au, 0.12f, 0.0f, 0.7f, 0.12f);
AL_PART(horn, 0xFFF0E6C8u, 0.1f, 0.0f, 0.6f, 0.1f);
AL_PART(feeler, 0xFF5A5A5Au, 0.05f, 0.0f, 0.8f, 0.05f);
AL_PART(foot, 0xFFC8783Cu, 0.45f, 0.0f, 0.3f, 0.6f);
AL_PART(tail, 0xFFE6A05Au, 0.15f, -0.15f, 0.15f, 0.6f);
AL_PART(leg, 0xFFC8783Cu, 0.15f, -0.5f, 0.0f, 0.15f);
AL_PART(beak, 0xFFF0C83Cu, 0.25f, -0.1f, 0.1f, 0.35f);
#define AL_PARTS13 &al_part_wing, &al_part_wing, &al_part_ear, &al_part_ear, &al_part_horn, &al_part_feeler, \
    &al_part_feeler, &al_part_foot, &al_part_foot, &al_part_tail, &al_part_leg, &al_part_leg, &al_part_beak
#define AL_PARTS7 AL_PARTS13, AL_PARTS13, AL_PARTS13, AL_PARTS13, AL_PARTS13, AL_PARTS13, AL_PARTS13
EXPORT DemoObject* AL_PartObjectList[1 + 2 * 21 * 13] = {0, AL_PARTS7, AL_PARTS7, AL_PARTS7,
                                                           AL_PARTS7, AL_PARTS7, AL_PARTS7};

/* Rows 0 to 23 for types 2 to 25: start S, then K, A-, A+, B-, B+. */
#define AL_VOBI_ROW &al_vobi_s_0, &al_vobi_k_0, &al_vobi_k_0, &al_vobi_k_0, &al_vobi_k_0, &al_vobi_k_0
#define AL_VOBI_ROWS4 AL_VOBI_ROW, AL_VOBI_ROW, AL_VOBI_ROW, AL_VOBI_ROW
EXPORT DemoObject* AL_RootObject[24 * 6] = {AL_VOBI_ROWS4, AL_VOBI_ROWS4, AL_VOBI_ROWS4,
                                            AL_VOBI_ROWS4, AL_VOBI_ROWS4, AL_VOBI_ROWS4};

/* The creature's motion table "al_motion_table", included by data_dll.c:
 * DEMO_AL_MOTION_ROWS rows, one for every motion number the creature's
 * behaviours and the karate fighter play. Row 0, the standing pose every creature starts in, bobs
 * the root node; the walking rows swing the limbs (below); the others sway
 * the root from side to side. Each motion has DEMO_AL_MOTION_NODES nodes; but
 * for the walk only the root is keyed, so it poses any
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

/* The walk (rows 100, 101, 102 and the crawl 115): position and angle
 * channels on every node. Over its 31 frames the root bobs twice, the body
 * rolls from side to side and the hands and feet swing against each other
 * about the x axis, so a walking creature shows its limbs moving. */
typedef struct DemoAlKeyAng {
    uint32_t frame;
    int32_t ang[3];
} DemoAlKeyAng;
typedef struct DemoAlWalkNode {
    DEMO_PTR(void) keys[2];
    uint32_t counts[2];
} DemoAlWalkNode;
static DemoMotionKeyVec al_walk_root[5] = {{0, {0.0f, 0.0f, 0.0f}},  {8, {0.0f, 0.25f, 0.0f}},
                                           {15, {0.0f, 0.0f, 0.0f}}, {23, {0.0f, 0.25f, 0.0f}},
                                           {30, {0.0f, 0.0f, 0.0f}}};
static DemoAlKeyAng al_walk_roll[3] = {{0, {0, 0, 0x800}}, {15, {0, 0, -0x800}}, {30, {0, 0, 0x800}}};
static DemoAlKeyAng al_walk_swing_a[3] = {{0, {0x2000, 0, 0}}, {15, {-0x2000, 0, 0}}, {30, {0x2000, 0, 0}}};
static DemoAlKeyAng al_walk_swing_b[3] = {{0, {-0x2000, 0, 0}}, {15, {0x2000, 0, 0}}, {30, {-0x2000, 0, 0}}};
#define AL_WALK_STILL {{0, 0}, {0, 0}}
#define AL_WALK_STILL_8 AL_WALK_STILL, AL_WALK_STILL, AL_WALK_STILL, AL_WALK_STILL, AL_WALK_STILL, AL_WALK_STILL, \
                        AL_WALK_STILL, AL_WALK_STILL
/* Nodes: 0 root, 1 body, 4 and 11 the hands, 6 and 13 the feet. */
static DemoAlWalkNode al_nodes_walk[DEMO_AL_MOTION_NODES] = {
    {{al_walk_root, 0}, {5, 0}},      {{0, al_walk_roll}, {0, 3}},      AL_WALK_STILL, AL_WALK_STILL,
    {{0, al_walk_swing_a}, {0, 3}},   AL_WALK_STILL,                    {{0, al_walk_swing_b}, {0, 3}},
    AL_WALK_STILL, AL_WALK_STILL, AL_WALK_STILL, AL_WALK_STILL,
    {{0, al_walk_swing_b}, {0, 3}},   AL_WALK_STILL,                    {{0, al_walk_swing_a}, {0, 3}},
    AL_WALK_STILL, AL_WALK_STILL, /* 14, 15 */
    AL_WALK_STILL_8, AL_WALK_STILL_8, AL_WALK_STILL_8, AL_WALK_STILL_8, AL_WALK_STILL_8, AL_WALK_STILL_8, /* 16..63 */
};
EXPORT DemoMotion al_motion_walk = {(DemoMotionNode*)al_nodes_walk, 31, 0x3, 2};
#undef AL_WALK_STILL
#undef AL_WALK_STILL_8

/* The book a reading creature holds, "object_al_book": the open cover (the
 * root), the page's spine (its child) and the page (the spine's child), which
 * "motion_al_book" turns over from the right half to the left about the
 * spine in 23 frames. */
PH_BOX(al_book_cover_box, 0xFF8C2828u, 0.9f, -0.06f, 0.0f, 0.6f);
PH_BOX(al_book_page_box, 0xFFF8F4E6u, 0.42f, 0.0f, 0.03f, 0.55f);
EXPORT DemoObject object_al_book_page = {0, &al_book_page_box, {0.44f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject object_al_book_spine = {0, 0, {0.0f, 0.01f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                          &object_al_book_page, 0};
EXPORT DemoObject object_al_book = {0, &al_book_cover_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                    &object_al_book_spine, 0};
static DemoAlKeyAng al_book_turn[2] = {{0, {0, 0, 0}}, {23, {0, 0, 0x7F00}}};
static DemoAlWalkNode al_nodes_book[3] = {{{0, 0}, {0, 0}}, {{0, al_book_turn}, {0, 2}}, {{0, 0}, {0, 0}}};
EXPORT DemoMotion motion_al_book = {(DemoMotionNode*)al_nodes_book, 24, 0x3, 2};

#define AL_ROW {&al_motion_sway, 0, 0, -1, 15, 0.0f, 30.0f, 0.5f}
#define AL_WALK {&al_motion_walk, 0, 0, -1, 15, 0.0f, 30.0f, 0.5f}
#define AL_ONCE {&al_motion_lunge, 3, 0, -1, 15, 0.0f, 40.0f, 1.0f}
#define AL_ROWS_8 AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW
#define AL_ROWS_64 AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8
EXPORT DemoMotionTableRow al_motion_table[DEMO_AL_MOTION_ROWS + 1] = {
    {&al_motion_bob, 0, 0, -1, 15, 0.0f, 30.0f, 0.5f},
    AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, AL_ROW, /* 1..7 */
    AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, /* 8..63 */
    AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROWS_8, AL_ROW, AL_ROW, AL_ROW, AL_ROW, /* 64..99 */
    AL_WALK, AL_WALK, AL_WALK, /* 100..102: toddle, walk, run */
    AL_ROWS_8, AL_ROW, AL_ROW, AL_ROW, AL_ROW, /* 103..114 */
    AL_WALK, /* 115: crawl */
    AL_ROWS_8, AL_ROW, AL_ROW, AL_ROW, AL_ROW, /* 116..127 */
    AL_ROWS_64, AL_ROWS_64, AL_ROWS_64, /* 128..319 */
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
#undef AL_WALK
#undef AL_ONCE
#undef AL_ROWS_8
#undef AL_ROWS_64
#undef AL_NODES_AFTER_ROOT

/* The special models of body kind 3, "AL_SpecialModelTable": entry 0 a
 * standing stone (a tall grey block under a lighter cap), entry 1 a lantern
 * (a gold block on a post); each entry's motions are row 0 the bob, row 1 a
 * full turn about y over 60 frames, rows 2 and 3 the lunge. The table ends at
 * an entry without a model. */
PH_BOX(al_special_stone_body, 0xFF8A8F99u, 1.0f, 0.0f, 3.6f, 1.0f);
PH_BOX(al_special_stone_cap, 0xFFC8CCD6u, 1.2f, 0.0f, 0.6f, 1.2f);
PH_BOX(al_special_lantern_post, 0xFF5A4030u, 0.25f, 0.0f, 2.4f, 0.25f);
PH_BOX(al_special_lantern_light, 0xFFFFD040u, 0.9f, 0.0f, 1.4f, 0.9f);
EXPORT DemoObject al_special_stone_1 = {0, &al_special_stone_cap, {0.0f, 3.6f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_special_stone_0 = {0, &al_special_stone_body, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                        &al_special_stone_1, 0};
EXPORT DemoObject al_special_lantern_1 = {0, &al_special_lantern_light, {0.0f, 2.4f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_special_lantern_0 = {0, &al_special_lantern_post, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                          &al_special_lantern_1, 0};
static DemoAlKeyAng al_special_turn_keys[4] = {{0, {0, 0, 0}}, {20, {0, 0x5555, 0}}, {40, {0, 0xAAAA, 0}}, {60, {0, 0x10000, 0}}};
static DemoAlWalkNode al_special_turn_nodes[2] = {{{0, al_special_turn_keys}, {0, 4}}, {{0, 0}, {0, 0}}};
EXPORT DemoMotion al_special_turn = {(DemoMotionNode*)al_special_turn_nodes, 61, 0x3, 2};
typedef struct DemoAlSpecialModel {
    DEMO_PTR(DemoObject) model;
    DEMO_PTR(DemoMotion) motion[4];
} DemoAlSpecialModel;
EXPORT DemoAlSpecialModel AL_SpecialModelTable[3] = {
    {&al_special_stone_0, {&al_motion_bob, &al_special_turn, &al_motion_lunge, &al_motion_lunge}},
    {&al_special_lantern_0, {&al_motion_bob, &al_special_turn, &al_motion_lunge, &al_motion_lunge}},
    {0, {0, 0, 0, 0}},
};

/* The cocoons, "MayuObjectList": entry 0 evolution, 1 rebirth, 2 death, each
 * one tall box of its own colour around the creature. */
PH_BOX(al_mayu_evolve_box, 0xFFF0E6C8u, 1.6f, 0.0f, 4.4f, 1.6f);
PH_BOX(al_mayu_rebirth_box, 0xFFE8F0FFu, 1.6f, 0.0f, 4.4f, 1.6f);
PH_BOX(al_mayu_death_box, 0xFF8C8C96u, 1.6f, 0.0f, 4.4f, 1.6f);
EXPORT DemoObject al_mayu_evolve = {0, &al_mayu_evolve_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_mayu_rebirth = {0, &al_mayu_rebirth_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_mayu_death = {0, &al_mayu_death_box, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject* MayuObjectList[3] = {&al_mayu_evolve, &al_mayu_rebirth, &al_mayu_death};

/* The race toys of the borrowing game, "AL_RaceToyModelTable": entries 0 to
 * 3 the four toy kinds (a small red cube drawn at the toy scale, a yellow
 * block, a blue post, a green slab), entry 4 the marker drawn under a toy a
 * creature touches (a flat white tile). */
PH_BOX(al_race_toy_cube, 0xFFE04040u, 0.4f, 0.0f, 0.8f, 0.4f);
PH_BOX(al_race_toy_block, 0xFFF0D040u, 0.7f, 0.0f, 0.9f, 0.5f);
PH_BOX(al_race_toy_post, 0xFF4070E0u, 0.3f, 0.0f, 1.8f, 0.3f);
PH_BOX(al_race_toy_slab, 0xFF40C060u, 0.9f, 0.0f, 0.4f, 0.9f);
PH_BOX(al_race_toy_mark, 0xFFF8F8F8u, 1.2f, 0.0f, 0.05f, 1.2f);
EXPORT DemoObject al_race_toy_0 = {0, &al_race_toy_cube, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_race_toy_1 = {0, &al_race_toy_block, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_race_toy_2 = {0, &al_race_toy_post, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_race_toy_3 = {0, &al_race_toy_slab, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_race_toy_marker = {0, &al_race_toy_mark, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject* AL_RaceToyModelTable[5] = {&al_race_toy_0, &al_race_toy_1, &al_race_toy_2, &al_race_toy_3,
                                              &al_race_toy_marker};

/* The common small animals, "AL_MinimalObjects": 21 trees by kind, each a
 * body block in the kind's colour with a lighter head block on it; and
 * "AL_MinimalMotions": four tables of 21 motions by kind, one after the
 * other: row 0 the bob, row 1 the sway, row 2 (held) the turn, row 3 the
 * lunge. Kind 17 has no row 0 motion of its own (it plays its row 1). */
PH_BOX(al_minimal_body_0, 0xFF3CC85Au, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_1, 0xFF45C17Fu, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_2, 0xFF4EBAA4u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_3, 0xFF57B3C9u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_4, 0xFF60ACEEu, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_5, 0xFF69A573u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_6, 0xFF729E98u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_7, 0xFF7B97BDu, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_8, 0xFF8490E2u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_9, 0xFF8D8967u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_10, 0xFF96828Cu, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_11, 0xFF9F7BB1u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_12, 0xFFA874D6u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_13, 0xFFB16D5Bu, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_14, 0xFFBA6680u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_15, 0xFFC35FA5u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_16, 0xFFCC58CAu, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_17, 0xFFD551EFu, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_18, 0xFFDE4A74u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_19, 0xFFE74399u, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_body_20, 0xFFF03CBEu, 0.5f, 0.0f, 0.7f, 0.6f);
PH_BOX(al_minimal_head, 0xFFF0F0E0u, 0.3f, 0.0f, 0.4f, 0.3f);
EXPORT DemoObject al_minimal_0_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_0_0 = {0, &al_minimal_body_0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_0_1, 0};
EXPORT DemoObject al_minimal_1_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_1_0 = {0, &al_minimal_body_1, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_1_1, 0};
EXPORT DemoObject al_minimal_2_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_2_0 = {0, &al_minimal_body_2, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_2_1, 0};
EXPORT DemoObject al_minimal_3_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_3_0 = {0, &al_minimal_body_3, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_3_1, 0};
EXPORT DemoObject al_minimal_4_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_4_0 = {0, &al_minimal_body_4, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_4_1, 0};
EXPORT DemoObject al_minimal_5_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_5_0 = {0, &al_minimal_body_5, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_5_1, 0};
EXPORT DemoObject al_minimal_6_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_6_0 = {0, &al_minimal_body_6, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_6_1, 0};
EXPORT DemoObject al_minimal_7_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_7_0 = {0, &al_minimal_body_7, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_7_1, 0};
EXPORT DemoObject al_minimal_8_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_8_0 = {0, &al_minimal_body_8, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_8_1, 0};
EXPORT DemoObject al_minimal_9_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_9_0 = {0, &al_minimal_body_9, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_9_1, 0};
EXPORT DemoObject al_minimal_10_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_10_0 = {0, &al_minimal_body_10, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_10_1, 0};
EXPORT DemoObject al_minimal_11_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_11_0 = {0, &al_minimal_body_11, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_11_1, 0};
EXPORT DemoObject al_minimal_12_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_12_0 = {0, &al_minimal_body_12, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_12_1, 0};
EXPORT DemoObject al_minimal_13_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_13_0 = {0, &al_minimal_body_13, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_13_1, 0};
EXPORT DemoObject al_minimal_14_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_14_0 = {0, &al_minimal_body_14, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_14_1, 0};
EXPORT DemoObject al_minimal_15_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_15_0 = {0, &al_minimal_body_15, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_15_1, 0};
EXPORT DemoObject al_minimal_16_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_16_0 = {0, &al_minimal_body_16, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_16_1, 0};
EXPORT DemoObject al_minimal_17_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_17_0 = {0, &al_minimal_body_17, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_17_1, 0};
EXPORT DemoObject al_minimal_18_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_18_0 = {0, &al_minimal_body_18, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_18_1, 0};
EXPORT DemoObject al_minimal_19_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_19_0 = {0, &al_minimal_body_19, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_19_1, 0};
EXPORT DemoObject al_minimal_20_1 = {0, &al_minimal_head, {0.0f, 0.7f, 0.3f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject al_minimal_20_0 = {0, &al_minimal_body_20, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &al_minimal_20_1, 0};
EXPORT DemoObject* AL_MinimalObjects[21] = {&al_minimal_0_0, &al_minimal_1_0, &al_minimal_2_0, &al_minimal_3_0, &al_minimal_4_0, &al_minimal_5_0, &al_minimal_6_0, &al_minimal_7_0, &al_minimal_8_0, &al_minimal_9_0, &al_minimal_10_0, &al_minimal_11_0, &al_minimal_12_0, &al_minimal_13_0, &al_minimal_14_0, &al_minimal_15_0, &al_minimal_16_0, &al_minimal_17_0, &al_minimal_18_0, &al_minimal_19_0, &al_minimal_20_0};
EXPORT DemoMotion* AL_MinimalMotions[4 * 21] = {
    &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, &al_motion_bob, 0, &al_motion_bob, &al_motion_bob, &al_motion_bob,
    &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway, &al_motion_sway,
    &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn, &al_special_turn,
    &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge, &al_motion_lunge,
};
