// Dances, songs and music. A performance keeps the row it plays in the
// sub-step, the frames since that row started in timer B and its own wait in
// timer A; the performer's field is its side task, gone with its behaviour.
#include "src/petworld/behavior/al_perform.h"

#include "src/petworld/behavior/al_doodle.h"
#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_skill_behavior.h"
#include "src/petworld/behavior/al_toy_visit.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_field.h"
#include "src/world/move.h"

#include <initializer_list>

using namespace albehavior;

namespace {

// Sing1 to Sing4 pass this table with a count of 1 to 4 and draw from its first entries, so the
// order decides which sounds a creature with few songs can reach. AL_BehaviorSing5 draws from all
// four.
constexpr int kSongs[4] = {0x607E, 0x6079, 0x607A, 0x607B};
constexpr int kLongSong = 0x6080;
constexpr int kHums[3] = {0x6076, 0x6077, 0x6078};
constexpr int kDarkHum = 0x607C;

// Gathers the table entries whose bit is set in the record byte, leaves one of them in *picked and
// returns how many there are. The local array has room for 8, so bits must not be larger. With
// nothing known *picked stays as the caller set it; a null picked asks for the count alone.
int Known(Task* task, int byte, int bits, VobiBehavior const* table, VobiBehavior* picked) {
    int n = 0;
    VobiBehavior known[8] = {};
    const int mask = Record(task)->bytes[byte];
    for (int i = 0; i < bits; ++i)
        if (mask & (1 << i)) known[n++] = table[i];
    // The small subtraction keeps the index below n even if U() gave exactly 1: with n = 5 that is
    // 4.99999, cut to index 4, the last entry filled in.
    if (n > 0 && picked) *picked = known[static_cast<int>(U() * (static_cast<float>(n) - 0.00001f))];
    return n;
}

// The performer's field, 8 ahead of it with radius 20, kept as its side task.
void RaiseField(Task* task, int attribute, int lifetime) {
    // The centre lies along the performer's facing: with a sine of 0 and a cosine of 1 it is the
    // performer's position plus 8 in z, at the same height.
    const EntityData* e = task->entity;
    const qzVector at{e->pos.x + 8.0f * qzSinAng(e->rot.y), e->pos.y, e->pos.z + 8.0f * qzCosAng(e->rot.y)};
    VobiWork* w = Work(task);
    Task* field = AL_CreateOwnField(lifetime, &at, task, attribute, 20.0f, &w->ownField);
    // A field left from before is deleted so that one performer doesn't keep two. The comparison
    // guards the case where the call handed back the very task already held here, which must not
    // be deleted.
    Task*& side = w->behavior.sideTasks[0];
    if (side && side != field) TaskSetDeleted(side);
    side = field;
}

// The performer of the field touching the creature: the field's owner
// creature, or null.
Task* Performer(Task* field) {
    // Gives null for a null field, for an owner without a world entry and for an owner that is not
    // a creature, so callers must have an answer for null.
    Task* owner = field ? field->parent : nullptr;
    const WorldEntity* entry = owner ? ALW_EntryOf(owner) : nullptr;
    return entry && entry->kind == kAlwCreature ? owner : nullptr;
}

// A row of the performance, blended over `blend` frames (0: set at once with
// the row's own blend; -1: in phase).
void Row(Task* task, int row, int blend) {
    if (blend > 0) AL_SetMotionBlend(task, row, blend);
    else if (blend < 0) AL_SetMotionSync(task, row);
    else AL_SetMotion(task, row);
    VobiBehaviorBlock& b = Block(task);
    // The row number is kept because the behaviours choose the next row and time their sounds by
    // it. Clearing timer B makes those timings count from the row's start, so a motion set without
    // this helper would leave both stale.
    b.subStep = static_cast<std::uint16_t>(row);
    b.timerB = 0;
}

// The frame's start of a performance: false once its field is gone; true
// with the frames in the row counted up otherwise.
bool Performing(Task* task, int field) {
    if (!Touching(task, field)) return false;
    // This counts, so it may run once a frame: Instrument() already calls it, and a behaviour
    // built on Instrument() must not call it again or its sounds would come at double speed.
    ++Block(task).timerB;
    return true;
}

// Puts the same prop motion on each listed node: instrument 3 with nodes 4, 11 and 35 starts part
// motion 24 + 3 = 27 three times.
void Props(Task* task, int instrument, std::initializer_list<int> nodes) {
    for (int node : nodes)
        AL_StartPartMotion(task, node, kInstrumentPropBase + instrument);
}

// An instrument's first frame: its row, eye 4 and mouth 3, its props.
void StartInstrument(Task* task, int instrument, int row, std::initializer_list<int> nodes) {
    // Timer A is left alone here; Instrument() fills it in afterwards, and AL_BehaviorInstrument0
    // does without a wait.
    Row(task, row, 0);
    AL_FaceSetEye(task, 4, -1);
    AL_FaceSetMouth(task, -1, 3);
    Props(task, instrument, nodes);
    Block(task).step = 1;
}

// An instrument's frame: kBehaviorDone once the music field is gone;
// kBehaviorKeep on its first frame, which sets its row, face and props and a
// first wait of waitMin..waitMax frames; kPlaying on the frames after.
constexpr int kPlaying = -1;
// Callers hand back any result other than kPlaying at once, so their own code runs from the second
// frame on, when the row and the wait are already set.
int Instrument(Task* task, int instrument, int row, std::initializer_list<int> nodes, int waitMin, int waitMax) {
    if (!Performing(task, kMusicField)) return kBehaviorDone;
    // The step is the sole sign that the start has been done. Instruments 4 and 6 set it back to 0
    // to have the whole start run again on the next frame.
    if (Block(task).step != 0) return kPlaying;
    StartInstrument(task, instrument, row, nodes);
    Block(task).timerA = RandomIn(waitMin, waitMax);
    return kBehaviorKeep;
}

// Performing() has already counted the frame, so timer B is at least 1 here and the test doesn't
// hit at the row's start: with n = 30 it holds on frames 30, 60, 90 of the row.
bool Every(Task* task, int n) { return Block(task).timerB % n == 0; }

// The wait of an instrument's row ran out: the next wait, a..b frames.
bool WaitOver(Task* task, int a, int b) {
    // The count is lowered before the test, so a wait of 60 is over on the 60th call. The new wait
    // is drawn at once and belongs to the row the caller sets next.
    VobiBehaviorBlock& bl = Block(task);
    if (--bl.timerA > 0) return false;
    bl.timerA = RandomIn(a, b);
    return true;
}

// Spends d of a condition: lowered by d, a value above 10,000 + d written
// back as 10,000 (the setter's clamp does both).
void Spend(Task* task, int n, int d) { AddCondition(task, n, -d); }

// --- Songs ---

void SongFace(Task* task) {
    // Shared by the songs and hums. It keeps the singer moving and leaves the sounds to its
    // caller, which must call it before touching timer A.
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_FaceSetEye(task, 4, -1);
        Row(task, 289, 0);
        // A timer of 0 makes the caller's decrement fall to -1 in this same frame, so the first
        // song starts without a wait.
        b.timerA = 0;
        b.scratch = 0;
        b.step = 1;
    } else if (MotionHeld(task)) {
        Row(task, Chance(0.5f) ? 289 : 293, 0);
    }
    // The mouth follows the creature's own frame counter and not the row, so it goes on changing
    // at the same pace across row changes.
    if (Work(task)->frame % 30 == 0) AL_FaceSetMouth(task, -1, Chance(0.5f) ? 2 : 3);
}

