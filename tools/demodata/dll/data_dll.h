/* Records and contents of the demo data library, shared by its C source
 * (compiled for 32-bit Windows) and the tests that read the mapped DLL. In the
 * DLL a pointer field is a plain 32-bit pointer; seen from this program it is
 * a Ptr32, so both sides agree on every offset. The records follow the
 * game's layouts of land tables, object trees and texture lists. */
#ifndef ZENTHRA_DEMODATA_DATA_DLL_H
#define ZENTHRA_DEMODATA_DATA_DLL_H

#include <stdint.h>

#ifdef __cplusplus
#include "platform/arena/ptr32.h"
#define DEMO_PTR(T) Ptr32<T>
#else
#define DEMO_PTR(T) T*
#endif

/* Texture list entry and list. */
typedef struct DemoTexName {
    DEMO_PTR(const char) name;
    uint32_t attribute;
    DEMO_PTR(void) texture; /* filled when the list is loaded */
} DemoTexName;

typedef struct DemoTexList {
    DEMO_PTR(DemoTexName) textures;
    uint32_t count;
} DemoTexList;

/* Object-tree node. */
typedef struct DemoObject {
    uint32_t evalFlags;
    DEMO_PTR(void) model;
    float position[3];
    int32_t angle[3];
    float scale[3];
    DEMO_PTR(struct DemoObject) child;
    DEMO_PTR(struct DemoObject) sibling;
} DemoObject;

/* One land piece and the land table header. */
typedef struct DemoLandEntry {
    float centre[3];
    float radius;
    DEMO_PTR(DemoObject) object;
    uint32_t word;
    uint32_t viewMask;
    uint32_t flags;
} DemoLandEntry;

/* A land motion: frame, step, frame count, object tree and motion. */
struct DemoMotion;
typedef struct DemoLandMotion {
    float frame;
    float step;
    float frameCount;
    DEMO_PTR(DemoObject) object;
    DEMO_PTR(struct DemoMotion) motion;
} DemoLandMotion;

typedef struct DemoLandTable {
    int16_t entryCount;
    int16_t drawnCount; /* -1: every entry is drawn and collides */
    uint16_t word;
    int16_t motionCount;
    uint8_t flags;
    uint8_t spare;
    int16_t texUseCount;
    float drawDistance;
    DEMO_PTR(DemoLandEntry) entries;
    DEMO_PTR(DemoLandMotion) motions;
    DEMO_PTR(const char) texListName;
    DEMO_PTR(DemoTexList) texList;
} DemoLandTable;

/* The land's collision models: a vertex array and mesh sets of quads. */
typedef struct DemoVec {
    float x, y, z;
} DemoVec;

typedef struct DemoMeshSet {
    uint16_t typeMaterial; /* 0x4000: quads; the low bits the material */
    uint16_t meshCount;
    DEMO_PTR(int16_t) indices;
    uint32_t words[4];
} DemoMeshSet;

typedef struct DemoMaterial {
    uint32_t words[4];
    uint32_t attribute;
} DemoMaterial;

typedef struct DemoBasicModel {
    DEMO_PTR(DemoVec) vertices;
    uint32_t words[2];
    DEMO_PTR(DemoMeshSet) meshSets;
    DEMO_PTR(DemoMaterial) materials;
    uint16_t meshSetCount;
    uint16_t word;
    float centre[3];
    float radius;
} DemoBasicModel;


/* Chunk model: a vertex chunk list (32-bit words) and a polygon chunk list
 * (16-bit words), both ended by a chunk of type 255. */
typedef struct DemoChunkModel {
    DEMO_PTR(void) vlist;
    DEMO_PTR(void) plist;
    float center[3];
    float radius;
} DemoChunkModel;

/* Mesh animation of a chunk model: keyed texture coordinates, a constant
 * scroll, or polygon-list words stepped through a range (flags 1 ping-pong,
 * 2 scroll, 4 step). */
typedef struct DemoMeshFrameAnim {
    uint32_t flags, period, divisor;
    DEMO_PTR(const float) durations;
    DEMO_PTR(const int16_t) keys;
    DEMO_PTR(const int16_t) keys2;
    DEMO_PTR(const int16_t) words;
} DemoMeshFrameAnim;

/* Display-list model: vertex attribute arrays and meshes of state
 * parameters and display lists. */
typedef struct DemoVertexAttr {
    uint8_t kind;
    uint8_t format;
    uint16_t size;
    uint32_t flags;
    DEMO_PTR(void) data;
    uint32_t reserved;
} DemoVertexAttr;

