// The ghost boss's fire attacks: bowls, flame columns, fire pillars, the
// breath controller and its fire shots, their touch and push on player 1.
#include "src/BossZarArud/bogy_fire.h"

#include <algorithm>
#include <cmath>

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/zararud.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/stage_module/stage_services.h"

using platform::crt::Rand01;

namespace {

// Runs the boss's fires as small tasks and draws them as sprites. A creator makes the task,
// attaches a work block that the task's destructor frees, and sets the start values; an exec
// function then moves, ages and deletes the task. Bowls grow at a boss point, wait for the launch
// call and end in a chain of flames. The breath controller sends out pillars, which create their
// own successors, and sweeping shots. The fires meet player 1 through two shared touch tests,
// which also apply the push.
constexpr const char* kSource = "bogy_fire";
constexpr float kBowlSpeed = 10.0f;

template <typename T> T* WorkOf(Task* t) { return t ? static_cast<T*>(t->work4) : nullptr; }

// Clearing the pointer makes WorkOf return null from then on, so a display function called later
// draws nothing.
void FreeWork(Task* t) {
    if (t->work4) GAME_FREE(t->work4, kSource);
    t->work4 = nullptr;
}

// On a failed allocation the task is deleted here, so the creator just returns null and must not
// touch the task again. The block starts at zero, which the creators rely on for the step, age and
// frame fields they leave unset.
template <typename T> bool AttachWork(Task* t) {
    auto* w = static_cast<T*>(MemCallocTagged(1, sizeof(T), kSource, __LINE__));
    if (!w) {
        TaskDelete(t);
        return false;
    }
    t->work4 = w;
    t->destructor = FreeWork;
    return true;
}

bool Frozen() { return ClockStopped || StageFrozen; }

// The 41 entries differ only in their index and are built on the first call. They cover three runs
// of pictures: 0 to 9 for bowls and shots, 10 to 25 for flames, 26 to 40 for pillars. The clamp
// keeps the returned pointer inside the table.
const qzSpritePart* Part(int index) {
    static qzSpritePart parts[41];
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 41; ++i) parts[i] = {64, 64, 32, 32, 0, 0, 256, 256, static_cast<std::int16_t>(i), 0};
        made = true;
    }
    return &parts[std::clamp(index, 0, 40)];
}

// Afterwards the blend presets and the constant colour get fixed values, not the ones they had
// before, so a caller cannot carry its own settings across this call. A missing texture list
// returns before any of that state changes. A negative colour, as the pillars pass, leaves
// ConstantColor alone for the draw, yet it is still cleared at the end.
void DrawFire(const qzVector& p, float s, int texture, float colour, int attr) {
    auto* list = static_cast<qzTexList*>(StageSymbol("texlist_efftex_bossbogy"));
    if (!list) return;
    qzSprite sprite{};
    sprite.x = p.x;
    sprite.y = p.y;
    sprite.z = p.z;
    sprite.scaleX = sprite.scaleY = s;
    sprite.texList = list;
    sprite.parts = Part(texture);
    qzSetBlendPreset(8, 0);
    qzSetBlendPreset(10, 1);
    if (colour >= 0.0f) std::fill(ConstantColor, ConstantColor + 4, colour);
    qzSpriteDrawEx(0, &sprite, attr);
    qzSetBlendPreset(8, 0);
    qzSetBlendPreset(6, 1);
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
}

void BowlDisplay(Task* t) {
    if (const BogyFireBowlWork* w = WorkOf<BogyFireBowlWork>(t)) DrawFire(t->entity->pos, t->entity->scale.x, w->frame, 1.0f, 0x32);
}
void FlameDisplay(Task* t) {
    if (const BogyFlameWork* w = WorkOf<BogyFlameWork>(t)) DrawFire(t->entity->pos, w->size, w->frame + 10, w->alpha, 0x32);
}
void PillarDisplay(Task* t) {
    if (const BogyPillarWork* w = WorkOf<BogyPillarWork>(t)) DrawFire(t->entity->pos, w->size, w->frame + 26, -1.0f, 0x30);
}
void ShotDisplay(Task* t) {
    if (const BogyShotWork* w = WorkOf<BogyShotWork>(t)) DrawFire(t->entity->pos, w->size, w->frame, 1.0f, 0x32);
}