// A song of `count` songs at each sound point, `period` frames apart.
int Sing(Task* task, int field, const int* sounds, int count, int period, bool timed) {
    // Songs test the field directly instead of using Performing(), since nothing in them is timed
    // by the frames in the row.
    if (!Touching(task, field)) return kBehaviorDone;
    SongFace(task);
    VobiBehaviorBlock& b = Block(task);
    if (--b.timerA > 0) return kBehaviorKeep;
    // Set to 241, the timer reaches 0 on the 241st frame after this one, so the sound points lie
    // exactly the period apart.
    b.timerA = period;
    // Taking 0.01 off keeps the index in range even for a U() of 1: count 3 gives 2.99, index 2. A
    // count of 1 takes entry 0 without a draw.
    const float scale = static_cast<float>(count) - 0.01f;
    const int id = sounds[count > 1 ? static_cast<int>(U() * scale) : 0];
    if (timed) TimedSound(task, id, 110, 230);
    else Sound(task, id);
    return kBehaviorKeep;
}

// --- Audience ---

struct Audience {
    int field;
    int pose[2];    // the start motion: one of two (the same twice for one)
    bool newPose;   // a new pose each time the wait runs out
    int leave;      // the motion when the field is gone
    bool leaveWait; // 180..300 frames after it, else the motion's end
};

