// The kart models by kind and a kart's drawing. The data library's rows hold
// 32-bit pointers: they are read through their 32-bit layout, each row only
// when the export holds it whole.
#include "src/Cart/ModeMain/cartCarLoad.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "src/Cart/ModeMain/cart_physics.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_shade.h"
#include "src/stage_module/stage_services.h"

#include <algorithm>
#include <cstring>

namespace {

// "specialInfo" rows as the library lays them out.
struct SpecialInfoRow32 {
    std::int32_t present;
    Ptr32<const qzObject> model;
    Ptr32<const qzObject> farModel;
    Ptr32<qzTexList> texList;
    std::uint32_t word4;
    std::uint32_t word5;
    Ptr32<const qzObject> driverModel;
};
static_assert(sizeof(SpecialInfoRow32) == 28);
constexpr int kSpecialInfoRows = 8;
constexpr int kExParamWords = 6;
constexpr int kExModels = 6;

struct SpecialChoice {
    int slot;
    int model; // "exModels" entry: lead hero, fox mechanic, treasure hunter, rival hero, villain, bat
};
constexpr SpecialChoice kSpecial[8] = {{2, 0}, {6, 3}, {4, 1}, {5, 4}, {3, 2}, {7, 5}, {4, 1}, {5, 4}};

bool g_modelsLoaded;
qzTexList* g_listA; // "kitsoBig" / "sorlaBig" / "cartData"
qzTexList* g_listB; // "kartExModel"
std::uint32_t g_exParam[kCartKartKinds][kExParamWords];

qzTexList* LibraryList(const char* symbol, const char* name) {
    auto* list = static_cast<qzTexList*>(StageSymbol(symbol));
    if (list) TexlistLoad(name, list);
    return list;
}

void Release(qzTexList*& list) {
    if (list) qzTexListRelease(list);
    list = nullptr;
}

float CameraDistanceSq(const qzVector& p) {
    const int i = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0;
    const CameraView* view = CameraViews[i];
    if (!view) return 0.0f;
    const float dx = p.x - view->position.x, dy = p.y - view->position.y, dz = p.z - view->position.z;
    return dx * dx + dy * dy + dz * dz;
}

void KartTransform(const EntityData* e, const CartCarWork* w) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y - 5.0f, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y + w->yawOffset - 0x8000);
    qzMtxRotZOrTop(nullptr, w->bodyAngle.z + w->leanAngle.z);
    qzMtxRotXOrTop(nullptr, w->bodyAngle.x + w->leanAngle.x);
    qzMtxRotYOrTop(nullptr, w->leanAngle.y);
}

} // namespace

CartModelRow CartModelTable[kCartKartKinds];
std::int32_t CartFarSceneryTexture = 1;

int CartSpecialInfoRead(const void* rows, std::size_t bytes) {
    for (CartModelRow& row : CartModelTable) row = {};
    CartModelTable[8].present = -1;
    if (!rows) return 0;
    const int n = static_cast<int>(std::min<std::size_t>(bytes / sizeof(SpecialInfoRow32), kSpecialInfoRows));
    const auto* r = static_cast<const SpecialInfoRow32*>(rows);
    for (int i = 0; i < n; ++i)
        CartModelTable[i] = {r[i].present, r[i].model.get(), r[i].farModel.get(), r[i].texList.get(), r[i].driverModel.get()};
    return n;
}

int CartSpecialInfoLoad() {
    const void* rows = StageSymbol("specialInfo");
    const int n = CartSpecialInfoRead(rows, rows ? DataLibRoom(rows) : 0);
    std::memset(g_exParam, 0, sizeof g_exParam);
    if (const void* ex = StageSymbol("exParam")) {
        const std::size_t words = std::min<std::size_t>(DataLibRoom(ex) / 4, kCartKartKinds * kExParamWords);
        std::memcpy(g_exParam, ex, words * 4);
    }
    return n;
}

std::uint32_t CartExParamWord(int kind, int i) {
    if (kind < 0 || kind >= kCartKartKinds || i < 0 || i >= kExParamWords) return 0;
    return g_exParam[kind][i];
}

