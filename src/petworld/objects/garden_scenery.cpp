// The gardens' placed scenery. The object trees are looked up in the data
// library once, when the object is placed; a row whose tree the data lacks
// still collides but draws nothing.
#include "src/petworld/objects/garden_scenery.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/stage_module/stage_services.h"

namespace {

// Sets up, collides and draws the gardens' fixed scenery from constant rows that pair object names
// with collision shapes and a texture list name. Each public entry function hands its row to
// Enter, which installs the task's exec, display and destructor and looks up the trees. From then
// on the task carries the state: the row in spare1, the second tree in work3 and the main tree in
// work4. AL_SceneryDisplay reads these slots back whenever it draws, and the destructor clears
// them.
CollisionShape Box(float cy, float hx, float hy, float hz) {
    CollisionShape s{};
    s.attribute = 204;
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.centre = {0.0f, cy, 0.0f};
    s.a = hx;
    s.b = hy;
    s.c = hz;
    s.angY = 0x4000;
    return s;
}
// The empty braces zero the shape first, so c and angY, which Box sets, stay 0 here.
CollisionShape Pillar(std::uint8_t kind, float cy, float a, float b, std::uint32_t flags) {
    CollisionShape s{};
    s.attribute = 204;
    s.kind = kind;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.flags = flags;
    s.centre = {0.0f, cy, 0.0f};
    s.a = a;
    s.b = b;
    return s;
}
// Unlike Box and Pillar, this leaves attribute at 0.
CollisionShape SkullSphere() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.centre = {0.0f, 1.4f, 0.0f};
    s.a = 3.4f;
    return s;
}

const CollisionShape kFenceL[] = {Box(10.0f, 14.25f, 10.0f, 0.8f)};
const CollisionShape kFenceM[] = {Box(5.0f, 5.26f, 15.0f, 0.8f)};
const CollisionShape kFenceS[] = {Box(7.0f, 8.0f, 7.0f, 0.3f)};
const CollisionShape kHakaA[] = {Box(5.8f, 4.5f, 5.8f, 1.5f)};
const CollisionShape kHakaB[] = {Box(7.0f, 4.0f, 7.0f, 1.5f)};
const CollisionShape kSkull[] = {SkullSphere()};
const CollisionShape kHasira[] = {Pillar(kShapeCapsule, 20.0f, 5.0f, 20.0f, 0)};
// One capsule and four spheres at rising heights make up a single body; the row's shape count
// comes out as 5 through Count, so a shape can be added here without touching the row.
const CollisionShape kHasiraKake[] = {
    Pillar(kShapeCapsule, 14.0f, 5.0f, 10.0f, 0x200), Pillar(kShapeSphere, 3.0f, 5.0f, 10.0f, 0x200),
    Pillar(kShapeSphere, 10.0f, 5.0f, 9.0f, 0x200),   Pillar(kShapeSphere, 15.0f, 5.0f, 10.0f, 0x200),
    Pillar(kShapeSphere, 20.0f, 5.0f, 10.0f, 0x200),
};

constexpr const char* kNeutTex = "AL_NEUT_OBJ_TEX";
constexpr const char* kHeroTex = "AL_HERO_OBJ_TEX";
constexpr const char* kDarkTex = "AL_DARK_OBJ_TEX";

// Rows must outlive the tasks that use them, because a task keeps a pointer to its row. A row
// without collision has null shapes and a count of 0.
struct SceneryRow {
    const char* object;
    const char* second; // null: none
    const CollisionShape* shapes;
    int shapeCount;
    const char* texList;
};

// Taking the array by reference lets the compiler deduce its length; a plain pointer would not
// compile, so a count cannot drift from its array.
template <int N> constexpr int Count(const CollisionShape (&)[N]) { return N; }

