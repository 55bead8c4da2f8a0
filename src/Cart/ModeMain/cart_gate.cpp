// The kart race manager and the story race's time-extension gates (see
// cart_gate.h).
#include "src/Cart/ModeMain/cart_gate.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/Cart/ModeMain/cart_course.h"
#include "src/Cart/ModeMain/cart_hud.h"
#include "src/Cart/ModeMain/cart_kart_calls.h"
#include "src/Cart/ModeMain/cart_objects.h"
#include "src/Cart/ModeMain/cart_race_end.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/save/save_record.h"
#include "src/world/land.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>

// Runs the kart race frame by frame and the checkpoint gates that extend the story race's time.
// The manager task advances the clock and splits, moves each racer's progress along the course
// gates, ranks the racers from that progress and then looks for a finisher; once the race is over
// it steps the ending instead. The checkpoint tasks feed the same state from outside: a touched
// gate adds to the time left and to the first racer's lap count. The creation function must run
// before a race, since it resets the shared counters that the manager and the gate lines count on.
std::int32_t CartRaceFrames;
CartTime CartRaceTime;
// Outside the story race each slot is the length of one lap; in the story race it is the total
// race time at which that lap count was last current.
CartTime CartSplits[3];
// Counted in frames: 3600 is one minute at 60 frames a second.
std::int32_t CartTimeLeft = 3600;
Task* CartPlayerKarts[2];
// Frames since the ending began, held at 199 while the result is shown.
std::int32_t CartEndCounter;
std::int32_t CartResultShown;
std::int32_t CartHudOff;
std::int32_t CartManagerStop;
std::int32_t CartGateVoiceCounter;

// Column 0 is spoken as the gate is passed, column 1 follows later, -1 for none. Rows 3 to 5
// belong to the course kCartCourseSorla, rows 0 to 2 to the others.
const std::int16_t CartGateVoices[kCartGateVoiceRows][2] = {
    {1794, -1}, {1795, 1796}, {1797, -1}, {1801, -1}, {1802, 1803}, {1804, -1},
};

namespace {

constexpr std::int32_t kClockCap = 0x10000000;
std::int32_t PostRaceCounter;

// The exParam row of a kart kind: six 32-bit words (2 the win voice, 3 the
// lead voice, 4 the last-place voice); -1 when the library lacks the row.
std::int32_t ExParamWord(int kind, int word) {
    // The row is checked against the room left in the library before it is read: kind 2, word 3
    // lies at byte (2 * 6 + 3) * 4 = 60 and needs 64 bytes.
    const auto* rows = static_cast<const std::int32_t*>(DataLibGetSymbol("exParam"));
    if (!rows || kind < 0 || word < 0 || word > 5) return -1;
    const std::size_t offset = (static_cast<std::size_t>(kind) * 6 + static_cast<std::size_t>(word)) * 4;
    if (DataLibRoom(rows) < offset + 4) return -1;
    std::int32_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(rows) + offset, sizeof v);
    return v;
}

// Negative ids are silent, so a -1 from the voice table or from a missing exParam row can be
// passed straight in.
void Speak(int voice) {
    if (voice >= 0) VoicePlay(2, voice);
}

float Cross(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }

void RefreshPlayerKarts() {
    CartPlayerKarts[0] = CartRacers[0];
    CartPlayerKarts[1] = CartRacers[1];
}

} // namespace

// Whole frames are cut down, not rounded: 3725 frames give 1 minute, 2 seconds and 5 * 100 / 60 =
// 8 hundredths.
CartTime CartClockTime(std::int32_t frames) {
    return {static_cast<std::int8_t>(frames / 3600), static_cast<std::int8_t>(frames / 60 % 60),
            static_cast<std::int8_t>(frames % 60 * 100 / 60)};
}

