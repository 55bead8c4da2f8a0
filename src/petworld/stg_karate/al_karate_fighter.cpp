// The karate fighter "KarateVobiExec": its creation from a record or a ladder
// row, the arithmetic of a bout, its frame (modes, reaction check, hit test,
// damage, spirit and cheering, ring-out, movement), the result pose and the
// introduction voice.
#include "src/petworld/stg_karate/al_karate_fighter.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/console_pad.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

float Draw() { return platform::crt::Rand01(); }

// Valid once MoveWorkCreate has succeeded in KarateVobiCreate; the callers use the result without
// a null check.
MoveWork* MoveOf(Task* t) { return static_cast<MoveWork*>(t->work2); }

// The fighter's two collision shapes; their centres follow the body points.
constexpr CollisionShape Ball() {
    // The zero centre is a placeholder: KarateFighterExec writes the body point's position into
    // each shape before it adds the fighter to the collision list.
    return CollisionShape{0, kShapeSphere, 0x77, 0, kShapeWorldCentre, {0.0f, 0.0f, 0.0f}, 1.5f, 0.0f, 0.0f,
                          0, 0, 0, 0};
}
constexpr CollisionShape kShapes[2] = {Ball(), Ball()};

// Side 0 faces fighter 1, and a side other than 0 faces fighter 0. The result is null without a
// main task, and the slot itself may be null, so callers must cope with both.
Task* Opponent(const KarateFighterWork* f) {
    return KarateMain ? KarateMain->fighter[f->side ? 0 : 1] : nullptr;
}

void Stop(Task* t) {
    MoveWork* m = MoveOf(t);
    m->velocity = {0.0f, 0.0f, 0.0f};
}

// A horizontal velocity component scaled, dropping to 0 below 0.05.
float Damp(float v, float k) {
    // The limit is tested after scaling: with k 0.2, a speed of 0.2 becomes 0.04 and so 0, while
    // -1.0 becomes -0.2 and is kept.
    v *= k;
    return std::fabs(v) < 0.05f ? 0.0f : v;
}

// The body is a task of its own and is marked deleted here along with the fighter. The null checks
// let this run on a fighter whose creation stopped before the body or the action state existed.
void Destroy(Task* task) {
    KarateFighterWork* f = KarateFighterOf(task);
    if (!f) return;
    if (f->body) TaskSetDeleted(f->body);
    f->body = nullptr;
    if (f->action) GAME_FREE(f->action, "karate fighter");
    f->action = nullptr;
}

void NoDisplay(Task*) {}

std::uint16_t Ability(const VobiRecord* r, int i) {
    return vobi::Get<std::uint16_t>(r, vobi::kPoints + 2 * i);
}

} // namespace

// --- The arithmetic of a bout ---

void KarateDeriveFields(const int a[7], KarateFighterWork* f) {
    // Ability 3 trades accuracy for power. With a[2] = 200 and a[3] = 300, speed is 1.3, power
    // 1500 and accuracy 1000 + 100 - 100 = 1000. Health and spirit start at their full values.
    f->defence = static_cast<float>(a[0]) + 1000.0f;
    f->evasion = static_cast<float>(a[1]) + 1000.0f;
    f->speed = (1.5f * static_cast<float>(a[2]) + 1000.0f) / 1000.0f;
    f->power = static_cast<float>(a[3]) + 1200.0f;
    f->accuracy = 0.5f * static_cast<float>(a[2]) + 1000.0f - static_cast<float>(a[3]) / 3.0f;
    f->endurance = static_cast<float>(a[6]);
    f->spirit = 1000.0f;
    f->health = static_cast<float>(a[4]) + 1000.0f;
    f->heart = static_cast<float>(a[5]);
    f->maxHealth = f->health;
}

// u from 0 to 1 scales the value from 105% down to 95%, and the cast cuts off the fraction: 150
// with u = 0 gives 157.5 and so 157.
int KarateVaryAbility(int value, float u) {
    return static_cast<int>(static_cast<double>(value) * (1.05 - 0.1 * static_cast<double>(u)));
}

void KarateOpponentAbilities(const int table[7], int out[7]) {
    // Entry 5, which becomes the heart, is copied unchanged and uses no draw, so a call takes six
    // random numbers.
    for (int i = 0; i < 7; ++i)
        out[i] = i == 5 ? table[i] : KarateVaryAbility(table[i], Draw());
}

// Power is ability 3 plus 1200, so this means an ability 3 above 400; exactly 1600 is not heavy.
bool KarateHeavyHitter(float power) { return power > 1600.0f; }

// Heavy hitters attack at a charge of about 348, the others at 400.
double KarateChargeThreshold(float power) {
    return KarateHeavyHitter(power) ? 400.0 * static_cast<double>(0.87f) : 400.0;
}

