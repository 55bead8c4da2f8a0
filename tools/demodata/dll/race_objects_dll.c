/* The race's course objects as flat-coloured boxes of our own, included by
 * data_dll.c after the pet world's lands (it uses their PET_NODE): the
 * Tutvobi figure (a body of ten nodes whose hand nodes 6 and 8, counted depth
 * first, are hidden and empty until an item is put on them), the hand items,
 * the tree's trunk, crown and crown fruit, the race fruit, the box and its
 * jack, the crab, the question boards and the answer panel, one scenery piece
 * and one log of each land, and the pitfall lids. */
PH_BOX(race_tut_body_box, 0xFFE6B48Cu, 1.2f, 0.0f, 3.0f, 1.0f);
/* The height range is baked into the box: it runs from y 3 to 5 and so sits on the body's top at
   3, although the head's node stays at the body's origin. */
PH_BOX(race_tut_head_box, 0xFFF0C8A0u, 1.0f, 3.0f, 5.0f, 1.0f);
/* One box serves the arms, legs and ears. It runs from y -1.5 up to 0, so it hangs below its
   node's origin and a turned limb swings about its top end. */
PH_BOX(race_tut_limb_box, 0xFFD2A078u, 0.3f, -1.5f, 0.0f, 0.3f);
PH_BOX(race_item_flag_box, 0xFFD23C3Cu, 0.8f, 0.0f, 1.2f, 0.1f);
PH_BOX(race_item_arrow_box, 0xFF3C78D2u, 1.0f, 0.0f, 0.4f, 0.1f);
PH_BOX(race_item_cross_box, 0xFF3C3C3Cu, 0.6f, 0.0f, 1.2f, 0.1f);
PH_BOX(race_item_pistol_box, 0xFF606060u, 0.2f, 0.0f, 0.5f, 0.6f);
PH_BOX(race_tree_trunk_box, 0xFF8C643Cu, 1.0f, 0.0f, 24.0f, 1.0f);
/* The crown starts at y 20 while the trunk reaches 24, so the two overlap by 4 when both stand at
   the same point. */
PH_BOX(race_tree_crown_box, 0xFF3CA03Cu, 8.0f, 20.0f, 32.0f, 8.0f);
PH_BOX(race_fruit_box, 0xFFE6C83Cu, 0.8f, 0.0f, 1.6f, 0.8f);
PH_BOX(race_box_box, 0xFFB4783Cu, 1.5f, 0.0f, 3.0f, 1.5f);
PH_BOX(race_jack_box, 0xFFE63CB4u, 0.6f, 0.0f, 1.2f, 0.6f);
PH_BOX(race_kani_box, 0xFFE6643Cu, 1.5f, 0.0f, 0.8f, 1.0f);
PH_BOX(race_board_box, 0xFFF0F0F0u, 6.0f, 4.0f, 10.0f, 0.3f);
PH_BOX(race_panel_box, 0xFFDCDCB4u, 3.0f, 0.0f, 5.0f, 0.3f);
PH_BOX(race_scenery_box, 0xFF78B464u, 1.5f, 0.0f, 4.0f, 1.5f);
PH_BOX(race_log_box, 0xFF7C5A3Cu, 4.0f, 0.0f, 1.2f, 1.0f);
PH_BOX(race_pitfall_box, 0xFF5A4632u, 3.0f, 0.0f, 0.2f, 3.0f);

/* The figure is defined from its last node back to its root, because each initialiser takes the
   address of nodes declared before it. This leg ends the sibling chain. */
EXPORT DemoObject race_tut_leg_r = {0, &race_tut_limb_box, {0.6f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
/* The offset of -1.5 puts the hand at the lower end of the arm's box. */
EXPORT DemoObject race_tut_hand_r = {0x8u, 0, {0.0f, -1.5f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
/* At x 1.5 with a half width of 0.3, the arm spans 1.2 to 1.8 and just touches the body's side at
   1.2. */
EXPORT DemoObject race_tut_arm_r = {0, &race_tut_limb_box, {1.5f, 2.6f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                    &race_tut_hand_r, &race_tut_leg_r};
EXPORT DemoObject race_tut_hand_l = {0x8u, 0, {0.0f, -1.5f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0};
EXPORT DemoObject race_tut_arm_l = {0, &race_tut_limb_box, {-1.5f, 2.6f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f},
                                    &race_tut_hand_l, &race_tut_arm_r};
EXPORT DemoObject race_tut_leg_l = {0, &race_tut_limb_box, {-0.6f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0,
                                    &race_tut_arm_l};
/* The ear hangs from y 5.5 down to 4, so only its upper 0.5 shows above the head's top at 5. */
EXPORT DemoObject race_tut_ear_r = {0, &race_tut_limb_box, {0.6f, 5.5f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0,
                                    &race_tut_leg_l};
EXPORT DemoObject race_tut_ear_l = {0, &race_tut_limb_box, {-0.6f, 5.5f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0,
                                    &race_tut_ear_r};
/* The head has no child: ears, legs and arms follow it as siblings, so their positions are
   relative to the body. Depth first this gives body 0, head 1, ears 2 and 3, left leg 4, left arm
   5 and hand 6, right arm 7 and hand 8, right leg 9. Adding or reordering nodes shifts the hand
   numbers, and the stadium figure, which hangs this same chain on its own root, has a ten-node
   motion to match. */
PET_NODE(race_tut_head, race_tut_head_box, 0.0f, 0.0f, 0.0f, 0, &race_tut_ear_l);
PET_NODE(object_race_tut_original_original, race_tut_body_box, 0.0f, 0.0f, 0.0f, &race_tut_head, 0);
PET_NODE(object_race_obj_hata_hata, race_item_flag_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_yajirushi_yajirushi, race_item_arrow_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_batsu_batsu, race_item_cross_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_pistol_pistol, race_item_pistol_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_tree_trunk, race_tree_trunk_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_tree_crown, race_tree_crown_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_tree_fruit, race_fruit_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_fruit, race_fruit_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_box_box, race_box_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_box_jack, race_jack_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_kani_kani, race_kani_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_obj_question_a, race_board_box, 0.0f, 0.0f, 0.0f, 0, 0);
/* The board is 0.6 thick, so this shift sets it directly behind the first: one spans z -0.3 to
   0.3, the other -0.9 to -0.3. */
PET_NODE(object_race_obj_question_b, race_board_box, 0.0f, 0.0f, -0.6f, 0, 0);
PET_NODE(object_race_obj_answer_panel, race_panel_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_scenery_n00, race_scenery_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_scenery_h00, race_scenery_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_scenery_d00, race_scenery_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_log_n00, race_log_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_log_h00, race_log_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_log_d00, race_log_box, 0.0f, 0.0f, 0.0f, 0, 0);
/* The eight lids are separate objects sharing one box, 6 by 6 and 0.2 thick, so a change to the
   box alters them all. */
PET_NODE(object_race_pitfall_0, race_pitfall_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_pitfall_1, race_pitfall_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_pitfall_2, race_pitfall_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_pitfall_3, race_pitfall_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_pitfall_4, race_pitfall_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_pitfall_5, race_pitfall_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_pitfall_6, race_pitfall_box, 0.0f, 0.0f, 0.0f, 0, 0);
PET_NODE(object_race_pitfall_7, race_pitfall_box, 0.0f, 0.0f, 0.0f, 0, 0);