// Works in hundredths, so borrows come out by themselves: 2:05.10 less 1:10.50 is 5460, or
// 0:54.60. The result is written only after both inputs are read, so out may be the same object as
// a or b; the third lap's split relies on this.
void CartTimeDiff(const CartTime& a, const CartTime& b, CartTime* out) {
    const int t = ((a.min - b.min) * 60 + a.sec - b.sec) * 100 + a.hund - b.hund;
    *out = {static_cast<std::int8_t>(t / 6000), static_cast<std::int8_t>(t / 100 % 60),
            static_cast<std::int8_t>(t % 100)};
}

// Tests the move from prev to pos against the gate's line in the x-z plane; height is ignored.
// Crossing in either direction counts, so the caller decides what it means from which gate it
// asked about.
bool CartGatePassed(int g, const qzVector& pos, const qzVector& prev) {
    if (g < 0 || g >= CartCourseData.gateCount) return false;
    const float mx = pos.x - prev.x, mz = pos.z - prev.z;
    if (mx == 0.0f && mz == 0.0f) return false;
    const CartGate& gate = CartCourseData.gates[g];
    // The gate's line from lane 0 to lane 3, stretched by three lengths on each side.
    const float lx = gate.lane[3].x - gate.lane[0].x, lz = gate.lane[3].z - gate.lane[0].z;
    const float ax = gate.lane[0].x - 3.0f * lx, az = gate.lane[0].z - 3.0f * lz;
    const float dx = 7.0f * lx, dz = 7.0f * lz;
    // The signs tell on which side of the line each end of the move lies.
    const float sPrev = Cross(dx, dz, prev.x - ax, prev.z - az);
    const float sPos = Cross(dx, dz, pos.x - ax, pos.z - az);
    // The move must reach the line from one side: ending on it counts, starting on it does not.
    if (sPrev == 0.0f || ((sPrev > 0.0f) == (sPos > 0.0f) && sPos != 0.0f)) return false;
    const float denom = Cross(dx, dz, mx, mz);
    // Zero means the move runs parallel to the line, and the division below would fail.
    if (denom == 0.0f) return false;
    // Where along the stretched line the move crosses it: 0 to 1 inside.
    const float u = Cross(prev.x - ax, prev.z - az, mx, mz) / denom;
    // With lanes 0 and 3 at x = 0 and 10, the line runs from -30 to 40; a crossing at x = 5 gives
    // 35 / 70 = 0.5. The road itself spans 3/7 to 4/7.
    return u >= 0.0f && u <= 1.0f;
}

// Moves progress, the index of the last gate passed, by the gates crossed since the previous
// position. Players are searched up to 9 gates ahead and can also lose progress by driving back;
// other racers are searched 3 ahead and never go back.
void CartProgressStep(CartCarWork* w, const qzVector& pos, bool player, bool story) {
    const int n = CartCourseData.gateCount;
    if (n <= 0) return;
    const int g = w->progress;
    const int reach = player ? 9 : 3;
    int step = 0;
    for (int k = 1; k <= reach && !step; ++k)
        if (CartGatePassed((g + k) % n, pos, w->prev.pos)) step = k;
    if (step) {
        w->progress += step;
        // Passing the last gate starts a new lap: with 100 gates, progress 98 and a step of 3 give
        // 101, which becomes gate 1 and one more lap.
        if (w->progress >= n) {
            ++w->laps;
            w->progress -= n;
        }
    } else if (player) {
        // Recrossing gate g - 1 puts the racer between g - 2 and g - 1, so progress falls by 2,
        // not 1; recrossing g - 2 costs 3 likewise. The double modulo keeps the index in range
        // when g is 0 or 1.
        int back = 0;
        if (CartGatePassed(((g - 1) % n + n) % n, pos, w->prev.pos))
            back = 2;
        else if (CartGatePassed(((g - 2) % n + n) % n, pos, w->prev.pos))
            back = 3;
        w->progress -= back;
        if (w->progress < 0) {
            // The story race stops at gate 0 with its laps untouched; otherwise progress 1 less 2
            // on 100 gates becomes 99 and a lap is taken back.
            if (story) {
                w->progress = 0;
            } else {
                w->progress += n;
                --w->laps;
            }
        }
    }
    // Kept apart from laps so that driving back over the start does not reopen an earlier lap's
    // split.
    w->highestLap = std::max(w->highestLap, w->laps);
}

