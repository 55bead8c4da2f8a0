// Stage 03's background: the camera flags, the water picture cycle and the
// sky, water surface and light shaft drawing.
#include "src/stg03_Jungle/bg_gf.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/stg03_Jungle/stg03_objects.h"

// Keeps two flags per camera, high above the forest and inside the cave, and draws the sky, water
// and light shafts from them. Stage03BgExec refreshes the flags in the task entity's action byte
// and steps the water picture; the two display functions then read that byte for the camera being
// drawn. The high flag picks how far sky and water are lowered, and the cave flag hides the water.
// Both display functions switch the fog off while they draw and on again at the end.
qzTexList Stage03SkyTextures;

namespace {

constexpr float kHighZ = 4940.249f;
constexpr float kHighX = 4420.394f;
constexpr std::uint32_t kHighLand = 0x400;
constexpr float kCaveReach = 50.0f;
constexpr qzVector kCaveLinePoint = {-37.0f, -781.0f, 1840.0f};
constexpr qzVector kCaveLineDirection = {0.0f, 316.0f, -344.0f};
constexpr qzVector kCavePoint = {1009.0f, -990.0f, 2963.0f};
constexpr float kHighDrop = -1356.91f;
constexpr float kLowDrop = -15.0f;
constexpr float kShaftNear = -300.0f;
constexpr float kShaftFar = 1000.0f;

// The data library's trees: the sky, the water surface with its node chain
// and the light shafts.
const qzObject* Tree(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

// Gives null for a camera number outside the table as well as for an empty entry, so callers have
// one test to make.
const CameraView* View(int camera) { return camera >= 0 && camera < kCameraMax ? CameraViews[camera] : nullptr; }

// The camera being drawn, or -1 while the victory pose hides it.
int DrawnCamera() {
    // Only cameras 0 and 1 have flag bits, so other numbers are refused. A result of 0 or 1 also
    // promises that View is not null, which the display functions rely on when they read the
    // position unchecked.
    const int camera = CameraViewIndex;
    if (camera < 0 || camera > 1 || (PoseDisplayMode & (1u << camera))) return -1;
    return View(camera) ? camera : -1;
}

float Drop(const Task* task, int camera) {
    return (task->entity->action & Stage03HighFlag(camera)) ? kHighDrop : kLowDrop;
}

void ChunkDraw(const qzObject* node) {
    if (node && node->model) qzChunkModelDrawClipped(node->model.get());
}

} // namespace

// Past the z limit, either a large x or the land bit is enough; before it, neither counts.
bool Stage03CameraHigh(const qzVector& p, bool landBit) { return p.z > kHighZ && (p.x > kHighX || landBit); }

// True within 50 of an endless line, or within 50 of kCavePoint when also below y -950 and short
// of x 1017, which trims the top and one side of that ball.
bool Stage03CameraInCave(const qzVector& p) {
    const qzVector v = {p.x - kCaveLinePoint.x, p.y - kCaveLinePoint.y, p.z - kCaveLinePoint.z};
    const qzVector& d = kCaveLineDirection;
    const qzVector c = {v.y * d.z - v.z * d.y, v.z * d.x - v.x * d.z, v.x * d.y - v.y * d.x};
    // The squared cross product equals squared distance times squared direction length, so no root
    // or division is needed. A point 50 beside the line in x gives 545480000 on both sides of the
    // test and still counts as inside.
    const float cross = c.x * c.x + c.y * c.y + c.z * c.z;
    const float length = d.x * d.x + d.y * d.y + d.z * d.z;
    if (cross <= kCaveReach * kCaveReach * length) return true;
    const qzVector q = {p.x - kCavePoint.x, p.y - kCavePoint.y, p.z - kCavePoint.z};
    return q.x * q.x + q.y * q.y + q.z * q.z <= kCaveReach * kCaveReach && p.y < -950.0f && p.x < 1017.0f;
}


Task* Stage03BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage03BgExec, "BgExec");
    if (!task) return nullptr;
    task->display = Stage03BgDisplay;
    task->displaySorted = Stage03BgDisplaySorted;
    return task;
}

void Stage03BgExec(Task* task) {
    EntityData* e = task->entity;
    for (int camera = 0; camera < 2; ++camera) {
        const CameraView* view = View(camera);
        // A camera without a view keeps its flags from the last frame.
        if (!view) continue;
        const PlayerWork* player = PlayerWorks[camera];
        const bool land = player && (player->surfaceFlags & kHighLand);
        // Clears this camera's two bits and leaves the other's: camera 0 owns 1 and 4, camera 1
        // owns 2 and 8.
        std::uint8_t flags = e->action & static_cast<std::uint8_t>(~(Stage03HighFlag(camera) | Stage03CaveFlag(camera)));
        if (Stage03CameraHigh(view->position, land)) flags |= Stage03HighFlag(camera);
        if (Stage03CameraInCave(view->position)) flags |= Stage03CaveFlag(camera);
        e->action = flags;
    }
    // Stopped time holds the water picture, but the camera flags above are still refreshed because
    // the cameras may move.
    if (TimeStopMask) return;
    e->counter = static_cast<std::uint16_t>((e->counter + 1) % kStage03WaterFrames);
    Stage03WaterFrameWrite(Tree("object_gf_suimen"), e->counter);
}

void Stage03BgDisplay(Task* task) {
    const int camera = DrawnCamera();
    const qzObject* sky = Tree("object_gf_sky");
    if (camera < 0 || !sky || !sky->model) return;
    const qzVector& at = View(camera)->position;
    qzFogSwitch(0);
    qzTexListSetCurrent(&Stage03SkyTextures);
    if (qzMtxPush()) {
        // The sky follows the camera in x and z but not in height, so it can't be reached by
        // travelling yet still shifts when the camera climbs.
        qzMtxTranslateOrTop(nullptr, at.x, 0.0f, at.z);
        qzMtxTranslateOrTop(nullptr, 0.0f, Drop(task, camera), 0.0f);
        qzChunkModelDrawCached(sky->model.get());
        qzMtxPop();
    }
    qzFogSwitch(1);
}

void Stage03BgDisplaySorted(Task* task) {
    const int camera = DrawnCamera();
    if (camera < 0) return;
    const qzVector& at = View(camera)->position;
    const float drop = Drop(task, camera);
    qzFogSwitch(0);
    qzTexListSetCurrent(Stage03WaterTextures());
    const qzObject* water = Tree("object_gf_suimen");
    const bool inCave = task->entity->action & Stage03CaveFlag(camera);
    // The surface is drawn only from above and outside the cave. The push comes last in the test,
    // so it happens only when the matching pop will run.
    if (water && !inCave && water->pos[1] + drop < at.y && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, at.x, drop, at.z);
        for (const qzObject* node = water; node; node = node->sibling.get()) {
            if (!qzMtxPush()) break;
            qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
            ChunkDraw(node);
            qzMtxPop();
        }
        qzMtxPop();
    }
    for (const qzObject* node = Tree("object_gf_kousen"); node; node = node->sibling.get()) {
        qzVector view;
        const qzVector p = {node->pos[0], node->pos[1], node->pos[2]};
        qzPointTransformTop(&p, &view);
        // Depth in front of the camera is -view.z: shafts from 300 behind to 1000 ahead are drawn.
        // Unlike the water, they stand at fixed places in the world.
        if (-view.z < kShaftNear || -view.z > kShaftFar || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, p.x, p.y, p.z);
        qzMtxRotZYX(nullptr, node->ang[2], node->ang[1], node->ang[0]);
        ChunkDraw(node);
        qzMtxPop();
    }
    qzFogSwitch(1);
}
