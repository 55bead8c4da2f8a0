// Land tables and the land manager: the one "LandManager" task holds the
// stage's land table, advances its land motions, builds each screen's draw
// list from the view, the view mask and the value map, and draws it. The land
// system also owns the fixed buffers the collision side fills every step.
#include <cmath>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

namespace {
constexpr const char* kSource = "land";

template <typename T>
void AllocOnce(T*& p, std::size_t count, int line) {
    if (!p) p = static_cast<T*>(MemCallocTagged(count, sizeof(T), kSource, line));
}
template <typename T>
void FreeBuffer(T*& p, int line) {
    if (p) MemFreeTagged(p, kSource, line);
    p = nullptr;
}

int ScreenIndex() { return CameraViewIndex == 1 ? 1 : 0; }
bool ScreenHidden() { return (LandHideScreens >> ScreenIndex()) & 1; }

void LandManagerExec(Task* task) {
    EntityData* e = task->entity;
    if (e->action == 1) e->action = 0;
    else if (e->action != 0) return;
    const LandTable* t = LandCurrentTable;
    if (!LandDrawEnabled || !t || !t->motions) return;
    LandMotion* motions = t->motions.get();
    for (int i = 0; i < t->motionCount; ++i) {
        LandMotion& m = motions[i];
        float f = m.frame + m.step;
        if (f >= m.frameCount - m.step - 1.0f) f = 0.0f;
        m.frame = f;
    }
}

void LandManagerDisplay(Task*) {
    if (ScreenHidden() || !LandDrawEnabled) return;
    LandDrawListBuild();
    LandDrawListDraw();
    LandMotionsDraw();
}

void LandManagerLitDisplay(Task*) {
    if (ScreenHidden() || !LandDrawEnabled || !LandLitMode) return;
    LandDrawListDraw();
}

void LandManagerDestructor(Task*) {
    auto* t = const_cast<LandTable*>(LandCurrentTable);
    if (t && t->texListName && t->texUseCount != 0) {
        if (--t->texUseCount == 0 && t->texList) qzTexListRelease(t->texList.get());
    }
    LandStateReset();
    LandMapFree();
}

// The entry's object placed on the stack top: translation, then about Z, Y
// and X (zero angles are skipped by the rotations).
void PlaceObject(const qzObject* o) {
    qzMtxTranslate(qzMatrixStack.top, o->pos[0], o->pos[1], o->pos[2]);
    qzMtxRotZ(qzMatrixStack.top, o->ang[2]);
    qzMtxRotY(qzMatrixStack.top, o->ang[1]);
    qzMtxRotX(qzMatrixStack.top, o->ang[0]);
}

// A table without a texture list of its own is drawn with whatever list is
// current.
void SetTableTexList(const LandTable* t) {
    if (t->texList) qzTexListSetCurrent(t->texList.get());
}

void FogOff() {
    FogOnFlag = 0;
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
}
void FogOn() {
    FogOnFlag = 1;
    qzFogApply();
}
} // namespace

const LandTable* LandCurrentTable;
Task* LandManagerTask;
int LandDrawEnabled = 1;
int LandCollisionEnabled = 1;
int LandLitMode;
std::uint8_t LandHideScreens;
std::uint32_t LandViewMask[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
std::uint32_t LandZoneMask[2];
float LandNearRange = 400.0f;
const LandEntry** LandDrawList;
int LandDrawCount;

LandCollisionEntry* LandCollisionList;
std::int16_t LandCollisionCount;
DynamicLandEntry* DynamicLandTable;
int DynamicLandCount;
DynamicLandEntry* LandNearDynamicList;
int LandNearDynamicCount;
LandEntry* LandNearTableList;
int LandNearTableCount;
LandObjectRecord* LandObjectPool;
std::uint8_t* LandObjectPoolUsed;

void LandSystemInit() {
    AllocOnce(LandNearDynamicList, kLandNearMax, __LINE__);
    AllocOnce(LandNearTableList, kLandNearMax, __LINE__);
    AllocOnce(LandCollisionList, kLandCollisionMax, __LINE__);
    AllocOnce(DynamicLandTable, kDynamicLandMax, __LINE__);
    AllocOnce(LandDrawList, kLandDrawListMax, __LINE__);
    AllocOnce(LandObjectPool, kLandObjectPoolSize, __LINE__);
    AllocOnce(LandObjectPoolUsed, kLandObjectPoolSize, __LINE__);
    LandStateReset();
}

void LandSystemExit() {
    FreeBuffer(LandNearDynamicList, __LINE__);
    FreeBuffer(LandNearTableList, __LINE__);
    FreeBuffer(LandCollisionList, __LINE__);
    FreeBuffer(DynamicLandTable, __LINE__);
    FreeBuffer(LandDrawList, __LINE__);
    FreeBuffer(LandObjectPool, __LINE__);
    FreeBuffer(LandObjectPoolUsed, __LINE__);
    DynamicLandCount = LandCollisionCount = LandDrawCount = LandNearDynamicCount = LandNearTableCount = 0;
}

void LandStateReset() {
    LandDrawEnabled = 1;
    LandCollisionEnabled = 1;
    DynamicLandCount = 0;
    LandCollisionCount = 0;
    LandDrawCount = 0;
    LandNearDynamicCount = 0;
    LandNearTableCount = 0;
    LandCurrentTable = nullptr;
    LandManagerTask = nullptr;
    LandMapLoaded = 0;
    LandViewMask[0] = LandViewMask[1] = 0xFFFFFFFFu;
    LandZoneMask[0] = LandZoneMask[1] = 0;
}

// The previous manager goes at once, its destructor first: handed the same
// table again, the old manager drops the last use of the table's texture
// list (releasing it) before the new one loads it again. The use count ends
// at 1 either way; the list is read twice rather than held across the swap.
int LandManager(const LandTable* table) {
    if (LandManagerTask) TaskDelete(LandManagerTask);
    Task* task = TaskCreate(1, LandManagerExec, "LandManager");
    if (!task) return 0;
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        return 0;
    }
    LandStateReset();
    LandManagerTask = task;
    if (LandObjectPoolUsed) std::memset(LandObjectPoolUsed, 0, kLandObjectPoolSize);
    LandNearRange = 400.0f;
    task->display = LandManagerDisplay;
    task->displayAfterSorted = LandManagerLitDisplay;
    task->destructor = LandManagerDestructor;
    LandCurrentTable = table;
    if (!table) {
        LandDrawEnabled = 0;
        LandCollisionEnabled = 0;
        return 1;
    }
    auto* t = const_cast<LandTable*>(table);
    // The list is loaded into the table's list record; a name without a record
    // has nowhere to load into and is not counted.
    if (t->texListName && t->texList) {
        if (t->texUseCount == 0) TexlistLoad(t->texListName.get(), t->texList.get());
        ++t->texUseCount;
    }
    return 1;
}