float KarateHitChance(float accuracy, float evasion, int defenderMode, int defenderSpecial) {
    if (defenderMode == kFighterModeAttacking || defenderMode == kFighterModeDazed) return 1.0f;
    const float q = accuracy / (accuracy + evasion);
    const float p = defenderSpecial == 5 ? 0.6f * q + 0.05f : 1.5f * q + 0.1f;
    return std::min(p, 1.0f);
}

// The strong blow needs two draws at once, 0.1 times 0.1 or about one blow in a hundred. At power
// 1500 it gives 1950, while an ordinary blow lies between 1350 and 1650.
float KarateRawBlow(float power, float u1, float u2, float u3) {
    if (u1 < 0.1f && u2 > 0.9f) return power * 1.3f;
    return power * (1.1f - 0.2f * u3);
}

// A blow that defence would swallow still costs 5% of full health, except for special 6, who can
// take 0. With maxHealth 1200, raw 1350 against defence 1200 gives 150, and raw 1000 gives the
// least value, 60.
float KarateDamage(float raw, float defence, float maxHealth, int special) {
    const float least = special == 6 ? 0.0f : 0.05f * maxHealth;
    return std::max(raw - defence, least);
}

// The three strengths of reaction have a second set 20 higher for a fighter whose spirit is broken
// or who is down: damage 450 gives action 10, or 30 in that state.
int KarateReactionAction(float damage, bool brokenOrDown) {
    const int base = damage < 300.0f ? 9 : (damage < 700.0f ? 10 : 11);
    return brokenOrDown ? base + 20 : base;
}

// The loss per frame. With endurance 0 a full spirit of 1000 lasts 1800 frames; with endurance
// 1000 it lasts 3600.
float KarateSpiritDrain(float endurance) { return 1000.0f / (1800.0f * (1.0f + endurance / 1000.0f)); }

// A negative u means no random factor, which is how a player's cheer is counted. Heart 200 gives
// 160, or 96 with u = 0. The cap of 200 is reached at a heart of about 333 without the factor.
float KarateCheerGain(float heart, float u) {
    const float gain = heart / 1000.0f * 300.0f + 100.0f;
    return std::min(200.0f, u < 0.0f ? gain : (0.6f + 0.4f * u) * gain);
}

// At spirit 300 the chance is 0.1 when ahead and 0.05 otherwise; it rises to 0.25 and 0.125 at
// spirit 0.
float KarateSpiritBreakChance(float spirit, bool ahead) {
    if (spirit >= 500.0f) return 0.0f;
    return (500.0f - spirit) / (ahead ? 2000.0f : 4000.0f);
}

// --- The fighter ---

KarateFighterWork* KarateFighterOf(Task* fighter) {
    return fighter ? static_cast<KarateFighterWork*>(fighter->work3) : nullptr;
}

// The mode functions treat index 0 as just entered, so the reset is what starts the new mode's
// opening action. Setting the current mode again restarts it.
void KarateSetMode(Task* fighter, int mode) {
    fighter->entity->mode = static_cast<std::uint8_t>(mode);
    fighter->entity->index = 0;
}