// Nearness to the next gate, 0 to 100, measured between lane-1 points: with gates 20 apart, a
// racer 5 from the next one gets 75. Anything farther away than the gap gives 0.
float CartGateFraction(int g, const qzVector& pos) {
    const int n = CartCourseData.gateCount;
    if (n <= 0 || g < 0 || g >= n) return 0.0f;
    const int next = g + 1 >= n ? 0 : g + 1;
    const CartGateLane& a = CartCourseData.gates[g].lane[1];
    const CartGateLane& b = CartCourseData.gates[next].lane[1];
    // Two gates whose lane-1 points coincide would divide by 0: a unit apart at least.
    const float length = std::max(std::hypot(b.x - a.x, b.z - a.z), 1.0f);
    const float distance = std::hypot(pos.x - b.x, pos.z - b.z);
    return std::max(100.0f - 100.0f * distance / length, 0.0f);
}

float CartRaceScore(int laps, int g, const qzVector& pos) {
    // Lap, then gate, then nearness: lap 1, gate 12, nearness 75 scores 11012075. Laps outweigh
    // gates only while gate indices stay below 1000. The 10 added keeps the score positive for
    // racers driven back below lap 0.
    return static_cast<float>(laps + 10) * 1000000.0f + static_cast<float>(g) * 1000.0f + CartGateFraction(g, pos);
}

// Shell sort, lowest score first, carrying order along and leaving scores as they were: scores 30,
// 10, 20 with order 0, 1, 2 leave order 1, 2, 0.
void CartScoreSort(const float* scores, int n, int* order) {
    // The copy is kept with the module: the ranking runs every frame.
    static float copy[kCartRacers];
    n = std::clamp(n, 0, kCartRacers);
    std::copy(scores, scores + n, copy);
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            for (int j = i - gap; j >= 0 && copy[j] > copy[j + gap]; j -= gap) {
                std::swap(copy[j], copy[j + gap]);
                std::swap(order[j], order[j + gap]);
            }
        }
    }
}

void CartRankRacers() {
    float scores[kCartRacers];
    int order[kCartRacers];
    CartCarWork* works[kCartRacers];
    int n = 0;
    for (Task* racer : CartRacers) {
        CartCarWork* w = CartWorkOf(racer);
        // Empty slots are skipped, so works and scores are packed and order indexes them, not
        // CartRacers.
        if (!w || !racer->entity) continue;
        scores[n] = CartRaceScore(w->laps, w->progress, racer->entity->pos);
        order[n] = n;
        works[n] = w;
        ++n;
    }
    CartScoreSort(scores, n, order);
    // The sort is ascending, so the last entry gets place 1 and the first gets place n.
    for (int i = 0; i < n; ++i) works[order[i]]->place = n - i;
}

int CartHighestLap() {
    int highest = -1;
    for (Task* racer : CartRacers)
        if (const CartCarWork* w = CartWorkOf(racer)) highest = std::max(highest, w->highestLap);
    return highest;
}

bool CartIsRacer(const Task* task) {
    // Without this a null task would match an empty racer slot.
    if (!task) return false;
    return std::find(std::begin(CartRacers), std::end(CartRacers), task) != std::end(CartRacers);
}

