// The story race's obstacle cars (see cart_jama.h). Their recorded paths are
// data-library rows of 32-bit pointers, read through the row record and
// bounded by how far the library may be read.
#include "src/Cart/ModeMain/cart_jama.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/Cart/ModeMain/cart_gate.h"
#include "src/Cart/ModeMain/cart_kart_calls.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// Puts cars on recorded paths, moves them one step per exec call, and turns a car hit by a
// player's kart into a spinning, fading wreck that removes itself. CartJamaSpawn picks path rows
// and start points and hands them to CartJamaCreate, which installs the exec, display and
// destructor. CartJamaExec then takes the entity through mode 0 (driving), 1 (flying off) and 2
// (removal), and the display draws the pose, kind and opacity it leaves. A nonzero CartJamaStop
// makes each car delete itself at its next exec.
std::int32_t CartJamaStop;

namespace {

constexpr CollisionShape kJamaShape = {0, kShapeSphere, 7, 0x21, 0x400, {0.0f, 0.0f, 0.0f}, 12.0f, 0.0f, 0.0f, 0, 0, 0, 0};
constexpr int kPathRows = 8;

CartJamaWork* WorkOf(Task* t) { return static_cast<CartJamaWork*>(t->work2); }

bool FifthMission() { return MissionNumber == 4; }

// The path of a row, its count bounded by the room of the library's points.
const qzVector* PathOf(int row, int* count) {
    *count = 0;
    const auto* rows = static_cast<const CartJamaPathRow*>(DataLibGetSymbol("CartJamaPaths"));
    if (!rows || row < 0 || row >= kPathRows) return nullptr;
    // The room must cover the row itself before its fields are read: row 3 needs 4 x 8 = 32 bytes.
    if (DataLibRoom(rows) < sizeof(CartJamaPathRow) * (row + 1)) return nullptr;
    const qzVector* points = rows[row].points.get();
    if (!points || rows[row].count <= 0) return nullptr;
    // Only whole points count, so the returned count may be smaller than the row's; CartJamaCreate
    // turns away a path left with under 22 points.
    const std::size_t room = DataLibRoom(points) / sizeof(qzVector);
    *count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(rows[row].count), room));
    return points;
}

void JamaDestroy(Task* t) {
    // The path is not freed, because it points into the data library.
    if (void* w = t->work2) MemFreeTagged(w, "cartObjCar", 441);
    t->work2 = nullptr;
}

void JamaDisplay(Task* t) {
    const EntityData* e = t->entity;
    const CartJamaWork* w = WorkOf(t);
    if (!w || CartFarFromCamera(e->pos)) return;
    // The six cars' models by kind, under names of our own (the data names
    // none): "object_cartobj_car" and the kind.
    static const char* const kModels[6] = {"object_cartobj_car0", "object_cartobj_car1", "object_cartobj_car2",
                                           "object_cartobj_car3", "object_cartobj_car4", "object_cartobj_car5"};
    const auto* model = static_cast<const qzObject*>(DataLibGetSymbol(kModels[w->kind % 6]));
    if (!model) return;
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_cartObjModels")));
    // The early returns come before a successful push, so the one pop at the end keeps the matrix
    // stack balanced.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    // A car knocked off fades: drawn translucent, the state put back after.
    const CartJamaLook look = CartJamaLookOf(w->opacity, qzControlFlags);
    float colour[4];
    std::copy(std::begin(ConstantColor), std::end(ConstantColor), colour);
    // Colour, flags and state words are globals that later drawing also uses, so they are copied
    // before the translucent look overwrites them.
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    if (look.translucent) {
        std::copy(std::begin(look.colour), std::end(look.colour), ConstantColor);
        qzControlFlags = look.flags;
        RenderStateWords[1] = look.blend;
        RenderStateWords[2] = look.alphaRef;
    }
    qzObjectDrawCollected(model);
    if (look.translucent) {
        std::copy(std::begin(colour), std::end(colour), ConstantColor);
        qzControlFlags = flags;
        RenderStateWords[1] = words[0];
        RenderStateWords[2] = words[1];
    }
    qzMtxPop();
}

} // namespace

