// The city chase's street objects: static scenery ("SBLG", "PALM",
// "SLIDER", "BAR", "FENCES", "FENCEL"), the walkable green "GREEN_B", the
// lamps "LAMP" and sign boards "SIGNBOARD", and the road objects "ROADOBJ"
// and road signs "SIGNS", "SIGNS_F".
#include "src/stage_kit/city/o_ce_dobj.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/set.h"

namespace {

// Turns placed street scenery into tasks that clip themselves by range, collide and draw. Each
// entry function checks the range, then swaps in the exec and display that serve the task from
// then on. Static pieces keep their model and texture list in the task's work pointers, lamps and
// sign boards look the model up at every draw, and road objects own a small work block pointing at
// a table group. For sign boards and road objects the entity's x rotation is a selector, not an
// angle; only the y rotation turns what is drawn.
constexpr const char* kSource = "o_ce_dobj";

constexpr CollisionShape Box(qzVector c, float a, float b, float cc, std::int32_t angY = 0) {
    return {0, kShapeBox, 119, 0, 0, c, a, b, cc, 0, 0, angY, 0};
}
constexpr CollisionShape Capsule(qzVector c, float a, float b) {
    return {0, kShapeCapsule, 119, 0, 0, c, a, b, 0.0f, 0, 0, 0, 0};
}
// The kind is a parameter because each fence pairs a box with an oriented cylinder centred higher
// up.
constexpr CollisionShape Fence(qzVector c, float a, float b, float cc, std::uint8_t kind, std::int32_t angY) {
    return {0, kind, 119, 0, 0x2000, c, a, b, cc, 0, 0, angY, 0};
}

const CollisionShape kCone[1] = {Box({0.0f, 10.0f, 0.0f}, 7.0f, 10.0f, 7.0f)};
const CollisionShape kDrum[1] = {Capsule({0.0f, 0.0f, 0.0f}, 10.0f, 9.0f)};
// A low, deep box and a taller, thin one set back by 6.5 in z; the row's shape count of 2 must
// match.
const CollisionShape kBarrier[2] = {Box({0.0f, 3.5f, 0.0f}, 19.0f, 3.5f, 5.0f, 0x4000),
                                    Box({0.0f, 8.0f, -6.5f}, 19.0f, 8.0f, 0.8f, 0x4000)};
const CollisionShape kPole[1] = {Capsule({0.0f, 40.0f, 0.0f}, 6.0f, 43.0f)};
const CollisionShape kBox[1] = {Box({0.0f, 9.0f, 0.0f}, 5.0f, 9.0f, 12.0f)};

constexpr CeRoadRow R(std::uint32_t flags, const char* object, const CollisionShape* shapes, int count,
                      CeRoadDisplay display) {
    return {flags, object, shapes, count, display};
}
// The order matters: a placement's selector picks a row by position, so inserting or moving a row
// changes what existing placements show. Rows 8 to 10 are never drawn, as their display is kNone.
const CeRoadRow kRoadObjects[17] = {
    R(0x21, "ce_road_00", kCone, 1, CeRoadDisplay::kPlain),     R(0x21, "ce_road_01", kDrum, 1, CeRoadDisplay::kPlain),
    R(0x21, "ce_road_02", kBarrier, 2, CeRoadDisplay::kPlain),  R(0x21, "ce_road_03", kBarrier, 2, CeRoadDisplay::kPlain),
    R(0x1, "ce_road_04", kPole, 1, CeRoadDisplay::kPlain),      R(0x21, "ce_road_05", kBox, 1, CeRoadDisplay::kPlain),
    R(0x21, "ce_road_06", kBox, 1, CeRoadDisplay::kPlain),      R(0x1, "ce_road_07", nullptr, 0, CeRoadDisplay::kShifted),
    R(0x1, "ce_road_08", nullptr, 0, CeRoadDisplay::kNone),     R(0x1, "ce_road_09", nullptr, 0, CeRoadDisplay::kNone),
    R(0x1, "ce_road_10", nullptr, 0, CeRoadDisplay::kNone),     R(0x1, "ce_road_11", nullptr, 0, CeRoadDisplay::kStretched),
    R(0x1, "ce_road_12", nullptr, 0, CeRoadDisplay::kStretched), R(0x1, "ce_road_13", nullptr, 0, CeRoadDisplay::kStretched),
    R(0x1, "ce_road_14", nullptr, 0, CeRoadDisplay::kStretched), R(0x1, "ce_road_15", nullptr, 0, CeRoadDisplay::kStretched),
    R(0x1, "ce_road_16", nullptr, 0, CeRoadDisplay::kStretched),
};
const CeRoadRow kRoadSigns[8] = {
    R(0x1, "ce_sign_00", nullptr, 0, CeRoadDisplay::kPlain), R(0x1, "ce_sign_01", nullptr, 0, CeRoadDisplay::kPlain),
    R(0x1, "ce_sign_02", nullptr, 0, CeRoadDisplay::kPlain), R(0x1, "ce_sign_03", nullptr, 0, CeRoadDisplay::kPlain),
    R(0x1, "ce_sign_04", nullptr, 0, CeRoadDisplay::kPlain), R(0x1, "ce_sign_05", nullptr, 0, CeRoadDisplay::kPlain),
    R(0x1, "ce_sign_06", nullptr, 0, CeRoadDisplay::kPlain), R(0x1, "ce_sign_07", nullptr, 0, CeRoadDisplay::kPlain),
};
// The debris: road objects 0, 4, 5, 6 and road signs 3 to 7.
const CeRoadRow kDebris[9] = {
    R(0x1, "ce_road_00", kCone, 1, CeRoadDisplay::kPlain), R(0x1, "ce_road_04", kPole, 1, CeRoadDisplay::kPlain),
    R(0x1, "ce_road_05", kBox, 1, CeRoadDisplay::kPlain),  R(0x1, "ce_road_06", kBox, 1, CeRoadDisplay::kPlain),
    R(0x1, "ce_sign_03", nullptr, 0, CeRoadDisplay::kPlain), R(0x1, "ce_sign_04", nullptr, 0, CeRoadDisplay::kPlain),
    R(0x1, "ce_sign_05", nullptr, 0, CeRoadDisplay::kPlain), R(0x1, "ce_sign_06", nullptr, 0, CeRoadDisplay::kPlain),
    R(0x1, "ce_sign_07", nullptr, 0, CeRoadDisplay::kPlain),
};

// --- Static scenery ---

struct StaticRow {
    const char* model;
    const CollisionShape* shapes;
};

// Clipping comes first and ends the call when it reports true, so a clipped piece is not added to
// the collision list.
void StaticExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (task->entity->colli) CollisionListAdd(task);
}

