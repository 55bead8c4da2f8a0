// Player sub-effects: delayed and looped sounds, the petting hand, the idle
// voice, the flute and its notes. Every task reads the player's slot each
// frame and deletes itself once the player has moved on.
#include "src/playersub.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/motion/qz_motion.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/Event/loader.h"
#include "src/angles.h"
#include "src/c_colli.h"
#include "src/data_library.h"
#include "src/game_state.h"
#include "src/player.h"
#include "src/score.h"
#include "src/task.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSource = "..\\..\\src\\playersub";

// Dividing by 32768 rather than 32767 keeps the result below 1 as long as Rand stays at or below
// 32767; the idle choice and the note timing scale it and cut to whole numbers.
float Rand01() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

// A task with a zeroed work of its own in work2, or null (a task whose work
// could not be had is deleted).
template <typename W>
W* CreateWithWork(int level, TaskFunc exec, const char* name, Task** out) {
    // Callers get the work zeroed and fill in only the fields that differ from zero; several tasks
    // here rely on that, such as the flute's countdown, which starts at 0.
    Task* task = TaskCreate(level, exec, name);
    if (!task) return nullptr;
    auto* work = static_cast<W*>(MemCallocTagged(1, sizeof(W), kSource, __LINE__));
    if (!work) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = work;
    // Set only once the work exists, so the TaskDelete of the failed allocation above never
    // reaches this release. From here on the task owns the work.
    task->destructor = [](Task* t) {
        MemFreeTagged(t->work2, kSource, __LINE__);
        t->work2 = nullptr;
    };
    if (out) *out = task;
    return work;
}

template <typename W>
W* WorkOf(Task* task) {
    // The cast is unchecked: W has to be the type CreateWithWork was given for this task's exec
    // function.
    return static_cast<W*>(task->work2);
}

// --- Sounds ---

struct DelayedSound {
    std::int32_t id;
    std::int32_t framesLeft;
};

void PSubCallSEWithWait(Task* task) {
    auto* w = WorkOf<DelayedSound>(task);
    // The count drops before the test, so a delay of 1 plays on the first run and a delay of 3 on
    // the third. The test is for exactly zero, so the delay must be at least 1.
    if (--w->framesLeft == 0) {
        SePlay(w->id);
        TaskSetDeleted(task);
    }
}

struct ModeSound {
    std::int32_t id;
    std::int32_t player;
    std::int32_t action;
};

void LoopSECallForTheMode(Task* task) {
    const auto* w = WorkOf<ModeSound>(task);
    // An index outside 0 to 7 is treated like an empty slot and ends the task on its first run.
    const EntityData* entity = w->player >= 0 && w->player < 8 ? PlayerEntities[w->player] : nullptr;
    if (!entity || entity->action != w->action) {
        TaskSetDeleted(task);
        return;
    }
    // Read again every frame, so the sound is requested at the player's present position.
    const float at[3] = {entity->pos.x, entity->pos.y, entity->pos.z};
    SePlayTimedAt(w->id, task, at, 1, 0, 2);
}

// --- Petting ---

void VobinadeExec(Task* task) {
    EntityData* self = task->entity;
    const int n = self->command;
    const PlayerWork* work = n < 8 ? PlayerWorks[n] : nullptr;
    const EntityData* entity = n < 8 ? PlayerEntities[n] : nullptr;
    if (!work || !entity || entity->action != 43) {
        TaskSetDeleted(task);
        return;
    }
    // The position is taken from the player's node before the task is entered in the collision
    // list, so the shape is listed at this frame's place.
    self->pos = work->nodePoints[0];
    CollisionListAdd(task);
    // The comparison uses the value before the increment: counting from 0, the voice falls on the
    // 31st run. Physics kinds outside 0 to 5 pet without a voice.
    if (self->counter++ == 30) {
        static const int kVoices[6] = {1517, 1516, 1729, 1726, 1242, 1243};
        if (work->physicsKind >= 0 && work->physicsKind < 6) VoicePlay(2, kVoices[work->physicsKind]);
    }
}

// --- Idle voices ---

// Per physics kind 0-7: the voice for idle choice 0 and 1.
const std::int16_t kIdleVoices[8][2] = {{1468, 1462}, {1467, 1461}, {1463, 1469}, {1458, 1464},
                                        {1459, 1465}, {1460, 1466}, {1463, 1469}, {1464, 1458}};

