/* Flat-coloured boxes for stage objects' placeholder models: the demo cube's
 * six faces with a half width, a half depth and a floor and top height of
 * their own. PH_BOX makes a chunk model (the demo cube's vertex and strip
 * layout, the side faces in the given colour and the caps a shade lighter),
 * PH_MESH_BOX a display-list model of the same box in one colour; both draw
 * every face with both windings, so they show from any side. PH_NODE hangs
 * a chunk box on an object-tree node for trees played with a motion, and
 * PH_KEYS / PH_MOTION give a one-node motion of two position keys (a still
 * motion is the two keys at one place). Included by data_dll.c before the
 * stages that use them. */

#define PH_FACE_Z(hx, y0, y1, hz, s) \
    VTX(-(hx), y1, (s) * (hz), 0.0f, 0.0f, (s)), VTX(-(hx), y0, (s) * (hz), 0.0f, 0.0f, (s)), \
    VTX(hx, y1, (s) * (hz), 0.0f, 0.0f, (s)), VTX(hx, y0, (s) * (hz), 0.0f, 0.0f, (s))
#define PH_FACE_X(hx, y0, y1, hz, s) \
    VTX((s) * (hx), y0, hz, (s), 0.0f, 0.0f), VTX((s) * (hx), y0, -(hz), (s), 0.0f, 0.0f), \
    VTX((s) * (hx), y1, hz, (s), 0.0f, 0.0f), VTX((s) * (hx), y1, -(hz), (s), 0.0f, 0.0f)
#define PH_FACE_Y(hx, y, hz, s) \
    VTX(hx, y, -(hz), 0.0f, (s), 0.0f), VTX(-(hx), y, -(hz), 0.0f, (s), 0.0f), \
    VTX(hx, y, hz, 0.0f, (s), 0.0f), VTX(-(hx), y, hz, 0.0f, (s), 0.0f)
/* A face's strip, then the same four turned the other way. */
#define PH_STRIPS(face) STRIP(face), 4u, (face)*4u + 1u, (face)*4u, (face)*4u + 3u, (face)*4u + 2u
#define PH_LIGHTER(argb) ((argb) | 0x00404040u)

#define PH_BOX(name, argb, hx, y0, y1, hz) \
    static DemoWord name##_vlist[2 + 24 * 6 + 1] = { \
        {.u = 41u | (1u + 24u * 6u) << 16}, {.u = 0u | 24u << 16}, \
        PH_FACE_Z(hx, y0, y1, hz, 1.0f), PH_FACE_Z(hx, y0, y1, hz, -1.0f), PH_FACE_X(hx, y0, y1, hz, 1.0f), \
        PH_FACE_X(hx, y0, y1, hz, -1.0f), PH_FACE_Y(hx, y1, hz, 1.0f), PH_FACE_Y(hx, y0, hz, -1.0f), \
        {.u = 255u}, \
    }; \
    static uint16_t name##_plist[] = { \
        MATERIAL(argb), 64u | 0x01u << 8, 1u + 8u * 5u, 8u, PH_STRIPS(0), PH_STRIPS(1), PH_STRIPS(2), PH_STRIPS(3), \
        MATERIAL(PH_LIGHTER(argb)), 64u | 0x01u << 8, 1u + 4u * 5u, 4u, PH_STRIPS(4), PH_STRIPS(5), \
        255u, \
    }; \
    EXPORT DemoChunkModel name = {name##_vlist, name##_plist, {0.0f, ((y0) + (y1)) * 0.5f, 0.0f}, \
                                  (hx) + (hz) + ((y1) - (y0)) * 0.5f}

/* Corners 0-3 on the floor and 4-7 on the top, each (-x,-z) (+x,-z) (-x,+z)
 * (+x,+z); twelve triangles, then the same twelve turned the other way. */
#define PH_MESH_TRIS(a, b, c) a, b, c
#define PH_MESH_FACES(T) \
    T(0, 1, 2), T(1, 3, 2), T(4, 6, 5), T(5, 6, 7), T(0, 4, 1), T(1, 4, 5), \
    T(2, 3, 6), T(3, 7, 6), T(0, 2, 4), T(2, 6, 4), T(1, 5, 3), T(3, 5, 7)