CartJamaLook CartJamaLookOf(float opacity, std::uint32_t flags) {
    CartJamaLook look{};
    look.flags = flags;
    // The negated test also treats a NaN opacity as opaque. The blend and alphaRef fields then
    // stay 0 and must not be applied, which is why the display checks translucent first.
    if (!(opacity < 1.0f)) return look;
    look.translucent = true;
    look.colour[0] = opacity;
    look.colour[1] = look.colour[2] = look.colour[3] = 1.0f;
    look.flags = (flags & ~0x220u) | 0x810u;
    look.blend = 0xFFu;
    look.alphaRef = 0x800u;
    return look;
}

// On a 600-point lane the normal plan spaces starts by 600 / 60 = 10 points, the last car at 29 x
// 10 + 10 = 300; the fifth mission spaces them by 4, the last at 246.
CartJamaPlan CartJamaPlanOf(bool fifthMission) { return fifthMission ? CartJamaPlan{60, 150} : CartJamaPlan{30, 60}; }

int CartJamaPathRowOf(int courseKind, int lane, bool fifthMission) {
    // Kind 1, lane 1 in the fifth mission gives 4 + 2 + 1 = 7, the last row. Course kinds other
    // than 1 share the first pair.
    return (fifthMission ? 4 : 0) + (courseKind == 1 ? 2 : 0) + (lane & 1);
}

void CartJamaHeading(const CartJamaWork* w, qzAngle3* rot, qzVector* d) {
    // Keeps point i + 1 inside the path, which needs a count of at least 2.
    const int i = std::clamp(w->index, 0, w->count - 2);
    const qzVector& a = w->path[i];
    const qzVector& b = w->path[i + 1];
    const qzVector step{b.x - a.x, b.y - a.y, b.z - a.z};
    if (d) *d = step;
    if (!rot) return;
    // 10430.38 is 65536 / 2 pi, radians to 16-bit angle units. A step along +x gives yaw 0x4000,
    // one along +z about 0; a climbing step gives a negative pitch.
    rot->y = 0x4000 - static_cast<std::int32_t>(-10430.38f * std::atan2(-step.z, step.x));
    rot->x = static_cast<std::int32_t>(10430.38f * std::atan2(-step.y, std::sqrt(step.x * step.x + step.z * step.z)));
    rot->z = 0;
}

void CartJamaDrive(CartJamaWork* w, EntityData* e, bool fifthMission, std::uint32_t frame) {
    w->opacity = 1.0f;
    if (w->count < 22) return;
    if (!fifthMission) {
        e->pos = w->path[w->index];
        ++w->index;
    } else if (frame & 1) {
        // An even frame stands on point 10; the next odd frame takes the midpoint of 10 and 11 and
        // moves the index to 11.
        const qzVector& a = w->path[w->index];
        const qzVector& b = w->path[w->index + 1];
        e->pos = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
        ++w->index;
    } else {
        e->pos = w->path[w->index];
    }
    CartJamaHeading(w, &e->rot, nullptr);
    // On a 100-point path the index runs from 10 to 89, and on reaching 90 returns to 10. The
    // heading is taken before this wrap, so it still looks along the stretch the car is on.
    if (w->index >= w->count - 10) w->index = 10;
}