void StaticDisplay(Task* task) {
    const auto* model = static_cast<const qzModel*>(task->work2);
    // The push must succeed before anything is drawn, and the pop at the end pairs with it.
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(static_cast<qzTexList*>(task->work3));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(model);
    qzMtxPop();
}

// The model and texture list are the stage's: only forgotten here.
void StaticForget(Task* task) {
    task->work2 = nullptr;
    task->work3 = nullptr;
}

// Shapes must be null or point to exactly two entries, since the count passed on is fixed. A null
// model leaves the collision working and only stops the drawing.
void StaticSetup(Task* task, const char* model, const CollisionShape* shapes) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->action = 4;
    task->work2 = DataLibGetSymbol(model);
    task->work3 = &Stage13ObjTex;
    task->exec = StaticExec;
    task->display = StaticDisplay;
    task->destructor = StaticForget;
    if (shapes) CollisionInit(task, shapes, 2, 4);
}

// --- Lamps and sign boards ---

void LampDisplay(Task* task) {
    // Fetching the model here means the task holds no pointer to it, so lamps need no destructor.
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("ce_lamp"));
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage13ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(model);
    qzMtxPop();
}

// The first texture chunk's texture word of a chunk model's polygon list.
std::uint16_t* FaceWord(qzChunkModel* model) {
    // The low byte of a word is read as a chunk type: 8 marks the texture chunk, whose next word
    // is returned, and 255 ends the list. The scan moves a word at a time and gives up after 64,
    // so the texture chunk has to come early, with no earlier word whose low byte is 8 or 255.
    std::uint16_t* p = model ? model->plist.get() : nullptr;
    if (!p) return nullptr;
    for (int i = 0; i < 64 && (p[i] & 0xFF) != 255; ++i)
        if ((p[i] & 0xFF) == 8) return &p[i + 1];
    return nullptr;
}