typedef struct DemoMeshParam {
    uint8_t type;
    uint8_t pad[3];
    uint32_t value;
} DemoMeshParam;

typedef struct DemoMesh {
    DEMO_PTR(DemoMeshParam) params;
    uint32_t paramCount;
    DEMO_PTR(void) displayList;
    uint32_t displayListSize;
} DemoMesh;

typedef struct DemoModel {
    DEMO_PTR(DemoVertexAttr) vertexAttrs;
    DEMO_PTR(void) material;
    DEMO_PTR(DemoMesh) opaqueMeshes;
    DEMO_PTR(DemoMesh) translucentMeshes;
    uint16_t opaqueCount;
    uint16_t translucentCount;
    float center[3];
    float radius;
} DemoModel;

/* Motion with position keys only: per node one key-array pointer and its
 * key count. */
typedef struct DemoMotionKeyVec {
    uint32_t frame;
    float v[3];
} DemoMotionKeyVec;

typedef struct DemoMotionNode {
    DEMO_PTR(DemoMotionKeyVec) keys;
    uint32_t count;
} DemoMotionNode;

typedef struct DemoMotion {
    DEMO_PTR(DemoMotionNode) keyData;
    int32_t frameCount;
    uint16_t channelFlags;
    uint16_t elementInfo;
} DemoMotion;

#ifdef __cplusplus
static_assert(sizeof(DemoTexName) == 12);
static_assert(sizeof(DemoTexList) == 8);
static_assert(sizeof(DemoObject) == 52);
static_assert(sizeof(DemoLandEntry) == 32);
static_assert(sizeof(DemoLandTable) == 32);
static_assert(sizeof(DemoLandMotion) == 20);
static_assert(sizeof(DemoMeshSet) == 24);
static_assert(sizeof(DemoMaterial) == 20);
static_assert(sizeof(DemoBasicModel) == 40);
static_assert(sizeof(DemoChunkModel) == 24);
static_assert(sizeof(DemoMeshFrameAnim) == 28);
static_assert(sizeof(DemoVertexAttr) == 16);
static_assert(sizeof(DemoMeshParam) == 8);
static_assert(sizeof(DemoMesh) == 16);
static_assert(sizeof(DemoModel) == 36);
static_assert(sizeof(DemoMotionKeyVec) == 16);
static_assert(sizeof(DemoMotion) == 12);
#endif

/* Values the DLL holds, for the tests to compare against. */
#define DEMO_LIBRARY_NAME "Zenthra demo data library"
#define DEMO_TEXTURE_0 "landtx00_ground"
#define DEMO_TEXTURE_1 "landtx00_wall"
#define DEMO_LAND_RADIUS 500.0f
#define DEMO_LAND_DRAW_DISTANCE 4000.0f
#define DEMO_LAND_FLAGS 0x80000000u
#define DEMO_SCRATCH_WORDS 64

/* The demo stage's land ("objLandTable0003"): a floor at 0 over x and z in
 * -100..100, a ramp rising 0.5 a unit over x 100..200 (z -50..50), a wall in
 * the plane z -100 facing +z (x -100..100, y 0..100), a step top at 10 over
 * x -50..-20, z 20..50, water at 5 over x -100..-60, z 60..100; beyond the
 * ramp a gap over x 200..240 with a pit floor at DEMO_STAGE_PIT_Y, a ledge at
 * DEMO_STAGE_LEDGE_Y over x 240..460 (z -50..50) ended by a wall in the plane
 * x 460 facing -x (y 30..130); and the demo cube as its one moving piece.
 * The pieces come twice: DEMO_STAGE_DRAWN_ENTRIES drawn entries, then the
 * colliding land. */
#define DEMO_STAGE_DRAWN_ENTRIES 8
#define DEMO_STAGE_LAND_ENTRIES (2 * DEMO_STAGE_DRAWN_ENTRIES)
#define DEMO_STAGE_PIT_Y -60.0f
#define DEMO_STAGE_LEDGE_Y 30.0f
#define DEMO_STAGE_STEP_Y 10.0f
#define DEMO_STAGE_WATER_Y 5.0f
#define DEMO_STAGE_DRAWN_FLAGS 0x80000000u
#define DEMO_STAGE_WATER_FLAGS 0x2002u
/* The kill-zone plane under the demo courses (kill_zones_dll.c): at
 * DEMO_KILL_ZONE_Y, below every course's lowest land, over x and z within
 * DEMO_KILL_ZONE_HALF of the origin. */
