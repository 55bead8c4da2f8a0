// The race flow: the master's run step from the opening fanfare to the
// return to the entrance, the results (prizes, medals, progress, best times,
// course records, completion flags), the signs, the toy presenter and the
// entrants' introduction.
#pragma once
#include <cstdint>

struct Task;
struct VobiRecord;

// The master's exec after the set-up.
void AL_RaceMasterExec(Task* task);

// The race music and beat of a category; the frame of the start sign.
struct RaceMusic {
    const char* file; // null outside 0-5
    int beat;         // frames a beat
    int startFrame;   // the start sign's frame of the intro
};
RaceMusic AL_RaceMusicOf(int category);

// The results of state 6 (the podium, prizes, medals and records).
void AL_RaceResults();
// Where place 1-8 stands on the podium.
struct qzVector;
qzVector AL_RacePodiumPosition(int place);
// The medal rules and completion flags of a won course: the record gets its
// medal; 1 when a completion flag was newly set (an emblem is due).
int AL_RaceAwardMedal(VobiRecord* record, int category, int group, int course);
// Best time and course record of group 0-9 after a Beginner or Jewel race.
void AL_RaceRecordTimes(VobiRecord* player, Task* winner, int group, std::int32_t playerTime,
                        std::int32_t winnerTime);

// The signs and the presenter.
void AL_RaceCreateStartSign();
void AL_RaceCreateGoalSign();
void AL_RaceCreateCongratulation();
void AL_RaceCreateTryAgain();
void AL_RaceCreateToyPresenter(int toy, int kind);
// The introduction effect as a child of a creature.
void AL_RaceCreateIntroEffect(Task* creature);

// A sign's record and its grow and fade steps (one frame).
struct RaceSign {
    std::uint8_t state;
    std::uint8_t sub;
    std::int16_t counter;
    float opacity;
    float scale;
};
void AL_RaceSignGrow(RaceSign* sign);
// 1 when the sign has faded out (it deletes itself).
int AL_RaceSignFade(RaceSign* sign);
