// The race trees: the pairing table, the shake that drops a fruit, the sway
// of crown and fruit, and their drawing.
#include "src/petworld/stg_race/alo_race_tree.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_race/al_race_course_calls.h"
#include "src/petworld/stg_race/alo_race_fruit.h"
#include "src/petworld/stg_race/race_course_common.h"
#include "src/petworld/world/pet_field.h"
#include "src/stage_module/stage_services.h"

#include <algorithm>
#include <cmath>

// Lets a creature's shake bring down one fruit per tree, with AL_RaceTreePairs linking creature,
// tree and fruit. A tree registers when it is created, a creature picks a free one at random, and
// the tree's exec stores the dropped fruit in its entry. The fruit is then found through the
// creature's target tree or through the field made at the drop. AL_RaceClearTreePairs belongs
// before a new course's trees register, as nothing here removes a single entry. The exec also
// advances the sway values that the display reads.
RaceTreePairing AL_RaceTreePairs;

namespace {

constexpr const char* kSource = "Vobi/stg_race/alo_race_tree";
constexpr int kShakeField = 175;
constexpr int kDroppedField = 170;
constexpr int kPowerAbility = 3;

// The order matters: AL_RaceTreeExec switches off shape 1, the cylinder, when a shake begins and
// leaves the sphere on.
const CollisionShape kTreeShapes[2] = {
    {0, kShapeSphere, 0x77, 0, 0, {0.0f, 1.5f, 0.0f}, 1.6f, 0.0f, 0.0f, 0, 0, 0, 0},
    {137, kShapeCylinder, 0x77, 0, 0, {0.0f, 1.5f, 0.0f}, 2.3f, 3.0f, 0.0f, 0, 0, 0, 0},
};

float SinAng(int a) { return qzSinAng(a); }

} // namespace

void AL_RaceClearTreePairs() { AL_RaceTreePairs = {}; }

// Returns the tree's slot, or -1 when the table is full; such a tree still drops its fruit, but
// the lookups cannot find it.
int AL_RacePairTree(Task* tree) {
    if (AL_RaceTreePairs.count >= kRaceTreeSlots) return -1;
    const int n = AL_RaceTreePairs.count++;
    AL_RaceTreePairs.entry[n] = {tree, nullptr, 0};
    return n;
}

// A random registered tree no creature picked yet, marked picked.
Task* AL_RacePickTree() {
    // Only registered trees count: a course with fewer than eight has empty
    // entries, and when every tree is picked there is nothing to draw from.
    int free = 0;
    for (int n = 0; n < AL_RaceTreePairs.count; ++n)
        if (AL_RaceTreePairs.entry[n].tree && !AL_RaceTreePairs.entry[n].taken) ++free;
    if (free == 0) return nullptr;
    // With three free trees a draw of 0.7 gives 2; a draw of 1.0 would give 3, which the limit
    // brings back to 2.
    int pick = std::min(static_cast<int>(platform::crt::Rand01() * static_cast<float>(free)), free - 1);
    for (int n = 0; n < AL_RaceTreePairs.count; ++n) {
        RaceTreePair& e = AL_RaceTreePairs.entry[n];
        if (!e.tree || e.taken) continue;
        // The countdown passes over free trees alone, so a pick of 1 skips the first free tree and
        // takes the second.
        if (pick-- == 0) {
            e.taken = 1;
            return e.tree;
        }
    }
    return nullptr;
}

// Null as well while the target tree has not dropped its fruit yet.
Task* AL_RaceFruitOfTree(Task* creature) {
    const VobiWork* w = AL_GetVobiWork(creature);
    const Task* tree = w ? w->race.target : nullptr;
    if (!tree) return nullptr;
    for (int n = 0; n < AL_RaceTreePairs.count; ++n)
        if (AL_RaceTreePairs.entry[n].tree == tree) return AL_RaceTreePairs.entry[n].fruit;
    return nullptr;
}

Task* AL_RacePairedObject(Task* field) {
    // A tree that has not dropped anything has a null field, so a null argument would match it.
    if (!field) return nullptr;
    for (int n = 0; n < AL_RaceTreePairs.count; ++n) {
        const RaceTreePair& e = AL_RaceTreePairs.entry[n];
        const RaceTreeWork* w = e.tree ? AL_RaceTreeWork(e.tree) : nullptr;
        if (w && w->field == field) return e.fruit;
    }
    return nullptr;
}

// More power means a shorter shake: 4000 gives 500 frames, and from 12983 upwards the result is
// held at 1.
int AL_RaceTreeShakeFrames(int power) { return std::max(1, (13000 - power) / 18); }

RaceTreeWork* AL_RaceTreeWork(Task* tree) {
    return tree && tree->exec == AL_RaceTreeExec ? static_cast<RaceTreeWork*>(tree->work4) : nullptr;
}

void AL_RaceTreeCreate(Task* task) {
    auto* w = static_cast<RaceTreeWork*>(
        AL_RaceObjectArm(task, sizeof(RaceTreeWork), kSource, kTreeShapes, 2, 2, AL_RaceTreeExec, AL_RaceTreeDisplay));
    if (!w) return;
    w->fruitSize[0] = 0.85f;
    w->fruitSize[1] = 0.1f;
    w->fruitSize[2] = 0.85f;
    w->pair = AL_RacePairTree(task);
}