void SignboardDisplay(Task* task) {
    auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol("ce_signboard"));
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    // The word is changed in the looked-up model itself, so each board writes its own face before
    // drawing rather than relying on what the last draw left. If no texture chunk is found the
    // model is drawn as it is.
    if (std::uint16_t* face = FaceWord(model)) *face = CeSignboardFace(*face, e->rot.x);
    qzTexListSetCurrent(&Stage13ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

// --- Road objects ---

CeRoadObjWork* RoadWorkOf(Task* task) { return static_cast<CeRoadObjWork*>(task->work2); }

void RoadDisplay(Task* task) {
    const CeRoadObjWork* w = RoadWorkOf(task);
    if (!w) return;
    const EntityData* e = task->entity;
    // The index is in range because CeRoadObjSetup has already reduced it by the group's count.
    const CeRoadRow& row = w->group->rows[e->rot.x];
    if (row.display == CeRoadDisplay::kNone || (row.flags & kCeRoadHidden)) return;
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(row.object));
    if (!tree || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage13ObjTex);
    // The stored matrix replaces the pushed one instead of being multiplied onto it. Popping first
    // keeps the stack balanced even when the second push fails.
    if (w->ownMatrix) {
        qzMtxPop();
        if (!qzMtxPushCopy(&w->matrix)) return;
    } else {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
    }
    // Saved after the last early return, so every path that changes these global flags also
    // restores them.
    const std::uint32_t saved = qzControlFlags;
    if (row.flags & kCeRoadRenderBits) qzControlFlags |= 0x2400;
    // Applied after the turn about y, so the shift follows the object's own x axis, not the
    // world's.
    if (row.display == CeRoadDisplay::kShifted) qzMtxTranslateOrTop(nullptr, 1.5f, 0.0f, 0.0f);
    if (row.display == CeRoadDisplay::kStretched) {
        // The placement's y scale is an addition to full size: 0 draws it unchanged, 0.5 stretches
        // y and z to 1.5 while x stays. Only the root's model is drawn in this case, not the whole
        // object tree.
        const float s = e->scale.y + 1.0f;
        qzMtxScale(1.0f, s, s);
        if (const auto* model = static_cast<const qzModel*>(tree->model.get())) ModelDrawSorted(model);
    } else {
        ObjectDrawSorted(tree);
    }
    qzControlFlags = saved;
    qzMtxPop();
}

} // namespace

// Group 0 is for road objects, 1 for signs, 2 for the debris that CeDebrisPick chooses from. The
// counts are typed by hand and serve as the modulus and limit for row indices, so they must follow
// the array lengths.
const CeRoadGroup CeRoadObjTable[kCeRoadGroups] = {{kRoadObjects, 17}, {kRoadSigns, 8}, {kDebris, 9}};

const CollisionShape CeFenceShortShapes[2] = {Fence({0.0f, 15.0f, 0.0f}, 20.0f, 15.0f, 5.0f, kShapeBox, 0),
                                              Fence({0.0f, 32.0f, 0.0f}, 6.0f, 20.0f, 0.0f, kShapeOrientedCylinder,
                                                    0x4000)};
// Differs from the short fence only in its length, 50 in place of 20: the box's first extent and
// the cylinder's second.
const CollisionShape CeFenceLongShapes[2] = {Fence({0.0f, 15.0f, 0.0f}, 50.0f, 15.0f, 5.0f, kShapeBox, 0),
                                             Fence({0.0f, 32.0f, 0.0f}, 6.0f, 50.0f, 0.0f, kShapeOrientedCylinder,
                                                   0x4000)};