// The end of a bowl's flight with its flame column.
void BowlLand(Task* bowl, bool vibrate) {
    // The column gets no parent, so it is not tied to the bowl, which deletes itself after a short
    // fade.
    BogyFireWallCreate(nullptr, &bowl->entity->pos, 8, 1.2f);
    SePlayAt(12, &bowl->entity->pos.x, nullptr, 0, 120);
    if (vibrate) BogyFireVibrate();
    // The fade action has no movement code, so the bowl shrinks on the spot where it landed.
    bowl->entity->action = kBowlFade;
    bowl->entity->command = 0;
}

} // namespace

float BogyBowlBlendStep(float distance) { return kBowlSpeed / std::max(distance, kBowlSpeed); }

// A sphere test that also pushes the player when it succeeds, so it is more than a query. Exactly
// at the radius is a miss. It fails during the defeat state, so the flames lit around the dying
// boss do not throw the player.
int BogyFireTouch(Task* fire, float radius) {
    const EntityData* p = PlayerEntities[0];
    if (!p || BogyState() == kBogyDefeat) return 0;
    const qzVector& f = fire->entity->pos;
    const float dx = p->pos.x - f.x, dy = p->pos.y - f.y, dz = p->pos.z - f.z;
    if (!(std::sqrt(dx * dx + dy * dy + dz * dz) < radius)) return 0;
    BogyFirePushPlayer(fire);
    return 1;
}

// Tests an upright cylinder: horizontal distance and height difference are compared separately,
// both with the limit itself excluded. Like BogyFireTouch it pushes on success.
int BogyFireTouchHeight(Task* fire, float radius, float height) {
    const EntityData* p = PlayerEntities[0];
    if (!p || BogyState() == kBogyDefeat) return 0;
    const qzVector& f = fire->entity->pos;
    if (!(BogyHorizontalDistance(p->pos, f) < radius && std::fabs(p->pos.y - f.y) < height)) return 0;
    BogyFirePushPlayer(fire);
    return 1;
}

// The push follows the arena angle at the fire's position, not the line from fire to player: 5
// units along that angle and 1 up. With no boss task the direction counts as not clockwise.
void BogyFirePushPlayer(Task* fire) {
    if (!PlayerEntities[0]) return;
    PlayerEntities[0]->flags |= 0x4;
    const bool cw = BogyBossTask && BogyClockwiseOf(BogyBossTask);
    const std::int32_t a = BogyArenaAngle(cw, fire->entity->pos);
    const qzVector v = {5.0f * qzSinAng(a), 1.0f, 5.0f * qzCosAng(a)};
    PlayerSetVelocity(0, &v);
}

void BogyFireVibrate() { VibrationStart(0, 2, 7, 1); }

BogyFireBowlWork* BogyFireBowlWorkOf(Task* bowl) { return WorkOf<BogyFireBowlWork>(bowl); }

// Keeps the pointer to the boss's point instead of a copy, because the growing bowl follows that
// point each frame.
Task* BogyFireBowlCreate(Task* boss, const qzVector* bowlPoint) {
    Task* t = TaskCreateWithWork(kTaskEntity, 3, BogyFireBowlExec, "BogyFireBowlExec");
    if (!t || !AttachWork<BogyFireBowlWork>(t)) return nullptr;
    BogyFireBowlWork* w = WorkOf<BogyFireBowlWork>(t);
    w->bowlPoint = bowlPoint;
    w->boss = boss;
    w->speed = kBowlSpeed;
    t->entity->scale.x = 0.0f;
    if (bowlPoint) t->entity->pos = {bowlPoint->x, bowlPoint->y + 30.0f, bowlPoint->z};
    t->display = BowlDisplay;
    return t;
}

