// The engine room's lamps and decorations.
#include "src/stg24_VuridorAdiriD/o_ee_small.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/world/set.h"

namespace {

// Each decoration model's own texture list, bound by the textures' names at
// the stage's load (the empty row 4 has none).
qzTexName g_kazNames0[] = {{"miu64_ee004", 0, nullptr}};
// These arrays hold the same name but stay separate, so that each list has its own entries to
// bind.
qzTexName g_kazNames1[] = {{"miu64_ee004", 0, nullptr}};
qzTexName g_kazNames2[] = {{"miu64_ee004", 0, nullptr}};
qzTexName g_kazNames3[] = {{"miu64_ee004", 0, nullptr}};
qzTexName g_kazNames5[] = {{"miu256_cg001", 0, nullptr}};
qzTexName g_kazNames6[] = {{"miu128_cg016", 0, nullptr}, {"miu256_cg004", 0, nullptr}, {"miu512_cg003", 0, nullptr}};
qzTexName g_kazNames7[] = {{"miu256_cg001", 0, nullptr},
                           {"miu256_cg004", 0, nullptr},
                           {"miu64_cg009", 0, nullptr},
                           {"miu64_cg012", 0, nullptr}};
// The counts are written by hand and must match the name arrays: three for list 6, four for list
// 7, one for the others. There is no list 4, as that row is empty.
qzTexList g_kazList0 = {g_kazNames0, 1}, g_kazList1 = {g_kazNames1, 1}, g_kazList2 = {g_kazNames2, 1},
          g_kazList3 = {g_kazNames3, 1}, g_kazList5 = {g_kazNames5, 1}, g_kazList6 = {g_kazNames6, 3},
          g_kazList7 = {g_kazNames7, 4};

// The decoration table: eight rows, each its texture list and object tree,
// row 4 empty, row 6 with one box.
const CollisionShape kKazObjBox = {0, kShapeBox, 0x77, 0, 0, {-15.0f, 75.0f, 0.0f}, 15.0f, 15.0f, 40.0f, 0, 0, 0, 0};
// A row's position is its number, so the empty row 4 has to stay or rows 5 to 7 would shift. The
// shape pointer and the count after it belong together: row 6 has one box, the others null and 0.
const DecorationRow kKazObjTableRows[kKazObjRows] = {
    {1, &g_kazList0, "draw_ee_kazobj0", nullptr, 0, KazObjDisplay, nullptr},
    {1, &g_kazList1, "draw_ee_kazobj1", nullptr, 0, KazObjDisplay, nullptr},
    {1, &g_kazList2, "draw_ee_kazobj2", nullptr, 0, KazObjDisplay, nullptr},
    {1, &g_kazList3, "draw_ee_kazobj3", nullptr, 0, KazObjDisplay, nullptr},
    {1, nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    {1, &g_kazList5, "draw_ee_kazobj5", nullptr, 0, KazObjDisplay, nullptr},
    {1, &g_kazList6, "draw_ee_kazobj6", &kKazObjBox, 1, KazObjDisplay, nullptr},
    {1, &g_kazList7, "draw_ee_kazobj7", nullptr, 0, KazObjDisplay, nullptr},
};
const DecorationTable kKazObjTable = {kKazObjTableRows, kKazObjRows};

constexpr std::uint32_t kLampDark = 0xFF101010u;
constexpr std::uint32_t kLampLit = 0xFFFFFFFFu;

// Pushes, places the model at the object (rotation y only) and draws it with
// the given routine; nothing without the model.
template <class Draw>
void DrawAt(const Task* task, const char* name, qzTexList* list, Draw draw) {
    const qzModel* model = CgModelOf(CgTemplate(name));
    // The model is tested before the push, so a missing one leaves the matrix stack untouched;
    // once pushed, the path runs straight to the pop.
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    draw(model);
    qzMtxPop();
}

} // namespace

// Row 4 is skipped on purpose: its null would read as the end of the list and cut off the three
// lists after it.
qzTexList* const Stage24KazObjTexLists[] = {&g_kazList0, &g_kazList1, &g_kazList2, &g_kazList3,
                                            &g_kazList5, &g_kazList6, &g_kazList7, nullptr};

// Rows outside 0 to 7 give null, including the -1 KazObjRowOf returns for a refused parameter. Row
// 4 gives null too, so a caller cannot tell the two cases apart.
qzTexList* KazObjTexList(int row) { return row >= 0 && row < kKazObjRows ? kKazObjTableRows[row].texList : nullptr; }

int KazObjRowOf(float p1) { return DecorationRowNumber(p1, kKazObjRows); }

const char* KazObjModelName(int row) { return row >= 0 && row < kKazObjRows ? kKazObjTableRows[row].object : nullptr; }

// Tests the shape pointer, not the count, so a row without collision must keep that pointer null.
bool KazObjRowCollides(int row) { return row >= 0 && row < kKazObjRows && kKazObjTableRows[row].shapes; }

// --- Lamps ---

void LampBlueDisplay(Task* task) {
    const float speed = task->entity->scale.y;
    DrawAt(task, "draw_ee_lamp_blue", Stage24ObjectTextures, [&](const qzModel* model) {
        // The offset comes from the global frame counter, so the lamp stores no state and lamps of
        // equal speed run together. At speed 1.5, frame 400 gives 600, which wraps to 88. A
        // negative speed gives a negative remainder and runs the other way. The wrap also keeps
        // the value within 16 bits.
        const int du = static_cast<int>(speed * static_cast<float>(FrameCounter)) % 512;
        ModelDrawSortedEx(model, static_cast<std::int16_t>(du), 0);
    });
}

void LampOrangeDisplay(Task* task) {
    DrawAt(task, "draw_ee_lamp_orange", Stage24ObjectTextures, [](const qzModel* model) {
        // The colour is worked out anew on each draw, from near black at a blink factor of 0 to
        // full white at 1.
        ModelDrawSortedFlag(model, ColorLerp(kLampDark, kLampLit, BlinkFactor(20, 38, 6)));
    });
}

void ObjectLampBlue(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The lamp has nothing to update, so its exec does no more than the clipping; the animation
    // lives in the display.
    task->exec = ObjectClipOnly;
    task->display = LampBlueDisplay;
    task->destructor = NullTaskFunc;
}

void ObjectLampOrange(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = LampOrangeDisplay;
    task->destructor = NullTaskFunc;
}

// --- Decorations ---

void KazObjDisplay(Task* task) {
    const DecorationRow* row = DecorationRowOf(task);
    // The empty row has no object and draws nothing, and a row flagged as having no body is
    // skipped as well. The row's own texture list is bound here, not the stage's shared one the
    // lamps use.
    if (row && row->object && !(row->flags & kDecorationNoBody))
        DrawAt(task, row->object, row->texList, [](const qzModel* model) { ModelDrawSorted(model); });
}

void ObjectKazObj(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // KazObjSetup is handed only the task, so the table must be attached first. The cast merely
    // fits work2's type: the table is constant and shared by all decorations, and must be neither
    // written nor freed through this pointer.
    task->work2 = const_cast<DecorationTable*>(&kKazObjTable);
    KazObjSetup(task);
}
