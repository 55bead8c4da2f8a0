// Life-event and garden candidates. A life event's score of 1.0 is the
// highest: once best reaches it no later candidate of this family runs.
#include "src/petworld/behavior/al_garden_candidates.h"

#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_life_events.h"
#include "src/petworld/behavior/al_seed_hat.h"
#include "src/petworld/behavior/al_walk.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"

using namespace albehavior;

namespace {

constexpr float kLifeEvent = 1.0f;

bool Open(const float* best) { return *best < kLifeEvent; }

int Type(Task* task) {
    const VobiRecord* r = Record(task);
    return r ? r->bytes[vobi::kType] : 0;
}

// Children and the special types neither call nor answer a mate.
bool Mates(Task* task) {
    const int type = Type(task);
    return type != 2 && (type < 20 || type > 25);
}

// Sets the behaviour (and appends the one after it) when the score wins.
bool Offer(Task* task, float* best, float score, VobiBehavior behavior, VobiBehavior then = nullptr) {
    if (score <= *best) return false;
    AL_SetBehavior(task, behavior, -1);
    if (then) AL_AddBehavior(task, then);
    *best = score;
    ClearRequests(task);
    return true;
}

} // namespace

int AL_SitRestThreshold(Task* task) {
    const float p = static_cast<float>(Personality(task, 0) - Personality(task, 11) + 200);
    return 2000 + static_cast<int>(p / 400.0f * 4000.0f);
}

void AL_DecideStroll(Task* task, float* best) {
    if (!Open(best)) return;
    const int c18 = Condition(task, 18);
    if (c18 <= 9000) return;
    Offer(task, best, AL_JitterScore(0.99f * AL_ScoreAbove(static_cast<float>(c18), 9000.0f)), AL_BehaviorStroll);
}

void AL_DecideWaterPlant(Task* task, float* best) {
    if (!Open(best)) return;
    Task* plant = Touching(task, kThirstyPlantAttribute);
    if (!plant) return;
    const int c18 = Condition(task, 18);
    const float base = c18 < 5000 ? 0.891f * static_cast<float>(5000 - c18) / 5000.0f : 0.0f;
    if (Offer(task, best, AL_JitterScore(base), AL_BehaviorGoWater)) ALW_SetTarget(task, plant);
}

void AL_DecideSitRest(Task* task, float* best) {
    if (!Open(best)) return;
    const int t = AL_SitRestThreshold(task);
    const int c14 = Condition(task, 14);
    if (c14 <= t) return;
    Offer(task, best, AL_JitterScore(0.99f * AL_ScoreAbove(static_cast<float>(c14), static_cast<float>(t))),
          AL_BehaviorSitDown, AL_BehaviorSitRest);
}

void AL_DecideEvolve(Task* task, float* best) {
    VobiRecord* r = Record(task);
    if (!Open(best) || !r || Type(task) != 2 || vobi::Get<float>(r, vobi::kGrowth) < 1.0f) return;
    vobi::Set<float>(r, vobi::kGrowth, 1.0f);
    if (StoppedOnGround(task)) Offer(task, best, kLifeEvent, AL_BehaviorEvolve);
}

void AL_DecideMatingCall(Task* task, float* best) {
    VobiRecord* r = Record(task);
    if (!Open(best) || !r || !Mates(task) || Touching(task, kMatingCallAttribute)) return;
    if (Condition(task, 11) <= 9999) return;
    if (AL_CountGardenCreatures(r->bytes[vobi::kGarden]) > 7) {
        SetCondition(task, 11, 0);
        return;
    }
    if (StoppedOnGround(task)) Offer(task, best, kLifeEvent, AL_BehaviorSitDown, AL_BehaviorMatingCall);
}

void AL_DecideMatingAnswer(Task* task, float* best) {
    if (!Open(best) || !Mates(task) || !Touching(task, kMatingCallAttribute)) return;
    if (Condition(task, 11) <= 5000) return;
    Offer(task, best, AL_JitterScore(0.99f * 0.88f), AL_BehaviorMatingAnswer);
}

void AL_DecideDeath(Task* task, float* best) {
    const VobiRecord* r = Record(task);
    if (!Open(best) || !r || vobi::Get<std::uint16_t>(r, vobi::kLife) != 0 || !StoppedOnGround(task)) return;
    Offer(task, best, kLifeEvent, AL_BehaviorDie);
}

namespace {
void GardenRows() {
    AL_Decisions.everyone[kDecideStrollRow] = AL_DecideStroll;
    AL_Decisions.everyone[kDecideSitRestRow] = AL_DecideSitRest;
    AL_Decisions.everyone[kDecideEvolveRow] = AL_DecideEvolve;
    AL_Decisions.adults[kDecideWaterPlantRow] = AL_DecideWaterPlant;
    AL_Decisions.adults[kDecideMatingAnswerRow] = AL_DecideMatingAnswer;
    AL_Decisions.adults[kDecideMatingCallRow] = AL_DecideMatingCall;
    AL_Decisions.adults[kDecideDeathRow] = AL_DecideDeath;
    AL_Interrupts.unstoppable[0] = AL_BehaviorEvolve;
    AL_Interrupts.unstoppable[1] = AL_BehaviorDie;
}
const int registered = AL_RegisterBehaviorRows(GardenRows);
} // namespace