// State 0 waits for a shake field, 1 shakes and drops the fruit, 2 settles. There is no way back
// to 0, so a tree gives one fruit. The sway below the switch runs in every state, which lets the
// movement die away after the drop.
void AL_RaceTreeExec(Task* task) {
    RaceTreeWork* w = AL_RaceTreeWork(task);
    EntityData* e = task->entity;
    if (!w || !e) return;
    switch (w->state) {
    case 0: {
        CollisionQueryReset();
        const CollisionHitRecord* hit = CollisionHitByAttribute(task, kShakeField);
        if (!hit || !hit->other) break;
        // A shake field is a child of the creature that shakes.
        Task* shaker = hit->other->parent ? hit->other->parent : hit->other;
        // Read once at the first hit, so the shake's length is fixed by the creature that started
        // it.
        w->shake = AL_RaceTreeShakeFrames(AL_GetAbilityPointsScaled(shaker, kPowerAbility));
        CollisionShapeDisable(task, 1);
        w->state = 1;
        break;
    }
    case 1:
        if (w->shake > 0) {
            --w->shake;
            // At 2560 units a frame a full swing takes about 26 frames.
            w->shakeAngle += 2560;
        }
        // Tested in the same frame as the countdown, so a shake of 1 drops the fruit on its first
        // frame.
        if (w->shake <= 0) {
            // The field is kept as the key by which AL_RacePairedObject finds this tree's fruit.
            w->field = AL_CreateField(kDroppedField, &e->pos, 4.5f, 10);
            // The fruit starts at the height where the display hangs the tree's fruits and drifts
            // the way the tree faces.
            const qzVector at = {e->pos.x, e->pos.y + 30.0f, e->pos.z};
            const qzVector v = {qzSinAng(e->rot.y) * 0.2f, 0.0f, qzCosAng(e->rot.y) * 0.2f};
            Task* fruit = AL_RaceFruitCreate(&at, &v);
            if (w->pair >= 0) AL_RaceTreePairs.entry[w->pair].fruit = fruit;
            w->state = 2;
        }
        break;
    case 2: {
        // Back to rest the short way, 512 at most a frame.
        const int a = static_cast<std::int16_t>(w->shakeAngle & 0xFFFF);
        w->shakeAngle = a > 0 ? std::max(0, a - 512) : std::min(0, a + 512);
        break;
    }
    default:
        break;
    }
    // The quarter turn back makes this 0 at rest and 1 at half a turn, so a resting tree adds
    // nothing to the sways below.
    w->sway = SinAng(w->shakeAngle - 0x4000) * 0.5f + 0.5f;
    // Rising above 0.95 arms the rustle and falling below 0.1 plays it. The wide gap gives one
    // sound per swing and keeps a resting tree silent.
    if (w->sway < 0.1f && w->rustle) {
        if (AL_RaceStageActive()) SePlayTimedAt(0x1008, task, &e->pos.x, 1, -15, 60);
        w->rustle = 0;
    } else if (w->sway > 0.95f && !w->rustle) {
        w->rustle = 1;
    }
    // The cap comes before the damping, so the fruit sway tops out at 13.72; with a sway of 0 it
    // shrinks by 2 percent a frame.
    w->fruitSway = std::min(w->fruitSway + 0.9f * w->sway, 14.0f) * 0.98f;
    w->fruitAngle += 1824;
    w->crownSway = std::min(w->crownSway + 0.3f * w->sway, 6.0f) * 0.986f;
    w->crownAngle += 1536;
    CollisionListAdd(task);
}

void AL_RaceTreeDisplay(Task* task) {
    const RaceTreeWork* w = AL_RaceTreeWork(task);
    const EntityData* e = task->entity;
    if (!w || !e) return;
    AL_RaceUseCommonTextures();
    constexpr float kDeg = 65536.0f / 360.0f;
    const auto* trunk = static_cast<const qzObject*>(StageSymbol("object_race_obj_tree_trunk"));
    const auto* crown = static_cast<const qzObject*>(StageSymbol("object_race_obj_tree_crown"));
    const auto* fruit = static_cast<const qzObject*>(StageSymbol("object_race_obj_tree_fruit"));
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The whole tree leans by up to 3 degrees; kDeg turns degrees into angle units, so 3 is about
    // 546.
    qzMtxRotXOrTop(nullptr, static_cast<int>(3.0f * SinAng(w->shakeAngle) * kDeg));
    if (trunk) {
        if (qzMtxPush()) {
            qzMtxRotXOrTop(nullptr, static_cast<int>(SinAng(w->crownAngle) * w->crownSway * kDeg));
            qzObjectDraw(trunk);
            qzMtxPop();
        }
    }
    if (crown) qzObjectDraw(crown);
    for (int n = 0; fruit && n < 3; ++n) {
        const float size = w->fruitSize[n];
        // Both cases skip the pop as well, since nothing was pushed.
        if (size == 0.0f || !qzMtxPush()) continue;
        // 0x5555 is a third of a turn: it spreads the three fruits around the tree and also
        // staggers their swings.
        const int phase = n * 0x5555;
        // Fruits of size 0.9 or less swing a fifth as far, at most about 2.7 degrees.
        const float amplitude = size <= 0.9f ? w->fruitSway * 0.2f : w->fruitSway;
        qzMtxTranslateOrTop(nullptr, 0.0f, 30.0f, 0.0f);
        qzMtxRotYOrTop(nullptr, phase);
        qzMtxRotXOrTop(nullptr, static_cast<int>(30.0f * kDeg));
        qzMtxRotXOrTop(nullptr, static_cast<int>(SinAng(w->fruitAngle + phase) * amplitude * kDeg));
        const float s = 1.5f * size;
        qzMtxScale(s, s, s);
        // Applied to the model first, this hangs it below the pivot so that it swings from above.
        // It is scaled too: at size 0.85 the drop is about 2.3 units.
        qzMtxTranslateOrTop(nullptr, 0.0f, -1.8f, 0.0f);
        qzObjectDraw(fruit);
        qzMtxPop();
    }
    qzMtxPop();
}
