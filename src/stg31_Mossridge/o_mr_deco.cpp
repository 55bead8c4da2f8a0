// The retro hillside's small placed objects: the palm YASI, the flowers HANA
// (its head turns in bursts) and HANA2 (its head bobs), grass KUSA, the rock
// ROCK players stand on, the dark patch KAGE, the posts TP1 and TP2, and the
// spike bed TOGE that hurts only a player coming down on it from above.
#include <cstdint>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/stg31_Mossridge/stg31.h"
#include "src/stg31_Mossridge/stg31_objects.h"
#include "src/world/set.h"

namespace {

// Each set-up function first tests the placement range, then attaches a collision shape if the
// object has one and chooses the per-frame functions. Objects with their own drawing go through
// Simple or set their slots directly, while plain ones hand a model to ComObjInit through
// Decoration. The animated flowers keep their motion in the entity: the exec function writes
// counter or scale.z and the display function reads it back. Models are looked up by name, and the
// drawing code here skips an object whose record is absent.
constexpr std::uint8_t kContact = 0x77;
constexpr CollisionShape Shape(std::uint8_t kind, std::uint8_t damage, std::uint32_t flags, float cy, float a, float b,
                               float c = 0.0f) {
    return {0, kind, kContact, damage, flags, {0.0f, cy, 0.0f}, a, b, c, 0, 0, 0, 0};
}

const CollisionShape kYasiShape[] = {Shape(6, 0, 0, 36.0f, 4.0f, 36.0f)};
const CollisionShape kHanaShape[] = {Shape(6, 0, 0, 11.0f, 3.5f, 11.0f)};
const CollisionShape kKusaShape[] = {Shape(3, 0, 0, 4.845f, 8.0f, 9.845f, 1.5f)};
const CollisionShape kTp1Shape[] = {Shape(1, 0, 0, 11.0f, 2.59f, 11.0f)};
const CollisionShape kTp2Shape[] = {Shape(1, 0, 0, 8.25f, 2.59f, 8.25f)};
const CollisionShape kTogeShape[] = {Shape(3, 0x34, 0x400, 10.0f, 20.0f, 10.0f, 10.0f)};
// These two bits are clear in the spike shape's starting damage, so TogeExec switches it between
// 0x34 and 0x37 and leaves the other bits alone.
constexpr std::uint8_t kTogeHurt = 0x3;
constexpr int kTogeSound = 0x0000; // stage sound 0
constexpr std::uint16_t kHanaStep = 1280;

const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }

bool Clipped(Task* task) { return ClipObjectByPlacementRange(task) != 0; }

void Collide(Task* task, const CollisionShape* shape) { CollisionInit(task, shape, 1, 4); }

// The shared decoration set-up: draw flags, model and list, collision.
void Decoration(Task* task, std::uint8_t drawFlags, const char* name, const CollisionShape* shape) {
    if (Clipped(task)) return;
    const qzObject* look = Stage31Object(name);
    void* model = look ? look->model.get() : nullptr;
    // The shape is attached only once ComObjInit has succeeded.
    if (!ComObjInit(drawFlags, task, model, nullptr, 0, Stage31ObjectTextures)) return;
    if (shape) Collide(task, shape);
}

// Position and turn about Y, then the stem.
bool PushPlaced(const EntityData* e) {
    // A true result leaves one matrix pushed, which the caller must pop; on false nothing was
    // pushed and the caller must not pop.
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    return true;
}

void DrawOne(Task* task, const char* name) {
    const qzModel* model = ModelOf(Stage31Object(name));
    if (!model) return;
    qzTexListSetCurrent(Stage31ObjectTextures);
    if (!PushPlaced(task->entity)) return;
    ModelDrawSorted(model);
    qzMtxPop();
}

// An object out of range returns before any slot is changed, so exec still points at its set-up
// function.
void Simple(Task* task, TaskFunc exec, TaskFunc display, const CollisionShape* shape) {
    if (Clipped(task)) return;
    task->entity->action = 0;
    Collide(task, shape);
    task->exec = exec;
    task->display = display;
    task->destructor = NullTaskFunc;
}

} // namespace

// One bob lasts 40 frames: up for 20, down for 15, at rest for 5. Frame 10 gives 0.75, frame 20
// the peak of 1.5, frame 26 gives (1 - 6/15) * 1.5 = 0.9, and frame 34 gives 0.1. The falling
// formula would reach 0 at 35, so the rest begins without a jump.
float Hana2Lift(std::uint32_t frame) {
    const auto d = static_cast<float>(frame % 40u);
    if (d < 20.0f) return d / 20.0f * 1.5f;
    if (d <= 34.0f) return (1.0f - (d - 20.0f) / 15.0f) * 1.5f;
    return 0.0f;
}

void YasiInit(Task* task) {
    if (Clipped(task)) return;
    EntityData* e = task->entity;
    e->action = 0;
    // The palm is drawn turned about Y only; clearing the other two angles makes the entity agree
    // with the drawing.
    e->rot.x = 0;
    e->rot.z = 0;
    Collide(task, kYasiShape);
    task->exec = ObjectClipAndCollide;
    task->display = YasiDisplay;
    task->destructor = NullTaskFunc;
}

