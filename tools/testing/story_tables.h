// The two stories' stages in the order of their scripts and the driver that
// plays each of them (with the frames of play it is given), for the story
// runs: one story played alone, or both from one file. Header only.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "src/stage/story.h"
#include "tools/testing/blazer_pad_driver.h"
#include "tools/testing/boss_pad_drivers.h"
#include "tools/testing/ghost_hunt_driver.h"
#include "tools/testing/golem_driver.h"
#include "tools/testing/golem_e_pad_driver.h"
#include "tools/testing/hunter_battle_driver.h"
#include "tools/testing/rival_race_driver.h"
#include "tools/testing/skyhound_pad_driver.h"
#include "tools/testing/story_rig.h"
#include "tools/testing/story_two_drivers.h"

namespace testsupport::story_tables {

struct StoryStage {
    int step; // its step in the story's script
    int stage;
    int character;
};
// The stages of story 1 or 2 in the order of its script.
inline std::vector<StoryStage> StoryStages(int story) {
    std::vector<StoryStage> stages;
    for (int step = 0; step < StoryScriptLength(story); ++step) {
        const StoryStepRecord* s = StoryScriptStep(story, step);
        if (s->kind == kStoryStage) stages.push_back({step, s->stage, s->character});
    }
    return stages;
}

struct StageEntry {
    StageDriver (*make)();
    long limit; // frames of play the driver is given
};

// The drivers by stage: each makes a fresh driver for one play.
inline StageDriver RunToGoal() { return RunToGoalDriver{}; }
inline StageDriver PieceHunt() { return PieceHuntDriver{}; }
inline StageDriver HeroBattle() { return HeroBattleDriver{}; }
inline StageDriver WalkerDuel() { return WalkerDuelDriver{}; }
inline StageDriver KartRace() { return KartRaceDriver{}; }
inline StageDriver GhostHunt() { return GhostHuntDriver{}; }
inline StageDriver Golem() { return GolemDriver{}; }
inline StageDriver HunterBattle() { return HunterBattleDriver{}; }
inline StageDriver RivalRace() { return RivalRaceDriver{}; }
inline StageDriver ZovOzezJumps() {
    return [jumper = ZovOzezJumpDriver{}](int) mutable { return jumper(); };
}
// With the rig's duel driver's aim the shots miss, and the rival's charges
// wear Gorvak's walker down first.
inline StageDriver WalkerSnap() { return WalkerSnapDriver{}; }
// The space hunt's third piece floats over a truck's trailer.
inline StageDriver SpaceHunt() { return SpaceHuntDriver{}; }
// Sorla's kart comes into the bend too fast to turn where the road turns.
inline StageDriver KartRoad() { return KartRoadDriver{}; }
inline StageDriver BlazerJumps() { return BlazerPassJumper{}; }
inline StageDriver SkyHoundDives() { return SkyHoundPadHunter{}; }
// The golem's intro waits for a button.
inline StageDriver GolemEShots() {
    return [walker = GolemEPadWalker{}](int frame) mutable {
        const std::string what = walker(frame);
        return what.empty() && frame == 30 ? std::string("press A") : what;
    };
}

// The first story's drivers.
inline const std::map<int, StageEntry>& StoryOneDrivers() {
    static const std::map<int, StageEntry> table = {
        {13, {RunToGoal, 2400}},
        {60, {ZovOzezJumps, 4000}},
        {16, {PieceHunt, 2400}},
        {20, {WalkerDuel, 6000}},
        {9, {RunToGoal, 2400}},
        {10, {RunToGoal, 2400}},
        {19, {HeroBattle, 6000}},
        {3, {RunToGoal, 3000}},
        {5, {PieceHunt, 3000}},
        {17, {RunToGoal, 3000}},
        {7, {PieceHunt, 3000}},
        {70, {KartRace, 3000}},
        {23, {RunToGoal, 2400}},
        {28, {RunToGoal, 2400}},
        {25, {PieceHunt, 3000}},
        {63, {GhostHunt, 16000}},
        {64, {Golem, 4800}},
        {24, {RunToGoal, 2400}},
        {32, {PieceHunt, 3000}},
        {33, {HunterBattle, 3000}},
        {22, {RunToGoal, 2400}},
        {29, {WalkerDuel, 6000}},
        {30, {RunToGoal, 2400}},
        {42, {RivalRace, 6000}},
    };
    return table;
}

// The second story's drivers.
inline const std::map<int, StageEntry>& StoryTwoDrivers() {
    static const std::map<int, StageEntry> table = {
        {11, {RunToGoal, 2400}},
        {61, {BlazerJumps, 5000}},
        {18, {PieceHunt, 3000}},
        {21, {RunToGoal, 2400}},
        {14, {RunToGoal, 2400}},
        {26, {PieceHunt, 3000}},
        {27, {RunToGoal, 2400}},
        {12, {RunToGoal, 2400}},
        {20, {WalkerSnap, 6000}},
        {8, {PieceHunt, 3000}},
        {62, {SkyHoundDives, 16000}},
        {4, {RunToGoal, 2400}},
        {19, {HeroBattle, 6000}},
        {70, {KartRoad, 3000}},
        {6, {RunToGoal, 2400}},
        {67, {GolemEShots, 8000}},
        {44, {SpaceHunt, 3000}},
        {33, {HunterBattle, 3000}},
        {43, {RunToGoal, 2400}},
        // Won in 3,500 to 5,300 frames as the runtime's random numbers fall
        // (from a prepared file or the chain).
        {29, {WalkerSnap, 9000}},
        {40, {RunToGoal, 2400}},
        {42, {RivalRace, 6000}},
    };
    return table;
}

inline const std::map<int, StageEntry>& StoryDrivers(int story) {
    return story == 1 ? StoryOneDrivers() : StoryTwoDrivers();
}

// The stages of each story whose play cannot be won on the demo set yet: a
// story's chain ends at the first of them.
inline const std::map<int, const char*>& NotWinnableYet(int story) {
    static const std::map<int, const char*> first = {
    };
    static const std::map<int, const char*> second = {
    };
    return story == 1 ? first : second;
}

} // namespace testsupport::story_tables