#define DEMO_KILL_ZONE_Y -1000.0f
#define DEMO_KILL_ZONE_HALF 4000.0f

/* The demo cube: a chunk model of half-size DEMO_CUBE_HALF whose four side
 * faces have material colour DEMO_CUBE_SIDES and whose two caps
 * DEMO_CUBE_CAPS (ARGB), its vertices at work-buffer entries 0-23. Its tree
 * is a root at the origin with one child at DEMO_CUBE_CHILD_Y above it; the
 * motion moves the root along x and the child along y over frames 0 to
 * DEMO_MOTION_FRAMES. */
#define DEMO_CUBE_HALF 10.0f
#define DEMO_CUBE_RADIUS 18.0f
#define DEMO_CUBE_SIDES 0xFFC04020u
#define DEMO_CUBE_CAPS 0xFF2040C0u
#define DEMO_CUBE_CHILD_Y 30.0f
#define DEMO_MOTION_FRAMES 10
/* The creature's motion table (pet_creature_dll.c): one row for every motion
 * number the behaviours and the karate fighter play (0..621), each motion
 * with this many nodes. */
#define DEMO_AL_MOTION_ROWS 622
#define DEMO_AL_MOTION_NODES 64
#define DEMO_MOTION_ROOT_X 40.0f
#define DEMO_MOTION_CHILD_Y 50.0f
/* The flutes' placeholder: two quads facing +z in the plane z = 0, one over
 * x -DEMO_FLUTE_OUTER..-DEMO_FLUTE_INNER in colour DEMO_FLUTE_ODD (an odd
 * alpha), the other over x DEMO_FLUTE_INNER..DEMO_FLUTE_OUTER in
 * DEMO_FLUTE_EVEN (an even alpha), both y -DEMO_FLUTE_HALF_Y..DEMO_FLUTE_HALF_Y;
 * vertex colours (ARGB), unlit, blended by source alpha. */
#define DEMO_FLUTE_INNER 1.0f
#define DEMO_FLUTE_OUTER 6.0f
#define DEMO_FLUTE_HALF_Y 3.0f
#define DEMO_FLUTE_RADIUS 7.0f
#define DEMO_FLUTE_ODD 0xFF20C040u
#define DEMO_FLUTE_EVEN 0x80C04020u
#define DEMO_CUBE_TEXTURE_0 "democube_side"
#define DEMO_CUBE_TEXTURE_1 "democube_cap"


/* A menu sprite part: size, centre, texture coordinates in 1/256 units, the
 * picture's index in its texture list and an attribute (20 bytes). */
typedef struct DemoSpritePart {
    int16_t width, height;
    int16_t centreX, centreY;
    int16_t s0, t0, s1, t1;
    int16_t texture;
    int16_t attribute;
} DemoSpritePart;

/* The menu part tables: the shared menu pictures (28 cells of 32 x 32 in a
 * 256 x 128 picture), the column menu (68) and the main menu (114) as label
 * strips of 256 x 16 in pictures of 256 x 512, 32 strips each. */
#define DEMO_ADVSHARE_PARTS 28
#define DEMO_MAINMENU_PARTS 68
#define DEMO_NEWMENU_PARTS 114
#define DEMO_MENU_STRIPS 32
/* The file select: 114 parts over four strip pictures. */
#define DEMO_FILESELECT_PARTS 114
#define DEMO_FILESELECT_PICTURES 4

/* The story select's part table: label strips of 256 x 16 in two pictures of
 * 256 x 512 (part p is strip p), except the three story cards (parts 4 to 6,
 * 159 x 239), which are drawn from 80 x 120 pictures in a third. */
#define DEMO_STORYMAIN_PARTS 45
#define DEMO_STORYMAIN_STRIPS 32
/* The selection frame's corner in the cards' picture: texels from the left
 * edge at this row, drawn 87 x 127. */
#define DEMO_STORYMAIN_FRAME_TOP 128
#define DEMO_STORYMAIN_FRAME_WIDTH 44
#define DEMO_STORYMAIN_FRAME_HEIGHT 64
#define DEMO_EMBLEM_PARTS 259
/* The options screen: 78 label strips as the menus' (texture = part / 32);
 * the TV setting screen: 13 parts on texture 8 of its list (the first eight
 * textures are the background's tiles): frames and faces of 128 x 32 two to
 * a row, then five digits of 32 x 32 at y 128. */