// fromRecord decides how source is read: as a VobiRecord if it is not 0, else as a
// KarateOpponentRow. Passing the wrong kind would misread memory, as nothing in the pointer tells
// them apart. Returns null on failure, after deleting whatever was built.
Task* KarateVobiCreate(const void* source, const qzVector* position, int yaw, int side, int fromRecord) {
    if (!source) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, KarateFighterExec, "KarateVobiExec");
    if (!task) return nullptr;
    task->display = NoDisplay;
    // Set before the body and the action state exist, so that the later TaskDelete exits can
    // release them through Destroy.
    task->destructor = Destroy;
    auto* f = static_cast<KarateFighterWork*>(MemCallocTagged(1, sizeof(KarateFighterWork), __FILE__, __LINE__));
    task->work3 = f;
    // One test covers both failures, since move is also null when the work could not be allocated.
    MoveWork* move = f ? MoveWorkCreate(task) : nullptr;
    if (!move) {
        TaskDelete(task);
        return nullptr;
    }
    move->gravity = -0.05f;
    move->groundRestitution = 0.75f;
    move->friction = 0.65f;
    EntityData* e = task->entity;
    e->rot.y = yaw;
    if (position) e->pos = *position;
    f->side = static_cast<std::uint16_t>(side);

    int ability[7] = {};
    if (fromRecord) {
        auto* record = static_cast<VobiRecord*>(const_cast<void*>(source));
        // An egg would come back as an egg task, whose work is no creature's.
        if (record->bytes[vobi::kType] == 1) {
            TaskDelete(task);
            return nullptr;
        }
        // The fighter keeps the caller's pointer and Destroy does not free it.
        f->record = record;
        f->body = CreateVobi(record, 1, nullptr, &e->pos, yaw);
    } else {
        const auto* row = static_cast<const KarateOpponentRow*>(source);
        if (row->body < 0 || row->body >= kKarateBodies || row->skillSet >= kKarateSkillSets) {
            TaskDelete(task);
            return nullptr;
        }
        // A local copy, so giving it the skill set's abilities leaves the shared body table
        // unchanged.
        KarateBody body = KarateBodies[row->body];
        std::memcpy(body.ability, KarateSkillSets[row->skillSet].ability, sizeof body.ability);
        f->body = CreateVobi(nullptr, 1, &body, &e->pos, yaw);
        if (VobiWork* w = AL_GetVobiWork(f->body)) {
            int length = 0;
            if (const char* name = KarateNameGet(row->name, &length)) {
                // The name field is 8 bytes. It is cleared first and at most 7 are copied, so the
                // last byte stays zero and nothing of a longer earlier name is left.
                std::memset(w->record->bytes + 18, 0, 8);
                std::memcpy(w->record->bytes + 18, name, static_cast<std::size_t>(std::clamp(length, 0, 7)));
            }
        }
        f->flags |= kFighterFromLadder;
        f->special = row->special;
    }
    VobiWork* w = AL_GetVobiWork(f->body);
    if (!w || !w->record) {
        TaskDelete(task);
        return nullptr;
    }
    AL_ApplyBodyParts(f->body);
    const VobiRecord* r = w->record;
    for (int i = 0; i < 7; ++i)
        ability[i] = Ability(r, i);
    // Ladder opponents are varied afresh on each creation, so the same row gives slightly
    // different fighters. A player's record is used as it stands. The copy is needed because the
    // result is written back into ability.
    if (!fromRecord) {
        const int table[7] = {ability[0], ability[1], ability[2], ability[3], ability[4], ability[5], ability[6]};
        KarateOpponentAbilities(table, ability);
    }
    KarateDeriveFields(ability, f);
    const int type = r->bytes[vobi::kType];
    // Tested on the varied ability, so a ladder row near the limit can fall on either side: 155
    // may be drawn down to 147 and count as weak.
    if (type == 2 && ability[2] < 150) f->flags |= kFighterWeak;
    if (r->bytes[214] != 0) f->flags |= kFighterQuick;
    // Turns off the body's own movement, collision, behaviour and timer, because the fighter task
    // places it each frame and the two would work against each other.
    w->flags &= ~(kVobiFlagMove | kVobiFlagCollide | kVobiFlagBehave | kVobiFlagTimer);
    // These point into the body's work, so they hold only as long as the body task lives.
    f->bodyPoint[0] = &w->shape.body;
    f->bodyPoint[1] = &w->shape.headTop;

    f->action = static_cast<KarateActionState*>(MemCallocTagged(1, sizeof(KarateActionState), __FILE__, __LINE__));
    if (!f->action) {
        TaskDelete(task);
        return nullptr;
    }
    if ((type >= 20 && type <= 22) || r->bytes[vobi::kHat] != 0) f->action->flags |= kActionNoFace;
    // The motion is borrowed from the body's work, not owned. It is linked before the first
    // KarateVobiSetAction, which needs an action state to write to.
    f->action->motion = &w->motion;
    KarateVobiSetAction(task, f->heart < 1000.0f ? 0 : (f->heart < 2000.0f ? 1 : 2));

    if (!CollisionInit(task, kShapes, 2, 0) || !e->colli) {
        TaskDelete(task);
        return nullptr;
    }
    e->colli->radius = 800.0f;
    return task;
}

// --- Hit test, damage, reaction ---

bool KarateHitTestAt(Task* attacker, Task* defender, float distance) {
    // Decides the blow at the wind-up and leaves the verdict in the defender's entity flags for
    // KarateReactionCheck. Out of reach, beyond 5.0, the defender is not marked at all and so does
    // not even dodge. A missing fighter on either side counts as a miss.
    KarateFighterWork* a = KarateFighterOf(attacker);
    KarateFighterWork* d = KarateFighterOf(defender);
    if (!a || !d || distance > 5.0f) return false;
    EntityData* de = defender->entity;
    de->flags |= kFighterAttacked;
    const float p = KarateHitChance(a->accuracy, d->evasion, de->mode, d->special);
    const bool lands = p >= Draw();
    if (lands) de->flags |= kFighterWillBeHit;
    else de->flags &= ~kFighterWillBeHit;
    return lands;
}

