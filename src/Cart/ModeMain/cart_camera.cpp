// The kart camera and the open race's start count-down. The count-down lives
// in the camera's own level clock: intro 0-299, "3" to 359, "2" to 419, "1" to
// 479, and at 480 the start task whose end frees the karts.
#include "src/Cart/ModeMain/cart_camera.h"

#include "engine/Base/Log.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/Cart/ModeMain/cart_physics.h"
#include "src/Cart/ModeMain/cart_race_calls.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/camera/camera_work.h"
#include "src/core/angles.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"

namespace {

// Drives each human player's camera as a small state machine whose state lives in the level's own
// work. Each frame CartCameraFunc finds the camera's kart, picks the state and fills the shared
// CameraWorking record; the intro leads to the count-down or straight to following, and a pick-up
// leads to the side view. In a one-player race the same call also swaps the ambient loop when the
// first racer enters or leaves a tunnel. The distance tests at the end work from the camera views
// alone.
constexpr int kAmbientOwner = 28;
constexpr int kTunnelFirst = 50;
constexpr int kTunnelLast = 71;

// The owner is the bare number 28 cast to a pointer, used just as a key for starting and stopping
// the loop. There is no object behind it, so it must not be dereferenced.
const void* AmbientOwner() { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(kAmbientOwner)); }

void StartExecDestroy(Task*) { CartHoldStart = 0; }


float DistanceSq(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The distances match where the intro ends (80 with several players, 40 with one), so the change
// from intro to follow makes no jump in distance.
void Follow(const EntityData* kart, int yaw, int players) {
    CameraWorking.target = {kart->pos.x, kart->pos.y + 10.0f, kart->pos.z};
    CameraWorking.angles = {players > 1 ? -910 : -1820, yaw, 0};
    CameraWorking.distance = players > 1 ? 80.0f : 40.0f;
    CameraWorking.form = 3;
    CameraWorking.collision = 1;
    CameraWorking.autoFlag = 0;
}

} // namespace

std::int32_t CartCountdownNumber = 3;
std::int32_t CartAmbientState = -1;

int CartCameraIndexOf(const CameraWork* camera) {
    const std::ptrdiff_t i = camera - CameraWorks;
    return i >= 0 && i < kCameraMax ? static_cast<int>(i) : 0;
}

// The task's exec is TaskDelete, so it ends the first time it runs, and its destructor then clears
// CartHoldStart.
Task* CartStartExecCreate() {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, TaskDelete, "startExec");
    if (!task) return nullptr;
    task->display = NullTaskFunc;
    task->destructor = StartExecDestroy;
    return task;
}