// Step 0 is the start, 1 is watching and 2 is leaving. The kBehaviorDone results come from step 2
// alone, so the leave motion is played before the behaviour ends.
int Watch(Task* task, const Audience& a) {
    VobiBehaviorBlock& b = Block(task);
    // Tested before the field, so a creature that has begun to leave finishes leaving even if it
    // touches such a field again.
    if (b.step == 2) {
        if (a.leaveWait) return --b.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
        return MotionEnded(task) ? kBehaviorDone : kBehaviorKeep;
    }
    // This also catches a field that went away while the creature was still turning or sitting
    // down: the leave motion then plays without any watching pose.
    if (!Touching(task, a.field)) {
        AL_SetMotion(task, a.leave);
        // Drawn for both ways of leaving, but read only when leaveWait is set.
        b.timerA = RandomIn(180, 300);
        b.step = 2;
        return kBehaviorKeep;
    }
    // On the first frame the test stops at the step and the timer isn't lowered. With newPose
    // false it isn't lowered later either, and the first pose stays until the field is gone. A new
    // draw may pick the same pose again.
    if (b.step == 0 || (a.newPose && --b.timerA <= 0)) {
        AL_SetMotion(task, Chance(0.5f) ? a.pose[0] : a.pose[1]);
        AL_FaceSetEye(task, 4, -1);
        AL_FaceSetMouth(task, -1, 3);
        b.timerA = RandomIn(300, 600);
        b.step = 1;
    }
    return kBehaviorKeep;
}

constexpr Audience kWatchDance0{kDanceField, {385, 63}, true, 573, true};
constexpr Audience kWatchDance1{kDanceField, {383, 383}, false, 574, true};
constexpr Audience kListenSong{kSongField, {385, 63}, true, 573, false};
constexpr Audience kListenMusic{kMusicField, {385, 63}, true, 573, false};

// Walks up to a point, sits down and stays in the audience.
void JoinAudience(Task* task, const qzVector& at, VobiBehavior audience) {
    // The target point has to be in place for the turning behaviour set next; sitting down and
    // watching are queued behind it in that order.
    Move(task)->targetPoint = at;
    AL_SetBehavior(task, AL_BehaviorTurnToMoveTarget, -1);
    AL_AddBehavior(task, AL_BehaviorSitDown);
    AL_AddBehavior(task, audience);
}

// A joiner turns to a point and takes part: its play and company urges are
// spent, and the performer's company urge.
void TakePart(Task* task, const qzVector& at, VobiBehavior part, Task* performer, int performerCost) {
    // The joiner raises no field of its own. Its part runs on the performer's field and ends when
    // that no longer touches it, so the performer's lifetime limits both.
    Move(task)->targetPoint = at;
    AL_SetBehavior(task, AL_BehaviorTurnToMoveTarget, -1);
    AL_AddBehavior(task, part);
    Spend(task, 12, 4000);
    Spend(task, 13, 4000);
    ClearRequests(task);
    // The performer is null when the field's owner is no creature; then only the joiner pays.
    if (performer) Spend(performer, 13, performerCost);
}

float JoinScore(Task* task, float threshold) {
    return AL_JitterScore(AL_ScoreAbove(static_cast<float>(AL_BoredUrge(task)), threshold) * 0.99f);
}

} // namespace

// The index is the bit number in the record's kDancesKnown byte, and AL_DecideJoinDance looks
// dances up by it. Changing the order would change which dance a stored bit means.
int (*const AL_DanceBehaviors[kDances])(Task*) = {AL_BehaviorDance0, AL_BehaviorDance1, AL_BehaviorDance2,
                                                  AL_BehaviorDance3, AL_BehaviorDance4};