// The target is fixed here: a copy of the player's position if the arena angle between them is
// under 0x5555, a third of a turn, otherwise a wall point. Later moves by the player do not change
// it.
void BogyFireBowlLaunch(Task* bowl) {
    BogyFireBowlWork* w = WorkOf<BogyFireBowlWork>(bowl);
    if (!w) return;
    EntityData* e = bowl->entity;
    const bool cw = w->boss && BogyBossTask == w->boss && BogyClockwiseOf(w->boss);
    const EntityData* p = PlayerEntities[0];
    if (p && BogyArenaAngleDiff(e->pos, p->pos) < 0x5555) w->target = p->pos;
    else BogyWallPointAhead(cw, e->pos, -0x5555, &w->target);
    SePlayAt(12, &e->pos.x, nullptr, 0, 120);
    e->action = kBowlFly;
    e->command = 0;
}

// A bowl fizzled before it has grown has scale 0, so its first fade frame takes it below 0.05 and
// deletes it.
void BogyFireBowlFizzle(Task* bowl) {
    if (!bowl || !bowl->entity) return;
    bowl->entity->action = kBowlFade;
    bowl->entity->command = 0;
}

void BogyFireBowlExec(Task* bowl) {
    // Only ClockStopped holds a bowl; the other fires here also wait for StageFrozen.
    if (ClockStopped) return;
    BogyFireBowlWork* w = WorkOf<BogyFireBowlWork>(bowl);
    EntityData* e = bowl->entity;
    switch (e->action) {
    case kBowlGrow:
        if (e->command == 0) {
            w->blendStep = 0.02f;
            e->command = 1;
        } else if (e->command == 1) {
            e->scale.x += w->blendStep;
            // At 0.02 a frame this takes about 25 frames. The bowl then stays in this action,
            // following its point, until BogyFireBowlLaunch changes it.
            if (e->scale.x >= 0.5f) {
                e->scale.x = 0.5f;
                e->command = 2;
            }
        }
        // Only while its boss lives does the bowl read the boss's node point.
        if (w->bowlPoint && w->boss && w->boss == BogyBossTask)
            e->pos = {w->bowlPoint->x, w->bowlPoint->y + 30.0f, w->bowlPoint->z};
        break;
    case kBowlFly: {
        if (e->command == 0) {
            w->blend = 0.0f;
            w->speed = kBowlSpeed;
            const float dx = w->target.x - e->pos.x, dy = w->target.y - e->pos.y, dz = w->target.z - e->pos.z;
            // For a target 80 away the step is 10 / 80 = 0.125. The first frame uses blend 0, the
            // ninth uses 1.0, and the blend then passes 1 and the velocity is fixed.
            w->blendStep = BogyBowlBlendStep(std::sqrt(dx * dx + dy * dy + dz * dz));
            e->command = 1;
        }
        if (e->command == 1) {
            qzVector u = {w->target.x - e->pos.x, w->target.y - e->pos.y, w->target.z - e->pos.z};
            qzVecNormalize(&u);
            const bool cw = w->boss && BogyBossTask == w->boss && BogyClockwiseOf(w->boss);
            const std::int32_t a = BogyArenaAngle(cw, e->pos);
            const float b = w->blend;
            // At blend 0 the bowl flies level along the arena angle, at 1 straight at the target.
            // The height part comes from the target direction alone, so the bowl curves gradually
            // up or down.
            w->velocity = {u.x * w->speed * b + qzSinAng(a) * w->speed * (1.0f - b), u.y * w->speed * b,
                           u.z * w->speed * b + qzCosAng(a) * w->speed * (1.0f - b)};
            w->blend += w->blendStep;
            if (w->blend > 1.0f) e->command = 2;
        }
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
        const float r = BogyArenaDistance(e->pos);
        // The tests run in this order so that a bowl ends once, and the player is tested only when
        // the floor, the inner limit of 120 and the outer limit of 400 have not ended the flight.
        // Leaving past 400 lands without vibration.
        if (e->pos.y < kBogyFloor) BowlLand(bowl, true);
        else if (r < 120.0f) BowlLand(bowl, true);
        else if (r > 400.0f) BowlLand(bowl, false);
        else if (BogyFireTouch(bowl, 15.0f)) BowlLand(bowl, true);
        break;
    }
    case kBowlFade:
        e->scale.x -= 0.05f;
        if (e->scale.x < 0.05f) {
            TaskSetDeleted(bowl);
            return;
        }
        break;
    default:
        break;
    }
    w->frame = static_cast<std::uint8_t>((w->frame + 1) % 10);
}