void KarateDamageStep(Task* defender, Task* attacker) {
    // Two flag words are in use: attack, cheer, knock-out and spirit marks live in the entity's
    // flags, while down, weak, quick and ladder marks live in the fighter work's. Mixing them up
    // would set an unrelated bit.
    KarateFighterWork* d = KarateFighterOf(defender);
    KarateFighterWork* a = KarateFighterOf(attacker);
    EntityData* de = defender->entity;
    de->flags &= ~kFighterCheered;
    if (!d || !a) return;
    // All three numbers are drawn on each blow, whether or not the strong blow uses them.
    const float u1 = Draw(), u2 = Draw(), u3 = Draw();
    const float damage = KarateDamage(KarateRawBlow(a->power, u1, u2, u3), d->defence, d->maxHealth, d->special);
    d->health -= damage;
    if (d->health < 0.0f) {
        d->health = 0.0f;
        // Outside the fighting phase health still drops and stops at 0, but no second knock-out is
        // reported.
        if (KarateMain && KarateMain->fightPhase == kKaratePhaseFighting) {
            KarateMain->event = kKarateEventKnockOut;
            de->flags |= kFighterKnockedOut;
        }
    }
    // The spirit loses a third of the damage, so a blow of 300 costs 100.
    d->spirit = std::max(0.0f, d->spirit - damage / 3.0f);
    // Read before both flags are cleared below; clearing them first would lose the stronger set of
    // reactions.
    const bool broken = (de->flags & kFighterSpiritBroken) || (d->flags & kFighterDown);
    KarateVobiSetAction(defender, KarateReactionAction(damage, broken));
    d->flags &= ~kFighterDown;
    float dx = de->pos.x - attacker->entity->pos.x, dz = de->pos.z - attacker->entity->pos.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Fighters on the same spot give a zero direction instead of a division by zero. Otherwise it
    // is a level unit vector from the attacker to the defender.
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    }
    d->action->direction[0] = dx;
    d->action->direction[1] = 0.0f;
    d->action->direction[2] = dz;
    const int row = a->action ? a->action->row : -1;
    SePlay(row == 4 || row == 5 ? 0 : 2, defender);
    de->flags &= ~kFighterSpiritBroken;
}

// Turns the marks left by the attacker into a mode change. A miss starts the dodge at once, while
// a hit waits until the blow itself has set kFighterStruck. A fighter in another mode, such as one
// already hit or dodging, drops the attack.
void KarateReactionCheck(Task* fighter) {
    EntityData* e = fighter->entity;
    if (!(e->flags & kFighterAttacked)) return;
    const int mode = e->mode;
    const bool fighting = mode == kFighterModeCharging || mode == kFighterModeApproaching ||
                          mode == kFighterModeAttacking || mode == kFighterModeDazed;
    // Includes the fighter's own pending hit, so a fighter struck or forced to dodge in mid-attack
    // loses it.
    constexpr std::uint16_t kFour = kFighterAttacked | kFighterWillBeHit | kFighterWillHit | kFighterStruck;
    if (!fighting) {
        e->flags &= ~(kFighterAttacked | kFighterWillBeHit | kFighterStruck);
    } else if (e->flags & kFighterWillBeHit) {
        if (e->flags & kFighterStruck) {
            e->flags &= ~kFour;
            KarateSetMode(fighter, kFighterModeHit);
        }
    } else {
        e->flags &= ~kFour;
        KarateSetMode(fighter, kFighterModeDodging);
    }
}

// --- Spirit and cheering ---

namespace {

// A cheer: A pressed marks the fighter (every press sounds), and the mark
// counts once, at frame 5 of the cycle. `counted` below 0: drawn then.
void Cheer(Task* fighter, KarateFighterWork* f, bool pressed, int cheer, int counted) {
    EntityData* e = fighter->entity;
    if (pressed) {
        e->flags |= kFighterCheered;
        KarateSoundTwice(fighter, cheer, 20);
    }
    // The counter passes 5 once in its 61-frame cycle, so pressing faster within a cycle makes
    // more sound but gains no more spirit.
    if (e->counter == 5 && (e->flags & kFighterCheered)) {
        if (counted < 0) counted = Draw() < 0.5f ? 0x4007 : 0x4010;
        KarateSoundTwice(fighter, counted, 8);
        f->spirit += KarateCheerGain(f->heart, -1.0f);
        e->flags &= ~kFighterCheered;
    }
}

void Cheering(Task* fighter, KarateFighterWork* f) {
    // With two players each side is cheered from its own pad row. With one, side 0 uses the first
    // pad, and the other side cheers by itself once a cycle, at frame 30, with a random share of
    // the gain.
    if (KarateMain && KarateMain->twoPlayer) {
        const bool pressed = (AL_RacePadRows[f->side & 1].pressed & kPadA) != 0;
        Cheer(fighter, f, pressed, f->side ? 0x4012 : 0x4011, f->side ? 0x4010 : 0x4007);
    } else if (f->side == 0) {
        const bool pressed = PadSource[0] && (PadSource[0]->pressed & kPadA);
        int cheer = 0;
        if (pressed) {
            const float u = Draw();
            cheer = u < 0.25f ? 0x4011 : (u < 0.5f ? 0x4009 : (u < 0.75f ? 0x4012 : 0x4008));
        }
        Cheer(fighter, f, pressed, cheer, -1);
    } else if (fighter->entity->counter == 30) {
        f->spirit += KarateCheerGain(f->heart, Draw());
    }
}

} // namespace