// Indexed by the bits of kInstrumentsKnown in the same way; the order must also agree with the
// number each behaviour gives for its prop.
int (*const AL_InstrumentBehaviors[kInstruments])(Task*) = {
    AL_BehaviorInstrument0, AL_BehaviorInstrument1, AL_BehaviorInstrument2, AL_BehaviorInstrument3,
    AL_BehaviorInstrument4, AL_BehaviorInstrument5, AL_BehaviorInstrument6, AL_BehaviorInstrument7};

// --- Candidates and starts ---

void AL_DecidePlay(Task* task, float* best) {
    // A best of 1 or more closes the bidding. A play that starts writes 0.99, which stays under
    // that mark, so rows asked later can still compare their score with it.
    if (*best >= 1.0f) return;
    const float score = AL_JitterScore(AL_ScoreAbove(static_cast<float>(Condition(task, 12)), 2000.0f) * 0.99f);
    if (!(score > *best)) return;
    int started;
    // Forty percent of the tries go to a performance, split by u: 0.1 is music, 0.3 a dance, 0.6 a
    // song, 0.9 a doodle. The rest is halved between a learned skill and an imitated animal.
    if (Chance(0.4f)) {
        const float u = U();
        started = u < 0.25f  ? AL_BeginMusic(task)
                  : u < 0.5f ? AL_BeginDance(task)
                  : u < 0.75f ? AL_BeginSong(task)
                              : AL_BeginDoodle(task);
    } else {
        started = Chance(0.5f) ? AL_PlayLearnedSkill(task) : AL_BeginAnimalImitation(task);
    }
    // A pick that can't start, such as a dance for a creature that knows none, costs nothing and
    // leaves *best alone. No second pick is tried in this call.
    if (!started) return;
    Spend(task, 12, 5000);
    *best = 0.99f;
    ClearRequests(task);
}

int AL_BeginDance(Task* task) {
    VobiBehavior dance = nullptr;
    // Inside a dance field a creature starts no dance of its own; taking part there is the
    // business of AL_DecideJoinDance. The field test comes first, so no dance is drawn in vain.
    if (Touching(task, kDanceField) || !Known(task, kDancesKnown, kDances, AL_DanceBehaviors, &dance)) return 0;
    // The behaviour must be set before the field is raised, because RaiseField stores the field in
    // the behaviour's side tasks and it would otherwise belong to the behaviour being replaced.
    AL_SetBehavior(task, dance, -1);
    // The field's lifetime is also the dance's length, as the dance has no timer of its own and
    // ends once the field stops touching it.
    RaiseField(task, kDanceField, RandomIn(1800, 4200));
    return 1;
}

int AL_BeginMusic(Task* task) {
    VobiBehavior instrument = nullptr;
    // Either reason gives 0 with nothing changed: music is already being played around the
    // creature, or it has learned no instrument.
    if (Touching(task, kMusicField) ||
        !Known(task, kInstrumentsKnown, kInstruments, AL_InstrumentBehaviors, &instrument))
        return 0;
    AL_SetBehavior(task, instrument, -1);
    RaiseField(task, kMusicField, RandomIn(1800, 4200));
    return 1;
}

int AL_BeginSong(Task* task) {
    static constexpr VobiBehavior kSings[5] = {AL_BehaviorSing1, AL_BehaviorSing2, AL_BehaviorSing3,
                                               AL_BehaviorSing4, AL_BehaviorSing5};
    if (Touching(task, kSongField)) return 0;
    // The number of songs known matters, not which bits they are: bits 0 and 3 give n = 2 and so
    // AL_BehaviorSing2, which draws from the first two sounds. The null pointer skips the random
    // pick.
    const int n = Known(task, kSongsKnown, 5, kSings, nullptr);
    if (n > 0) {
        AL_SetBehavior(task, kSings[n - 1], -1);
        RaiseField(task, kSongField, RandomIn(1500, 3300));
        return 1;
    }
    // A creature with no songs can still hum if it carries the hummer's bit; without it nothing
    // starts.
    if (!(vobi::Get<std::uint32_t>(Record(task), kAnimalBits) & kAnimalHummer)) return 0;
    // An alignment of exactly -0.5 still gives the ordinary hum. Each branch must raise the field
    // its behaviour tests, or the hum would end on its first frame.
    if (vobi::Get<float>(Record(task), vobi::kAlignment) >= -0.5f) {
        AL_SetBehavior(task, AL_BehaviorHum, -1);
        RaiseField(task, kSongField, RandomIn(1200, 2400));
    } else {
        AL_SetBehavior(task, AL_BehaviorDarkHum, -1);
        RaiseField(task, kDarkHumField, RandomIn(1800, 3600));
    }
    return 1;
}

