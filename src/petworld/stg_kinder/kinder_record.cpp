// The rooms' queries on a creature's record, by the garden save's byte
// offsets.
#include "src/petworld/stg_kinder/kinder_record.h"

#include "platform/crt/crt_rand.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/objects/al_egg_task.h"

namespace {

// Answers the rooms' questions about a creature from the raw bytes of its save record. Functions
// that take a task fetch the record from the creature's work and hand it to those that take a
// record, where the rules are. The room key ties the two directions together: it is stored through
// the task, and a scan of the garden's records finds it again.
constexpr int kComplaints = 346;
constexpr int kAgeByte = 343;
constexpr int kRoomKey = 132;
// Turns a slot into a complaint number: a flag only in slot 2, byte 348, gives 4.
constexpr int kComplaintNumber[6] = {3, 0, 4, 2, 5, 1};

VobiRecord* RecordOf(Task* creature) {
    const VobiWork* w = AL_GetVobiWork(creature);
    return w ? w->record : nullptr;
}

std::int8_t Signed(const VobiRecord* r, int at) {
    // A stored 200 reads as -56, so it fails a test for above 45 and passes one for below -45.
    return static_cast<std::int8_t>(r->bytes[at]);
}

int FirstComplaint(const VobiRecord* r) {
    for (int i = 0; i < 6; ++i)
        if (r->bytes[kComplaints + i] & 0x80) return i;
    return -1;
}

} // namespace

int AL_KinderPeekComplaint(const VobiRecord* record) {
    if (!record) return -1;
    const int i = FirstComplaint(record);
    return i < 0 ? -1 : kComplaintNumber[i];
}

int AL_KinderPickComplaintOf(VobiRecord* record) {
    if (!record) return -1;
    const int i = FirstComplaint(record);
    if (i < 0) return -1;
    // 100 has the top bit clear, so the next call moves on to the following flagged slot.
    record->bytes[kComplaints + i] = 100;
    return kComplaintNumber[i];
}

int AL_KinderPickComplaint(Task* creature) {
    return AL_KinderPickComplaintOf(RecordOf(creature));
}

int AL_KinderPickAdviceOf(const VobiRecord* r) {
    if (!r) return -1;
    int result = -1;
    float best = 0.0f;
    // Each condition that holds gets one draw and the highest wins: with advice 2 at 0.4 and 12 at
    // 0.7 the result is 12. A condition that fails draws nothing. The first is accepted on any
    // draw, later ones must beat the best so far.
    auto candidate = [&](bool applies, int advice, bool first = false) {
        if (!applies) return;
        const float draw = platform::crt::Rand01();
        if (first || draw > best) {
            result = advice;
            best = draw;
        }
    };
    candidate(Signed(r, 332) > 45, 2, true);
    candidate(Signed(r, 336) > 45, 4);
    candidate(Signed(r, 330) > 45, 7);
    candidate(Signed(r, 341) > 45, 8);
    candidate(Signed(r, 332) < -45, 11);
    candidate(Signed(r, 332) > 45 && Signed(r, 331) < -45, 12);
    if (Signed(r, 333) < -40 && platform::crt::Rand01() > best) return 16;
    return result;
}

int AL_KinderPickAdvice(Task* creature) {
    return AL_KinderPickAdviceOf(RecordOf(creature));
}

int AL_KinderAgeClassOf(const VobiRecord* r) {
    if (!r) return 0;
    const std::uint8_t age = r->bytes[kAgeByte];
    if (age == 2 || age == 3) return 1;
    if (age == 4 || age == 5) return 2;
    if (age >= 6) return 3;
    return 0;
}

int AL_KinderAgeClass(Task* creature) {
    return AL_KinderAgeClassOf(RecordOf(creature));
}

int AL_KinderSetRoomKey(Task* creature, int key) {
    VobiRecord* r = RecordOf(creature);
    if (!r) return 0;
    // Only the low byte is kept, 263 becoming 7; the lookup narrows its key in the same way.
    r->bytes[kRoomKey] = static_cast<std::uint8_t>(key);
    return 1;
}

VobiRecord* AL_KinderFindByKey(int key) {
    GardenSaveBlock* block = AL_GetGardenBlock();
    if (!block) return nullptr;
    // Records with a type byte below 2 are passed over; of several with the same key the first is
    // returned.
    for (VobiRecord& r : block->records)
        if (r.bytes[vobi::kType] >= 2 && r.bytes[kRoomKey] == static_cast<std::uint8_t>(key)) return &r;
    return nullptr;
}

Task* AL_KinderCreateByKey(int key) {
    VobiRecord* r = AL_KinderFindByKey(key);
    return r ? CreateVobi(r, 0, nullptr, nullptr, 0) : nullptr;
}

VobiRecord* AL_KinderRecordOf(Task* carried) {
    if (!carried || !carried->entity) return nullptr;
    // An egg, recognised by its exec, keeps its record in a work area of its own.
    if (carried->exec == AL_EggExec) return AL_GetEggWork(carried)->record;
    return RecordOf(carried);
}