// Here n counts this flame and those still to come above it. Calling with n below 1 returns null,
// which is how a column ends.
Task* BogyFireWallCreate(Task* parent, const qzVector* position, int n, float size) {
    if (n < 1 || !position) return nullptr;
    Task* t = parent ? TaskCreateChild(kTaskEntity, BogyFireWallExec, parent)
                     : TaskCreateWithWork(kTaskEntity, 3, BogyFireWallExec, "BogyFireWallExec");
    if (!t || !AttachWork<BogyFlameWork>(t)) return nullptr;
    BogyFlameWork* w = WorkOf<BogyFlameWork>(t);
    t->entity->pos = *position;
    w->flamesLeft = static_cast<std::uint8_t>(n - 1);
    w->size = size;
    w->alpha = 1.0f;
    t->display = FlameDisplay;
    // In a column of 8 the first two flames, with 7 and 6 left, play the sound here; the third has
    // 5 left and does not.
    if (n - 1 > 5) SePlayAt(12, &t->entity->pos.x, nullptr, 0, 120);
    return t;
}

void BogyFireWallExec(Task* flame) {
    if (Frozen()) return;
    BogyFlameWork* w = WorkOf<BogyFlameWork>(flame);
    EntityData* e = flame->entity;
    const std::uint16_t was = w->age++;
    // This tests the age before the increment, so the next flame appears on the third update. A
    // flame of size 1.2 puts one of size 1.14 above it, 14.4 units higher.
    if (was == 2 && !w->spawned) {
        w->spawned = 1;
        const qzVector above = {e->pos.x, e->pos.y + w->size * 12.0f, e->pos.z};
        BogyFireWallCreate(flame, &above, w->flamesLeft, w->size * 0.95f);
    }
    if (w->age >= 32) {
        TaskSetDeleted(flame);
        return;
    }
    // Ages 1 to 31 give frames 0 to 15, and the alpha falls in step: at age 16 it is 0.5.
    w->frame = static_cast<std::uint8_t>(std::min(w->age / 2, 15));
    w->alpha = 1.0f - static_cast<float>(w->age) / 32.0f;
    if (BogyFireTouch(flame, 15.0f)) TaskSetDeleted(flame);
}

// The angle is how far the chain has travelled, not a direction. It starts at 0 and grows by 0x800
// a pillar, so the sixteenth, at 0x7800, is the last: the next would be 0x8000 and is refused.
Task* BogyFireBreathBCreate(const qzVector* position, std::int32_t angle) {
    if (angle >= 0x8000 || !position) return nullptr;
    Task* t = TaskCreateWithWork(kTaskEntity, 3, BogyFireBreathBExec, "BogyFireBreathBExec");
    if (!t || !AttachWork<BogyPillarWork>(t)) return nullptr;
    BogyPillarWork* w = WorkOf<BogyPillarWork>(t);
    EntityData* e = t->entity;
    if (angle == 0) {
        e->pos = *position;
    } else {
        const bool cw = BogyBossTask && BogyClockwiseOf(BogyBossTask);
        qzVector wall, offset;
        // Takes the offset of a wall point 0x800 further round and combines it with the previous
        // pillar's own arena distance, so the chain circles the room at one radius.
        BogyWallPointAhead(cw, *position, -0x800, &wall);
        BogyArenaDistance(wall, &offset);
        BogyArenaPoint(offset, BogyArenaDistance(*position), &e->pos);
        e->pos.y = -30.0f;
    }
    w->size = 0.2f;
    w->maximum = 3.0f - Rand01() * 0.5f;
    // Growth is a tenth of the whole range, so the pillar needs about ten frames to rise whatever
    // its maximum. For a maximum of 3.0 it is 0.28 a frame, and the height ends at 9 x 8 - 30 =
    // 42.
    w->growth = (w->maximum - 0.2f) * 0.1f;
    w->angle = angle;
    t->display = PillarDisplay;
    SePlayTimedAt(15, t, &e->pos.x, 1, 120, 15);
    return t;
}