void CartPlaceVoices(CartCarWork* w) {
    ++w->voiceCounter;
    const auto check = [&](std::int32_t& frames, int place, int word) {
        if (w->place != place) {
            frames = 0;
            return;
        }
        // Equality makes this fire once per stay in a place, on its 15th frame. If the other
        // conditions fail on that frame, the line is not tried again until the place is lost and
        // regained. The voice counter keeps lines more than 300 frames apart.
        if (++frames == 15 && StageFrameCounter > 700 && w->voiceCounter > 300) {
            const int voice = ExParamWord(w->start.kartKind, word);
            if (voice >= 0) {
                Speak(voice);
                w->voiceCounter = 0;
            }
        }
    };
    check(w->framesFirst, 1, 3);
    check(w->framesLast, 6, 4);
}

namespace {

// Only the three mini courses have a record row here; other kinds leave the save alone. The row's
// byte is set before the update call.
void KartTimeSave() {
    const int kind = CartCourseKind;
    if (kind < kCartCourseMini1 || kind > kCartCourseMini3) return;
    const int row = kind - kCartCourseMini1;
    SaveRecordData[kSaveRecordCourseRows + kCourseRowSize * row + 12] = 1;
    CourseTimeRecord(CartRaceTime.min, CartRaceTime.sec, CartRaceTime.hund);
    if (KartCourse == 2) GameAchievementUnlock(10, AchievementControllerWord());
    SaveRecordUpdate();
}

void RaceOverSequence() {
    ++CartEndCounter;
    ClockStopped = 1;
    if (CartEndCounter == 300) {
        CartHudOff = 1;
        // In the ring mission the stage flow clears the stage itself.
        if (MissionNumber != 1) EndReason = kEndGameOver;
    }
    // While the result is up the counter swings between 199 and 200, so the exit at 300 cannot
    // come until CartResultShown is cleared.
    if (CartEndCounter == 200 && CartResultShown) CartEndCounter = 199;
    if (CartEndCounter == 60 && CartPlayerCount == 1) {
        const CartCarWork* first = CartWorkOf(CartRacers[0]);
        // Places are no longer recomputed once the race is over, so this is still the finishing
        // place.
        if (first && first->place == 1) KartTimeSave();
    }
    PauseBlock = 1;
}

void SplitsStep() {
    CartRaceTime = CartClockTime(CartRaceFrames);
    const CartCarWork* first = CartWorkOf(CartRacers[0]);
    if (!first) return;
    if (CartStoryFlag) {
        // The current lap's slot is overwritten each frame and keeps its last value once the lap
        // count moves on.
        if (first->laps >= 0 && first->laps <= 2) CartSplits[first->laps] = CartRaceTime;
        return;
    }
    CartTime t = CartRaceTime;
    switch (first->highestLap) {
    case 0: CartSplits[0] = t; break;
    case 1: CartTimeDiff(t, CartSplits[0], &CartSplits[1]); break;
    case 2:
        // The third lap is the total less the first two: 3:00.00 less 1:10.00 and 1:05.00 leaves
        // 0:45.00.
        CartTimeDiff(t, CartSplits[0], &t);
        CartTimeDiff(t, CartSplits[1], &CartSplits[2]);
        break;
    default: break;
    }
}

void FinishCheck() {
    for (Task* racer : CartRacers) {
        CartCarWork* w = CartWorkOf(racer);
        if (!w || w->laps < 3) continue;
        if (CartPlayerCount == 2) {
            // With two players only a human finisher ends the race; with one, any racer's third
            // lap does.
            if (w->playerNumber < 0) continue;
            CartRaceOver = 1;
            CartResultCreate();
            CartResultShown = 1;
        } else {
            CartRaceOver = 1;
        }
        Speak(ExParamWord(w->start.kartKind, 2));
        // Stopping at the first finisher keeps it to one win voice and one result, even when two
        // racers finish on the same frame.
        return;
    }
}

} // namespace