const SceneryRow kPlantA = {"object_al_neut_plant_a", nullptr, nullptr, 0, kNeutTex};
const SceneryRow kPlantB = {"object_al_neut_plant_b", nullptr, nullptr, 0, kNeutTex};
const SceneryRow kPlantC00 = {"object_al_neut_plant_c00", nullptr, nullptr, 0, kNeutTex};
const SceneryRow kPlantC01 = {"object_al_neut_plant_c01", nullptr, nullptr, 0, kNeutTex};
const SceneryRow kPlantC02 = {"object_al_neut_plant_c02", nullptr, nullptr, 0, kNeutTex};
const SceneryRow kFenceLRow = {"object_al_dark_fence_l", nullptr, kFenceL, Count(kFenceL), kDarkTex};
const SceneryRow kFenceMRow = {"object_al_dark_fence_m", nullptr, kFenceM, Count(kFenceM), kDarkTex};
const SceneryRow kFenceSRow = {"object_al_dark_fence_s", nullptr, kFenceS, Count(kFenceS), kDarkTex};
const SceneryRow kHakaARow = {"object_al_dark_haka_a", "object_al_dark_haka_a_base", kHakaA, Count(kHakaA), kDarkTex};
const SceneryRow kHakaBRow = {"object_al_dark_haka_b", "object_al_dark_haka_b_base", kHakaB, Count(kHakaB), kDarkTex};
const SceneryRow kKirikabu = {"object_al_dark_kirikabu", nullptr, nullptr, 0, kDarkTex};
const SceneryRow kKuwaA = {"object_al_dark_kuwa_a", nullptr, nullptr, 0, kDarkTex};
const SceneryRow kDarkKusaB = {"object_al_dark_kusa_b", nullptr, nullptr, 0, kDarkTex};
const SceneryRow kDarkKusaC = {"object_al_dark_kusa_c", nullptr, nullptr, 0, kDarkTex};
const SceneryRow kDarkKusaD = {"object_al_dark_kusa_d", nullptr, nullptr, 0, kDarkTex};
const SceneryRow kSkullRow = {"object_al_dark_skull", nullptr, kSkull, Count(kSkull), kDarkTex};
const SceneryRow kHasiraRow = {"object_al_hero_hasira", nullptr, kHasira, Count(kHasira), kHeroTex};
const SceneryRow kHasiraKakeRow = {"object_al_hero_hasirakake", nullptr, kHasiraKake, Count(kHasiraKake), kHeroTex};
const SceneryRow kHanaAka = {"object_al_hero_hanaaka", nullptr, nullptr, 0, kHeroTex};
const SceneryRow kHanaMura = {"object_al_hero_hanamura", nullptr, nullptr, 0, kHeroTex};
const SceneryRow kHeroKusaA = {"object_al_hero_kusa_a", nullptr, nullptr, 0, kHeroTex};
const SceneryRow kHeroKusaB = {"object_al_hero_kusa_b", nullptr, nullptr, 0, kHeroTex};
const SceneryRow kHeroKusaC = {"object_al_hero_kusa_c", nullptr, nullptr, 0, kHeroTex};
const SceneryRow kTower = {"object_al_hero_tower", nullptr, nullptr, 0, kHeroTex};

// A null name is answered here, so rows without a second object never reach the symbol lookup.
const qzObject* Tree(const char* name) {
    return name ? static_cast<const qzObject*>(StageSymbol(name)) : nullptr;
}

// Without an entity there is no placement to draw at, so the task is marked deleted and none of
// its callbacks or slots are set.
void Enter(Task* task, const SceneryRow& row) {
    if (!task->entity) {
        TaskSetDeleted(task);
        return;
    }
    // A row without shapes skips CollisionInit altogether. If CollisionInit fails, the task falls
    // back to clipping only and the object is still drawn.
    if (row.shapeCount > 0 && CollisionInit(task, row.shapes, row.shapeCount, 4)) {
        task->exec = ObjectClipAndCollide;
    } else {
        task->exec = ObjectClipOnly;
    }
    // This compares addresses, not text: it holds because the hero rows are initialised from
    // kHeroTex itself. A row given its own literal with the same letters might not match.
    task->display = row.texList == kHeroTex ? AL_HeroSceneryDisp : AL_SceneryDisplay;
    task->destructor = AL_SceneryDestructor;
    // The casts only fit the task's non-const slots; the display reads all three back as const.
    task->spare1.p = const_cast<SceneryRow*>(&row);
    task->work3 = const_cast<qzObject*>(Tree(row.second));
    task->work4 = const_cast<qzObject*>(Tree(row.object));
}

} // namespace