int LandManagerWithLights(const LandTable* table) {
    LandLitMode = 1;
    return LandManager(table);
}

int LandManagerDelete() {
    if (!LandManagerTask) return 0;
    TaskDelete(LandManagerTask);
    return 1;
}

void LandDrawListBuild() {
    LandDrawCount = 0;
    const LandTable* t = LandCurrentTable;
    const int s = ScreenIndex();
    if (!t || !LandDrawList) return;
    const std::uint32_t mask = LandViewMask[s];
    const float h = t->drawDistance * 0.5f;
    qzVector cam{}, centre;
    qzAngle3 angles{};
    if (const CameraView* loc = CameraViews[s]) {
        cam = loc->position;
        angles = loc->angles;
    }
    {
        qzMatrix m;
        std::memset(&m, 0, sizeof m);
        m.m[0] = m.m[5] = m.m[10] = 1.0f;
        qzMtxRotY(&m, angles.y);
        qzMtxRotX(&m, angles.x);
        const qzVector ahead = {0.0f, 0.0f, -h};
        qzVecTransform(&m, &ahead, &centre);
        centre = {centre.x + cam.x, centre.y + cam.y, centre.z + cam.z};
    }
    const std::uint32_t zone = mask & LandMapLookup(mask, cam.x, cam.z);
    LandZoneMask[s] = zone;
    const int n = t->drawnCount < 0 ? t->count : t->drawnCount;
    const LandEntry* entries = t->entries.get();
    for (int i = 0; entries && i < n && LandDrawCount < kLandDrawListMax; ++i) {
        const LandEntry& e = entries[i];
        if (e.viewMask && !(e.viewMask & zone)) continue;
        if (!(e.flags & kLandDrawn)) continue;
        // Far pieces reach as far as the view's far clip distance.
        const float r = e.radius + ((e.flags & kLandFarRadius) ? qzClip.far : h);
        const float dx = centre.x - e.centre[0], dy = centre.y - e.centre[1], dz = centre.z - e.centre[2];
        if (dx * dx + dy * dy + dz * dz <= r * r) LandDrawList[LandDrawCount++] = &e;
    }
}

void LandDrawListDraw() {
    const LandTable* t = LandCurrentTable;
    if (!t || !LandDrawList) return;
    qzControlFlags |= 0x2400;
    qzMtxPush();
    SetTableTexList(t);
    ApplyLight(2);
    const qzMatrix saved = *qzMatrixStack.top;
    for (int i = 0; i < LandDrawCount; ++i) {
        const LandEntry& e = *LandDrawList[i];
        const qzObject* o = e.object.get();
        if (!o) continue;
        PlaceObject(o);
        if (e.flags & kLandNoFog) FogOff();
        if (LandLitMode) {
            const bool lights = !(e.flags & kLandNoPointLights);
            if (lights) {
                const qzVector c = {e.centre[0], e.centre[1], e.centre[2]};
                LightsGatherNear(&c, e.radius);
                const qzVector pos = {o->pos[0], o->pos[1], o->pos[2]};
                const qzAngle3 ang = {o->ang[0], o->ang[1], o->ang[2]};
                LightsApply(&pos, &ang);
            }
            if (o->model) qzModelDraw(static_cast<const qzModel*>(o->model.get()));
            if (lights) LightsEnd();
        } else if (o->model) {
            qzChunkModelDrawCached(o->model.get());
        }
        if (e.flags & kLandNoFog) FogOn();
        *qzMatrixStack.top = saved;
    }
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void LandMotionsDraw() {
    const LandTable* t = LandCurrentTable;
    if (!t || t->motionCount <= 0 || !t->motions) return;
    SetTableTexList(t);
    qzControlFlags |= 0x2400;
    const LandMotion* motions = t->motions.get();
    for (int i = 0; i < t->motionCount; ++i)
        if (motions[i].object) qzObjectDrawMotion(motions[i].object.get(), motions[i].motion.get(), motions[i].frame);
    qzControlFlags &= ~0x2400u;
}
