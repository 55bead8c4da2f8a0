// Stage 43's laser cannons "LAZER" (barrel up, hold, one beam, down again;
// shooting its hit target wrecks it for good) and the floating meteors
// "METEOBULLET" and "METEOBULLET2" that burst after enough counted hits or
// at a player's touch.
#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Runs two kinds of stage object on the task system. A cannon is a small state machine in its
// exec, with action as the state, counter as the timer and spare1.f as the barrel's rise; action 4
// is its wrecked end state, carried over between spawns through the set entry. The two meteor
// kinds share their init, exec and burst routines, told apart by a flag, and keep the hit count in
// command, a hit cooldown in index and the flash strength in spare1.f. Placement tunes both
// through scale. Angles count 65536 to a full turn, hence the factor per degree here.
constexpr float kDeg = 182.04445f;
const CollisionShape kTargetShape = {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 30.0f, 0.0f}, 30.0f, 30.0f, 0, 0, 0, 0, 0};
const CollisionShape kMeteorShape = {8, kShapeSphere, 0x70, 0x36, 0x400, {0, 0, 0}, 32.0f, 0, 0, 0, 0, 0, 0};
// The radius of 32 is only a starting value: MeteorInit replaces it with the radius of the model
// in use, and it stays at 32 when that model is not found.
const CollisionShape kMeteor2Shape = {8, kShapeSphere, 0x70, 0, 0x400, {0, 0, 0}, 32.0f, 0, 0, 0, 0, 0, 0};

using platform::crt::Rand01;
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }
// Data sets without a model draw nothing in its place.
void Draw(const qzModel* m) {
    if (m) ModelDrawSorted(m);
}
void DrawFlag(const qzModel* m, std::uint32_t colour) {
    if (m) ModelDrawSortedFlag(m, colour);
}
qzTexList* List(const char* name) {
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name));
    return list ? list : Stage43ObjectTextures;
}

// The cannon's hit target, kept by reference: the beams it fires are its
// children too, and once the target is gone the first child is a beam.
Task* TargetOf(Task* cannon) {
    // spare2 is only compared with the children in the list, not read through, so a pointer left
    // over from a target that is gone simply yields null.
    auto* target = static_cast<Task*>(cannon->spare2.p);
    if (!target || !cannon->firstChild) return nullptr;
    Task* child = cannon->firstChild;
    // The children form a ring, so the walk ends on coming back to the first child, not on null.
    do {
        if (child == target) return target;
        child = child->next;
    } while (child != cannon->firstChild);
    return nullptr;
}