void CartRaceManagerExec(Task* task) {
    RefreshPlayerKarts();
    if (CartManagerStop) {
        TaskSetDeleted(task);
        return;
    }
    bool ending = true;
    if (CartStoryFlag && CartPickUpFlag) {
        ++CartEndCounter;
        ClockStopped = 1;
        if (CartEndCounter == 300) DispWinnerAndContinue(0);
        CartHudOff = 1;
        PauseBlock = 1;
    } else if (CartRaceOver) {
        RaceOverSequence();
    } else {
        ending = false;
        --CartTimeLeft;
    }
    // The race clock also waits for the start hold, unlike the time left above. Splits are taken
    // before progress moves, so the frame that completes a lap still counts toward it.
    if (!ending && !CartHoldStart && !CartRaceOver) {
        CartRaceFrames = std::min(CartRaceFrames + 1, kClockCap);
        SplitsStep();
    }
    for (Task* racer : CartRacers) {
        CartCarWork* w = CartWorkOf(racer);
        if (w && racer->entity) CartProgressStep(w, racer->entity->pos, w->playerNumber >= 0, CartStoryFlag != 0);
    }
    // Progress still runs after the finish, but leaving here freezes the places.
    if (CartRaceOver) {
        ++PostRaceCounter;
        return;
    }
    CartRankRacers();
    if (!CartHoldStart) {
        for (Task* racer : CartRacers) {
            CartCarWork* w = CartWorkOf(racer);
            if (w && w->playerNumber >= 0) CartPlaceVoices(w);
        }
    }
    // Must follow the ranking, so that the places frozen by a finish include the finishing frame's
    // moves.
    FinishCheck();
}

Task* CartStartGoalCreate() {
    // Minute -1 marks a split that has not been run.
    for (CartTime& t : CartSplits) t = {-1, 0, 0};
    CartRaceFrames = 0;
    CartRaceTime = {0, 0, 0};
    RestartTimeRestore();
    StageFrameCounter = 0;
    CartTimeLeft = 3600;
    CartManagerStop = 0;
    CartPickUpFlag = 0;
    PostRaceCounter = 0;
    CartEndCounter = 0;
    CartGateVoiceCounter = 0;
    Task* t = TaskCreateWithWork(kTaskEntity, 2, CartRaceManagerExec, "startGoalExec");
    if (!t) return nullptr;
    t->display = NullTaskFunc;
    t->destructor = NullTaskFunc;
    return t;
}

// --- The gate lines ---

namespace {

// The row in spare1, the frames left in spare2.
void GateSerifuExec(Task* t) {
    if (--t->spare2.i > 0) return;
    const int row = t->spare1.i;
    if (row >= 0 && row < kCartGateVoiceRows) Speak(CartGateVoices[row][1]);
    TaskSetDeleted(t);
}

} // namespace

void CartGateSerifu() {
    // The third gate on the kCartCourseSorla course gives 2 + 3 = row 5. On other courses a fourth
    // gate would reach row 3, a line of that course, which the counter test below prevents.
    const int row = CartGateVoiceCounter + (CartCourseKind == kCartCourseSorla ? 3 : 0);
    ++CartGateVoiceCounter;
    // A story set with more gates than lines speaks nothing past the last line.
    if (CartGateVoiceCounter > 3 || row < 0 || row >= kCartGateVoiceRows) return;
    Speak(CartGateVoices[row][0]);
    if (row != 1 && row != 4) return;
    Task* t = TaskCreateWithWork(kTaskEntity, 2, GateSerifuExec, "cartGateSerifu");
    if (!t) return;
    t->spare1.i = row;
    // Four seconds at 60 frames a second before the second line.
    t->spare2.i = 240;
}

// --- "GATE2" ---