int CartExParam(int kind, int i) { return i == 0 || i == 1 ? static_cast<int>(CartExParamWord(kind, i)) : 0; }

int CartSpecialSlot(int choice) { return choice >= 0x80 && choice <= 0x87 ? kSpecial[choice - 0x80].slot : -1; }
int CartSpecialModelIndex(int choice) { return choice >= 0x80 && choice <= 0x87 ? kSpecial[choice - 0x80].model : -1; }

void CartModelsLoad() {
    g_modelsLoaded = true;
    if (CartCourseKind == kCartCourseKitso) {
        g_listA = LibraryList("texlist_kitsoBig", "kitsoBig");
        return;
    }
    if (CartCourseKind == kCartCourseSorla) {
        g_listA = LibraryList("texlist_sorlaBig", "sorlaBig");
        return;
    }
    g_listA = LibraryList("texlist_cartData_cartSpecial", "cartData");
    g_listB = LibraryList("texlist_kartExModel_cartSpecial", "kartExModel");
    const void* models = StageSymbol("exModels");
    const std::size_t count = models ? std::min<std::size_t>(DataLibRoom(models) / 4, kExModels) : 0;
    const void* special = StageSymbol("exParamSpecial");
    const std::size_t specialRows = special ? DataLibRoom(special) / (4 * kExParamWords) : 0;
    for (int p = 0; p < CartPlayerCount && p < 2; ++p) {
        const int choice = KartChoice[p];
        const int slot = CartSpecialSlot(choice);
        if (slot < 0) continue;
        const int m = CartSpecialModelIndex(choice);
        const qzObject* model =
            static_cast<std::size_t>(m) < count ? static_cast<const Ptr32<const qzObject>*>(models)[m].get() : nullptr;
        CartModelTable[slot] = {CartModelTable[slot].present, model, model, g_listB, nullptr};
        CartSpecialParamsApply(slot);
        if (static_cast<std::size_t>(slot - 2) < specialRows)
            std::memcpy(g_exParam[slot], static_cast<const std::uint32_t*>(special) + (slot - 2) * kExParamWords,
                        sizeof g_exParam[slot]);
    }
}

void CartModelsFree() {
    if (!g_modelsLoaded) return;
    Release(g_listA);
    Release(g_listB);
    g_modelsLoaded = false;
}

bool CartCarFarCheck(Task* task) {
    const auto* w = CartWorkOf(task);
    return w && w->farModel && CameraDistanceSq(task->entity->pos) > kCartFarRangeSq;
}

void CartCarDisplay(Task* task) {
    auto* w = CartWorkOf(task);
    const EntityData* e = task->entity;
    if (!w || !e) return;
    if (w->playerNumber >= 0) {
        if (!CartStoryFlag) CartFarSceneryTexture = 2;
        else if (e->pos.y > -2500.0f) CartFarSceneryTexture = 1;
        else if (w->onGround) CartFarSceneryTexture = 2;
    }
    if (CameraDistanceSq(e->pos) > kCartDrawRangeSq) return;
    const qzObject* model = CartCarFarCheck(task) ? w->farModel : w->model;
    if (!model || !qzMtxPush()) return;
    if (w->texList) qzTexListSetCurrent(w->texList);
    KartTransform(e, w);
    qzMtxTranslateOrTop(nullptr, 0.0f, -1.0f, 0.0f);
    qzObjectDraw(model);
    if (w->driverModel) qzObjectDraw(w->driverModel);
    qzMtxPop();
}


void CartCarShadeRender(Task* task) {
    auto* w = CartWorkOf(task);
    if (!w || w->playerNumber < 0 || !w->shade.texture) return;
    const auto* shade = reinterpret_cast<const qzObject*>(static_cast<std::uintptr_t>(CartExParamWord(w->start.kartKind, 5)));
    if (!shade) return;
    ShadowTexRenderBegin(&w->shade, 128.0f, 1.0f, 0.0f, &task->entity->pos);
    if (qzMtxPush()) {
        KartTransform(task->entity, w);
        qzObjectDraw(shade);
        qzMtxPop();
    }
    ShadowTexRenderEnd();
}