void KarateSpiritStep(Task* fighter, int healthComparison) {
    // healthComparison equal to the fighter's side selects the larger break chance. The exec
    // passes -1 when the answer is not needed, which matches neither side.
    KarateFighterWork* f = KarateFighterOf(fighter);
    EntityData* e = fighter->entity;
    const int mode = e->mode;
    if (mode == kFighterModeWaiting || mode == kFighterModeLost || mode == kFighterModeResult) return;
    // The drain goes on while dazed too, so cheering has to outrun it before Dazed lets the
    // fighter go.
    f->spirit -= KarateSpiritDrain(f->endurance);
    if (mode == kFighterModeDazed && (f->action->flags & kActionActive)) Cheering(fighter, f);
    if (f->spirit > 1000.0f) f->spirit = 1000.0f;
    if (f->spirit < 0.0f) {
        f->spirit = 0.0f;
        e->flags |= kFighterSpiritBroken;
    }
    // A spirit that runs out in another mode just leaves its flag set; the fighter becomes dazed
    // on reaching Charging, so an attack under way is not cut off by it.
    if (mode != kFighterModeCharging) return;
    if (e->counter == 0 && f->spirit < 500.0f) {
        const float p = KarateSpiritBreakChance(f->spirit, healthComparison == f->side);
        // With a chance of 0.1 the spirit breaks on draws above 0.9. The test is made once per
        // counter cycle, not each frame.
        if (Draw() > 1.0f - p) e->flags |= kFighterSpiritBroken;
    }
    if (e->flags & kFighterSpiritBroken) KarateSetMode(fighter, kFighterModeDazed);
}

// --- Ring-out ---

void KarateRingOutCheck(Task* fighter) {
    KarateFighterWork* f = KarateFighterOf(fighter);
    EntityData* e = fighter->entity;
    MoveWork* m = MoveOf(fighter);
    const bool down = (f->flags & kFighterDown) != 0;
    const float x = f->bodyPoint[0] ? std::fabs(f->bodyPoint[0]->x) : 0.0f;
    if (KarateMainState() < kKarateResult && down && x > 15.8f) {
        // A downed fighter past the edge but still above height 7 is pushed away from the way it
        // faces. The early return puts off the knock-out test until it has dropped.
        if (e->pos.y > 7.0f) {
            const int back = e->rot.y + 0x8000;
            m->acceleration.x += 0.04f * qzSinAng(back);
            m->acceleration.z += 0.04f * qzCosAng(back);
            return;
        }
        if (e->pos.y < 0.05f) {
            float* v[3] = {&m->velocity.x, &m->velocity.y, &m->velocity.z};
            for (float* c : v)
                if (*c > 0.05f) *c = Damp(*c, 0.5f);
        }
    }
    // The event is raised in the fighting phase alone, so a body still falling after the decision
    // cannot report again.
    if (!KarateMain || KarateMain->fightPhase != kKaratePhaseFighting) return;
    if (e->pos.y < 7.0f || (down && x > 16.0f)) {
        KarateMain->event = kKarateEventKnockOut;
        e->flags |= kFighterKnockedOut;
        f->flags |= kFighterRangOut;
    }
}

// --- Modes ---

