// The speed family's flashing spark models on the body and the sparkle
// sprites of an upgraded spin, on the family's shared effect work.
#include "src/figure/vexon/vex_eff.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"

#include <cmath>

namespace {

// Runs short-lived effect tasks that share one work layout and find their player by slot number 0
// to 7. A creator fills the work with size, place and offset and hooks up a display; from then on
// exec only updates the work and the display only reads it. A spent spark has its exec swapped for
// TaskDelete and its display cleared, so it is not drawn while it waits to go. Model and picture
// list come from SpeedEffectModel, which the streaks use as well.
constexpr const char* kSource = "vex_eff";
// The allocator records name these lines for a spark's and a sparkle's work.
constexpr int kSparkWorkLine = 382;
constexpr int kSparkleWorkLine = 418;

// Storage the size of SpeedEffectWork is what makes the cast in WorkOf valid. A failed creation is
// passed on as null, so creators test the result first.
Task* SparkTask(void (*exec)(Task*), int line) {
    Task* task = EffectTaskCreate(3, exec, "exec", sizeof(SpeedEffectWork), kSource, line);
    if (task) task->destructor = EffectNoDestructor;
    return task;
}

SpeedEffectWork* WorkOf(Task* task) { return static_cast<SpeedEffectWork*>(task->work2); }

std::int32_t RandTurn() { return static_cast<std::int32_t>(EffectRandom() * 65536.0f); }

// Only rotates, so the length of v is kept: an upward 0.7 comes out 0.7 long in another direction.
// The matrix takes Y, then X, then Z, and a different order would give another result.
qzVector Turned(const qzVector& v, std::int32_t z, std::int32_t x, std::int32_t y) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, y);
    qzMtxRotX(&m, x);
    qzMtxRotZ(&m, z);
    qzVector out;
    qzPointTransform(&m, &v, &out, 1);
    return out;
}

// Deletion waits for the next run of exec, while the display is cleared at once. The negated test
// also ends the task should size ever be NaN. From 3.0, steps of 0.3 take about ten updates.
void Fade(Task* task, float step) {
    SpeedEffectWork* w = WorkOf(task);
    w->size -= step;
    if (!(w->size > 0.0f)) {
        task->exec = TaskDelete;
        task->displayAfterSorted = nullptr;
    }
}

// The spark's model at the current matrix, scaled by its size.
void DrawSpark(const SpeedEffectWork* w) {
    qzMtxScale(w->size, w->size, w->size);
    if (w->pictures) qzTexListSetCurrent(w->pictures);
    if (w->object) qzObjectDraw(w->object);
}

} // namespace

void PlayerShapeCentre(int n, qzVector* out) {
    const EntityData* e = n >= 0 && n < 8 ? PlayerEntities[n] : nullptr;
    if (e && e->colli && e->colli->shapes && e->colli->shapeCount > 0) *out = e->colli->shapes[0].centre;
    else *out = {0.0f, 0.0f, 0.0f};
}

// StreakCreate starts from this too, then replaces the empty destructor with its own because a
// streak owns memory.
Task* SpeedEffectTaskCreate(void (*exec)(Task*)) { return SparkTask(exec, kSparkWorkLine); }

Task* SpeedSparkleTaskCreate() { return SparkTask(SpeedSparkleExec, kSparkleWorkLine); }

// The physicsKind tests come first, so they win over characterId. An empty or out-of-range slot
// falls through to the lead list and 19. The streak code takes the table entry after the returned
// one, 20 for 19 or 437 for 436, so the two models must stay neighbours.
int SpeedEffectModel(int player, qzTexList** list) {
    const PlayerWork* w = player >= 0 && player < 8 ? PlayerWorks[player] : nullptr;
    if (w && w->physicsKind == 8) {
        *list = SpeedEffectTexLists[kSpeedListPink];
        return 19;
    }
    if (w && w->physicsKind == 12) {
        *list = SpeedEffectTexLists[kSpeedListRobot];
        return 436;
    }
    if (w && w->characterId == 1) {
        *list = SpeedEffectTexLists[kSpeedListRival];
        return 84;
    }
    *list = SpeedEffectTexLists[kSpeedListLead];
    return 19;
}