void CartCameraFunc(CameraWork* camera, CameraLevel* level) {
    const int c = CartCameraIndexOf(camera);
    // Cameras past the second have no player kart and leave here without touching CameraWorking.
    Task* kart = c < 2 ? CartPlayerKarts[c] : nullptr;
    CartCarWork* work = CartWorkOf(kart);
    if (!kart || !work || !kart->entity) return;
    const EntityData* e = kart->entity;
    auto* w = LevelWork<CartCameraLevelWork>(level);
    const int t = level->counter;
    if (t == 0) w->state = kCartCamFirst;
    // The over state has no case in the switch, so from then on this function leaves CameraWorking
    // alone. It is tested after the reset at t == 0 and so wins over it.
    if (CartRaceOver) w->state = kCartCamOver;
    const int players = CartPlayerCount;

    // The state becomes intro before the switch, so setup and the first intro step happen in the
    // same frame.
    if (w->state == kCartCamFirst) {
        w->state = kCartCamIntro;
        const bool open = !CartIsStoryCourse(CartCourseKind);
        w->next = open ? kCartCamCountDown : kCartCamFollow;
        if (open) CartCountdownNumber = 3;
        CameraWorking.distance = 400.0f;
        // The intro reads the pitch back from CameraWorking at each step, so its starting value
        // has to be set here first.
        CameraWorking.angles.x = -9102;
        CartAmbientState = -1;
    }
    switch (w->state) {
    case kCartCamIntro: {
        CameraWorking.target = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
        CameraWorking.angles.y = e->rot.y;
        CameraWorking.angles.z = 0;
        // The square of the frames left, from 90000 down to 0, so the camera closes in fast and
        // then slows. With one player the distance is 440 at t = 0, 140 at t = 150 (22500 / 90000
        // * 400 + 40) and 40 at t = 300.
        const float d = static_cast<float>((kCartIntroFrames - t) * (kCartIntroFrames - t));
        if (players > 1) {
            CameraWorking.angles.x = static_cast<std::int16_t>(AngleApproach(-910, 27, CameraWorking.angles.x));
            CameraWorking.distance = d / 90000.0f * 800.0f + 80.0f;
        } else {
            CameraWorking.angles.x = static_cast<std::int16_t>(AngleApproach(-1820, 24, CameraWorking.angles.x));
            CameraWorking.distance = d / 90000.0f * 400.0f + 40.0f;
        }
        CameraWorking.form = 3;
        CameraWorking.collision = 0;
        CameraWorking.autoFlag = 0;
        if (t >= kCartIntroFrames) w->state = w->next;
        break;
    }
    case kCartCamCountDown:
        // Feeding the camera's own view back in each frame holds it still while the numbers run.
        CameraWorking.position = camera->view.position;
        CameraWorking.target = camera->view.target;
        CameraWorking.angles = camera->view.angles;
        CameraWorking.form = 0;
        // Two and one are set by equality on a single tick each, while the last step uses >=.
        // Leaving the state there makes each camera create one start task; a second player's task
        // only clears the same flag again.
        if (t == kCartCountTwo) CartCountdownNumber = 2;
        else if (t == kCartCountOne) CartCountdownNumber = 1;
        else if (t >= kCartCountGo) {
            CartCountdownNumber = 0;
            w->state = kCartCamFollow;
            CartStartExecCreate();
        }
        break;
    case kCartCamFollow:
        // A player's kart is followed with an older yaw from its history, so the camera trails
        // behind turns.
        Follow(e, work->playerNumber >= 0 ? CartHistoryBehind(work->playerNumber, 5).y : e->rot.y, players);
        if (CartPickUpFlag) {
            w->state = kCartCamPickUp;
            // The pick-up state measures the camera's offset from this position in its first
            // frame, so it must be stored before that state runs.
            w->savedKart = e->pos;
        }
        break;
    case kCartCamPickUp: {
        const Task* car = work->endingCar;
        const qzVector carPos = car && car->entity ? car->entity->pos : e->pos;
        // Half the way from kart to car in height and z, relative to the kart. A car 40 higher and
        // 200 further in z gives (0, 20, 100), so the goal position is (350, 320, -200). Without a
        // car it is zero.
        const qzVector m{0.0f, (carPos.y - e->pos.y) * 0.5f, (carPos.z - e->pos.z) * 0.5f};
        const qzVector goalPos{350.0f, m.y + 300.0f, m.z - 300.0f};
        const qzVector goalTarget{50.0f, m.y, m.z};
        // The offset is taken from the kart position of the previous frame, when this view was
        // set, and added to the present one below. Using the present position here would leave the
        // camera behind as the kart moves.
        qzVector pos{camera->view.position.x - w->savedKart.x, camera->view.position.y - w->savedKart.y,
                     camera->view.position.z - w->savedKart.z};
        qzVector target{camera->view.target.x - w->savedKart.x, camera->view.target.y - w->savedKart.y,
                        camera->view.target.z - w->savedKart.z};
        // Each frame covers 0.2 % of the remaining gap, so with a still goal about 82 % is left
        // after 100 frames.
        CartLerp(pos, &pos, goalPos, 0.002f);
        CartLerp(target, &target, goalTarget, 0.002f);
        CameraWorking.position = {pos.x + e->pos.x, pos.y + e->pos.y, pos.z + e->pos.z};
        CameraWorking.target = {target.x + e->pos.x, target.y + e->pos.y, target.z + e->pos.z};
        CameraWorking.form = 0;
        w->savedKart = e->pos;
        break;
    }
    default: break;
    }

    if (players == 1) {
        const int inside = CartInTunnelFirst() ? 1 : 0;
        if (inside != CartAmbientState) {
            SeStopByOwner(AmbientOwner());
            // From -1 the open-road loop 0x1C starts and the state becomes 0, even inside a
            // tunnel; the next frame then finds 1 against 0 and changes to 0x1D.
            SePlayLoop(CartAmbientState == 0 ? 0x1D : 0x1C, AmbientOwner(), -50);
            CartAmbientState = CartAmbientState == 0 ? 1 : 0;
        }
    }
}

bool CartInTunnel(const CartCarWork* work) {
    if (!work) return false;
    // Progress is a gate index. One out of range gives id -1, which counts as outside.
    const int id = CartGatePieceId(work->progress);
    const bool inside = id >= kTunnelFirst && id <= kTunnelLast;
    const bool echoes = inside ? SoundEnvironmentSet(0, 0.5f) : SoundEnvironmentSet(0x81, 1.0f / 256.0f);
    // A device without the effects extension keeps every sound dry. Said once.
    static bool told;
    if (!echoes && !told) {
        told = true;
        Magic::Base::Log(Magic::Base::kLogWarning1, "cart", "%s", "no sound effects on this device: tunnels keep the open road's sound");
    }
    return inside;
}

bool CartInTunnelFirst() { return CartInTunnel(CartWorkOf(CartRacers[0])); }

bool CartFarFromCamera(const qzVector& point) {
    const int i = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0;
    const CameraView* view = CameraViews[i];
    // The limit is 2000 squared, and a missing view counts as far.
    return !view || DistanceSq(point, view->position) >= 4000000.0f;
}

bool CartFarFromAllCameras(const qzVector& point) {
    const int n = CartPlayerCount > 1 ? 2 : 1;
    for (int i = 0; i < n; ++i)
        if (CameraViews[i] && DistanceSq(point, CameraViews[i]->position) < 4000000.0f) return false;
    return true;
}

// The whole result is built before it is stored, so out may be the same vector as a, as in the
// pick-up state. t is not clamped.
void CartLerp(const qzVector& a, qzVector* out, const qzVector& b, float t) {
    *out = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