#define DEMO_OPTIONS_PARTS 78
#define DEMO_OPTIONS_MENU_ENTRIES 11
#define DEMO_TVSETTING_PARTS 13

/* The stage select map's parts (104) in one 1024 x 512 picture: square parts
 * in 64 x 64 cells from the top, banners and labels in 128 x 32 cells from
 * y 192. A banner is the middle 16 rows of its cell, drawn 160 x 20 from its
 * top-left corner: the mission slots stand 40 pixels below that corner, so
 * a banner of 40 rows would lie under them. Each row: part, cell x, y,
 * width, height (picture pixels), drawn width, height, centre x, y. The
 * demo-data writer paints the same cells. */
#define DEMO_STAGEMAP_PARTS 104
#define DEMO_STAGEMAP_WIDTH 1024
#define DEMO_STAGEMAP_HEIGHT 512
#define DEMO_STAGEMAP_PART_LIST(X) \
    X(0, 0, 0, 64, 64, 48, 48, 24, 24) \
    X(1, 64, 0, 64, 64, 48, 48, 24, 24) \
    X(2, 128, 0, 64, 64, 48, 48, 24, 24) \
    X(3, 192, 0, 64, 64, 48, 48, 24, 24) \
    X(4, 256, 0, 64, 64, 48, 48, 24, 24) \
    X(5, 320, 0, 64, 64, 48, 48, 24, 24) \
    X(6, 384, 0, 64, 64, 48, 48, 24, 24) \
    X(7, 448, 0, 64, 64, 48, 48, 24, 24) \
    X(8, 0, 200, 128, 16, 160, 20, 0, 0) \
    X(9, 128, 200, 128, 16, 160, 20, 0, 0) \
    X(10, 256, 200, 128, 16, 160, 20, 0, 0) \
    X(11, 384, 200, 128, 16, 160, 20, 0, 0) \
    X(12, 512, 200, 128, 16, 160, 20, 0, 0) \
    X(13, 640, 200, 128, 16, 160, 20, 0, 0) \
    X(14, 768, 200, 128, 16, 160, 20, 0, 0) \
    X(15, 896, 200, 128, 16, 160, 20, 0, 0) \
    X(16, 0, 232, 128, 16, 160, 20, 0, 0) \
    X(17, 128, 232, 128, 16, 160, 20, 0, 0) \
    X(18, 256, 232, 128, 16, 160, 20, 0, 0) \
    X(19, 384, 232, 128, 16, 160, 20, 0, 0) \
    X(20, 512, 232, 128, 16, 160, 20, 0, 0) \
    X(21, 640, 232, 128, 16, 160, 20, 0, 0) \
    X(22, 768, 232, 128, 16, 160, 20, 0, 0) \
    X(23, 896, 232, 128, 16, 160, 20, 0, 0) \
    X(24, 0, 264, 128, 16, 160, 20, 0, 0) \
    X(25, 128, 264, 128, 16, 160, 20, 0, 0) \
    X(26, 256, 264, 128, 16, 160, 20, 0, 0) \
    X(27, 384, 264, 128, 16, 160, 20, 0, 0) \
    X(28, 512, 264, 128, 16, 160, 20, 0, 0) \
    X(29, 640, 264, 128, 16, 160, 20, 0, 0) \
    X(30, 768, 264, 128, 16, 160, 20, 0, 0) \
    X(31, 896, 264, 128, 16, 160, 20, 0, 0) \
    X(32, 0, 296, 128, 16, 160, 20, 0, 0) \
    X(33, 128, 296, 128, 16, 160, 20, 0, 0) \
    X(34, 256, 296, 128, 16, 160, 20, 0, 0) \
    X(35, 384, 296, 128, 16, 160, 20, 0, 0) \
    X(36, 512, 296, 128, 16, 160, 20, 0, 0) \
    X(37, 640, 296, 128, 16, 160, 20, 0, 0) \
    X(38, 768, 296, 128, 16, 160, 20, 0, 0) \
    X(39, 896, 296, 128, 16, 160, 20, 0, 0) \
    X(40, 0, 328, 128, 16, 160, 20, 0, 0) \
    X(41, 128, 328, 128, 16, 160, 20, 0, 0) \
    X(42, 256, 328, 128, 16, 160, 20, 0, 0) \
    X(43, 384, 328, 128, 16, 160, 20, 0, 0) \
    X(44, 512, 328, 128, 16, 160, 20, 0, 0) \
    X(45, 640, 328, 128, 16, 160, 20, 0, 0) \
    X(46, 768, 328, 128, 16, 160, 20, 0, 0) \
    X(47, 896, 328, 128, 16, 160, 20, 0, 0) \
    X(48, 0, 360, 128, 16, 160, 20, 0, 0) \
    X(49, 128, 360, 128, 16, 160, 20, 0, 0) \
    X(50, 256, 360, 128, 16, 160, 20, 0, 0) \
    X(51, 384, 360, 128, 16, 160, 20, 0, 0) \
    X(52, 512, 360, 128, 16, 160, 20, 0, 0) \
    X(53, 640, 360, 128, 16, 160, 20, 0, 0) \
    X(54, 768, 360, 128, 16, 160, 20, 0, 0) \
    X(55, 896, 360, 128, 16, 160, 20, 0, 0) \
    X(56, 0, 392, 128, 16, 160, 20, 0, 0) \
    X(57, 128, 392, 128, 16, 160, 20, 0, 0) \
    X(58, 256, 392, 128, 16, 160, 20, 0, 0) \
    X(59, 384, 392, 128, 16, 160, 20, 0, 0) \
    X(60, 512, 392, 128, 16, 160, 20, 0, 0) \
    X(61, 640, 392, 128, 16, 160, 20, 0, 0) \
    X(62, 768, 392, 128, 16, 160, 20, 0, 0) \
    X(63, 896, 392, 128, 16, 160, 20, 0, 0) \
    X(64, 0, 424, 128, 16, 160, 20, 0, 0) \
    X(65, 128, 424, 128, 16, 160, 20, 0, 0) \
    X(66, 256, 424, 128, 16, 160, 20, 0, 0) \
    X(67, 384, 424, 128, 16, 160, 20, 0, 0) \
    X(68, 512, 424, 128, 16, 160, 20, 0, 0) \
    X(69, 640, 424, 128, 16, 160, 20, 0, 0) \
    X(70, 768, 424, 128, 16, 160, 20, 0, 0) \
    X(71, 896, 424, 128, 16, 160, 20, 0, 0) \
    X(72, 0, 456, 128, 16, 160, 20, 0, 0) \
    X(73, 128, 456, 128, 16, 160, 20, 0, 0) \
    X(74, 512, 0, 64, 64, 40, 40, 20, 20) \
    X(75, 576, 0, 64, 64, 40, 40, 20, 20) \
    X(76, 640, 0, 64, 64, 40, 40, 20, 20) \
    X(77, 704, 0, 64, 64, 40, 40, 20, 20) \
    X(78, 768, 0, 64, 64, 40, 40, 20, 20) \
    X(79, 832, 0, 64, 64, 40, 40, 20, 20) \
    X(80, 896, 0, 64, 64, 40, 40, 20, 20) \
    X(81, 960, 0, 64, 64, 40, 40, 20, 20) \
    X(82, 0, 64, 64, 64, 40, 40, 20, 20) \
    X(83, 64, 64, 64, 64, 28, 28, 14, 14) \
    X(84, 128, 64, 64, 64, 28, 28, 14, 14) \
    X(85, 192, 64, 64, 64, 28, 28, 14, 14) \
    X(86, 256, 64, 64, 64, 28, 28, 14, 14) \
    X(87, 320, 64, 64, 64, 28, 28, 14, 14) \
    X(88, 384, 64, 64, 64, 28, 28, 14, 14) \
    X(89, 448, 64, 64, 64, 200, 4, 100, 2) \
    X(90, 512, 64, 64, 64, 60, 60, 30, 30) \
    X(91, 576, 64, 64, 64, 300, 130, 150, 65) \
    X(92, 640, 64, 64, 64, 300, 170, 150, 80) \
    X(93, 704, 64, 64, 64, 300, 220, 150, 80) \
    X(94, 256, 448, 128, 32, 96, 24, 48, 12) \
    X(95, 384, 448, 128, 32, 96, 24, 48, 12) \
    X(96, 512, 448, 128, 32, 96, 24, 48, 12) \
    X(97, 640, 448, 128, 32, 96, 24, 48, 12) \
    X(98, 768, 448, 128, 32, 96, 24, 48, 12) \
    X(99, 896, 448, 128, 32, 96, 24, 48, 12) \
    X(100, 0, 480, 128, 32, 96, 24, 48, 12) \
    X(101, 128, 480, 128, 32, 96, 24, 48, 12) \
    X(102, 256, 480, 128, 32, 120, 30, 60, 15) \
    X(103, 384, 480, 128, 32, 120, 30, 60, 15)

#endif