Task* SpeedSparkCreate(int player, int kind) {
    struct Row {
        void (*exec)(Task*);
        float size;
        void (*display)(Task*);
    };
    static const Row kRows[5] = {
        {SparkFade02, 1.4f, SparkBodyDisplay}, {SparkFade02, 1.2f, SparkHistoryDisplay},
        {SparkThreeFrames, 1.2f, SparkPlainDisplay}, {SparkFade01, 1.2f, SparkPlainDisplay},
        {SparkFade03, 3.0f, SparkPlainDisplay},
    };
    if (kind < 1 || kind > 5 || player < 0 || player > 7) return nullptr;
    const Row& row = kRows[kind - 1];
    Task* task = SpeedEffectTaskCreate(row.exec);
    if (!task) return nullptr;
    SpeedEffectWork* w = WorkOf(task);
    w->player = static_cast<std::int8_t>(player);
    w->size = row.size;
    w->flag = 1;
    qzVector v = {0.0f, 0.0f, 0.0f};
    if (kind == 1) {
        const float up = 0.2f + EffectRandom();
        // Separate declarations fix the order of the random draws as z, x, y; as arguments of one
        // call their order would be unspecified.
        const std::int32_t z = RandTurn(), x = RandTurn(), y = RandTurn();
        v = Turned({0.0f, up, 0.0f}, z, x, y);
    } else if (kind == 2) {
        const float up = 1.0f + 2.0f * EffectRandom();
        const std::int32_t z = RandTurn(), x = RandTurn();
        const std::int32_t yaw = PlayerEntities[player] ? PlayerEntities[player]->rot.y : 0;
        v = Turned(Turned({0.0f, up, 0.0f}, z, x, 0), 0, 0, yaw);
    } else {
        // These kinds freeze the shape centre of this moment, so they stay behind when the
        // character moves. Kinds 1 and 2 need no position: their displays ask for the body point
        // at each drawing.
        qzVector c;
        PlayerShapeCentre(player, &c);
        w->position[0] = c.x;
        w->position[1] = c.y;
        w->position[2] = c.z;
    }
    w->offset[0] = v.x;
    w->offset[1] = v.y;
    w->offset[2] = v.z;
    qzTexList* list = nullptr;
    const int model = SpeedEffectModel(player, &list);
    w->object = PlayerModelTable[model].object;
    // Entry 0 or entry 1 onward of the family list, with equal chance.
    const bool second = EffectRandom() >= 0.5f;
    w->pictures = list;
    if (list && second) {
        // The spark keeps a pointer to this view after the call, hence static storage, one slot
        // per family shared by its sparks. A list of 5 gives a view of 4 starting at entry 1; with
        // fewer than 2 textures the spark keeps the whole list.
        static qzTexList fromSecond[kSpeedLists];
        for (int r = 0; r < kSpeedLists; ++r) {
            if (SpeedEffectTexLists[r] != list || list->count < 2) continue;
            fromSecond[r].textures = list->textures.get() + 1;
            fromSecond[r].count = list->count - 1;
            w->pictures = &fromSecond[r];
        }
    }
    task->displayAfterSorted = row.display;
    return task;
}

void SparkFade01(Task* task) { Fade(task, 0.1f); }
void SparkFade02(Task* task) { Fade(task, 0.2f); }
void SparkFade03(Task* task) { Fade(task, 0.3f); }

// From age 0 the updates leave the size at 1.2, 0.9, 0.6 and 0.3, the first one not shrinking it;
// the fourth brings age to 4 and retires the task.
void SparkThreeFrames(Task* task) {
    SpeedEffectWork* w = WorkOf(task);
    if (w->age > 0) w->size -= 0.3f;
    if (++w->age >= 4) {
        task->exec = TaskDelete;
        task->displayAfterSorted = nullptr;
    }
}