void CartJamaExec(Task* t) {
    EntityData* e = t->entity;
    CartJamaWork* w = WorkOf(t);
    if (CartJamaStop || !e || !w) {
        TaskSetDeleted(t);
        return;
    }
    switch (e->mode) {
    case 0: {
        CartJamaDrive(w, e, FifthMission(), LogicFrameCounter);
        const CollisionInfo* c = e->colli;
        for (int i = 0; c && i < kCollisionHits && i < c->hitCount; ++i) {
            const CollisionHitRecord& h = c->hits[i];
            if (h.otherShape == 0xFF) break;
            const CartCarWork* kart = CartIsRacer(h.other) ? CartWorkOf(h.other) : nullptr;
            // Computer racers have a negative player number and do not knock the car off.
            if (!kart || kart->playerNumber < 0) continue;
            e->mode = 1;
            e->counter = 100;
            // Each axis spins by up to 5 degrees a frame either way: a draw of 0.75 gives 2.5
            // degrees, 455 units.
            for (std::int32_t& s : w->spin) s = static_cast<std::int32_t>((platform::crt::Rand01() * 10.0f - 5.0f) * 182.04445f);
            qzVector d;
            CartJamaHeading(w, nullptr, &d);
            // The wreck keeps the path's step as its speed, with a random push added: a draw of
            // 16384 adds nothing sideways and 4.5 upward.
            w->velocity = {d.x + platform::crt::Rand() * 4.0f / 32768.0f - 2.0f,
                           d.y + platform::crt::Rand() * 5.0f / 32768.0f + 2.0f,
                           d.z + platform::crt::Rand() * 4.0f / 32768.0f - 2.0f};
            CartCarHitByCar(h.other, e->pos.x, e->pos.z);
        }
        break;
    }
    case 1:
        e->pos = {e->pos.x + w->velocity.x, e->pos.y + w->velocity.y, e->pos.z + w->velocity.z};
        e->rot.x += w->spin[0];
        e->rot.y += w->spin[1];
        e->rot.z += w->spin[2];
        w->velocity.y -= 0.1f;
        // The counter falls from 100 to 0 as the opacity falls from 1 to 0; the next frame sets
        // mode 2, and the one after removes the car.
        if (e->counter == 0) {
            e->mode = 2;
        } else {
            --e->counter;
            w->opacity = static_cast<float>(e->counter) / 100.0f;
        }
        break;
    default:
        if (t->setEntry)
            ObjectRetire(t);
        else
            TaskSetDeleted(t);
        return;
    }
    // Reached in modes 0 and 1, so a flying wreck is still listed for collision.
    CollisionListAdd(t);
}

Task* CartJamaCreate(int startIndex, int kind, const qzVector* path, int count) {
    if (!path || count < 22) return nullptr;
    Task* t = TaskCreateWithWork(kTaskEntity, 2, CartJamaExec, "jamaExecuter");
    if (!t) return nullptr;
    auto* w = static_cast<CartJamaWork*>(MemCallocTagged(1, sizeof(CartJamaWork), "cartObjCar", 273));
    // The destructor is not installed yet, so the work block has to be freed by hand here.
    if (!t->entity || !w) {
        if (w) MemFreeTagged(w, "cartObjCar", 441);
        TaskDelete(t);
        return nullptr;
    }
    t->work2 = w;
    t->display = JamaDisplay;
    t->destructor = JamaDestroy;
    w->path = path;
    w->count = count;
    w->startIndex = startIndex;
    // Starts the car inside the stretch CartJamaDrive loops over; count - 11 is its last index.
    w->index = std::clamp(startIndex, 10, count - 11);
    w->kind = kind;
    w->opacity = 1.0f;
    t->entity->pos = path[w->index];
    CartJamaHeading(w, &t->entity->rot, nullptr);
    CollisionInit(t, &kJamaShape, 1, 3);
    return t;
}

void CartJamaSpawn() {
    const bool fifth = FifthMission();
    const CartJamaPlan plan = CartJamaPlanOf(fifth);
    for (int i = 0; i < plan.cars; ++i) {
        int count = 0;
        const qzVector* path = PathOf(CartJamaPathRowOf(CartCourseKind, i & 1, fifth), &count);
        if (!path) continue;
        // Whole-number division: a lane with fewer points than the divisor gives 0, and its cars
        // then share start index 10.
        const int spacing = count / plan.spacingDivisor;
        CartJamaCreate(i * spacing + 10, i % 6, path, count);
    }
    CartJamaStop = 0;
}
