/* Placeholders of the walker stages' background machinery (stages 35 and
 * 36) and of the armoured goal door's looks, included by data_dll.c: demo
 * cubes standing in for the panels, tanks, machinery, beams, wave rings,
 * lamps, bulbs and running lights, one-node motions, and the door with its
 * light, damaged models and debris sets. The panels and tanks take a model
 * whose texture word (a tiny-texture chunk at word 7) the background
 * rewrites every frame. */

/* Material, two null chunks, the tiny-texture chunk (texture 0), then the
 * cube's side faces as one strip chunk. */
EXPORT uint16_t model_walker_panel_plist[] = {
    MATERIAL(0xFF607088u), 0u, 0u, 8u, 0u, 64u | 0x01u << 8, 1u + 4u * 5u, 4u, STRIP(0), STRIP(1), STRIP(2), STRIP(3),
    255u,
};
/* The panels of both stages and stage 35's tank point at this one model and its list, so a write
   to the texture word changes the picture on them all at once; a piece that needs its own picture
   needs its own list and model. */
EXPORT DemoChunkModel model_walker_panel = {model_democube_vlist, model_walker_panel_plist, {0.0f, 0.0f, 0.0f},
                                            DEMO_CUBE_RADIUS};
/* Glowing pieces have their own copy: the beams set their radius. */
EXPORT DemoChunkModel model_walker_glow = {model_democube_vlist, model_democube_plist, {0.0f, 0.0f, 0.0f},
                                           DEMO_CUBE_RADIUS};

/* Only an initialiser: the storage class and name come from the line that uses it. The child is
   fixed at 0, so nodes made with it chain sideways through the sibling alone. A sibling has to be
   declared before its address is taken, which is why the chains are written last node first. */
#define WALKER_NODE(model, x, y, z, sibling) {0, model, {x, y, z}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, sibling}
/* An empty node without a model, at the origin and unturned, so the places of its children are
   offsets from wherever the root is put. It takes the head of a sibling chain as its child and
   brings its own EXPORT, while the pieces stay static. */
#define WALKER_ROOT(name, first) EXPORT DemoObject name = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, first, 0}

/* --- Stage 35 --- */
static DemoObject stg35_panel3 = WALKER_NODE(&model_walker_panel, 140.0f, 30.0f, -160.0f, 0);
static DemoObject stg35_panel2 = WALKER_NODE(&model_walker_panel, -140.0f, 30.0f, -700.0f, &stg35_panel3);
static DemoObject stg35_panel1 = WALKER_NODE(&model_walker_panel, 140.0f, 30.0f, -700.0f, &stg35_panel2);
static DemoObject stg35_panel0 = WALKER_NODE(&model_walker_panel, -140.0f, 30.0f, -720.0f, &stg35_panel1);
/* The walk runs against the order of definition: panel0 at (-140, -720) in x and z, panel1 at
   (140, -700), panel2 at (-140, -700), then panel3 at (140, -160), whose sibling 0 ends the chain. */
WALKER_ROOT(object_stg35_panel, &stg35_panel0);
static DemoObject stg35_tank0 = WALKER_NODE(&model_walker_panel, 0.0f, 0.0f, -1700.0f, 0);
WALKER_ROOT(object_stg35_poison, &stg35_tank0);
static DemoObject stg35_machine1 = WALKER_NODE(&model_democube, 600.0f, 60.0f, -2200.0f, 0);
static DemoObject stg35_machine0 = WALKER_NODE(&model_democube, 540.0f, 60.0f, -2200.0f, &stg35_machine1);
WALKER_ROOT(object_stg35_machine, &stg35_machine0);
/* The model sits on the object's own node with no root above it, to suit a one-node motion; a
   child added here would have no motion data of its own. The glow model is also used by the waves,
   lamps, dots, arrow and door light, so a radius written for a beam reaches those too. */
EXPORT DemoObject object_stg35_beam = WALKER_NODE(&model_walker_glow, 0.0f, 40.0f, 0.0f, 0);
DEMO_POSE_MOTION(motion_stg35_beam);
EXPORT DemoObject object_stg35_wave = WALKER_NODE(&model_walker_glow, 0.0f, 2.0f, 0.0f, 0);
DEMO_POSE_MOTION(motion_stg35_wave);
EXPORT DemoObject object_stg35_lamp = WALKER_NODE(&model_walker_glow, 0.0f, 60.0f, 0.0f, 0);
DEMO_POSE_MOTION(motion_stg35_lamp);
/* A bare model without a node: its sphere centre carries the 60 that the lamp object has as its
   node's height. */
EXPORT DemoChunkModel model_stg35_lamp_fixed = {model_democube_vlist, model_democube_plist, {0.0f, 60.0f, 0.0f},
                                                DEMO_CUBE_RADIUS};
/* A separate record over the shared cube lists: changing its centre or radius stays here, but
   editing the lists changes the other cubes that use them. */
EXPORT DemoChunkModel model_stg35_bulb = {model_democube_vlist, model_democube_plist, {0.0f, 0.0f, 0.0f},
                                          DEMO_CUBE_RADIUS};