void SparkBodyDisplay(Task* task) {
    const SpeedEffectWork* w = WorkOf(task);
    const EntityData* e = PlayerEntities[w->player & 7];
    if (!e || !qzMtxPush()) return;
    qzVector body;
    PlayerBodyPoint(w->player, &body);
    EffectFogOff();
    const qzVector at = {body.x + w->offset[0], body.y + w->offset[1], body.z + w->offset[2]};
    qzMtxTranslateTopV(&at);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, -e->rot.y);
    // From here on the steps act in the body's own frame, so the drop of 1, the eighth-turn tilt
    // and the half turn follow the character as it leans. Above the rotations they would follow
    // the world's axes.
    qzMtxTranslateOrTop(nullptr, 0.0f, -1.0f, 0.0f);
    qzMtxRotZOrTop(nullptr, -0x2000);
    qzMtxRotYOrTop(nullptr, 0x8000);
    qzMtxScale(0.7f, 1.1f, 0.8f);
    DrawSpark(w);
    qzMtxPop();
    EffectFogRestore();
}

void SparkHistoryDisplay(Task* task) {
    const SpeedEffectWork* w = WorkOf(task);
    const int n = w->player & 7;
    if (!PlayerEntities[n] || !PlayerRotationHistory || !qzMtxPush()) return;
    // Takes the entry just behind the history index. The cast wraps the step back, index 0 giving
    // 255, so each player's history must hold 256 entries.
    const qzAngle3 r = PlayerRotationHistory[n][static_cast<std::uint8_t>(PlayerHistoryIndex[n] - 1)];
    qzVector body;
    PlayerBodyPoint(n, &body);
    EffectFogOff();
    const qzVector at = {body.x + w->offset[0], body.y + w->offset[1], body.z + w->offset[2]};
    qzMtxTranslateTopV(&at);
    qzMtxRotZOrTop(nullptr, r.z);
    qzMtxRotXOrTop(nullptr, r.x);
    qzMtxRotYOrTop(nullptr, 0x8000 - r.y);
    DrawSpark(w);
    qzMtxPop();
    EffectFogRestore();
}

void SparkPlainDisplay(Task* task) {
    const SpeedEffectWork* w = WorkOf(task);
    if (!qzMtxPush()) return;
    EffectFogOff();
    qzMtxTranslateOrTop(nullptr, w->position[0], w->position[1], w->position[2]);
    DrawSpark(w);
    qzMtxPop();
    EffectFogRestore();
}

Task* SpeedSparkleCreate(int player) {
    if (player < 0 || player > 7) return nullptr;
    Task* task = SpeedSparkleTaskCreate();
    if (!task) return nullptr;
    SpeedEffectWork* w = WorkOf(task);
    w->player = static_cast<std::int8_t>(player);
    w->age = static_cast<std::int16_t>(EffectRandom() * 4.0f);
    qzVector body;
    PlayerBodyPoint(player, &body);
    w->position[0] = body.x + (1.5f - 3.0f * EffectRandom());
    w->position[1] = body.y + (1.5f - 3.0f * EffectRandom());
    w->position[2] = body.z + (1.5f - 3.0f * EffectRandom());
    w->size = 0.12f + 0.08f * EffectRandom();
    // A copy, so normalising it leaves the player's velocity alone. Only the direction counts: the
    // drift is 0.3 against the movement at whatever speed.
    qzVector v = PlayerMoveWorks[player] ? PlayerMoveWorks[player]->velocity : qzVector{0.0f, 0.0f, 0.0f};
    qzVecNormalize(&v);
    w->offset[0] = v.x * -0.3f + (0.1f - 0.05f * EffectRandom());
    w->offset[1] = v.y * -0.3f + (0.1f - 0.05f * EffectRandom());
    w->offset[2] = v.z * -0.3f + (0.1f - 0.05f * EffectRandom());
    task->displayAfterSorted = SpeedSparkleDisplay;
    return task;
}