namespace {

// The entity's counter word is the passed flag, its index byte the blink.
constexpr CollisionShape kGate2Shape = {0, kShapeSphere, 0x70, 0, 0, {0.0f, 20.0f, 0.0f}, 60.0f, 0.0f, 0.0f, 0, 0, 0, 0};

// The gate's own copy of the collision object; null when the model or the memory was lacking.
qzObject* Gate2Land(Task* t) { return static_cast<qzObject*>(t->work3); }

void Gate2Destroy(Task* t) {
    if (qzObject* land = Gate2Land(t)) {
        // The land list must let go of the object before its memory is freed.
        LandDynamicRemove(t, land);
        MemFreeTagged(land, "o_Gate2", 119);
    }
    t->work3 = nullptr;
}

void Gate2Display(Task* t) {
    const EntityData* e = t->entity;
    if (CartFarFromCamera(e->pos)) return;
    auto* gate = static_cast<qzObject*>(DataLibGetSymbol("object_check_gate_gate"));
    if (!gate) return;
    // The pattern is written into the shared model, so each gate sets it again just before its own
    // draw.
    CartTexPattern(static_cast<const CartPatternTable*>(DataLibGetSymbol("PlistTblData")), e->index ? 73 : 69, gate, 73);
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_course")));
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzObjectDrawCollected(gate);
    qzMtxPop();
}

void Gate2FirstFrame(Task* t) {
    EntityData* e = t->entity;
    e->mode = 1;
    // Display and destructor are set before the early returns, so a gate without a collision
    // object still draws and cleans up.
    t->display = Gate2Display;
    t->destructor = Gate2Destroy;
    CollisionInit(t, &kGate2Shape, 1, 5);
    const auto* source = static_cast<const qzObject*>(DataLibGetSymbol("object_check_gate_colli"));
    if (!source) return;
    auto* land = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), "o_Gate2", 119));
    if (!land) return;
    // Each gate needs its own position, so the library's object is copied. The copy is shallow:
    // whatever it points to still belongs to the library, and only the copy itself is freed.
    std::memcpy(land, source, sizeof(qzObject));
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    land->ang[0] = 0;
    land->ang[1] = e->rot.y;
    land->ang[2] = 0;
    t->work3 = land;
    LandDynamicAdd(0x20000001u, land, t);
}

} // namespace

// Finds the first racer among the recorded hits; racer may be null and is written only on success.
bool CartHitByRacer(Task* t, Task** racer) {
    const CollisionInfo* c = t->entity ? t->entity->colli : nullptr;
    if (!c) return false;
    for (int i = 0; i < kCollisionHits && i < c->hitCount; ++i) {
        const CollisionHitRecord& h = c->hits[i];
        if (h.otherShape == 0xFF) break;
        if (CartIsRacer(h.other)) {
            if (racer) *racer = h.other;
            return true;
        }
    }
    return false;
}

void CartGate2Pass(Task* t) {
    EntityData* e = t->entity;
    // Marks the gate as passed, so it pays out only once.
    e->counter = 1;
    SePlay(25, t);
    // The placement's y scale holds the extra seconds, with fractions dropped: 20.5 adds 20 * 60 =
    // 1200 frames.
    CartTimeLeft += static_cast<std::int32_t>(e->scale.y) * 60;
    // Racer 0 gets the lap, whichever racer touched the gate; in the story race this moves the
    // splits on to the next slot.
    if (CartCarWork* first = CartWorkOf(CartRacers[0])) ++first->laps;
    CartTimeExtCreate();
    CartGateSerifu();
}

void CartGate2Exec(Task* t) {
    EntityData* e = t->entity;
    // Setup also waits here, so a gate gets its collision only once a camera comes near.
    if (!e || CartFarFromAllCameras(e->pos)) return;
    if (e->mode == 0) {
        Gate2FirstFrame(t);
    } else if (!e->counter) {
        if (CartHitByRacer(t, nullptr)) CartGate2Pass(t);
        // A passed gate is no longer listed for hits, but its land collision stays until the task
        // is destroyed.
        CollisionListAdd(t);
    }
    // Flips every 4 frames; the display picks its texture from it.
    e->index = static_cast<std::uint8_t>(StageFrameCounter >> 2 & 1);
}