// Rotates in the same Z, X, Y order as LazerCwDisplay, so the muzzle follows the drawn cannon; the
// two must change together. The low byte of rot.x is masked off because Fire reads it as an extra
// turn of the beam: with rot.x at 0x2040 the cannon tilts by 0x2000 only.
void CannonMatrix(const EntityData* e, qzMatrix* m) {
    qzMtxTranslationMake(m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZ(m, e->rot.z);
    if (e->rot.x & 0xFF00) qzMtxRotX(m, e->rot.x & 0xFF00);
    if (e->rot.y) qzMtxRotY(m, e->rot.y);
}

// Stores command in the set entry, where LazerCwInit reads it back, so a wrecked cannon comes back
// as a wreck and not as a working one.
void LazerCwDestroy(Task* task) {
    if (task->setEntry && task->entity) task->setEntry->user = task->entity->command;
    task->spare2.p = nullptr;
}

void Fire(Task* task) {
    const EntityData* e = task->entity;
    qzMatrix m;
    CannonMatrix(e, &m);
    const qzVector muzzleLocal = {0.0f, 45.0f, e->scale.x + 15.0f};
    qzVector muzzle;
    qzPointTransform(&m, &muzzleLocal, &muzzle, 0);
    // The muzzle point is already computed, so this turn changes only the flight direction. A low
    // byte of 0x40 becomes 0x4000, a quarter turn; zero fires straight ahead.
    const std::int32_t turn = (e->rot.x & 0xFF) * 256;
    if (turn) qzMtxRotY(&m, turn);
    // The beam's speed is scale.z plus one, so a placement that leaves scale.z at zero still fires
    // a moving beam.
    const qzVector ahead = {0.0f, 0.0f, e->scale.z + 1.0f};
    qzVector velocity;
    qzVecTransform(&m, &ahead, &velocity);
    EnemyLaserFire(task, &muzzle, e->scale.x + 1.0f, &velocity);
}

// Setting action to 4 is what stops LazerCwExec from calling this again, so the score is given
// once. Clearing spare2 makes TargetOf return null, which ends the moving of the target. The
// effect data is optional; score and state change happen without it.
void Wreck(Task* task) {
    EntityData* e = task->entity;
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("stg43_lazer_break"))) {
        const qzVector base = {1.0f, 1.5f, 1.0f};
        EfCrash3DBreakModelB(e->rot.y, &e->pos, parts, 1, 0.7f, 1.0f, e->pos.y - 1.0f, &base, 0x8070u, 0.0f);
    }
    const qzObject* debris = Data("stg43_lazer_debris");
    for (int i = 0; i < 12; ++i) {
        // With random values from 0 to 1, sideways speed stays within 1.25 either way and upward
        // speed between 0.75 and 2.25. The start point below is shifted by ten times the same
        // sideways values, so a piece begins on the side it flies toward.
        const qzVector v = {(Rand01() - 0.5f) * 2.5f, (Rand01() - 0.5f) * 1.5f + 1.5f, (Rand01() - 0.5f) * 2.5f};
        const float spin[3] = {static_cast<float>(static_cast<std::int32_t>((Rand01() - 0.5f) * 0.5f * kDeg)),
                               static_cast<float>(static_cast<std::int32_t>((Rand01() - 0.5f) * 0.3f * kDeg)),
                               static_cast<float>(static_cast<std::int32_t>((Rand01() - 0.5f) * 0.1f * kDeg))};
        const qzVector p = {e->pos.x + 10.0f * v.x, e->pos.y + 40.0f, e->pos.z + 10.0f * v.z};
        const qzAngle3 r = e->rot;
        if (debris)
            EfCrash3DBreakModelEx(&p, &r, e->pos.y, &v, spin, debris->model.get(),
                                  List("texlist_stg43_lazer_debris"), 0xA050u);
    }
    ScoreAdd(20);
    e->action = 4;
    task->spare2.p = nullptr;
}

// Counts separate hits, not frames of contact. A hit counts only while index is 0, and each frame
// of contact sets index back to 3, so a shot that overlaps for several frames scores once and
// three frames without contact must pass before the next one counts. Returns the total so far.
int MeteorHits(Task* task) {
    EntityData* e = task->entity;
    const CollisionHitRecord* hit = CollisionHitByType1(task);
    if (hit && hit->other) {
        SePlayAt(11, &e->pos.x, nullptr, 0, 127);
        if (e->index == 0) {
            ++e->command;
            task->spare1.f = 1.0f;
        }
        e->index = 3;
    } else if (e->index > 0) {
        --e->index;
    }
    // The flash fades by 2 percent per frame and is down to about half after 34 frames.
    task->spare1.f *= 0.98f;
    return e->command;
}

// A scale.x of 1 or more selects the small model, a lower value the large one. The hit limit and
// the mix of burst pieces hang on the same test.
bool Small(const EntityData* e) { return e->scale.x >= 1.0f; }