void BogyFireBreathBExec(Task* pillar) {
    if (Frozen()) return;
    BogyPillarWork* w = WorkOf<BogyPillarWork>(pillar);
    EntityData* e = pillar->entity;
    switch (w->step) {
    case 0:
        w->step = 1;
        break;
    case 1:
        w->size += w->growth;
        // The pillar climbs out of the floor as it grows and sinks back as it
        // shrinks: its height follows the square of its size.
        e->pos.y = w->size * w->size * 8.0f - 30.0f;
        if (w->size >= w->maximum) {
            w->size = w->maximum;
            w->timer = 1;
            w->step = 2;
        }
        break;
    case 2:
        // With the timer at 1 the full size is held for two updates: one brings the timer to 0,
        // the next moves on.
        if (w->timer) --w->timer;
        else w->step = 3;
        break;
    case 3:
        w->size -= w->growth;
        e->pos.y = w->size * w->size * 8.0f - 30.0f;
        if (w->size < 0.4f) {
            // The successor starts only when this pillar has almost sunk and only while the boss
            // still breathes, so leaving the breath state stops the chain at its current pillar.
            if (BogyIsBreathing()) BogyFireBreathBCreate(&e->pos, w->angle + 0x800);
            w->step = 4;
        }
        break;
    default:
        w->size -= w->growth;
        if (w->size < 0.1f) {
            TaskSetDeleted(pillar);
            return;
        }
        break;
    }
    // The sphere covers the base and the cylinder the tall part: a player 20 to the side and 80 up
    // is outside the sphere of 50 but inside the cylinder.
    BogyFireTouch(pillar, 50.0f);
    BogyFireTouchHeight(pillar, 30.0f, 100.0f);
    w->frame = static_cast<std::uint8_t>((w->frame + 1) % 15);
}

Task* BogyBreathController(Task* boss, const qzVector* breathPoint) {
    if (!boss || !breathPoint) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, BogyBreathExec, boss);
    if (!t || !AttachWork<BogyBreathWork>(t)) return nullptr;
    BogyBreathWork* w = WorkOf<BogyBreathWork>(t);
    const std::int32_t a = BogyArenaAngle(BogyClockwiseOf(boss), *breathPoint);
    t->entity->pos = {breathPoint->x + 20.0f * qzSinAng(a), breathPoint->y, breathPoint->z + 20.0f * qzCosAng(a)};
    // The sweep runs from -0x2000 to 0x2000 and back, one eighth of a turn to either side of the
    // arena angle.
    w->sweep = -0x2000;
    w->sweepSpeed = 256;
    return t;
}