void AL_DecideJoinDance(Task* task, float* best) {
    if (*best >= 1.0f) return;
    Task* field = Touching(task, kDanceField);
    if (!field) return;
    const float score = JoinScore(task, 2000.0f);
    if (!(score > *best)) return;
    Task* performer = Performer(field);
    // With no performer this is null, which matches no entry of the dance table, so the loop below
    // falls through.
    const VobiBehavior dancing = performer ? AL_CurrentBehavior(performer) : nullptr;
    const int known = Record(task)->bytes[kDancesKnown];
    // A joiner must know the very dance being performed. The search begins at dance 1, so dance 0
    // draws watchers and no joining dancers.
    for (int d = 1; d < kDances; ++d) {
        if (dancing != AL_DanceBehaviors[d] || !(known & (1 << d))) continue;
        // The performer can't be null here, since its current behaviour has just matched a table
        // entry.
        TakePart(task, performer->entity->pos, AL_DanceBehaviors[d], performer, 3000);
        *best = 0.99f;
        return;
    }
    // Without a performer there is no point to turn to; the creature makes no bid and *best stays
    // as it was.
    if (!performer) return;
    JoinAudience(task, performer->entity->pos, Chance(0.5f) ? AL_BehaviorWatchDance0 : AL_BehaviorWatchDance1);
    *best = 0.99f;
}

void AL_DecideJoinMusic(Task* task, float* best) {
    if (*best >= 1.0f) return;
    Task* field = Touching(task, kMusicField);
    if (!field) return;
    // The threshold is 1000 against 2000 for dances and songs, so music draws creatures in at a
    // lower urge.
    const float score = JoinScore(task, 1000.0f);
    if (!(score > *best)) return;
    Task* performer = Performer(field);
    VobiBehavior instrument = nullptr;
    // Unlike a dance, the joiner needn't know what the performer plays: any instrument it has
    // learned will do, picked at random. Only a creature with none sits down to listen.
    if (!Known(task, kInstrumentsKnown, kInstruments, AL_InstrumentBehaviors, &instrument)) {
        JoinAudience(task, performer ? performer->entity->pos : field->entity->pos, AL_BehaviorListenMusic);
    } else {
        // Players face the field's centre, ahead of the performer, while listeners face the
        // performer when there is one.
        TakePart(task, field->entity->pos, instrument, performer, 4000);
    }
    *best = 0.99f;
}

void AL_DecideListenSong(Task* task, float* best) {
    if (*best >= 1.0f) return;
    Task* field = Touching(task, kSongField);
    // Singing has no joiners, so even a creature that knows songs becomes a listener here.
    if (!field || !(JoinScore(task, 2000.0f) > *best)) return;
    Task* singer = Performer(field);
    JoinAudience(task, singer ? singer->entity->pos : field->entity->pos, AL_BehaviorListenSong);
    *best = 0.99f;
}

void AL_DecideHearDarkHum(Task* task, float* best) {
    if (*best >= 1.0f || !Touching(task, kDarkHumField)) return;
    // The score is all or nothing: 0.99 in seven of ten tries when condition 12 is above 2000,
    // otherwise 0, which can't beat a best of 0 or more.
    const float score = Condition(task, 12) > 2000 && Chance(0.7f) ? 0.99f : 0.0f;
    if (!(score > *best)) return;
    // From here the listener runs on its own timer and no longer tests the field, so it finishes
    // even if the hum stops.
    AL_SetBehavior(task, AL_BehaviorHearDarkHum, -1);
    *best = score;
}

// --- Dances ---