namespace {

void TurnToOpponent(Task* fighter, Task* opponent) {
    if (!opponent) return;
    MoveWork* m = MoveOf(fighter);
    m->targetPoint = opponent->entity->pos;
    MoveTurnToTarget(fighter, 256);
}

void Waiting(Task* fighter, KarateFighterWork* f) {
    EntityData* e = fighter->entity;
    // Picks the waiting pose once: weak first, then the specials, then by heart below 300, below
    // 500 or above. A weak fighter waits lying down, which also selects the stronger reactions to
    // a blow.
    if (e->index == 0) {
        e->index = 1;
        if (f->flags & kFighterWeak) {
            KarateVobiSetAction(fighter, 36);
            f->flags |= kFighterDown;
        } else if (f->special == 1) {
            KarateVobiPresetRow(fighter, 43);
        } else if (f->special == 2) {
            KarateVobiPresetRow(fighter, 47);
        } else if (f->special == 3) {
            KarateVobiPresetRow(fighter, 46);
        } else if (f->special == 4) {
            KarateVobiSetAction(fighter, 1);
        } else {
            KarateVobiSetAction(fighter, f->heart < 300.0f ? 0 : (f->heart < 500.0f ? 1 : 2));
        }
    }
    if (KarateMain && KarateMain->decision == kKarateDecideFightStart) KarateSetMode(fighter, kFighterModeCharging);
}

void Charging(Task* fighter, KarateFighterWork* f) {
    EntityData* e = fighter->entity;
    TurnToOpponent(fighter, Opponent(f));
    if (e->index == 0) {
        e->index = 1;
        if (f->flags & kFighterWeak) {
            KarateVobiSetAction(fighter, 36);
            f->flags |= kFighterDown;
        } else {
            KarateVobiSetAction(fighter, f->heart < 500.0f ? 1 : 2);
        }
    }
    // At speed 1.3 a frame adds between 0.91 and about 1.1, so 400 takes roughly 360 to 440
    // frames. The charge is not reset on entry, so what was gained in Hit counts towards it.
    f->charge += (0.7f + 0.15f * Draw()) * f->speed;
    if (static_cast<double>(f->charge) >= KarateChargeThreshold(f->power))
        KarateSetMode(fighter, kFighterModeApproaching);
}

void Approaching(Task* fighter, KarateFighterWork* f) {
    EntityData* e = fighter->entity;
    if (e->index == 0) {
        e->index = 1;
        KarateVobiSetAction(fighter, (f->flags & kFighterWeak) ? 37 : 3);
    }
    if (Task* o = Opponent(f)) MoveOf(fighter)->targetPoint = o->entity->pos;
    // The blow is chosen when the approach action has finished. Quick fighters take 7 or 8 without
    // a draw; the others have an even chance of 4 or 5 instead. The attack's action is started
    // here, so Attacking has no opening action.
    if (!(e->flags & kFighterActionDone)) return;
    const bool heavy = KarateHeavyHitter(f->power);
    if ((f->flags & kFighterQuick) || Draw() < 0.5f) KarateVobiSetAction(fighter, heavy ? 8 : 7);
    else KarateVobiSetAction(fighter, heavy ? 5 : 4);
    KarateSetMode(fighter, kFighterModeAttacking);
}

void Attacking(Task* fighter, KarateFighterWork* f) {
    EntityData* e = fighter->entity;
    Task* o = Opponent(f);
    // The test is made at the wind-up, ahead of contact, so a defender who is missed can begin to
    // dodge before the blow becomes active.
    if (e->index == 0 && (f->action->flags & kActionWindUp)) {
        e->index = 1;
        if (KarateHitTestAt(fighter, o, KarateFighterDistance())) e->flags |= kFighterWillHit;
        else e->flags &= ~kFighterWillHit;
    }
    // The strike follows only a tested wind-up, and the index step keeps it to one per attack.
    // kFighterStruck is what lets the defender's reaction check start the damage.
    if (e->index == 1 && (f->action->flags & kActionActive)) {
        e->index = 2;
        f->charge = 0.0f;
        if ((e->flags & kFighterWillHit) && o) o->entity->flags |= kFighterStruck;
    }
    if (!(e->flags & kFighterActionDone)) return;
    // A hit restores 50 spirit up to 1000. A miss costs 100 plus 5% of the heart, so 120 at heart
    // 400.
    if (e->flags & kFighterWillHit) f->spirit = std::min(1000.0f, f->spirit + 50.0f);
    else f->spirit = std::max(0.0f, f->spirit - (100.0f + 0.05f * f->heart));
    e->flags &= ~kFighterWillHit;
    f->charge = 0.0f;
    KarateSetMode(fighter, kFighterModeCharging);
}

void Dodging(Task* fighter, KarateFighterWork* f) {
    EntityData* e = fighter->entity;
    MoveWork* m = MoveOf(fighter);
    if (e->index == 0) {
        e->index = 1;
        KarateVobiSetAction(fighter, (f->flags & kFighterDown) ? 38 : 12);
        f->action->timer = 120;
    }
    // Leaves a fifth of the speed each frame, so the sidestep dies out quickly.
    m->velocity.x = Damp(m->velocity.x, 0.2f);
    m->velocity.z = Damp(m->velocity.z, 0.2f);
    if (!(e->flags & kFighterActionDone)) return;
    Stop(fighter);
    // Sets the fighter back on the floor exactly, so no height is carried from the dodge into the
    // next charge.
    e->pos.y = kKarateFloor;
    KarateSetMode(fighter, kFighterModeCharging);
}

void Hit(Task* fighter, KarateFighterWork* f) {
    EntityData* e = fighter->entity;
    // The index guard makes the damage apply once per hit, however long the reaction action lasts.
    if (e->index == 0) {
        e->index = 1;
        KarateDamageStep(fighter, Opponent(f));
    }
    // Charging goes on at about half rate during the reaction, so a fighter under attack can come
    // out of it ready to strike.
    f->charge += (0.8f + 0.1f * Draw()) * f->speed * 0.5f;
    if (!(e->flags & kFighterActionDone)) return;
    int next = kFighterModeCharging;
    // Lighter fighters go by charge alone. A heavy one with no spirit left goes straight to Dazed,
    // and otherwise approaches from a charge of about 348.
    if (!KarateHeavyHitter(f->power)) {
        if (f->charge >= 400.0f) next = kFighterModeApproaching;
    } else if (f->spirit == 0.0f) {
        next = kFighterModeDazed;
    } else if (static_cast<double>(f->charge) >= KarateChargeThreshold(f->power)) {
        next = kFighterModeApproaching;
    }
    KarateSetMode(fighter, next);
}

// For the usual fighter action 28 comes up in 40% of draws, 21 in 20% and 24, 26, 23 and 27 in 10%
// each. A weak one gets 21 for all draws from 0.6 up, 60% in total.
int AnticOf(const KarateFighterWork* f, float u) {
    if (f->special == 1) return 25;
    if (u < 0.2f) return 21;
    if (u < 0.4f) return 28;
    if (u < 0.5f) return 24;
    if (u < 0.6f) return 26;
    if (f->flags & kFighterWeak) return 21;
    if (u < 0.7f) return 23;
    if (u < 0.8f) return 27;
    return 28;
}

void Dazed(Task* fighter, KarateFighterWork* f) {
    EntityData* e = fighter->entity;
    KarateActionState* a = f->action;
    if (e->index == 0) {
        e->index = 1;
        KarateVobiSetAction(fighter, 20);
        // One to two times 60 frames, so the fighter stands in action 20 for 60 to 120 frames
        // before its antic starts.
        a->timer = static_cast<std::uint16_t>((1.0f + Draw()) * 60.0f);
        f->charge = 0.0f;
        return;
    }
    if (e->index == 1) {
        if (a->timer > 0) --a->timer;
        if (a->timer == 0) {
            e->index = 2;
            KarateVobiSetAction(fighter, AnticOf(f, f->special == 1 ? 0.0f : Draw()));
        }
    } else {
        struct Voice {
            int action, sound, frames;
        };
        static constexpr Voice kVoices[] = {{21, 0x6008, 160}, {22, 0x602F, 160}, {26, 0x603C, 160},
                                            {25, 0x6018, 160}, {24, 0x6077, 180}, {23, 0x6084, 160}};
        // Asks for the antic's voice each frame and relies on the idle check to avoid piling up.
        // Actions 27 and 28 have no entry and stay silent.
        for (const Voice& v : kVoices)
            if (v.action == a->action) SePlayOwnedIfIdle(v.sound, fighter, v.frames);
    }
    // The limit lies below the cap of 1000, so a cheer that brings the spirit near full is enough
    // even though the drain has already taken its share.
    if (f->spirit > 980.0f) {
        SeStopOwned(fighter, 0x6008);
        f->charge = 0.0f;
        e->flags &= ~(kFighterSpiritBroken | kFighterCheered);
        KarateSetMode(fighter, kFighterModeCharging);
    }
}

void Result(Task* fighter, KarateFighterWork* f) {
    EntityData* e = fighter->entity;
    KarateActionState* a = f->action;
    if (e->index == 0) {
        // Holds the pose until the results are done, then another 204 frames before the closing
        // action.
        if (KarateMain && KarateMain->decision == kKarateDecideResultsDone) {
            e->index = 1;
            a->timer = 204;
        }
    } else if (e->index == 1) {
        if (a->timer > 0) --a->timer;
        if (a->timer == 0) {
            e->index = 2;
            KarateVobiSetAction(fighter, (f->flags & kFighterWeak) ? 42 : 41);
        }
    }
}

} // namespace