// Keeps the top two bits of the word and replaces the rest with 5 to 9. A word of 0xC003 with
// rotation 7 gives 0xC007. Masking with 255 first keeps a negative rotation valid: -1 becomes 255
// and gives face 5. Applying it again to its own result is harmless, as the old face is dropped.
std::uint16_t CeSignboardFace(std::uint16_t word, std::int32_t rotationX) {
    const auto face = static_cast<std::uint16_t>(5 + (rotationX & 255) % 5);
    return static_cast<std::uint16_t>((word & 0xC000u) | face);
}

void CeSblgEntry(Task* task) { StaticSetup(task, "ce_sblg", nullptr); }
void CePalmEntry(Task* task) { StaticSetup(task, "ce_palm", nullptr); }
void CeSliderEntry(Task* task) { StaticSetup(task, "ce_slider", nullptr); }
void CeBarEntry(Task* task) { StaticSetup(task, "ce_bar", nullptr); }
void CeFenceSEntry(Task* task) { StaticSetup(task, "ce_fence_s", CeFenceShortShapes); }
void CeFenceLEntry(Task* task) { StaticSetup(task, "ce_fence_l", CeFenceLongShapes); }

void CeGreenBEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("ce_green_b"));
    const auto* land = static_cast<const qzObject*>(DataLibGetSymbol("ce_green_b_land"));
    // Both parts are required before the land setup; with either one absent the task keeps only
    // its range check.
    if (!model || !land) {
        task->exec = ObjectClipOnly; // nothing of it in the data: it stands for nothing
        return;
    }
    ComObjSetupLandModel(task, &Stage13ObjTex, model, nullptr, 0, land, kLandPieceClip);
}

void CeLampEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->action = 0;
    task->exec = ObjectClipOnly;
    task->display = LampDisplay;
}

// The x rotation is left as placed, since SignboardDisplay derives the face from it at each draw.
void CeSignboardEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->action = 0;
    task->exec = ObjectClipOnly;
    task->display = SignboardDisplay;
}

void CeRoadObjEntry(Task* task) { CeRoadObjSetup(task, 0); }
void CeSignsEntry(Task* task) { CeRoadObjSetup(task, 1); }

void CeRoadObjSetup(Task* task, int group) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<CeRoadObjWork*>(MemCallocTagged(1, sizeof(CeRoadObjWork), kSource, __LINE__));
    // Returns before any callback is changed, so the road display and destructor are never
    // installed without a work block.
    if (!w) return;
    const CeRoadGroup& g = CeRoadObjTable[group];
    w->group = &g;
    task->work2 = w;
    task->exec = CeRoadObjExec;
    task->destructor = CeRoadObjDestroy;
    task->display = RoadDisplay;
    EntityData* e = task->entity;
    // Overwrites the rotation with the row index: 20 in group 0 becomes 3, the row of ce_road_03.
    // The mask keeps the remainder from going negative.
    e->rot.x = (e->rot.x & 255) % g.count;
    const CeRoadRow& row = g.rows[e->rot.x];
    if (row.shapes) CollisionInit(task, row.shapes, row.shapeCount, 4);
    // Built once from the placed position and y rotation. The display uses it in place of both, so
    // moving the entity later does not move what is drawn; the matrix must be changed instead.
    if (row.flags & kCeRoadOwnMatrix) {
        w->ownMatrix = true;
        qzMtxTranslationMake(&w->matrix, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotY(&w->matrix, e->rot.y);
    }
    // The placement's user value is held in command while the task lives, and CeRoadObjDestroy
    // writes it back. Whatever command holds at that moment is what the placement keeps.
    e->command = task->setEntry ? task->setEntry->user : 0;
}

void CeRoadObjExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (task->entity->colli) CollisionListAdd(task);
}

void CeRoadObjDestroy(Task* task) {
    // Freed under the same tag it was allocated with; the table group it points to is static and
    // stays.
    if (void* w = task->work2) MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
    task->work3 = nullptr;
    // Reads the entity, so the destructor has to run while the entity still exists.
    if (task->setEntry) task->setEntry->user = task->entity->command;
}