namespace {

// A dance whose rows are picked by u against cuts, anew whenever the motion holds.
int PickedDance(Task* task, const int (&rows)[4], const float (&cuts)[3]) {
    if (!Performing(task, kDanceField)) return kBehaviorDone;
    VobiBehaviorBlock& b = Block(task);
    // A row plays until its motion holds. The first frame must pass this test whatever the
    // previous motion is doing, hence the step check.
    if (b.step != 0 && !MotionHeld(task)) return kBehaviorKeep;
    if (b.step == 0) AL_FaceSetEye(task, 4, -1);
    const float u = U();
    // The cuts must rise. With cuts 0.35, 0.7 and 0.85 a u of 0.8 passes the first two and takes
    // the third row; 0.85 and above takes the fourth.
    Row(task, rows[u < cuts[0] ? 0 : u < cuts[1] ? 1 : u < cuts[2] ? 2 : 3], 0);
    b.step = 1;
    return kBehaviorKeep;
}

// A dance's first frame: eye 4 and its first row; false on later frames.
bool DanceStart(Task* task, int row) {
    // The true result lets a caller skip its motion-ended test on the frame that has just set the
    // row.
    VobiBehaviorBlock& b = Block(task);
    if (b.step != 0) return false;
    AL_FaceSetEye(task, 4, -1);
    Row(task, row, 0);
    b.step = 1;
    return true;
}

} // namespace

int AL_BehaviorDance0(Task* task) { return PickedDance(task, {369, 371, 373, 375}, {0.25f, 0.5f, 0.75f}); }
int AL_BehaviorDance1(Task* task) { return PickedDance(task, {377, 379, 381, 382}, {0.35f, 0.7f, 0.85f}); }

int AL_BehaviorDance2(Task* task) {
    if (!Performing(task, kDanceField)) return kBehaviorDone;
    // One row is set and left to run until the field goes; the result isn't needed because there
    // is no later row to choose.
    DanceStart(task, 387);
    return kBehaviorKeep;
}

int AL_BehaviorDance3(Task* task) {
    if (!Performing(task, kDanceField)) return kBehaviorDone;
    // Each time the motion ends the draw is made afresh: nine in ten times 388, one in ten times
    // 389, whichever has just played.
    if (!DanceStart(task, 388) && MotionEnded(task)) Row(task, Chance(0.1f) ? 389 : 388, 0);
    return kBehaviorKeep;
}

int AL_BehaviorDance4(Task* task) {
    if (!Performing(task, kDanceField)) return kBehaviorDone;
    if (DanceStart(task, 312) || !MotionEnded(task)) return kBehaviorKeep;
    // Row 312 repeats, with a 30 percent chance at its end of going into the chain 314, 315, 316,
    // 317. Once begun the chain runs through without a draw, and after 317 the default of 312
    // takes over.
    const int row = Block(task).subStep;
    int next = 312;
    if (row == 312) next = Chance(0.3f) ? 314 : 312;
    else if (row >= 314 && row < 317) next = row + 1;
    Row(task, next, 0);
    return kBehaviorKeep;
}

// --- Instruments ---

int AL_BehaviorInstrument0(Task* task) {
    if (!Performing(task, kMusicField)) return kBehaviorDone;
    // This instrument has one row for the whole performance and so no wait, which is why it starts
    // by hand instead of through Instrument().
    if (Block(task).step == 0) {
        StartInstrument(task, 0, Chance(0.5f) ? 351 : 352, {11});
        return kBehaviorKeep;
    }
    if (Every(task, 30)) Sound(task, 0x4009);
    return kBehaviorKeep;
}

int AL_BehaviorInstrument1(Task* task) {
    if (const int r = Instrument(task, 1, 357, {4}, 300, 600); r != kPlaying) return r;
    VobiBehaviorBlock& b = Block(task);
    const int row = b.subStep;
    // Row 357 is silent. Row 358 sounds once, at frame 30, and row 359 twice, at frames 30 and 60.
    if ((row == 358 || row == 359) && b.timerB == 30) Sound(task, 0x400D, 120);
    if (row == 359 && b.timerB == 60) Sound(task, 0x400D, 120);
    // This has to follow the sounds: with the shortest wait of 60 the row changes on frame 60, the
    // same frame as the second sound of 359. From 357 it goes to 358 in six of ten cases, else
    // 359; both return to 357.
    if (WaitOver(task, 60, 240)) Row(task, row != 357 ? 357 : Chance(0.6f) ? 358 : 359, 10);
    return kBehaviorKeep;
}

int AL_BehaviorInstrument2(Task* task) {
    if (const int r = Instrument(task, 2, 363, {4, 11}, 300, 600); r != kPlaying) return r;
    VobiBehaviorBlock& b = Block(task);
    // The shortest later wait is 60 frames, so row 364 always lasts long enough to reach its sound
    // at frame 30.
    if (b.subStep == 364 && b.timerB == 30) Sound(task, 0x4007, 100);
    if (WaitOver(task, 60, 240)) Row(task, b.subStep == 363 ? 364 : 363, 10);
    return kBehaviorKeep;
}

