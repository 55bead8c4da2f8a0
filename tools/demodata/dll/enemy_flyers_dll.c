/* The swooping enemy's and the gunner flyer's placeholder models and motions
 * in the demo data library, made with the robots' model and motion makers of
 * enemy_robots_dll.c (a pressed demo cube with a small second node; motions
 * of two still nodes over ENEMY_ROBOT_MOTION_FRAMES frames). Included at the
 * end of data_dll.c, after enemy_robots_dll.c. */

ENEMY_ROBOT_MOTION(motion_e_batabata_0);
ENEMY_ROBOT_MOTION(motion_e_batabata_1);
ENEMY_ROBOT_MOTION(motion_e_beeton_0);
ENEMY_ROBOT_MOTION(motion_e_beeton_1);
ENEMY_ROBOT_MOTION(motion_e_beeton_2);
ENEMY_ROBOT_MOTION(motion_e_beeton_3);

ENEMY_ROBOT_MODEL(object_e_batabata, 0.0f, 1.2f, 0.3f, 0.8f);
ENEMY_ROBOT_MODEL(object_e_beeton, 0.0f, 0.7f, 0.6f, 0.7f);