void AL_SceneryPlantA(Task* task) { Enter(task, kPlantA); }
void AL_SceneryPlantB(Task* task) { Enter(task, kPlantB); }
void AL_SceneryPlantC00(Task* task) { Enter(task, kPlantC00); }
void AL_SceneryPlantC01(Task* task) { Enter(task, kPlantC01); }
void AL_SceneryPlantC02(Task* task) { Enter(task, kPlantC02); }
void AL_SceneryFenceL(Task* task) { Enter(task, kFenceLRow); }
void AL_SceneryFenceM(Task* task) { Enter(task, kFenceMRow); }
void AL_SceneryFenceS(Task* task) { Enter(task, kFenceSRow); }
void AL_SceneryHakaA(Task* task) { Enter(task, kHakaARow); }
void AL_SceneryHakaB(Task* task) { Enter(task, kHakaBRow); }
void AL_SceneryKirikabu(Task* task) { Enter(task, kKirikabu); }
void AL_SceneryKuwaA(Task* task) { Enter(task, kKuwaA); }
void AL_SceneryDarkKusaB(Task* task) { Enter(task, kDarkKusaB); }
void AL_SceneryDarkKusaC(Task* task) { Enter(task, kDarkKusaC); }
void AL_SceneryDarkKusaD(Task* task) { Enter(task, kDarkKusaD); }
void AL_ScenerySkull(Task* task) { Enter(task, kSkullRow); }
void AL_SceneryHasira(Task* task) { Enter(task, kHasiraRow); }
void AL_SceneryHasiraKake(Task* task) { Enter(task, kHasiraKakeRow); }
void AL_SceneryHanaAka(Task* task) { Enter(task, kHanaAka); }
void AL_SceneryHanaMura(Task* task) { Enter(task, kHanaMura); }
void AL_SceneryHeroKusaA(Task* task) { Enter(task, kHeroKusaA); }
void AL_SceneryHeroKusaB(Task* task) { Enter(task, kHeroKusaB); }
void AL_SceneryHeroKusaC(Task* task) { Enter(task, kHeroKusaC); }
void AL_SceneryTower(Task* task) { Enter(task, kTower); }

// Works on the current top of the matrix stack without saving it, so the caller pushes first and
// pops afterwards. The order matters: the downward offsets come before the z and x turns and the
// scale, so they stay vertical and are neither tilted nor scaled.
void AL_SceneryObjectMatrix(const EntityData* e, bool withSecond) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // Repeats the second object's offset, so with one the main object ends up 0.1 + 1.0 = 1.1
    // below the placement, and without one 1.0 below.
    if (withSecond) qzMtxTranslateOrTop(nullptr, 0.0f, -0.1f, 0.0f);
    qzMtxTranslateOrTop(nullptr, 0.0f, -1.0f, 0.0f);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    // The stored scale is an offset from full size: 0 gives 1, 0.5 gives 1.5, and -1 shrinks the
    // object to nothing. Only x is read.
    const float s = e->scale.x + 1.0f;
    qzMtxScale(s, s, s);
}

void AL_SceneryDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* row = static_cast<const SceneryRow*>(task->spare1.p);
    const auto* object = static_cast<const qzObject*>(task->work4);
    const auto* second = static_cast<const qzObject*>(task->work3);
    // One tree is enough to go on, so a grave with only its base or only its upper part still
    // draws that half. After the destructor the row is null and this returns.
    if (!e || !row || (!object && !second)) return;
    // The list is looked up by name at every draw; when it is not found, the list that was current
    // before stays in use.
    if (qzTexList* list = AL_FindTexList(row->texList)) qzTexListSetCurrent(list);
    if (!qzMtxPush()) return;
    // The second object gets the position and the y turn only; the placement's z and x turns and
    // its scale affect the main object alone.
    if (second) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxTranslateOrTop(nullptr, 0.0f, -0.1f, 0.0f);
        qzObjectDraw(second);
        qzMtxPop();
        // Popping and pushing again gives the main object a fresh matrix instead of stacking it on
        // the second's. If this push fails, the stack is already balanced and the return needs no
        // pop.
        if (!qzMtxPush()) return;
    }
    // The flag follows the tree that was found, not the row's name: a grave whose base is absent
    // from the data sits 0.1 higher.
    AL_SceneryObjectMatrix(e, second != nullptr);
    if (object) qzObjectDraw(object);
    qzMtxPop();
}

void AL_HeroSceneryDisp(Task* task) { AL_SceneryDisplay(task); }

// Frees nothing: the rows are constants of this file, and the trees were only looked up by name,
// not created here.
void AL_SceneryDestructor(Task* task) {
    task->work3 = nullptr;
    task->work4 = nullptr;
    task->spare1.p = nullptr;
}