int AL_BehaviorInstrument3(Task* task) {
    if (const int r = Instrument(task, 3, 353, {4, 11, 35}, 300, 600); r != kPlaying) return r;
    VobiBehaviorBlock& b = Block(task);
    // Row 353 sounds steadily, every 16 frames; row 354 is looser, with a 40 percent chance at
    // each twelfth frame.
    if (b.subStep == 353 && Every(task, 16)) Sound(task, 0x4008, 100);
    if (b.subStep == 354 && Every(task, 12) && Chance(0.4f)) Sound(task, 0x4008, 100);
    if (!WaitOver(task, 60, 240)) return kBehaviorKeep;
    if (b.subStep != 353) Row(task, 353, 10);
    else if (Chance(0.6f)) Row(task, 353, -1);
    else Row(task, 354, 10);
    return kBehaviorKeep;
}

int AL_BehaviorInstrument4(Task* task) {
    if (const int r = Instrument(task, 4, 355, {11}, 300, 600); r != kPlaying) return r;
    VobiBehaviorBlock& b = Block(task);
    if (Every(task, 180) && Chance(0.5f)) Sound(task, 0x400A, 216);
    // Instead of changing rows the instrument starts again on the next frame, with row, face,
    // props and a new wait. Timer B restarts too: a wait of 300 meets the 180-frame mark once, a
    // wait of 600 three times.
    if (--b.timerA <= 0) b.step = 0;
    return kBehaviorKeep;
}

int AL_BehaviorInstrument5(Task* task) {
    if (const int r = Instrument(task, 5, 349, {4, 11}, 300, 600); r != kPlaying) {
        // The shared start has just set eye 4 and mouth 3; this instrument replaces them on that
        // one frame. A kBehaviorDone passes through untouched.
        if (r == kBehaviorKeep) {
            AL_FaceSetEye(task, 1, -1);
            AL_FaceSetMouth(task, -1, 1);
        }
        return r;
    }
    VobiBehaviorBlock& b = Block(task);
    const int row = b.subStep;
    if ((row == 349 || row == 350) && Every(task, 16)) Sound(task, 0x400F, 100);
    // Lowered before the motion test so that it runs each frame. The row ends at whichever comes
    // first, the wait or the held motion, so WaitOver() doesn't fit here.
    const bool over = --b.timerA <= 0;
    if (!over && !MotionHeld(task)) return kBehaviorKeep;
    b.timerA = RandomIn(60, 120);
    // Three times in ten comes row 348 with its sound at once, even straight after another 348,
    // and in 40 percent of those a second sound joins in.
    if (Chance(0.3f)) {
        Row(task, 348, 10);
        Sound(task, 0x400F, 40);
        if (Chance(0.4f)) Sound(task, 0x6033);
    } else if (row == 349 || row == 350) {
        // Rows 349 and 350 swap in phase, while the way back from 348 is blended over 10 frames
        // below.
        Row(task, row == 349 ? 350 : 349, -1);
    } else {
        Row(task, 349, 10);
    }
    return kBehaviorKeep;
}

int AL_BehaviorInstrument6(Task* task) {
    if (const int r = Instrument(task, 6, 361, {0}, 300, 600); r != kPlaying) return r;
    VobiBehaviorBlock& b = Block(task);
    if (Every(task, 180) && Chance(0.5f)) Sound(task, 0x4010, 56);
    // As with instrument 4, the end of the wait runs the whole start again rather than choosing
    // another row.
    if (--b.timerA <= 0) b.step = 0;
    return kBehaviorKeep;
}

int AL_BehaviorInstrument7(Task* task) {
    if (const int r = Instrument(task, 7, 368, {4}, 60, 120); r != kPlaying) return r;
    VobiBehaviorBlock& b = Block(task);
    if (b.subStep == 367 && b.timerB == 30) Sound(task, 0x4011, 120);
    // Both rows have waits of at least 60 frames, so the sound of row 367 at frame 30 is always
    // reached before the change.
    if (WaitOver(task, 60, 120)) Row(task, b.subStep == 368 ? 367 : 368, 10);
    return kBehaviorKeep;
}

