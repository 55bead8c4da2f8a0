/* The emblem-get screen's records of the demo data library: the emblem, the
 * demo cube pressed into a thick disc, and its 120-frame motion, which lifts
 * it into place while it turns three times and slows to a stop facing the
 * camera. Included at the end of data_dll.c. */

/* One node's position and angle keys (two channels a node). */
typedef struct DemoEmblemKeyAng {
    uint32_t frame;
    int32_t ang[3];
} DemoEmblemKeyAng;

typedef struct DemoEmblemMotionNode {
    DEMO_PTR(void) keys[2];
    uint32_t counts[2];
} DemoEmblemMotionNode;

EXPORT DemoObject object_emblem_get = {
    0, &model_democube, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {0.25f, 0.25f, 0.06f}, 0, 0,
};

EXPORT DemoMotionKeyVec motion_emblem_get_rise[3] = {
    {0, {0.0f, -6.0f, 0.0f}},
    {60, {0.0f, 0.5f, 0.0f}},
    {119, {0.0f, 0.0f, 0.0f}},
};
EXPORT DemoEmblemKeyAng motion_emblem_get_turn[4] = {
    {0, {0, 0, 0}},
    {40, {0, 0x18000, 0}},
    {80, {0, 0x26000, 0}},
    {119, {0, 0x30000, 0}},
};
EXPORT DemoEmblemMotionNode motion_emblem_get_nodes[1] = {
    {{motion_emblem_get_rise, motion_emblem_get_turn}, {3, 4}},
};
EXPORT DemoMotion motion_emblem_get = {(DemoMotionNode*)motion_emblem_get_nodes, 120, 0x3, 2};