void BogyBreathExec(Task* controller) {
    if (Frozen()) return;
    BogyBreathWork* w = WorkOf<BogyBreathWork>(controller);
    EntityData* e = controller->entity;
    const bool cw = BogyBossTask && BogyClockwiseOf(BogyBossTask);
    ++w->age;
    // Two rows of three pillars start two frames apart, at radii 130, 180, 230 and then 155, 205,
    // 255, so the second row fills the gaps of the first.
    if (w->age == 84 || w->age == 86) {
        const std::int32_t a = BogyArenaAngle(cw, e->pos);
        const qzVector q = {e->pos.x + 80.0f * qzSinAng(a), e->pos.y, e->pos.z + 80.0f * qzCosAng(a)};
        qzVector offset;
        BogyArenaDistance(q, &offset);
        const float first = w->age == 84 ? 130.0f : 155.0f;
        for (int i = 0; i < 3; ++i) {
            qzVector p;
            BogyArenaPoint(offset, first + 50.0f * static_cast<float>(i), &p);
            p.y = 0.0f;
            BogyFireBreathBCreate(&p, 0);
        }
    }
    // Each way takes 64 frames and the limit is crossed on the next, so the sweep turns at age 65
    // and stops at age 130. A speed of 0 also ends the shots below.
    if (w->sweepSpeed) {
        w->sweep += w->sweepSpeed;
        if (w->sweep > 0x2000) {
            w->sweep = 0x2000;
            w->sweepSpeed = -256;
        } else if (w->sweep < -0x2000) {
            w->sweepSpeed = 0;
        }
    }
    // The age was raised before this test, so the shots leave at ages 10 to 120, twelve in all; at
    // 130 the sweep has just stopped.
    if (w->sweepSpeed && w->age < 180 && w->age % 10 == 0) {
        const std::int32_t b = BogyArenaAngle(cw, e->pos) + w->sweep;
        const qzVector target = {e->pos.x + 100.0f * qzSinAng(b), -15.0f, e->pos.z + 100.0f * qzCosAng(b)};
        BogyFireShot(controller, &target, w->age % 30 == 0 && e->command != 2 ? 1 : 0);
    }
    if (!BogyIsBreathing()) TaskSetDeleted(controller);
}

namespace {

void ShotExec(Task* shot) {
    if (Frozen()) return;
    BogyShotWork* w = WorkOf<BogyShotWork>(shot);
    EntityData* e = shot->entity;
    if (w->step == 0) {
        w->step = 1;
    } else if (w->step == 1) {
        w->size = std::min(w->size + 0.02f, 1.0f);
        // Height decides when the flight ends. A shot that is already at or below its target lands
        // on the first flying frame.
        if (e->pos.y > w->target.y) {
            e->pos.x += w->stepVector.x;
            e->pos.y += w->stepVector.y;
            e->pos.z += w->stepVector.z;
        } else {
            e->pos.y = w->target.y;
            // On the floor the shot becomes a patch of size 2 that shrinks by 0.02 a frame, about
            // 95 frames, and can still touch the player.
            w->size = 2.0f;
            w->timer = 300;
            w->step = 3;
        }
    } else {
        w->size -= 0.02f;
        if (w->size < 0.1f) {
            TaskSetDeleted(shot);
            return;
        }
    }
    // Whether flying or lying on the floor, a touching shot is replaced by a column of three
    // flames at its position.
    if (BogyFireTouch(shot, 15.0f)) {
        BogyFireWallCreate(nullptr, &e->pos, 3, 1.0f);
        TaskSetDeleted(shot);
        return;
    }
    w->frame = static_cast<std::uint8_t>((w->frame + 1) % 10);
}

} // namespace

// The target is copied, so the caller may pass a local. The step is a twentieth of the way to it,
// giving a flight of about 20 moving frames.
Task* BogyFireShot(Task* controller, const qzVector* target, int kind) {
    Task* t = TaskCreateChild(kTaskEntity, ShotExec, controller);
    if (!t || !AttachWork<BogyShotWork>(t)) return nullptr;
    BogyShotWork* w = WorkOf<BogyShotWork>(t);
    w->timer = 20;
    w->target = *target;
    const qzVector& p = t->entity->pos;
    w->stepVector = {(target->x - p.x) / 20.0f, (target->y - p.y) / 20.0f, (target->z - p.z) / 20.0f};
    w->size = 0.3f;
    w->kind = static_cast<std::uint8_t>(kind);
    t->display = ShotDisplay;
    return t;
}

int BogyIsBreathing() { return BogyState() == kBogyBreath ? 1 : 0; }