static DemoObject stg35_dot1 = WALKER_NODE(&model_walker_glow, 8.0f, 0.0f, 0.0f, 0);
static DemoObject stg35_dot0 = WALKER_NODE(&model_walker_glow, 0.0f, 0.0f, 0.0f, &stg35_dot1);
static DemoObject stg35_dots = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &stg35_dot0, 0};
/* Two empty levels stand above the lights: the first dot is the child of this object's child, and
   the second, 8 further along x, is its sibling. Code that walks to the dots depends on this
   depth. */
EXPORT DemoObject object_stg35_dot = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &stg35_dots, 0};
static DemoObject stg35_arrow0 = WALKER_NODE(&model_walker_glow, 0.0f, 0.0f, 0.0f, 0);
static DemoObject stg35_arrows = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &stg35_arrow0, 0};
/* The same two empty levels as the dots, with a single piece at the bottom. */
EXPORT DemoObject object_stg35_allow = {0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, &stg35_arrows, 0};

/* --- Stage 36 --- */
static DemoObject stg36_panel2 = WALKER_NODE(&model_walker_panel, 140.0f, 30.0f, -160.0f, 0);
static DemoObject stg36_panel1 = WALKER_NODE(&model_walker_panel, -140.0f, 30.0f, -160.0f, &stg36_panel2);
static DemoObject stg36_panel0 = WALKER_NODE(&model_walker_panel, -140.0f, 30.0f, 160.0f, &stg36_panel1);
WALKER_ROOT(object_stg36_panel, &stg36_panel0);
EXPORT DemoObject object_stg36_beam = WALKER_NODE(&model_walker_glow, 0.0f, 40.0f, 0.0f, 0);
DEMO_POSE_MOTION(motion_stg36_beam);
EXPORT DemoObject object_stg36_wave = WALKER_NODE(&model_walker_glow, 0.0f, 2.0f, 0.0f, 0);
DEMO_POSE_MOTION(motion_stg36_wave);
/* Stage 36's machines are two separate objects with a motion each, where stage 35's are two
   siblings under one root. */
EXPORT DemoObject object_stg36_machine1 = WALKER_NODE(&model_democube, 0.0f, 0.0f, 0.0f, 0);
DEMO_POSE_MOTION(motion_stg36_machine1);
EXPORT DemoObject object_stg36_machine2 = WALKER_NODE(&model_democube, 0.0f, 0.0f, 0.0f, 0);
DEMO_POSE_MOTION(motion_stg36_machine2);
EXPORT DemoObject object_stg36_lamp = WALKER_NODE(&model_walker_glow, 0.0f, 60.0f, 0.0f, 0);
DEMO_POSE_MOTION(motion_stg36_lamp);
EXPORT DemoChunkModel model_stg36_lamp_fixed = {model_democube_vlist, model_democube_plist, {0.0f, 60.0f, 0.0f},
                                                DEMO_CUBE_RADIUS};
EXPORT DemoChunkModel model_stg36_bulb = {model_democube_vlist, model_democube_plist, {0.0f, 0.0f, 0.0f},
                                          DEMO_CUBE_RADIUS};
EXPORT DemoChunkModel model_stg36_bulb2 = {model_democube_vlist, model_democube_plist, {0.0f, 0.0f, 0.0f},
                                           DEMO_CUBE_RADIUS};

/* --- The armoured goal door --- */
EXPORT DemoObject object_cc_goaldoor = WALKER_NODE(&model_democube, 0.0f, 0.0f, 0.0f, 0);
/* Both damaged looks use the whole door's cube at the same place, so swapping them in leaves the
   shape unchanged. */
EXPORT DemoObject object_cc_goaldoor_damage1 = WALKER_NODE(&model_democube, 0.0f, 0.0f, 0.0f, 0);
EXPORT DemoObject object_cc_goaldoor_damage2 = WALKER_NODE(&model_democube, 0.0f, 0.0f, 0.0f, 0);
EXPORT DemoObject object_cc_goaldoor_light = WALKER_NODE(&model_walker_glow, 0.0f, 0.0f, 0.0f, 0);
static DemoObject cc_goaldoor_plate1b = WALKER_NODE(&model_democube, 12.0f, 30.0f, 7.0f, 0);
static DemoObject cc_goaldoor_plate1a = WALKER_NODE(&model_democube, -12.0f, 30.0f, 7.0f, &cc_goaldoor_plate1b);
/* Two pieces, 12 to either side of the middle, 30 up and 7 out along z. */
WALKER_ROOT(object_cc_goaldoor_plate1, &cc_goaldoor_plate1a);
static DemoObject cc_goaldoor_plate2a = WALKER_NODE(&model_democube, 0.0f, 15.0f, 7.0f, 0);
/* A set of one piece still gets an empty root, so in all four debris sets the first piece is the
   root's child. */
WALKER_ROOT(object_cc_goaldoor_plate2, &cc_goaldoor_plate2a);
static DemoObject cc_goaldoor_body0 = WALKER_NODE(&model_democube, 0.0f, 25.0f, 0.0f, 0);
WALKER_ROOT(object_cc_goaldoor_body, &cc_goaldoor_body0);
static DemoObject cc_goaldoor_frame0 = WALKER_NODE(&model_democube, -24.0f, 25.0f, 0.0f, 0);
WALKER_ROOT(object_cc_goaldoor_frame, &cc_goaldoor_frame0);