void HanaInit(Task* task) { Simple(task, HanaExec, HanaDisplay, kHanaShape); }
void Hana2Init(Task* task) { Simple(task, Hana2Exec, Hana2Display, kHanaShape); }
void TogeInit(Task* task) { Simple(task, TogeExec, TogeDisplay, kTogeShape); }

void KusaInit(Task* task) { Decoration(task, 6, "stg31_kusa", kKusaShape); }
// With no shape, Decoration skips the collision step and the patch is purely visual.
void KageInit(Task* task) { Decoration(task, 5, "stg31_kage", nullptr); }
void Tp1Init(Task* task) { Decoration(task, 6, "stg31_tp1", kTp1Shape); }
void Tp2Init(Task* task) { Decoration(task, 6, "stg31_tp2", kTp2Shape); }

void RockInit(Task* task) {
    const qzObject* look = Stage31Object("stg31_rock");
    const qzObject* land = Stage31Object("stg31_rock_land");
    // A data set without the rock's land record still shows the rock, with
    // nothing to stand on.
    // (Its work slots stay the task's own: the row asks for the carry work.)
    if (!land) {
        if (Clipped(task)) return;
        // This fallback only tests the range each frame and never adds the rock to the collision
        // list.
        task->exec = [](Task* t) { Clipped(t); };
        task->display = [](Task* t) { DrawOne(t, "stg31_rock"); };
        task->destructor = NullTaskFunc;
        return;
    }
    ComObjSetupLandModel(task, Stage31ObjectTextures, ModelOf(look), nullptr, 0, land, 6);
}

void HanaExec(Task* task) {
    if (Clipped(task)) return;
    CollisionListAdd(task);
    // The counter is the head's angle, where 0x2000 is 45 degrees. Ten steps of 1280 make 12800,
    // about 70 degrees per burst, followed by ten frames of rest. The 16-bit wrap is simply a full
    // turn.
    if (FrameCounter % 20u < 10u)
        task->entity->counter = static_cast<std::uint16_t>(task->entity->counter + kHanaStep);
}

void Hana2Exec(Task* task) {
    if (Clipped(task)) return;
    CollisionListAdd(task);
    // From here on scale.z holds the head's lift for Hana2Display, and the placed value is
    // overwritten.
    task->entity->scale.z = Hana2Lift(FrameCounter);
}

void TogeExec(Task* task) {
    EntityData* e = task->entity;
    CollisionInfo* info = e->colli;
    if (!info || !info->shapes) return;
    // Command remembers whether the spikes were armed on the previous frame, so hits are judged
    // before the arming below is renewed.
    if (e->command == 1) {
        const CollisionHitRecord* hit = CollisionHitByPlayer(task);
        if (hit && hit->other && PlayerRings[0] == 0 && e->counter == 0) {
            SePlay(kTogeSound, nullptr, 0, 0);
            // The countdown starts in this same frame, so two sounds are at least
            // kMrTogeSoundDelay frames apart however long the contact lasts.
            e->counter = kMrTogeSoundDelay;
        }
    }
    if (e->counter != 0) --e->counter;
    const EntityData* p = PlayerEntities[0];
    // The test is on player 1's height alone, not on the direction of movement. With no player 1,
    // or one exactly at the limit, the spikes are disarmed.
    if (p && p->pos.y > e->pos.y + kMrTogeHeight) {
        info->shapes[0].damage |= kTogeHurt;
        e->command = 1;
    } else {
        info->shapes[0].damage &= static_cast<std::uint8_t>(~kTogeHurt);
        e->command = 0;
    }
    // Added last, so the shape goes into the list with the damage bits just chosen.
    CollisionListAdd(task);
}

void YasiDisplay(Task* task) { DrawOne(task, "stg31_yasi"); }
void TogeDisplay(Task* task) { DrawOne(task, "stg31_toge"); }

void HanaDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* stem = Stage31Object(e->scale.x >= 1.0f ? "stg31_hana_a" : "stg31_hana_b");
    if (!stem) return;
    qzTexListSetCurrent(Stage31ObjectTextures);
    if (!PushPlaced(e)) return;
    ModelDrawSorted(ModelOf(stem));
    if (const qzObject* head = stem->child.get()) {
        qzMtxTranslateOrTop(nullptr, head->pos[0], head->pos[1], head->pos[2]);
        // The cast maps the upper half of the range to negative angles, so 0xC000 becomes -0x4000,
        // the same direction. Turning after the translation spins the head about its own centre.
        if (const std::int32_t a = static_cast<std::int16_t>(e->counter)) qzMtxRotZOrTop(nullptr, a);
        ModelDrawSorted(ModelOf(head));
    }
    qzMtxPop();
}

void Hana2Display(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* stem = Stage31Object("stg31_hana2");
    if (!stem) return;
    qzTexListSetCurrent(Stage31ObjectTextures);
    if (!PushPlaced(e)) return;
    ModelDrawSorted(ModelOf(stem));
    if (const qzObject* head = stem->child.get()) {
        // The head's recorded position is not used here; its height runs from 15 to 16.5 with the
        // lift.
        qzMtxTranslateOrTop(nullptr, 0.0f, e->scale.z + 15.0f, 0.0f);
        ModelDrawSorted(ModelOf(head));
    }
    qzMtxPop();
}