// Retires the task at its end, so a caller has to return at once and must not add the meteor to
// the collision list again.
void Burst(Task* task, bool second) {
    EntityData* e = task->entity;
    SePlayAt(12, &e->pos.x, nullptr, 0, 127);
    const float a = e->colli ? e->colli->shapes[0].a : 32.0f;
    const int n = second && Small(e) ? 10 : 15;
    const qzObject* pieces[3] = {Data(second ? "stg43_meteo2_piece0" : "stg43_meteo_piece0"),
                                 Data(second ? "stg43_meteo2_piece1" : "stg43_meteo_piece1"),
                                 Data("stg43_meteo2_piece2")};
    if (qzMtxPush()) {
        qzMtxIdentityTop();
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // The second push keeps an unrotated copy of the meteor's position on the stack. Each
        // piece rotates the top matrix and then pops and pushes again, so rotations do not add up
        // from piece to piece.
        qzMtxPush();
        for (int i = 0; i < n; ++i) {
            const float r = Rand01();
            const auto alpha = static_cast<std::int32_t>(Rand01() * 720.0f * kDeg);
            const auto beta = static_cast<std::int32_t>(Rand01() * 720.0f * kDeg);
            if (alpha) qzMtxRotZOrTop(nullptr, alpha);
            if (beta) qzMtxRotXOrTop(nullptr, beta);
            // One random value sets both distance and speed: at 0 a piece starts at half the
            // radius with speed 1, at 1 on the full radius with speed 3. Pieces farther out
            // therefore fly faster and the cloud spreads.
            const qzVector pl = {0.0f, a * (r + 1.0f) * 0.5f, 0.0f};
            const qzVector dl = {0.0f, 2.0f * r + 1.0f, 0.0f};
            qzVector start, velocity;
            qzPointTransformTop(&pl, &start);
            qzVecTransformOrTop(nullptr, &dl, &velocity);
            velocity.y += 0.5f;
            // The first kind throws 5 of piece 0 and 10 of piece 1; a small second meteor 3 of
            // piece 0 and 7 of piece 2; a large one 5 of piece 2 and 10 of piece 1.
            int k;
            if (!second) k = i < 5 ? 0 : 1;
            else if (Small(e)) k = i < 3 ? 0 : 2;
            else k = i < 5 ? 2 : 1;
            const qzAngle3 rot = {beta, 0, alpha};
            if (pieces[k])
                EfCrash3DBreakModelEx(&start, &rot, -100000.0f, &velocity, nullptr, pieces[k]->model.get(),
                                      List(second ? "texlist_stg43_meteo2" : "texlist_stg43_meteo"),
                                      second ? 0x80000u : 0x2000u);
            qzMtxPop();
            qzMtxPush();
        }
        qzMtxPop();
        qzMtxPop();
    }
    ScoreAdd(20);
    ObjectRetire(task);
}

void MeteorExec(Task* task, bool second) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const int hits = MeteorHits(task);
    // Four counted hits burst a meteor, but two are enough for a small one of the second kind.
    if (hits >= 4 || (second && Small(e) && hits >= 2)) {
        Burst(task, second);
        return;
    }
    const CollisionHitRecord* touch = CollisionHitByPlayer(task);
    if (touch && touch->other) {
        VibrationStart(0, 6, 20, 0);
        Burst(task, second);
        return;
    }
    // Done only for a meteor that survives the frame; the hit records read above belong to the
    // entry made earlier.
    CollisionListAdd(task);
    // The placement adds to a base spin, so a meteor with zero scale.y still turns by 65 angle
    // units a frame here.
    e->rot.x += static_cast<std::int32_t>((e->scale.y + 0.36f) * kDeg);
    e->rot.y += static_cast<std::int32_t>((e->scale.z + 0.45f) * kDeg);
    if (PlayerWithinRadius(&e->pos, 300.0f) && (second || !PlayerEntities[1]))
        SePlayTimedAt(10, task, &e->pos.x, 1, 0, 30);
    if (!second && Rand01() < 0.2f) {
        const qzVector v = {(Rand01() - 0.5f) * 2.0f, Rand01() - 0.2f, (Rand01() - 0.5f) * 2.0f};
        // A recent hit makes the sparks larger: the fixed part is 20 at rest and 26 at full flash,
        // with up to 30 added at random.
        const float size = Rand01() * 30.0f + (task->spare1.f * 0.3f + 1.0f) * 20.0f;
        if (ParticleRecord* spark = EffSpawnBombLarge(&e->pos, &v, size, 0.0f)) spark->colour = 0xFF3020FFu;
    }
}

void MeteorInit(Task* task, bool second) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = second ? MeteoBullet2Exec : MeteoBulletExec;
    task->display = second ? MeteoBullet2Display : MeteoBulletDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, second ? &kMeteor2Shape : &kMeteorShape, 1, 4);
    if (second && task->entity->colli) {
        const qzObject* look = Data(Small(task->entity) ? "stg43_meteo2_small" : "stg43_meteo2_large");
        const auto* model = look ? static_cast<const qzBasicModel*>(look->model.get()) : nullptr;
        if (model) {
            // The bounding radius was worked out from the default shape, so it has to be computed
            // again after this change.
            task->entity->colli->shapes[0].a = model->radius;
            CollisionCalcRadius(task);
        }
    }
}

// The order is Z, Y, X here, unlike the cannon's Z, X, Y, so the two are not interchangeable.
void Turn(const EntityData* e) {
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
}

} // namespace

void LazerCwInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = LazerCwDisplay;
    task->exec = LazerCwExec;
    task->destructor = LazerCwDestroy;
    EntityData* e = task->entity;
    e->action = 0;
    if (task->setEntry) e->command = task->setEntry->user;
    if (e->command != 0) {
        // A cannon wrecked earlier starts directly in the end state: no target is made, and no
        // debris or score is given a second time.
        e->action = 4;
        return;
    }
    Task* target = ComObjCreateHitChildAt(task, &e->pos, 0, &kTargetShape);
    task->spare2.p = target;
    if (target && target->entity) {
        target->entity->pos = e->pos;
        target->entity->rot = e->rot;
    }
}

// With scale.y at 60 one cycle runs 61 frames of waiting, 12 of raising by 0.9 up to 10, 11 of
// holding with the shot on the last, 11 more of holding, and 7 of lowering by 1.5: 102 frames in
// all.
void LazerCwExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Checked before the switch, so a cannon wrecked in this frame cannot fire in it.
    if (e->command != 0 && e->action != 4) Wreck(task);
    float& extension = task->spare1.f;
    switch (e->action) {
    case 0:
        if (++e->counter > static_cast<std::int32_t>(e->scale.y)) {
            e->action = 1;
            e->counter = 0;
        }
        break;
    case 1:
        extension += 0.9f;
        if (extension >= 10.0f) {
            extension = 10.0f;
            e->action = 2;
            e->counter = 0;
        }
        break;
    case 2:
        if (++e->counter > 10) {
            e->counter = 0;
            e->action = 3;
            Fire(task);
        }
        break;
    case 3:
        if (e->counter <= 10) {
            ++e->counter;
        } else {
            extension -= 1.5f;
            if (extension <= 0.0f) {
                extension = 0.0f;
                e->action = 0;
                e->counter = 0;
            }
        }
        break;
    default:
        break;
    }
    if (Task* target = TargetOf(task); target && target->entity) {
        target->entity->pos = e->pos;
        target->entity->rot = e->rot;
    }
}

void LazerCwDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x & 0xFF00) qzMtxRotXOrTop(nullptr, e->rot.x & 0xFF00);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->action == 4) {
        qzTexListSetCurrent(List("texlist_stg43_lazer_wreck"));
        Draw(ModelOf(Data("stg43_lazer_wreck")));
    } else {
        qzTexListSetCurrent(List("texlist_stg43_lazer"));
        Draw(ModelOf(Data("stg43_lazer_base")));
        // The barrel sits 50 above the base when down and 60 when fully raised; the translation
        // follows the base's draw so that it moves the barrel alone.
        qzMtxTranslateOrTop(nullptr, 0.0f, task->spare1.f + 50.0f, 0.0f);
        Draw(ModelOf(Data("stg43_lazer_barrel")));
    }
    qzMtxPop();
}

void MeteoBulletInit(Task* task) { MeteorInit(task, false); }
void MeteoBullet2Init(Task* task) { MeteorInit(task, true); }
void MeteoBulletExec(Task* task) { MeteorExec(task, false); }
void MeteoBullet2Exec(Task* task) { MeteorExec(task, true); }

void MeteoBulletDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* look = Data("stg43_meteo");
    if (!look || !qzMtxPush()) return;
    qzTexListSetCurrent(List("texlist_stg43_meteo"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    Turn(e);
    // The fade only multiplies, so the tinted path goes on long after a hit, with a tint too weak
    // to notice.
    const float flash = task->spare1.f;
    if (flash > 0.0f) DrawFlag(ModelOf(look), ColorLerp(0xFFFFFFFFu, 0xFFFF2020u, flash));
    else Draw(ModelOf(look));
    qzMtxPop();
}

void MeteoBullet2Display(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* look = Data(Small(e) ? "stg43_meteo2_small" : "stg43_meteo2_large");
    if (!look) return;
    // Light 3 is set only once the model is known to exist, and light 2 is put back even when the
    // matrix push fails, so later drawing does not inherit this setting.
    ApplyLight(3);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        Turn(e);
        qzTexListSetCurrent(List("texlist_stg43_meteo2"));
        Draw(ModelOf(look));
        qzMtxPop();
    }
    ApplyLight(2);
}
