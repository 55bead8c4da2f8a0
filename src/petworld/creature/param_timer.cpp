// The creature parameter timer.
#include "src/petworld/creature/param_timer.h"

#include "platform/crt/crt_rand.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/world/alw_control_state.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"

#include <algorithm>
#include <cstdint>

// Wears and ages one creature at a time: shared counters pick one of 32 entity slots, and the task
// owning it gets one step. In a step, counters kept in the creature's own record advance, and one
// that has reached its period runs its update. Conditions are clamped at each single addition, so
// the order of additions counts near the limits. Growth and alignment go through the task's
// functions, which also mark its colour as changed.
void AL_ParamTimerReset() {
    AlwControl.timerCounters[0] = 0;
    AlwControl.timerCounters[1] = 0;
}

// Calls 1 and 2 give -1, call 3 gives slot 0 and call 6 slot 1; after slot 31 the mask wraps to 0.
int AL_ParamTimerNextSlot() {
    if (++AlwControl.timerCounters[0] % kParamTimerSlotPeriod != 0) return -1;
    return AlwControl.timerCounters[1]++ & 31;
}

void AL_ParamTimerSlot() {
    const int slot = AL_ParamTimerNextSlot();
    if (slot < 0) return;
    // An empty slot still uses up its turn, so a creature's pace does not depend on how many
    // others there are.
    if (Task* owner = WorldEntities.entries[0][slot].owner) AL_ParamTimer(owner);
}

