// The kart models by kind and a kart's drawing. The data library's rows hold
// 32-bit pointers: they are read through their 32-bit layout, each row only
// when the export holds it whole.
#include "src/Cart/ModeMain/cartCarLoad.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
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
#include <cmath>
#include <cstring>
#include <iterator>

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
// Rows are stepped through at this size, seven 32-bit words. A native pointer in the struct would
// widen it on a 64-bit build and shift every row after the first.
static_assert(sizeof(SpecialInfoRow32) == 28);
constexpr int kSpecialInfoRows = 8;
constexpr int kExParamWords = 6;
constexpr int kExModels = 6;

struct SpecialChoice {
    int slot;
    int model; // "exModels" entry: lead hero, fox mechanic, treasure hunter, rival hero, villain, bat
};
// Indexed by the choice less 0x80: choice 0x81 gives slot 6 and model 3. Choices 0x82 and 0x86
// share one entry's values, as do 0x83 and 0x87, so two players can end up on the same slot with
// the same model.
constexpr SpecialChoice kSpecial[8] = {{2, 0}, {6, 3}, {4, 1}, {5, 4}, {3, 2}, {7, 5}, {4, 1}, {5, 4}};

bool g_modelsLoaded;
qzTexList* g_listA; // "kitsoBig" / "sorlaBig" / "cartData"
qzTexList* g_listB; // "kartExModel"
std::uint32_t g_exParam[kCartKartKinds][kExParamWords];

// Returns null when the library lacks the symbol; Release passes over such a list.
qzTexList* LibraryList(const char* symbol, const char* name) {
    auto* list = static_cast<qzTexList*>(StageSymbol(symbol));
    if (list) TexlistLoad(name, list);
    return list;
}

// Takes the pointer by reference and clears it, so a second release of the same list does nothing.
void Release(qzTexList*& list) {
    if (list) qzTexListRelease(list);
    list = nullptr;
}

// Stays squared because callers compare it with squared ranges, which saves the root. Without a
// camera view it returns 0, so the kart counts as near and is drawn in full.
float CameraDistanceSq(const qzVector& p) {
    const int i = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0;
    const CameraView* view = CameraViews[i];
    if (!view) return 0.0f;
    const float dx = p.x - view->position.x, dy = p.y - view->position.y, dz = p.z - view->position.z;
    return dx * dx + dy * dy + dz * dz;
}

// Shared by the kart, its lamps and its shadow, so that the three line up. It changes the top
// matrix, so callers push first. The entity's own rotation comes first, with the drift yaw and a
// half turn added to its yaw; ground tilt and lean are then applied within that turned frame.
void KartTransform(const EntityData* e, const CartCarWork* w) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y - 5.0f, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y + w->yawOffset - 0x8000);
    qzMtxRotZOrTop(nullptr, w->bodyAngle.z + w->leanAngle.z);
    qzMtxRotXOrTop(nullptr, w->bodyAngle.x + w->leanAngle.x);
    qzMtxRotYOrTop(nullptr, w->leanAngle.y);
}

// The lamps' sprite: one 64 x 64 picture about its centre, at a tenth of its size.
const qzSpritePart kLampPart = {64, 64, 32, 32, 0, 0, 256, 256, 0, 0};

int ViewPlayer() { return CameraViewIndex >= 0 && CameraViewIndex < 2 ? CameraViewIndex : 0; }

// The trailing player's pointer over the other player's kart, facing the
// viewing camera.
void SignDraw(const EntityData* e, int player) {
    if (!CartSignShown(player, ViewPlayer(), CartSigns)) return;
    const auto* sign = static_cast<const qzObject*>(
        StageSymbol(player == 0 ? "object_kart_1Psign_1Psign" : "object_kart_2Psign_2Psign"));
    const CameraView* view = CameraViews[ViewPlayer()];
    // The push stands last in the test: when anything before it fails, no matrix is left on the
    // stack without its pop.
    if (!sign || !view || !qzMtxPush()) return;
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_cartData_cartSpecial"))) qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + CartSigns.height, e->pos.z);
    // Only the camera's yaw is used, so the sign turns towards the viewer but stays upright.
    qzMtxRotYOrTop(nullptr, view->angles.y);
    const qzVector s{CartSigns.scale, CartSigns.scale, CartSigns.scale};
    qzMtxScaleTopV(&s);
    qzObjectDraw(sign);
    qzMtxPop();
}

