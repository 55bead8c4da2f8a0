// Dances, songs and music: a bored creature plays (a dance, a song or an
// instrument it learned, a doodle, a skill or an animal it imitates); a
// performer raises a field in front of itself in which others join, watch or
// listen, and every performance ends in the first frame its field no longer
// touches the creature.
#pragma once

struct Task;

// The performance fields' collision attributes.
inline constexpr int kMusicField = 165;
inline constexpr int kDanceField = 166;
inline constexpr int kSongField = 167;
inline constexpr int kDarkHumField = 168;
// The record's learned performances: dances (bits 0..4), songs (bits 0..4),
// instruments (bits 0..7).
inline constexpr int kDancesKnown = 353;
inline constexpr int kSongsKnown = 354;
inline constexpr int kInstrumentsKnown = 355;
inline constexpr int kDances = 5;
inline constexpr int kInstruments = 8;
// The small animal (record animal bit 0x400) that teaches a creature without
// songs to hum.
inline constexpr unsigned kAnimalHummer = 0x400;
// The instruments' props: part motion kInstrumentPropBase + the instrument
// (24 to 31, after the garden tools' 20 and 21).
inline constexpr int kInstrumentPropBase = 24;

// The performances by their bits.
extern int (*const AL_DanceBehaviors[kDances])(Task*);
extern int (*const AL_InstrumentBehaviors[kInstruments])(Task*);

void AL_DecidePlay(Task* task, float* best);
void AL_DecideJoinDance(Task* task, float* best);
void AL_DecideJoinMusic(Task* task, float* best);
void AL_DecideListenSong(Task* task, float* best);
void AL_DecideHearDarkHum(Task* task, float* best);

// 1 when the performance started, else 0.
int AL_BeginDance(Task* task);
int AL_BeginSong(Task* task);
int AL_BeginMusic(Task* task);

int AL_BehaviorDance0(Task* task);
int AL_BehaviorDance1(Task* task);
int AL_BehaviorDance2(Task* task);
int AL_BehaviorDance3(Task* task);
int AL_BehaviorDance4(Task* task);
int AL_BehaviorInstrument0(Task* task);
int AL_BehaviorInstrument1(Task* task);
int AL_BehaviorInstrument2(Task* task);
int AL_BehaviorInstrument3(Task* task);
int AL_BehaviorInstrument4(Task* task);
int AL_BehaviorInstrument5(Task* task);
int AL_BehaviorInstrument6(Task* task);
int AL_BehaviorInstrument7(Task* task);
int AL_BehaviorSing1(Task* task);
int AL_BehaviorSing2(Task* task);
int AL_BehaviorSing3(Task* task);
int AL_BehaviorSing4(Task* task);
int AL_BehaviorSing5(Task* task);
int AL_BehaviorHum(Task* task);
int AL_BehaviorDarkHum(Task* task);

int AL_BehaviorWatchDance0(Task* task);
int AL_BehaviorWatchDance1(Task* task);
int AL_BehaviorListenSong(Task* task);
int AL_BehaviorListenMusic(Task* task);
int AL_BehaviorHearDarkHum(Task* task);