void SpeedSparkleExec(Task* task) {
    SpeedEffectWork* w = WorkOf(task);
    if (++w->age >= kSparkleLastAge) {
        task->displayAfterSorted = nullptr;
        TaskDelete(task);
        return;
    }
    w->size *= 1.015f;
    for (int i = 0; i < 3; ++i) {
        // Moving before damping makes the first step the full offset. Each step is 0.95 of the
        // last, so the whole drift stays below 20 times the first, under 6 units for 0.3.
        w->position[i] += w->offset[i];
        w->offset[i] *= 0.95f;
    }
}

void SpeedSparkleDisplay(Task* task) {
    const SpeedEffectWork* w = WorkOf(task);
    const PlayerWork* pw = PlayerWorks[w->player & 7];
    qzTexList* list = SpeedEffectTexLists[pw && pw->characterId == 0 ? kSpeedListLead : kSpeedListRival];
    // Two updates share a picture: ages 6 and 7 both give 31. The 40 parts require an age below
    // 24, so kSparkleLastAge may be 24 at most.
    const int picture = 28 + w->age / 2;
    if (!list || static_cast<std::uint32_t>(picture) >= list->count || !qzCurrentMaterial) return;
    static qzSpritePart parts[40];
    parts[picture] = {2, 2, 1, 1, 0, 0, 256, 256, static_cast<std::int16_t>(picture), 0};
    qzSprite sprite{};
    sprite.x = w->position[0];
    sprite.y = w->position[1];
    sprite.z = w->position[2];
    sprite.scaleX = sprite.scaleY = w->size * 0.5f;
    sprite.texList = list;
    sprite.parts = parts;
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    qzSpriteDrawEx(picture, &sprite, 0x30);
}

// --- The speed character's calls ---

// Spin charge (action 3), rolling and path rolling (actions 4 and 5), the
// jump (action 6, variant 0) and the air dash (action 69, variant 1), the
// upgraded spin's sparkles.
void VexonSpinChargeEffect(int player) { SpeedSparkCreate(player, 1); }
void VexonSpinTrailEffect(int player) { SpeedSparkCreate(player, 2); }
Task* VexonJumpEffect(int player, int variant) { return SpeedSparkCreate(player, variant == 0 ? 3 : 4); }
void VexonIronAuraEffect(int player) { SpeedSparkleCreate(player); }
// The homing attack flashes the large spark at the character.
void VexonHomingEffect(int player) { SpeedSparkCreate(player, 5); }

// One sparkle of the light-speed charge on a sphere about the middle of the
// character and its body shape, drifting in toward that middle.
void CreateLightChargeSparkle(int player) {
    const EntityData* e = player >= 0 && player < 8 ? PlayerEntities[player] : nullptr;
    if (!e) return;
    qzVector c;
    PlayerShapeCentre(player, &c);
    const qzVector mid = {(c.x + e->pos.x) * 0.5f, (c.y + e->pos.y) * 0.5f, (c.z + e->pos.z) * 0.5f};
    const float radius = kChargeSparkleNear + (kChargeSparkleFar - kChargeSparkleNear) * EffectRandom();
    const std::int32_t yaw = RandTurn(), pitch = RandTurn();
    const qzVector dir = {qzCosAng(pitch) * qzSinAng(yaw), qzSinAng(pitch), qzCosAng(pitch) * qzCosAng(yaw)};
    const qzVector at = {mid.x + dir.x * radius, mid.y + dir.y * radius, mid.z + dir.z * radius};
    // The speed is a fixed share of the radius: a sparkle starting twice as far out moves twice as
    // fast.
    const float speed = radius * kChargeSparkleDrift;
    const qzVector in = {-dir.x * speed, -dir.y * speed, -dir.z * speed};
    EffSpawnSparkle(&at, &in, kChargeSparkleScale);
}