struct StageIdleVoice {
    std::int8_t kind;
    std::int8_t stage;
    std::int16_t first, second;
};
// Each pair of kind and stage occurs once, so the order of the rows does not matter to the search
// in PlayerIdleVoice.
const StageIdleVoice kStageIdleVoices[] = {
    {0, 13, 1810, 1811}, {0, 10, 1926, 1927}, {0, 3, 1900, 1901},  {0, 28, 1997, 1998}, {0, 22, 1750, 1751},
    {0, 30, 1906, 1908}, {0, 34, 1785, 1790}, {0, 90, 2286, 2286}, {1, 14, 1936, 1937}, {1, 4, 1940, 1941},
    {1, 6, 2041, 2042},  {1, 40, 1898, 1899}, {1, 90, 2285, 2285}, {2, 90, 2287, 2287}, {3, 90, 2282, 2282},
    {4, 16, 1822, 1823}, {4, 5, 2011, 2012},  {4, 7, 1480, 1481},  {4, 25, 1843, 1844}, {4, 32, 1981, 1982},
    {4, 38, 1783, 1788}, {4, 90, 2283, 2283}, {5, 18, 1834, 1835}, {5, 26, 1853, 1854}, {5, 8, 2037, 2038},
    {5, 44, 1967, 1968}, {5, 37, 1784, 1789}, {5, 90, 2284, 2284}, {6, 9, 2017, 2018},  {6, 17, 1989, 1990},
    {6, 23, 1931, 1932}, {6, 24, 1892, 1893}, {6, 36, 1786, 1791}, {7, 11, 1918, 1919}, {7, 21, 2045, 2046},
    {7, 27, 1951, 1952}, {7, 12, 2065, 2066}, {7, 43, 2062, 2063}, {7, 35, 1782, 1787},
};

// --- Notes and the flute ---

const qzObject* NoteModels[2];
// Indexed by FluteKind and filled by PlayerSubAssetsLoad.
const qzObject* FluteObjects[3];
const qzMotion* FluteMotions[3];

struct NoteWork {
    std::uint8_t variant;
    std::uint16_t frames;
    qzVector position;
    qzVector velocity;
    float scale;
    float fade;
    float tint[3];
};

void psExecuteNote(Task* task) {
    auto* w = WorkOf<NoteWork>(task);
    // The old count is compared, so the fade stays at 0 for the first 121 runs and starts toward
    // -1 on the 122nd. The note is deleted when it gets there.
    if (w->frames++ > 120) w->fade = FloatApproach(w->fade, -1.0f, 0.05f);
    if (w->fade <= -1.0f) {
        TaskSetDeleted(task);
        return;
    }
    w->scale = FloatApproach(w->scale, 1.0f, 0.04f);
    w->position = {w->position.x + w->velocity.x, w->position.y + w->velocity.y, w->position.z + w->velocity.z};
    const qzVector& v = w->velocity;
    // The pull against gravity grows with the note's speed. With a unit gravity direction, a note
    // rising straight against gravity keeps 0.996 + 0.003 = 0.999 of its speed each frame, and one
    // moving along it 0.993.
    const float k = 0.003f * std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // v refers to the velocity being replaced; the braces build the whole new vector before it is
    // assigned, so all three components use the old values.
    w->velocity = {0.996f * v.x - k * GravityDirection.x, 0.996f * v.y - k * GravityDirection.y,
                   0.996f * v.z - k * GravityDirection.z};
}

// The result must match the row order of kFlutes in PlayerSubAssetsLoad.
int FluteKind(int character) { return character == 6 ? 0 : character == 7 ? 1 : 2; }

void psExecuteFlute(Task* task) {
    auto* w = WorkOf<FluteWork>(task);
    const PlayerWork* work = w->playerIndex < 8 ? PlayerWorks[w->playerIndex] : nullptr;
    if (!work) {
        TaskSetDeleted(task);
        return;
    }
    const PlayerMotionRecord& m = work->motion;
    w->playing = (m.currentEntry == 82 || m.currentEntry == 83) ? 1 : 0;
    const float frame = m.frame;
    const float frames = w->motion ? static_cast<float>(static_cast<const qzMotion*>(w->motion)->frameCount) : 0.0f;
    // Presence rises over the first five frames and falls over the last. For a 60-frame motion,
    // frame 2 gives 0.4, frame 54 is still 1, frame 55 gives 0.8 and frame 59 gives 0. Notes start
    // only at full presence.
    if (frame < 5.0f) {
        w->presence = frame / 5.0f;
    } else if (frame > frames - 6.0f) {
        w->presence = (frames - 1.0f - frame) / 5.0f;
    } else {
        w->presence = 1.0f;
        // The countdown starts at 0, so the first note leaves on the first frame of full presence.
        // The new value is 0 to 17, which puts the next note 1 to 18 such frames later.
        if (w->countdown-- == 0) {
            w->countdown = static_cast<std::uint16_t>(Rand01() * 18.0f);
            const qzVector start = {w->tip[0] + 2.0f * w->axis[0], w->tip[1] + 2.0f * w->axis[1],
                                    w->tip[2] + 2.0f * w->axis[2]};
            const qzVector direction = {w->axis[0], w->axis[1], w->axis[2]};
            CreatePsExecuteNote(&start, &direction);
        }
    }
    // The requested entry counts too, so a flute created before the motion has switched to 82
    // survives. Entry 83 sets playing but keeps the task only while 82 is requested.
    if (m.currentEntry != 82 && m.requestedEntry != 82) TaskSetDeleted(task);
}

} // namespace