// --- Songs ---

int AL_BehaviorSing1(Task* task) { return Sing(task, kSongField, kSongs, 1, 241, true); }
int AL_BehaviorSing2(Task* task) { return Sing(task, kSongField, kSongs, 2, 241, true); }
int AL_BehaviorSing3(Task* task) { return Sing(task, kSongField, kSongs, 3, 241, true); }
int AL_BehaviorSing4(Task* task) { return Sing(task, kSongField, kSongs, 4, 241, true); }
int AL_BehaviorHum(Task* task) { return Sing(task, kSongField, kHums, 3, 181, true); }
// The single sound is passed as an array of one. The field is the dark hum's own, so
// AL_DecideListenSong, which tests the song field, isn't drawn by it.
int AL_BehaviorDarkHum(Task* task) { return Sing(task, kDarkHumField, &kDarkHum, 1, 221, false); }

// Two modes: songs 241 frames apart, and the long song whose next point
// comes 451 frames later; the mode (0 songs, 1 the long song) is kept in the
// scratch word.
int AL_BehaviorSing5(Task* task) {
    // Written out instead of using Sing() because the wait depends on which kind of song was
    // chosen.
    if (!Touching(task, kSongField)) return kBehaviorDone;
    SongFace(task);
    VobiBehaviorBlock& b = Block(task);
    if (--b.timerA > 0) return kBehaviorKeep;
    // Both modes come to the same 30 percent chance for the long song, since failing a 0.7 chance
    // is 0.3. The first song is drawn this way too, as SongFace() clears the mode.
    const bool longSong = b.scratch == 0 ? !Chance(0.7f) : Chance(0.3f);
    if (longSong) {
        TimedSound(task, kLongSong, 110, 440);
        b.scratch = 1;
        b.timerA = 451;
    } else {
        TimedSound(task, kSongs[static_cast<int>(U() * 3.99f)], 110, 230);
        b.scratch = 0;
        b.timerA = 241;
    }
    return kBehaviorKeep;
}

// --- Audience ---

int AL_BehaviorWatchDance0(Task* task) { return Watch(task, kWatchDance0); }
int AL_BehaviorWatchDance1(Task* task) { return Watch(task, kWatchDance1); }
int AL_BehaviorListenSong(Task* task) { return Watch(task, kListenSong); }
int AL_BehaviorListenMusic(Task* task) { return Watch(task, kListenMusic); }

int AL_BehaviorHearDarkHum(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        // In pose 0 motion 63 is set outright; from another pose the creature blends into 562 over
        // 35 frames.
        if (Pose(task) == 0) AL_SetMotion(task, 63);
        else AL_SetMotionBlend(task, 562, 35);
        const int eye = Chance(0.5f) ? 1 : 3;
        AL_FaceSetEye(task, eye, -1);
        AL_FaceSetMouth(task, -1, Chance(0.5f) ? 8 : 4);
        b.timerA = RandomIn(300, 600);
        b.step = 1;
        return kBehaviorKeep;
    }
    if (--b.timerA > 0) return kBehaviorKeep;
    // Half of the listeners have condition 1 set on finishing, to at most 200: 20 becomes 170, 50
    // becomes 200, and 120 also becomes 200.
    if (Chance(0.5f)) SetCondition(task, 1, Condition(task, 1) <= 50 ? Condition(task, 1) + 150 : 200);
    return kBehaviorDone;
}

namespace {

// Each decision goes into its named row of the table shared by all creatures, so the row constants
// and not the order of these lines give its place.
void PerformRows() {
    AL_Decisions.everyone[kDecideJoinMusicRow] = AL_DecideJoinMusic;
    AL_Decisions.everyone[kDecideJoinDanceRow] = AL_DecideJoinDance;
    AL_Decisions.everyone[kDecideListenSongRow] = AL_DecideListenSong;
    AL_Decisions.everyone[kDecideHearDarkHumRow] = AL_DecideHearDarkHum;
    AL_Decisions.everyone[kDecidePlayRow] = AL_DecidePlay;
}
// The value itself isn't read here; initialising the constant is what makes the call that
// registers the rows.
const int registered = AL_RegisterBehaviorRows(PerformRows);

} // namespace
