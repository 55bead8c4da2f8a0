// Stage 13's background task "BgExec": the sky about the camera and five
// distant pieces of city scenery, drawn only while they stand between just
// behind the camera and 1500 units ahead of it.
#include "src/stg13_citychase/stg13.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/task.h"

namespace {

constexpr float kNearDepth = -80.0f;
constexpr float kFarDepth = 1500.0f;
constexpr std::int32_t kBaseTurn = -0x4000;
constexpr qzVector kPieces[kStage13SceneryPieces] = {
    {6745.0f, -11102.9f, 4725.0f}, {6905.0f, -11216.9f, 4865.0f}, {7325.0f, -11420.9f, 5079.0f},
    {7384.0f, -11389.9f, 4668.0f}, {6825.0f, -11184.9f, 5115.0f},
};
constexpr float kChildOffsetZ = -6.0f;

// The sky's and the scenery pieces' texture names, bound by the load to the
// sky archive and to the stage's archives.
qzTexName g_skyNames[3] = {{"scitynbg", 0, nullptr}, {"scitynbg2", 0, nullptr}, {"scitynbg3", 0, nullptr}};
qzTexName g_pieceNames[3] = {{"miu256_ce001", 0, nullptr}, {"miu32_ce003", 0, nullptr}, {"miu64_ce001", 0, nullptr}};

// The sky node: the library's sky model placed as the stage places it.
qzObject g_sky;
const qzModel* g_pieceBase;
const qzModel* g_pieceTop;

bool Hidden() { return Stage13BackgroundHidden(PoseDisplayMode, CameraViewIndex); }

const CameraView* Camera() {
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

void DrawPieces(const CameraView* camera) {
    if (!g_pieceBase && !g_pieceTop) return;
    for (const qzVector& piece : kPieces) {
        qzVector v;
        qzPointTransform(&qzViewMatrix, &piece, &v, 0);
        if (!Stage13PieceShown(-v.z)) continue;
        if (!qzMtxPush()) return;
        qzTexListSetCurrent(&Stage13PieceTexList);
        qzMtxTranslateOrTop(nullptr, piece.x, piece.y, piece.z);
        qzMtxTranslateOrTop(nullptr, 0.0f, 1.0f, 0.0f);
        qzMtxRotYOrTop(nullptr, kBaseTurn);
        if (g_pieceBase) qzModelDraw(g_pieceBase);
        qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, kChildOffsetZ);
        const std::int32_t turn = camera->angles.y + 0x4000;
        if (turn != 0) qzMtxRotYOrTop(nullptr, turn);
        if (g_pieceTop) qzModelDraw(g_pieceTop);
        qzMtxPop();
    }
}

} // namespace

qzTexList Stage13SkyTexList = {g_skyNames, 3};
qzTexList Stage13PieceTexList = {g_pieceNames, 3};

bool Stage13PieceShown(float depth) { return depth > kNearDepth && depth < kFarDepth; }

bool Stage13BackgroundHidden(int hide, int screen) {
    return (hide == 1 && screen == 0) || (hide == 2 && screen == 1) || hide == 3;
}

Task* Stage13BgStart() {
    const auto* sky = static_cast<const qzObject*>(DataLibGetSymbol("ce_sky_object"));
    g_sky = {};
    g_sky.evalFlags = 0x14;
    if (sky) g_sky.model = sky->model;
    g_sky.pos[1] = -732.0f;
    g_sky.pos[2] = -10.0f;
    g_sky.ang[1] = -2920;
    g_sky.scl[0] = g_sky.scl[1] = g_sky.scl[2] = 1.0f;
    g_pieceBase = static_cast<const qzModel*>(DataLibGetSymbol("ce_bgpiece_base"));
    g_pieceTop = static_cast<const qzModel*>(DataLibGetSymbol("ce_bgpiece_top"));
    Task* task = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
    if (!task) return nullptr;
    task->display = Stage13SkyDisplay;
    task->displaySorted = Stage13SkyDisplayTranslucent;
    return task;
}

void Stage13SkyDisplay(Task*) {
    const CameraView* camera = Camera();
    if (Hidden() || !camera) return;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, camera->position.x, camera->position.y, camera->position.z);
    qzTexListSetCurrent(&Stage13SkyTexList);
    if (g_sky.model.raw) qzObjectDraw(&g_sky);
    qzMtxPop();
    FogOnFlag = 1;
    qzFogApply();
    // The pieces' opaque meshes here; their translucent ones in the plain pass.
    MeshPassSelector = 1;
    DrawPieces(camera);
    MeshPassSelector = 3;
}

void Stage13SkyDisplayTranslucent(Task*) {
    const CameraView* camera = Camera();
    if (Hidden() || !camera) return;
    DrawPieces(camera);
}