// The lamps as sprites in the kart's frame, added to what lies behind them,
// without fog; the rear lamps take the constant colour, red while the kart
// brakes and nothing otherwise.
void CartCarLamps(const EntityData* e, const CartCarWork* w) {
    auto* list = static_cast<qzTexList*>(StageSymbol("texlist_cartData_cartSpecial"));
    // As in SignDraw, the push is tried last, so an early return has nothing to undo.
    if (!list || !qzCurrentMaterial || !CartKindHasLamps(w->start.kartKind) || !qzMtxPush()) return;
    // Fog is a shared setting: it is switched off for the lamps alone and put back below, or
    // whatever is drawn next would lose it.
    const std::uint8_t fog = FogOnFlag;
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x84000000u;
    KartTransform(e, w);
    qzSprite sprite{};
    // At this scale the 64-wide picture comes out 6.4 units wide.
    sprite.scaleX = sprite.scaleY = 0.1f;
    sprite.texList = list;
    sprite.parts = &kLampPart;
    for (const CartLampPoint& lamp : CartLampPoints) {
        if (w->brakeHeld) {
            ConstantColor[0] = 1.0f; // alpha
            ConstantColor[1] = 1.0f; // red
        }
        sprite.x = lamp.x;
        sprite.y = lamp.y;
        sprite.z = lamp.z;
        qzSpriteDrawEx(0, &sprite, lamp.flags);
        // Cleared after each lamp, so the brake colour does not leak into whatever is drawn after
        // the loop.
        std::fill(std::begin(ConstantColor), std::end(ConstantColor), 0.0f);
    }
    qzMtxPop();
    // The blend bits are set to plain alpha, not to what they were on entry; code that needs
    // another blend afterwards has to set it itself.
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    FogOnFlag = fog;
    if (!FogSuppressed) qzFogApply();
}

} // namespace

CartSignState CartSigns;

// Two pairs mirrored in x, one at z 10.6 and one at z -9.1, given in the kart's own frame before
// the extra drop of 1 that CartCarDisplay applies to the model.
const CartLampPoint CartLampPoints[kCartLamps] = {
    {-2.95f, 3.1f, 10.6f, 0x30}, {2.95f, 3.1f, 10.6f, 0x30}, {-4.15f, 5.0f, -9.1f, 0x32}, {4.15f, 5.0f, -9.1f, 0x32}};

// The same range of kinds, 2 to 7, that the special choices in kSpecial can fill.
bool CartKindHasLamps(int kind) { return kind >= 2 && kind <= 7; }

// The driver condition also rules out the special karts, whose rows CartModelsLoad fills without a
// driver model.
bool CartLampsWanted(int courseKind, int playerCount, bool hasDriver) {
    return courseKind >= kCartCourseMini1 && courseKind <= kCartCourseExtra && playerCount == 1 && hasDriver;
}

// Both grow with distance, so the sign stays readable from afar: at distance 0 the scale is 2 and
// the height 20, at 3700 they are 22 and 50.
void CartSignSize(float distance, float* scale, float* height) {
    *scale = 20.0f * distance / 3700.0f + 2.0f;
    *height = 30.0f * distance / 3700.0f + 20.0f;
}

// A larger place number means further behind: a viewer in place 2 sees the sign over the kart in
// place 1. A player's own kart has no sign, and equal places show none.
bool CartSignShown(int kartPlayer, int viewPlayer, const CartSignState& signs) {
    if (kartPlayer < 0 || kartPlayer > 1 || viewPlayer < 0 || viewPlayer > 1 || kartPlayer == viewPlayer) return false;
    return signs.place[viewPlayer] > signs.place[kartPlayer];
}

CartModelRow CartModelTable[kCartKartKinds];
std::int32_t CartFarSceneryTexture = 1;

// Clears the whole table before reading, so a missing or short export leaves empty rows and no old
// pointers. Returns the number of rows read.
int CartSpecialInfoRead(const void* rows, std::size_t bytes) {
    for (CartModelRow& row : CartModelTable) row = {};
    CartModelTable[8].present = -1;
    if (!rows) return 0;
    // Division drops a row that is cut short: 100 bytes hold three rows of 28. At most rows 0 to 7
    // are filled, so the mark set in row 8 above survives.
    const int n = static_cast<int>(std::min<std::size_t>(bytes / sizeof(SpecialInfoRow32), kSpecialInfoRows));
    const auto* r = static_cast<const SpecialInfoRow32*>(rows);
    for (int i = 0; i < n; ++i)
        CartModelTable[i] = {r[i].present, r[i].model.get(), r[i].farModel.get(), r[i].texList.get(), r[i].driverModel.get()};
    return n;
}

