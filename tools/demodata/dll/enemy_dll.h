/* The enemies' share of the data library.
 *
 * The enemy course: one flat course that every enemy and boss test shares,
 * in the data library as "objLandTableEnemyCourse" (collision only, no drawn
 * entries). Ground at 0 over x and z in -ENEMY_COURSE_HALF..ENEMY_COURSE_HALF;
 * a wall in the plane x = ENEMY_COURSE_WALL_X facing +x (z -80..80, y 0..60);
 * a block whose top is a ledge at ENEMY_COURSE_LEDGE_Y over x 60..180,
 * z -180..-60, with faces at x 60 (facing -x) and z -60 (facing +z); a ramp
 * of ENEMY_COURSE_RAMP_DEGREES over x -40..40 rising along +z from z 60 to
 * z 160; a shallow pool, a water surface at ENEMY_COURSE_WATER_Y over
 * x 100..180, z 80..160. The centre around the origin is clear. */
#ifndef ZENTHRA_DEMODATA_ENEMY_DLL_H
#define ZENTHRA_DEMODATA_ENEMY_DLL_H

#define ENEMY_COURSE_SYMBOL "objLandTableEnemyCourse"
#define ENEMY_COURSE_ENTRIES 7
#define ENEMY_COURSE_HALF 200.0f
#define ENEMY_COURSE_WALL_X -120.0f
#define ENEMY_COURSE_WALL_TOP 60.0f
#define ENEMY_COURSE_LEDGE_Y 30.0f
#define ENEMY_COURSE_LEDGE_X0 60.0f
#define ENEMY_COURSE_LEDGE_X1 180.0f
#define ENEMY_COURSE_LEDGE_Z0 -180.0f
#define ENEMY_COURSE_LEDGE_Z1 -60.0f
#define ENEMY_COURSE_RAMP_Z0 60.0f
#define ENEMY_COURSE_RAMP_Z1 160.0f
#define ENEMY_COURSE_RAMP_DEGREES 20
/* 100 x tan(20 degrees): the ramp's rise over its 100 units. */
#define ENEMY_COURSE_RAMP_TOP 36.397023f
#define ENEMY_COURSE_WATER_Y 5.0f
#define ENEMY_COURSE_WATER_FLAGS 0x2002u
#define ENEMY_COURSE_LAND_FLAGS 0x1u


/* The capturing bullet's placeholder models (the demo cube): the shot, the
 * bubble that holds a player and the fragment of a fading or burst bubble. */
#define ENEMY_CAPT_SHOT_MODEL "object_e_capt_shot"
#define ENEMY_CAPT_BUBBLE_MODEL "object_e_capt_bubble"
#define ENEMY_CAPT_FRAGMENT_MODEL "object_e_capt_fragment"

#endif