void KarateModeStep(Task* fighter) {
    KarateFighterWork* f = KarateFighterOf(fighter);
    switch (fighter->entity->mode) {
    // A new entity's mode 0 leads into Waiting on the first step. The lost mode has no case, so a
    // loser just plays out the action it was given.
    case 0: KarateSetMode(fighter, kFighterModeWaiting); break;
    case kFighterModeWaiting: Waiting(fighter, f); break;
    case kFighterModeCharging: Charging(fighter, f); break;
    case kFighterModeApproaching: Approaching(fighter, f); break;
    case kFighterModeAttacking: Attacking(fighter, f); break;
    case kFighterModeDodging: Dodging(fighter, f); break;
    case kFighterModeHit: Hit(fighter, f); break;
    case kFighterModeDazed: Dazed(fighter, f); break;
    case kFighterModeResult: Result(fighter, f); break;
    default: break;
    }
}

void KarateFighterExec(Task* fighter) {
    KarateFighterWork* f = KarateFighterOf(fighter);
    if (!f || !f->action) return;
    EntityData* e = fighter->entity;
    // The mode step comes first, so the reaction check can replace the mode it chose. Action,
    // movement and collision then follow the final mode, and the ring-out check sees the position
    // after movement.
    KarateModeStep(fighter);
    if (VobiWork* w = AL_GetVobiWork(f->body)) {
        w->head.pos = e->pos;
        w->head.rot = e->rot;
    }
    KarateReactionCheck(fighter);
    // The health comparison matters only where the spirit may break.
    const bool asks = e->mode == kFighterModeCharging && e->counter == 0;
    KarateSpiritStep(fighter, asks ? KarateCompareHealth() : -1);
    KarateActionStep(fighter);
    MoveIntegrate(fighter);
    MoveCollideStep(fighter);
    KarateRingOutCheck(fighter);
    // Runs from 0 to 60, a cycle of 61 frames that times the cheers and the spirit break test.
    e->counter = static_cast<std::uint16_t>(e->counter >= 60 ? 0 : e->counter + 1);
    if (CollisionInfo* c = e->colli) {
        // Refreshed before the fighter joins the list, so collision uses this frame's body points.
        for (int i = 0; i < 2 && i < c->shapeCount; ++i)
            if (f->bodyPoint[i]) c->shapes[i].centre = *f->bodyPoint[i];
        CollisionListAdd(fighter);
    }
}

