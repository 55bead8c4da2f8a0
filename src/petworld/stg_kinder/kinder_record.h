// What the kindergarten's rooms ask of a creature's record: the complaint to
// treat, the advice to give, the age class, and the room key that marks a
// creature left in a room (and finds it again in the garden save).
#pragma once
#include <cstdint>

struct Task;
struct VobiRecord;

// The first complaint flagged in the record's six complaint bytes, as a
// complaint number 0 to 5; -1 for none. The pick treats it (its byte becomes
// 100); the peek only looks, for screens that show the chart.
int AL_KinderPickComplaint(Task* creature);
int AL_KinderPeekComplaint(const VobiRecord* record);
int AL_KinderPickComplaintOf(VobiRecord* record);
// The advice for the record (-1 none), drawing from the project's rand.
int AL_KinderPickAdvice(Task* creature);
int AL_KinderPickAdviceOf(const VobiRecord* record);
// 0 to 3 by the record's age byte.
int AL_KinderAgeClass(Task* creature);
int AL_KinderAgeClassOf(const VobiRecord* record);
// Byte 132 := key; 0 without a record.
int AL_KinderSetRoomKey(Task* creature, int key);
// The first creature (type 2 and up) of the current garden save block with
// the key, made into a creature task; none when there is none.
VobiRecord* AL_KinderFindByKey(int key);
Task* AL_KinderCreateByKey(int key);
// The record of the creature carried in, an egg's as well as a creature's
// (the two tasks keep it in works of different shapes); null for none.
VobiRecord* AL_KinderRecordOf(Task* carried);