#define PH_MESH_TURNED(a, b, c) a, c, b
#define PH_MESH_BOX(name, argb, hx, y0, y1, hz) \
    static float name##_positions[24] = {P(-(hx), y0, -(hz)), P(hx, y0, -(hz)), P(-(hx), y0, hz), P(hx, y0, hz), \
                                         P(-(hx), y1, -(hz)), P(hx, y1, -(hz)), P(-(hx), y1, hz), P(hx, y1, hz)}; \
    static DemoVertexAttr name##_attrs[2] = {{1, 12, 96, 0, name##_positions, 0}, {255, 0, 0, 0, 0, 0}}; \
    static DemoMeshParam name##_params[4] = { \
        {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8}, {1, {0, 0, 0}, 2u << 2}, {2, {0, 0, 0}, 0}, {5, {0, 0, 0}, argb}}; \
    static uint8_t name##_dlist[3 + 72] = {0x90, 0x00, 72, PH_MESH_FACES(PH_MESH_TRIS), PH_MESH_FACES(PH_MESH_TURNED)}; \
    static DemoMesh name##_meshes[1] = {{name##_params, 4, name##_dlist, sizeof name##_dlist}}; \
    EXPORT DemoModel name = {name##_attrs, 0, name##_meshes, 0, 1, 0, {0.0f, ((y0) + (y1)) * 0.5f, 0.0f}, \
                             (hx) + (hz) + ((y1) - (y0)) * 0.5f}

#define PH_NODE(name, model) \
    EXPORT DemoObject name = {0, &model, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0, 0}

#define PH_KEYS(name, frames, x0, y0, z0, x1, y1, z1) \
    static DemoMotionKeyVec name##_keys[2] = {{0, {x0, y0, z0}}, {(frames) - 1, {x1, y1, z1}}}; \
    static DemoMotionNode name##_nodes[1] = {{name##_keys, 2}}
#define PH_MOTION(name, keys, frames) EXPORT DemoMotion name = {keys##_nodes, frames, 0x1, 1}

/* Shape motions (vertex animation): per tree node one vertex channel (flag
 * 0x10) of keys {frame, vertex positions}; a node without keys keeps its
 * model's own vertices. PH_BOX_POSITIONS lists a PH_BOX's 24 vertex
 * positions in its vertex order, and PH_SHAPE_KEYS keys a box that swells
 * from its rest size to a second size at the middle frame and back at the
 * last. */
typedef struct DemoShapeKey {
    uint32_t frame;
    DEMO_PTR(float) vertices;
} DemoShapeKey;
typedef struct DemoShapeNode {
    DEMO_PTR(DemoShapeKey) keys;
    uint32_t count;
} DemoShapeNode;
typedef struct DemoShapeMotion {
    DEMO_PTR(DemoShapeNode) keyData;
    int32_t frameCount;
    uint16_t channelFlags;
    uint16_t elementInfo;
} DemoShapeMotion;
#define PH_P(x, y, z) (x), (y), (z)
#define PH_FACE_Z_P(hx, y0, y1, hz, s) \
    PH_P(-(hx), y1, (s) * (hz)), PH_P(-(hx), y0, (s) * (hz)), PH_P(hx, y1, (s) * (hz)), PH_P(hx, y0, (s) * (hz))
#define PH_FACE_X_P(hx, y0, y1, hz, s) \
    PH_P((s) * (hx), y0, hz), PH_P((s) * (hx), y0, -(hz)), PH_P((s) * (hx), y1, hz), PH_P((s) * (hx), y1, -(hz))
#define PH_FACE_Y_P(hx, y, hz) PH_P(hx, y, -(hz)), PH_P(-(hx), y, -(hz)), PH_P(hx, y, hz), PH_P(-(hx), y, hz)
#define PH_BOX_POSITIONS(hx, y0, y1, hz) \
    PH_FACE_Z_P(hx, y0, y1, hz, 1.0f), PH_FACE_Z_P(hx, y0, y1, hz, -1.0f), PH_FACE_X_P(hx, y0, y1, hz, 1.0f), \
    PH_FACE_X_P(hx, y0, y1, hz, -1.0f), PH_FACE_Y_P(hx, y1, hz), PH_FACE_Y_P(hx, y0, hz)
#define PH_SHAPE_KEYS(name, frames, hx, y0, y1, hz, hx2, y02, y12, hz2) \
    static float name##_rest[72] = {PH_BOX_POSITIONS(hx, y0, y1, hz)}; \
    static float name##_swell[72] = {PH_BOX_POSITIONS(hx2, y02, y12, hz2)}; \
    static DemoShapeKey name##_keys[3] = {{0, name##_rest}, {(frames) / 2, name##_swell}, {(frames) - 1, name##_rest}}

/* A texture list of the land pictures, for objects whose drawing sets one. */
#define PH_TEXLIST(name) EXPORT DemoTexList name = {texlist_landtx00_names, 2}
/* The same pictures in entries of the list's own, for lists a module binds
 * and clears through its model table (the land's entries stay untouched). */
#define PH_TEXLIST_OWN(name) \
    static DemoTexName name##_names[2] = {{DEMO_TEXTURE_0, 0, 0}, {DEMO_TEXTURE_1, 0, 0}}; \
    EXPORT DemoTexList name = {name##_names, 2}