// --- Result pose and introduction voice ---

void KarateVobiPresetRow(Task* fighter, int row) {
    KarateFighterWork* f = KarateFighterOf(fighter);
    if (!f || !f->action) return;
    KarateVobiSetAction(fighter, 45);
    // Written after action 45 is started, so the requested row is the one that stands.
    f->action->row = row;
}

void KarateVobiResultPose(Task* fighter, const qzVector* position) {
    KarateFighterWork* f = KarateFighterOf(fighter);
    if (!f || !f->action || !position) return;
    EntityData* e = fighter->entity;
    e->flags &= ~kFighterCheered;
    if (f->body) AL_UpdateIcon(f->body);
    e->pos = *position;
    e->rot.y = 0;
    if (VobiWork* w = AL_GetVobiWork(f->body)) {
        w->head.pos = e->pos;
        w->head.rot = e->rot;
    }
    Stop(fighter);
    // Without a main task the result is treated as a draw, which gives action 44 and no voice.
    const int winner = KarateMain ? KarateMain->winner : kKarateDraw;
    if (winner == kKarateDraw) {
        KarateVobiSetAction(fighter, 44);
        KarateSetMode(fighter, kFighterModeResult);
        return;
    }
    const bool won = winner == static_cast<int>(f->side);
    bool generic = true;
    if (won) {
        // The knock-out mark is made to agree with the result on both sides, whatever was set
        // during the bout.
        e->flags &= ~kFighterKnockedOut;
        KarateSetMode(fighter, kFighterModeResult);
        struct Pose {
            int special, row, sound;
        };
        // Specials listed here have their own row and voice. A fighter with another special
        // matches nothing and falls through to the generic poses.
        static constexpr Pose kPoses[] = {{3, 45, 0x608D}, {1, 50, 0x6036}, {2, 47, 0x6038}, {4, 52, 0x6079}};
        for (const Pose& p : kPoses)
            if (p.special == f->special) {
                KarateVobiPresetRow(fighter, p.row);
                SePlay(p.sound, fighter);
                generic = false;
            }
        if (generic) {
            if (f->flags & kFighterWeak) KarateVobiSetAction(fighter, 15);
            else KarateVobiSetAction(fighter, Draw() < 0.5f ? 13 : 14);
        }
    } else {
        e->flags |= kFighterKnockedOut;
        KarateSetMode(fighter, kFighterModeLost);
        if (f->special == 1) {
            KarateVobiPresetRow(fighter, 44);
            SePlay(0x6067, fighter);
            generic = false;
        } else if (f->special == 2) {
            KarateVobiPresetRow(fighter, 49);
            SePlayTimed(0x6001, fighter, 0, 0, 120);
            generic = false;
        } else {
            KarateVobiSetAction(fighter, Draw() < 0.5f ? 16 : 17);
        }
    }
    // Specials have played their own sound by now. The rest share one voice for winning and one
    // for losing, panned to 192 for side 0 and 64 for the other.
    if (!generic) return;
    SePlayTimed(won ? 0x6033 : 0x6001, fighter, 0, 0, 120);
    SeSetPanOwned(fighter, -1, f->side == 0 ? 192 : 64);
}

void KarateVobiIntroVoice(int side) {
    if (!KarateMain || side < 0 || side > 1) return;
    Task* fighter = KarateMain->fighter[side];
    KarateFighterWork* f = KarateFighterOf(fighter);
    if (!f || !f->action) return;
    // The four specials have a fixed voice and return at once. Special 1 keeps its present pose,
    // while the others change theirs.
    switch (f->special) {
    case 3: KarateVobiPresetRow(fighter, 45); SePlay(0x608D, fighter); return;
    case 1: SePlay(0x6035, fighter); return;
    case 2: KarateVobiPresetRow(fighter, 48); SePlay(0x6089, fighter); return;
    case 4: KarateVobiPresetRow(fighter, 51); SePlay(0x6079, fighter); return;
    default: break;
    }
    static constexpr int kHigh[3] = {0x6066, 0x6050, 0x6036};
    static constexpr int kMiddle[3] = {0x6047, 0x604C, 0x6004};
    static constexpr int kLow[3] = {0x600E, 0x600F, 0x604D};
    // Heart above 500 takes the first set, above 300 the second, so exactly 500 is in the middle
    // set and exactly 300 in the low one.
    const int* voices = f->heart > 500.0f ? kHigh : (f->heart > 300.0f ? kMiddle : kLow);
    const float u = Draw();
    // The three voices come up in 30%, 30% and 40% of draws.
    SePlay(voices[u < 0.3f ? 0 : (u < 0.6f ? 1 : 2)], fighter);
}