// Has to run before CartModelsLoad, which overwrites single rows and parameters for the special
// karts; run afterwards, it would wipe them.
int CartSpecialInfoLoad() {
    const void* rows = StageSymbol("specialInfo");
    const int n = CartSpecialInfoRead(rows, rows ? DataLibRoom(rows) : 0);
    // Zeroed first because the export may hold fewer words than the table; the rest then reads as
    // 0, which the shadow drawing takes as no model.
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

// Only words 0 and 1 are handed out as plain numbers, the engine and brake sounds in
// CartEngineSound. Word 5 holds a pointer and is read through CartExParamWord.
int CartExParam(int kind, int i) { return i == 0 || i == 1 ? static_cast<int>(CartExParamWord(kind, i)) : 0; }

int CartSpecialSlot(int choice) { return choice >= 0x80 && choice <= 0x87 ? kSpecial[choice - 0x80].slot : -1; }
int CartSpecialModelIndex(int choice) { return choice >= 0x80 && choice <= 0x87 ? kSpecial[choice - 0x80].model : -1; }

void CartModelsLoad() {
    // Set before any list is loaded, so that CartModelsFree does its work whichever branch
    // returns.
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
    // The room left in the library, in 32-bit pointers, bounds the index used below, so a short
    // export gives a null model in place of a read past its end.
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
        // One model serves near and far, so the distance check makes no visible difference for
        // these karts. It is drawn with the list loaded into g_listB, and the row's `present`
        // value is kept.
        CartModelTable[slot] = {CartModelTable[slot].present, model, model, g_listB, nullptr};
        CartSpecialParamsApply(slot);
        // The special parameter rows begin at slot 2: slot 6 reads row 4, which starts at word 24.
        // A row that the export does not hold whole is skipped, leaving the values from exParam.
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
    // A kart without a far model is never treated as far, so it keeps its near model at any
    // distance.
    return w && w->farModel && CameraDistanceSq(task->entity->pos) > kCartFarRangeSq;
}

void CartCarDisplay(Task* task) {
    auto* w = CartWorkOf(task);
    const EntityData* e = task->entity;
    if (!w || !e) return;
    if (w->playerNumber >= 0) {
        // Done before the range check, so the value is updated even when the kart itself is not
        // drawn. In the story, a kart at or below -2500 switches to 2 only on the ground; in the
        // air the last value stays.
        if (!CartStoryFlag) CartFarSceneryTexture = 2;
        else if (e->pos.y > -2500.0f) CartFarSceneryTexture = 1;
        else if (w->onGround) CartFarSceneryTexture = 2;
    }
    if (CameraDistanceSq(e->pos) > kCartDrawRangeSq) return;
    const int player = w->playerNumber;
    if (player == 0 || player == 1) {
        // Recorded only for a kart within drawing range; beyond it, the last position and place
        // remain.
        CartSigns.pos[player] = e->pos;
        CartSigns.place[player] = w->place;
        if (player == 1) {
            const float dx = CartSigns.pos[1].x - CartSigns.pos[0].x, dy = CartSigns.pos[1].y - CartSigns.pos[0].y,
                        dz = CartSigns.pos[1].z - CartSigns.pos[0].z;
            // The size is worked out on player 1's turn, once its position is stored. Player 0's
            // sign therefore uses the size from the last time player 1's kart came through here.
            CartSignSize(std::sqrt(dx * dx + dy * dy + dz * dz), &CartSigns.scale, &CartSigns.height);
        }
        SignDraw(e, player);
    }
    const qzObject* model = CartCarFarCheck(task) ? w->farModel : w->model;
    if (!model || !qzMtxPush()) return;
    if (w->texList) qzTexListSetCurrent(w->texList);
    KartTransform(e, w);
    // With the 5 taken off in KartTransform, an upright kart's model sits 6 below the entity's
    // position, which matches the radius of the ground probe.
    qzMtxTranslateOrTop(nullptr, 0.0f, -1.0f, 0.0f);
    qzObjectDraw(model);
    if (w->driverModel) qzObjectDraw(w->driverModel);
    qzMtxPop();
    if (CartLampsWanted(CartCourseKind, CartPlayerCount, w->driverModel != nullptr)) CartCarLamps(e, w);
}


void CartCarShadeRender(Task* task) {
    auto* w = CartWorkOf(task);
    if (!w || w->playerNumber < 0 || !w->shade.texture) return;
    // Word 5 of the kind's parameters is a 32-bit address of the shadow model, widened to a native
    // pointer; 0 means the kind has none. Only player karts get this far.
    const auto* shade = reinterpret_cast<const qzObject*>(static_cast<std::uintptr_t>(CartExParamWord(w->start.kartKind, 5)));
    if (!shade) return;
    ShadowTexRenderBegin(&w->shade, 128.0f, 1.0f, 0.0f, &task->entity->pos);
    if (qzMtxPush()) {
        KartTransform(task->entity, w);
        qzObjectDraw(shade);
        qzMtxPop();
    }
    // Stands outside the push test because the begin call has already run and needs its end even
    // when the matrix stack is full.
    ShadowTexRenderEnd();
}