void CreatePSubCallSEWithWait(int id, int delay) {
    if (auto* w = CreateWithWork<DelayedSound>(3, PSubCallSEWithWait, "PSubCallSEWithWait", nullptr)) {
        w->id = id;
        w->framesLeft = delay;
    }
}

void CreateLoopSECallForTheMode(int id, int n, int action) {
    if (auto* w = CreateWithWork<ModeSound>(3, LoopSECallForTheMode, "LoopSECallForTheMode", nullptr)) {
        w->id = id;
        w->player = n;
        w->action = action;
    }
}

void CreateVobinadeExec(int n) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, VobinadeExec, "VobinadeExec");
    if (!task) return;
    task->entity->command = static_cast<std::uint8_t>(n);
    CollisionShape shape{};
    shape.attribute = 2;
    shape.kind = 1;
    shape.contact = 0x70;
    shape.damage = 0;
    shape.flags = 0x48000;
    shape.centre = {0.0f, -3.0f, 0.0f};
    shape.a = 3.0f;
    shape.b = 3.0f;
    // VobinadeExec enters the task in the collision list each frame, so the task may not live on
    // without its shape.
    if (!CollisionInit(task, &shape, 1, 6)) TaskDelete(task);
}

void PlayerIdleVoice(PlayerWork* work, int r) {
    if (work->playerIndex != 0 || TwoPlayerMode || EventPlayingFlag || StageNumber == 90) return;
    // One draw serves twice: above 0.5 it selects the general voices, otherwise it also picks
    // between the two stage voices.
    const float q = Rand01();
    const int kind = work->physicsKind;
    if (q > 0.5f) {
        if (kind >= 0 && kind < 8) VoicePlay(2, kIdleVoices[kind][r & 1]);
        return;
    }
    for (const StageIdleVoice& row : kStageIdleVoices) {
        if (row.kind != kind || row.stage != StageNumber) continue;
        // With q = 0.25, frame 1004 gives 251, odd, and plays the first voice; frame 1002 gives
        // 250 and plays the second. A kind and stage without a row stay silent.
        const int odd = static_cast<int>(q * static_cast<float>(StageFrameCounter)) & 1;
        VoicePlay(2, odd ? row.first : row.second);
        return;
    }
}

void CreatePsExecuteNote(const qzVector* start, const qzVector* direction) {
    Task* task = nullptr;
    auto* w = CreateWithWork<NoteWork>(4, psExecuteNote, "psExecuteNote", &task);
    if (!w) return;
    // The note leaves at 0.05 to 0.15 along the direction, plus 0.01 to 0.06 against gravity.
    const float a = 0.05f + 0.1f * Rand01();
    const float b = 0.01f + 0.05f * Rand01();
    w->position = *start;
    w->velocity = {a * direction->x - b * GravityDirection.x, a * direction->y - b * GravityDirection.y,
                   a * direction->z - b * GravityDirection.z};
    w->scale = 0.1f;
    w->fade = 0.0f;
    for (float& t : w->tint) t = -Rand01();
    w->variant = static_cast<std::uint8_t>(StageFrameCounter & 0xFF);
}

void CreatePsExecuteFlute(int n) {
    // The slot must be filled because the character id is read from it below to choose the flute.
    if (n < 0 || n >= 8 || !PlayerWorks[n]) return;
    auto* w = CreateWithWork<FluteWork>(4, psExecuteFlute, "psExecuteFlute", nullptr);
    if (!w) return;
    const int kind = FluteKind(PlayerWorks[n]->characterId);
    w->playerIndex = static_cast<std::uint8_t>(n);
    w->object = FluteObjects[kind];
    w->motion = FluteMotions[kind];
    w->presence = 0.0f;
}

// Has to run before a flute is created: CreatePsExecuteFlute copies the pointers into the work, so
// a later load does not reach a flute already playing.
void PlayerSubAssetsLoad() {
    NoteModels[0] = static_cast<const qzObject*>(DataLibGetSymbol("object_note0"));
    NoteModels[1] = static_cast<const qzObject*>(DataLibGetSymbol("object_note1"));
    static const char* const kFlutes[3][2] = {{"object_flute_kitso", "motion_flute_kitso"},
                                              {"object_flute_gorvak", "motion_flute_gorvak"},
                                              {"object_flute", "motion_flute"}};
    for (int i = 0; i < 3; ++i) {
        FluteObjects[i] = static_cast<const qzObject*>(DataLibGetSymbol(kFlutes[i][0]));
        FluteMotions[i] = static_cast<const qzMotion*>(DataLibGetSymbol(kFlutes[i][1]));
    }
}