namespace {

using vobi::Get;
using vobi::Set;

float Random() {
    return platform::crt::Rand01();
}

int P(const VobiRecord* r, int offset) {
    return static_cast<std::int8_t>(r->bytes[offset]);
}

// A counter at `offset` counts on; true (and back to 0) when its old value
// had reached the period.
template <typename T> bool Tick(VobiRecord* r, int offset, unsigned period) {
    // With period 7, seven calls raise the count from 0 to 7 and the eighth fires, so a period of
    // n means every n + 1 steps.
    const T old = Get<T>(r, offset);
    if (old >= period) {
        Set<T>(r, offset, 0);
        return true;
    }
    Set<T>(r, offset, static_cast<T>(old + 1));
    return false;
}

void AddByte(VobiRecord* r, int n, int delta) {
    const int v = r->bytes[vobi::kConditionsA + n] + delta;
    r->bytes[vobi::kConditionsA + n] = static_cast<std::uint8_t>(std::clamp(v, 0, 200));
}

int Word(const VobiRecord* r, int n) {
    return Get<std::uint16_t>(r, vobi::kConditionsB + 2 * (n - 8));
}
void AddWord(VobiRecord* r, int n, int delta) {
    Set<std::uint16_t>(r, vobi::kConditionsB + 2 * (n - 8),
                       static_cast<std::uint16_t>(std::clamp(Word(r, n) + delta, 0, 10000)));
}

void Ageing(Task* task, VobiRecord* r) {
    const int garden = AL_GetStageKind();
    Set<std::uint16_t>(r, vobi::kAgeA, static_cast<std::uint16_t>(Get<std::uint16_t>(r, vobi::kAgeA) + 1));
    const int type = r->bytes[vobi::kType];
    if (type == 2) {
        AL_AddGrowth(task, 0.0166667f);
        if (garden == 2) AL_AddAlignment(task, 0.00833333f);
        if (garden == 3) AL_AddAlignment(task, -0.00833333f);
    } else {
        const int age = Get<std::uint16_t>(r, vobi::kAgeB) + 1;
        Set<std::uint16_t>(r, vobi::kAgeB, static_cast<std::uint16_t>(age));
        if (type < 20) {
            // The loss grows with age: (50 + 100) / 15 = 10 at age 50, 20 at age 200. Life is then
            // cut to the new maximum.
            const int lifeMax = std::max(0, Get<std::uint16_t>(r, vobi::kLifeMax) - (age + 100) / 15);
            Set<std::uint16_t>(r, vobi::kLifeMax, static_cast<std::uint16_t>(lifeMax));
            Set<std::uint16_t>(
                r, vobi::kLife,
                static_cast<std::uint16_t>(std::min<int>(Get<std::uint16_t>(r, vobi::kLife), lifeMax)));
        }
        AL_AddGrowth(task, 0.00416667f);
        if (garden == 2) AL_AddGrowth(task, 0.00416667f);
        if (garden == 3) AL_AddGrowth(task, -0.00416667f);
    }
    if (Random() < 0.000166667f) {
        const int p = static_cast<int>(Random() * 5.9999f);
        // State 3 is exempt and a state still running is left alone. 156 is -100 as a signed byte,
        // which StateDecay brings back to 0 in 100 runs.
        if (p != 3 && r->bytes[vobi::kStates + p] == 0) r->bytes[vobi::kStates + p] = 156;
    }
}

void ConditionStepA(VobiRecord* r) {
    AddByte(r, 0, -4);
    // Each nested scaling truncates: with both personalities at 100, 4 becomes 5 and then 6, where
    // one combined factor would give 7.
    AddByte(r, 1,
            -AL_ScaleByPersonality(AL_ScaleByPersonality(AL_ScaleByPersonality(4, -P(r, 332)), P(r, 331)),
                                   P(r, 341)));
    AddByte(r, 2, -AL_ScaleByPersonality(AL_ScaleByPersonality(4, P(r, 332)), P(r, 341)));
    AddByte(r, 3, -AL_ScaleByPersonality(AL_ScaleByPersonality(4, P(r, 332)), P(r, 341)));
    AddByte(r, 4, -AL_ScaleByPersonality(4, P(r, 341)));
    AddByte(r, 5, -AL_ScaleByPersonality(4, P(r, 337)));
    AddByte(r, 6, -AL_ScaleByPersonality(AL_ScaleByPersonality(4, P(r, 330)), P(r, 342)));
}

void ConditionStepB(VobiRecord* r) {
    AddWord(r, 8,
            static_cast<int>(static_cast<float>(AL_ScaleByPersonality(90, P(r, 333))) *
                             (static_cast<float>(Word(r, 14)) * 0.00006f + 1.0f)));
    AddWord(r, 10, AL_ScaleByPersonality(70, P(r, 336)));
    const int type = r->bytes[vobi::kType];
    if (type >= 3 && type <= 19) AddWord(r, 11, AL_ScaleByPersonality(12, P(r, 335)));
    AddWord(r, 12, AL_ScaleByPersonality(60, P(r, 330)));
    AddWord(r, 12, AL_ScaleByPersonality(30, P(r, 332)));
    AddWord(r, 12, AL_ScaleByPersonality(30, -P(r, 341)));
    // Only at the cap of 10000 is a random number drawn; one time in ten the condition then falls
    // to 6000 and climbs again.
    if (Word(r, 12) > 9999 && Random() < 0.1f) AddWord(r, 12, 6000 - Word(r, 12));
    AddWord(r, 13, AL_ScaleByPersonality(60, -P(r, 334)));
    AddWord(r, 14, AL_ScaleByPersonality(10, -P(r, 335)));
    AddWord(r, 16, -36);
    // These tests see condition 16 after this step's drain, and their effects on condition 17 add
    // up: above 9000 with byte condition 5 above 100 gives 80 - 300 = -220.
    if (Word(r, 16) > 9000) AddWord(r, 17, 80);
    if (Word(r, 16) < 1000) AddWord(r, 17, -120);
    if (Word(r, 15) > 8000) AddWord(r, 17, -60);
    if (r->bytes[vobi::kConditionsA + 5] > 100) AddWord(r, 17, -300);
    AddWord(r, 18, 150);
}

void StateDecay(VobiRecord* r) {
    for (int i = 0; i < 6; ++i) {
        const auto v = static_cast<std::int8_t>(r->bytes[vobi::kStates + i]);
        r->bytes[vobi::kStates + i] = static_cast<std::uint8_t>(v > 0 ? v - 1 : v < 0 ? v + 1 : 0);
    }
}

void Memory(VobiRecord* r) {
    auto gain = [r](int offset) {
        // The sum is an int, so the cap applies before 16 bits could wrap.
        Set<std::uint16_t>(r, offset,
                           static_cast<std::uint16_t>(std::min(Get<std::uint16_t>(r, offset) + 16, 50000)));
    };
    for (int i = 0; i < 6; ++i)
        gain(366 + 6 * i);
    for (int i = 0; i < 20; ++i)
        gain(422 + 28 * i);
}

} // namespace

void AL_ParamTimer(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !work->record || !(work->flags & kVobiFlagTimer)) return;
    VobiRecord* r = work->record;
    if (Tick<std::uint32_t>(r, vobi::kAgeTick, 120)) Ageing(task, r);
    if (Tick<std::uint16_t>(r, vobi::kTickA, 7)) ConditionStepA(r);
    // AL_TryOnce shares this counter: a successful try moves it from 0 to 1, so the next condition
    // step comes one step sooner.
    if (Tick<std::uint16_t>(r, vobi::kTickOnce, 10)) ConditionStepB(r);
    if (Tick<std::uint16_t>(r, vobi::kTickB, 80)) StateDecay(r);
    if (Tick<std::uint32_t>(r, vobi::kMemoryTick, 10)) Memory(r);
}
