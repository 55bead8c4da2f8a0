// The sound-effect manager. Ids are compared by their 16 bits wherever two
// ids meet, since callers write one effect both sign-extended and not.
// Endless voices (timer -1) are never counted down, so their volume, pan and
// pitch keep following the camera however long they play.
#include "port/sound/se_manager.h"

#include "port/sound/sequence.h"
#include "port/sound/sound_links.h"
#include "port/sound/sound_system.h"
#include "port/sound/voice_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns play, stop and change requests into records in SeState->voices, which SeUpdate later
// carries out on the voice layer. A play call checks the id, claims or reuses a slot, then fills
// in its sound, flags and timer; nothing is heard until SeUpdate meets kSeStart. Setters likewise
// leave flags for SeUpdate, while SeStopAll and the stealing of a general voice key off at once.
// SeState must exist and its bank tables be set before a sound can start, and slot indices
// returned to callers are -1 on failure.
SeStateRecord* SeState = nullptr;
// Stands in, through Audible, for an audible distance of zero or less, both when culling and when
// attenuating.
const float SeDefaultDistance = 600.0f;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kGeneralVoices = 32;
// The slots fall into separate ranges: 0 to 31 for general sounds in play, 32 to 36 for general
// sounds started during a pause, 38 to 42 for the reserved class. Neither selector hands out slot
// 37.
constexpr int kPausedFirst = 32, kPausedLast = 36;
constexpr int kReservedFirst = 38, kReservedLast = 42;

bool SameId(std::int32_t a, std::int32_t b) { return (a & 0xFFFF) == (b & 0xFFFF); }

// These three ids are the ones that can still be started while SoundPaused is set, and the ones
// SeUpdate keeps stepping then.
bool IsSystemId(std::int32_t id) {
    const std::int32_t low = id & 0xFFFF;
    return low == 0x8000 || low == 0x8001 || low == 0x8002;
}

// The top four of the low 16 bits choose the bank table, and SeEntryLookup takes the low byte as
// the entry. For example 0x2013 is entry 19 of table 2, while a plain 19 is entry 19 of table 5.
// 0x5000 and 0x9000 upwards have no table.
int TableSlot(std::int32_t id) {
    switch (id & 0xF000) {
    case 0x8000: return 0;
    case 0x1000: return 1;
    case 0x2000: return 2;
    case 0x3000: return 3;
    case 0x4000: return 4;
    case 0x0000: return 5;
    case 0x6000: return 6;
    case 0x7000: return 7;
    default: return -1;
    }
}

bool VoiceFree(const SeVoice& v) { return v.id == -1; }

// An id of -1 is what marks a slot free, so zeroing a record is not enough: it would read as a
// voice playing id 0.
void FreeVoice(SeVoice& v) {
    v.flags = 0;
    v.owner = nullptr;
    v.id = -1;
    v.timer = 0;
    v.bank = 0xFF;
    v.cue = -1;
    v.priority = -1;
    v.positionSource = nullptr;
}

bool Camera(int n, float pos[3], float facing[3]) {
    return SoundLinks.camera && SoundLinks.camera(n, pos, facing);
}

// The camera that pans and pitches: the nearest in two-player mode, else 0.
int ListenerCamera(const float* position) {
    // With neither camera available this gives -1 in two-player mode, so callers check for a
    // negative index.
    if (SoundTwoPlayerMode()) {
        float d;
        return SeNearestCamera(position, &d);
    }
    return 0;
}

// Readers index the result as three floats, so x, y and z must stay adjacent and in this order in
// SeVoice.
const float* VoicePosition(const SeVoice& v) { return &v.x; }

// A null position keeps the one already stored.
void CopyPosition(SeVoice& v, const float* position) {
    if (position) {
        v.x = position[0];
        v.y = position[1];
        v.z = position[2];
    }
}

// The entry's flags decide first, with reserved winning over general. Without either flag, bank 6
// is reserved on stages below 90, and otherwise cues from 50 up are.
bool ReservedClass(const SeBankEntry* e) {
    if (e->flags & kSeEntryReserved) return true;
    if (e->flags & kSeEntryGeneral) return false;
    if (e->bank == 6 && SoundStageNumber() < 90) return true;
    return e->cue >= 50;
}

// Walks the five reserved slots from the cursor and takes the first free one. Otherwise it picks
// among voices of lower or equal priority, and returns -1 if all five rank higher. With five
// voices of equal priority and timers 90, 40, 60, 40, 100 in scan order, the fourth is taken,
// since a later tie replaces an earlier one.
int SelectReserved(int priority) {
    int i = SeState->reservedCursor;
    if (i < kReservedFirst || i > kReservedLast) i = kReservedFirst;
    int lower = -1, equal = -1, chosen = -1;
    std::int8_t minTimer = 0;
    for (int k = 0; k < 5 && chosen < 0; ++k) {
        const SeVoice& v = SeState->voices[i];
        if (VoiceFree(v)) {
            chosen = i;
        } else if (v.priority < priority) {
            lower = i;
        } else if (v.priority == priority) {
            if (lower < 0) {
                lower = i;
                minTimer = static_cast<std::int8_t>(v.timer);
            } else if (static_cast<std::int8_t>(v.timer) <= minTimer) {
                equal = i;
                minTimer = static_cast<std::int8_t>(v.timer);
            }
        }
        i = i == kReservedLast ? kReservedFirst : i + 1;
    }
    if (chosen < 0) chosen = equal >= 0 ? equal : lower;
    if (chosen < 0) return -1;
    // The cursor moves past the chosen slot and wraps from 42 to 38, so successive sounds spread
    // over the range.
    SeState->reservedCursor = static_cast<std::uint8_t>(chosen + 1 > kReservedLast ? kReservedFirst : chosen + 1);
    return chosen;
}

int SelectGeneral(int priority) {
    int chosen = -1;
    if (SoundPaused) {
        // In a pause the priority is ignored: a slot that is free or has run out wins, else the
        // one with the smallest timer, so a slot is always found.
        chosen = kPausedFirst;
        std::int8_t minTimer = static_cast<std::int8_t>(SeState->voices[kPausedFirst].timer);
        for (int i = kPausedFirst; i <= kPausedLast; ++i) {
            const SeVoice& v = SeState->voices[i];
            if (VoiceFree(v) || v.timer == 0) {
                chosen = i;
                break;
            }
            if (static_cast<std::int8_t>(v.timer) < minTimer) {
                minTimer = static_cast<std::int8_t>(v.timer);
                chosen = i;
            }
        }
    } else {
        int i = SeState->generalCursor % kGeneralVoices;
        int equal = -1;
        for (int k = 0; k < kGeneralVoices; ++k) {
            const SeVoice& v = SeState->voices[i];
            // A lower-priority voice met before a free slot is taken at once; the scan does not go
            // on looking for a free one.
            if (VoiceFree(v) || v.priority < priority) {
                chosen = i;
                break;
            }
            if (v.priority == priority && equal < 0) equal = i;
            i = (i + 1) % kGeneralVoices;
        }
        // Voices of equal priority are replaced only when the whole circle held nothing free or
        // lower. The first one from the cursor goes: with the cursor at 30 and all equal, slot 30
        // is taken and the cursor becomes 31.
        if (chosen < 0) chosen = equal;
        SeState->generalCursor = static_cast<std::uint8_t>(chosen < 0 ? 0 : (chosen + 1) % kGeneralVoices);
        if (chosen < 0) return -1;
    }
    // The old sound is silenced here because SeVoiceAlloc wipes the record next, and SeUpdate
    // would then no longer know of it.
    if (!VoiceFree(SeState->voices[chosen])) VoiceLayerKeyOff(chosen);
    return chosen;
}

int SeVoiceSelect(int priority, const SeBankEntry* entry) {
    return ReservedClass(entry) ? SelectReserved(priority) : SelectGeneral(priority);
}

float Audible(float distance) { return distance > 0.0f ? distance : SeDefaultDistance; }

// Claims a slot and fills in what comes from the bank entry. The caller must still set the id,
// owner, flags and timer, normally through SetSound, before the next SeUpdate.
int SeVoiceAlloc(int id, int priority, const float* position) {
    if (!SeState) return -1;
    const SeBankEntry* e = SeEntryLookup(id);
    if (!e || e->cue < 0) return -1;
    // A culled sound out of earshot takes no slot. Without a position the test is skipped; with a
    // position but no camera the distance is -1 and the sound is refused.
    if ((e->flags & kSeEntryCulled) && position) {
        float d;
        SeNearestCamera(position, &d);
        if (d < 0.0f || d > Audible(e->distance)) return -1;
    }
    // A positive priority in the bank entry overrides the caller's.
    if (e->priority > 0) priority = e->priority;
    const int index = SeVoiceSelect(priority, e);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    // This leaves id 0, not -1, so the slot already counts as taken.
    std::memset(&v, 0, sizeof v);
    v.bank = e->bank;
    v.cue = e->cue;
    v.priority = static_cast<std::int8_t>(priority);
    v.distance = Audible(e->distance);
    v.startMarks = 1;
    return index;
}

void SetSound(SeVoice& v, int id, const void* owner, int volume) {
    v.id = id;
    v.owner = owner;
    v.volume = static_cast<std::int8_t>(volume);
    // The starting volume is also the upper limit that SeDistanceVolume keeps to.
    v.volumeCeiling = static_cast<std::int8_t>(volume);
}

// Reuses the owner's voice for this id if there is one, in which case priority and position play
// no part. The fresh flag tells the caller whether a key-on is still needed.
int FindOrAlloc(int id, const void* owner, int priority, const float* position, bool* fresh) {
    int index = SeFindVoice(owner, id);
    *fresh = index < 0;
    if (index < 0) index = SeVoiceAlloc(id, priority, position);
    return index;
}

// An id of -1 selects all voices of the owner; a null owner selects those started without one.
template <class F> void ForOwned(const void* owner, int id, F f) {
    if (!SeState) return;
    for (SeVoice& v : SeState->voices)
        if (!VoiceFree(v) && v.owner == owner && (id == -1 || SameId(v.id, id))) f(v);
}

// Only marks the voice; the key-off and the freeing are left to SeUpdate. The task binding and the
// position pointer go too, so the task's memory is not read for this voice again.
void StopVoice(SeVoice& v) {
    v.timer = 0;
    v.flags = static_cast<std::uint16_t>((v.flags & ~kSeTaskBound) | kSeStopAtTimeout);
    v.positionSource = nullptr;
}

} // namespace

// Bits 8 to 11 of the id are ignored: 0x8005 gives entry 5 of table 0. Null is returned for a
// negative id, an unset table or an entry past its count, so callers must check.
const SeBankEntry* SeEntryLookup(int id) {
    if (!SeState || id < 0) return nullptr;
    const int slot = TableSlot(id);
    if (slot < 0) return nullptr;
    const SeBankTable* table = SeState->tables[slot];
    const int entry = id & 0xFF;
    if (!table || entry >= table->count || !table->entries) return nullptr;
    return table->entries.get() + entry;
}

bool SeIsPlayable(int id) {
    // During a pause only the id is judged here; whether it has a bank entry is found out later,
    // in SeVoiceAlloc.
    if (SoundPaused) return IsSystemId(id);
    const SeBankEntry* e = SeEntryLookup(id);
    if (!e) return false;
    if (SoundStageOver() == 1 && !(e->flags & kSeEntryStageOver)) return false;
    return true;
}

int SeFindVoice(const void* owner, int id) {
    if (!SeState) return -1;
    for (int i = 0; i < kSeVoices; ++i) {
        const SeVoice& v = SeState->voices[i];
        if (!VoiceFree(v) && v.owner == owner && SameId(v.id, id)) return i;
    }
    return -1;
}

// Does not look for a voice already playing this id, so repeated calls overlap, each in its own
// slot.
int SePlay(int id, const void* owner, int priority, int volume) {
    if (!SeIsPlayable(id)) return -1;
    const int index = SeVoiceAlloc(id, priority, nullptr);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    SetSound(v, id, owner, volume);
    // The update that starts the sound counts as the first of the 120, so the key-off comes in the
    // 120th.
    v.timer = 120;
    v.flags = kSeStart | kSeStopAtTimeout;
    return index;
}

int SePlayAt(int id, const float* position, const void* owner, int priority, int volume) {
    if (!SeIsPlayable(id)) return -1;
    const int index = SeVoiceAlloc(id, priority, position);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    SetSound(v, id, owner, volume);
    CopyPosition(v, position);
    v.timer = 120;
    // Without kSePositional the distance volume is worked out once, at the start, and does not
    // follow the camera afterwards.
    v.flags = kSeStart | kSeStopAtTimeout | kSeDistanceVolume;
    return index;
}

// If the owner already has this sound it is not keyed on again. A timer of -1 keeps it going until
// it is stopped, its slot is taken or the stage ends.
int SePlayLoop(int id, const void* owner, int volume) {
    if (!SeIsPlayable(id)) return -1;
    int index = SeFindVoice(owner, id);
    if (index >= 0) {
        SeState->voices[index].flags = 0;
    } else {
        index = SeVoiceAlloc(id, 1, nullptr);
        if (index < 0) return -1;
        SeState->voices[index].flags = kSeStart;
    }
    SeVoice& v = SeState->voices[index];
    SetSound(v, id, owner, volume);
    v.timer = -1;
    return index;
}

// Can be called repeatedly to move a playing loop: a found voice takes the new position and volume
// without a new key-on, and kSePositional makes SeUpdate recompute its volume.
int SePlayLoopAt(int id, const void* owner, const float* position, int volume) {
    if (!SeIsPlayable(id)) return -1;
    bool fresh;
    const int index = FindOrAlloc(id, owner, 1, position, &fresh);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    SetSound(v, id, owner, volume);
    if (fresh) v.flags = kSeStart;
    v.flags |= kSePositional | kSeDistanceVolume;
    CopyPosition(v, position);
    v.timer = -1;
    return index;
}

namespace {

// Calling again while the sound plays sets the timer afresh, so the sound is prolonged rather than
// restarted.
int PlayTimed(int id, const void* owner, const float* position, int priority, int volume, int frames,
              std::uint16_t extra) {
    if (!SeIsPlayable(id)) return -1;
    bool fresh;
    const int index = FindOrAlloc(id, owner, priority, position, &fresh);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    SetSound(v, id, owner, volume);
    if (fresh) v.flags = kSeStart;
    v.flags |= static_cast<std::uint16_t>(kSeStopAtTimeout | extra);
    CopyPosition(v, position);
    // The extra one pays for the starting update, which also counts down. With 30 frames the timer
    // is 31, the start leaves 30, and the key-off comes 30 updates later.
    v.timer = static_cast<std::int16_t>(frames + 1);
    return index;
}

} // namespace

int SePlayTimed(int id, const void* owner, int priority, int volume, int frames) {
    return PlayTimed(id, owner, nullptr, priority, volume, frames, 0);
}

int SePlayTimedAt(int id, const void* owner, const float* position, int priority, int volume, int frames) {
    return PlayTimed(id, owner, position, priority, volume, frames, kSePositional | kSeDistanceVolume);
}

// Each call asks for one more run after the current one, because SeUpdate clears kSeRepeat when it
// restarts the sound. The caller must keep calling to keep it repeating; a found voice keeps its
// running timer.
int SePlayRepeatAt(int id, const void* owner, const float* position, int priority, int volume, int frames) {
    if (!SeIsPlayable(id)) return -1;
    bool fresh;
    const int index = FindOrAlloc(id, owner, priority, position, &fresh);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    SetSound(v, id, owner, volume);
    if (fresh) {
        v.flags = kSeStart | kSeStopAtTimeout;
        v.timer = static_cast<std::int16_t>(frames + 1);
    }
    if (position) v.flags |= kSePositional | kSeDistanceVolume;
    CopyPosition(v, position);
    v.flags |= kSeRepeat;
    v.repeatFrames = static_cast<std::int16_t>(frames + 1);
    return index;
}

int SePlayRepeat19(const void* owner, int frames) { return SePlayRepeatAt(19, owner, nullptr, 1, 0, frames); }

int SePlayForPlayer(int player) {
    if (SoundPaused || !SeState) return -1;
    const SeBankTable* table = SeState->tables[0];
    // The sound is entry 5 of table 0, so the table must hold at least six entries.
    if (!table || table->count <= 5) return -1;
    if (SoundStageOver() == 1) {
        const SeBankEntry* e = SeEntryLookup(0x8005);
        if (!e || !(e->flags & kSeEntryStageOver)) return -1;
    }
    const int index = SeVoiceAlloc(0x8005, 0, nullptr);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    SetSound(v, 0x8005, nullptr, 0);
    v.timer = 120;
    v.flags = kSeStart | kSeStopAtTimeout;
    int pan;
    if (SoundTwoPlayerMode()) {
        pan = player == 0 ? -64 : 64;
    } else {
        const int rings = SoundLinks.playerRings ? SoundLinks.playerRings[player & 1] : 0;
        // With one player the side follows the lowest bit of the ring count, so it alternates as
        // rings are gained one by one: 7 gives -64, 8 gives 64. Without the link the pan is 64.
        pan = (rings & 1) ? -64 : 64;
    }
    v.pan = static_cast<std::int8_t>(pan);
    return index;
}

// For reserved-class entries only. After 10 updates the timer rests at 0 and SeUpdate asks the
// voice layer each time whether the sound is done, freeing the slot once it is.
int SePlayUntilEnd(int id) {
    const SeBankEntry* e = SeEntryLookup(id);
    if (!e || !ReservedClass(e)) return -1;
    const int index = SeVoiceAlloc(id, 2, nullptr);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    SetSound(v, id, nullptr, 0);
    v.timer = 10;
    v.flags = kSeStart | kSeWaitKitEnd;
    return index;
}

namespace {

int TaskPlay(Task* task, int id, int volume, int timer, std::uint16_t flags, bool refreshTimer) {
    // Only a task in state 1 may start or refresh a sound.
    if (!task || !SoundLinks.taskState || SoundLinks.taskState(task) != 1) return -1;
    if (!SeIsPlayable(id)) return -1;
    const float* source = SoundLinks.taskPosition ? SoundLinks.taskPosition(task) : nullptr;
    bool fresh;
    const int index = FindOrAlloc(id, task, 0, source, &fresh);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    SetSound(v, id, task, volume);
    if (fresh) {
        v.flags = static_cast<std::uint16_t>(kSeStart | flags);
        v.timer = static_cast<std::int16_t>(timer);
        // The pointer is kept, not just the position, so the sound can follow the task. It must
        // stay valid while the task lives; SeUpdate checks the task's state before reading through
        // it.
        v.positionSource = source;
        CopyPosition(v, source);
    } else if (refreshTimer) {
        v.timer = static_cast<std::int16_t>(timer);
    }
    return index;
}

} // namespace

int SePlayLoopOnTask(Task* task, int id, int volume) {
    return TaskPlay(task, id, volume, -1, kSeTaskBound | kSePositional | kSeDistanceVolume, false);
}

// Each call puts the timer back to 16, so the sound lasts while the task keeps asking and ends by
// itself soon after it stops.
int SePlayOnTask(Task* task, int id, int volume) {
    return TaskPlay(task, id, volume, 16, kSeTaskBound | kSeStopAtTimeout, true);
}

// Unlike SePlayOnTask, calling again does not lengthen a sound already playing.
int SePlayTimedOnTask(Task* task, int id, int volume, int frames) {
    return TaskPlay(task, id, volume, frames + 1, kSeTaskBound | kSeStopAtTimeout | kSePositional | kSeDistanceVolume,
                    false);
}

int SePlayOwnedIfIdle(int id, const void* owner, int frames) {
    // The search comes before the playable test, so a voice already running is reported even
    // during a pause.
    const int found = SeFindVoice(owner, id);
    if (found >= 0) return found;
    if (!SeIsPlayable(id)) return -1;
    const int index = SeVoiceAlloc(id, 0, nullptr);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    SetSound(v, id, owner, 0);
    v.timer = static_cast<std::int16_t>(frames + 1);
    v.flags = kSeStart | kSeStopAtTimeout;
    return index;
}

int SePlayOwnedIfIdleAt(int id, const float* position, const void* owner, int volume, int frames) {
    const int found = SeFindVoice(owner, id);
    if (found >= 0) {
        // Only the position is updated. It matters to pan and pitch if those follow the position;
        // the volume stays as set at the start, as kSePositional is not set here.
        CopyPosition(SeState->voices[found], position);
        return found;
    }
    if (!SeIsPlayable(id)) return -1;
    const int index = SeVoiceAlloc(id, 1, position);
    if (index < 0) return -1;
    SeVoice& v = SeState->voices[index];
    SetSound(v, id, owner, volume);
    CopyPosition(v, position);
    v.timer = static_cast<std::int16_t>(frames + 1);
    v.flags = kSeStart | kSeStopAtTimeout | kSeDistanceVolume;
    return index;
}

void SeStopById(int id) {
    if (!SeState) return;
    for (SeVoice& v : SeState->voices)
        if (!VoiceFree(v) && SameId(v.id, id)) StopVoice(v);
}

void SeStopByOwner(const void* owner) {
    if (!SeState) return;
    for (SeVoice& v : SeState->voices)
        if (!VoiceFree(v) && v.owner == owner) StopVoice(v);
}

void SeStopOwned(const void* owner, int id) { ForOwned(owner, id, StopVoice); }

void SeSetVolumeOwned(const void* owner, int id, int volume) {
    ForOwned(owner, id, [volume](SeVoice& v) {
        // An unchanged volume returns before the flags are touched, so distance volume, if on,
        // stays on.
        if (v.volume == volume) return;
        v.volume = static_cast<std::int8_t>(volume);
        // A volume set by hand switches distance volume off, or SeUpdate could overwrite it.
        v.flags = static_cast<std::uint16_t>((v.flags & ~kSeDistanceVolume) | kSeVolumeChanged);
    });
}

void SeSetPanOwned(const void* owner, int id, int pan) {
    ForOwned(owner, id, [pan](SeVoice& v) {
        v.pan = static_cast<std::int8_t>(pan);
        // Manual and automatic pan exclude each other: this drops kSeAutoPan, and
        // SeSetAutoPanOwned drops a pending manual change.
        v.flags = static_cast<std::uint16_t>((v.flags & ~kSeAutoPan) | kSePanChanged);
    });
}

void SeSetPitchOwned(const void* owner, int id, int pitch) {
    ForOwned(owner, id, [pitch](SeVoice& v) {
        v.pitch = static_cast<std::int16_t>(pitch);
        v.flags = static_cast<std::uint16_t>((v.flags & ~kSeDoppler) | kSePitchChanged);
    });
}

void SeSetAutoPanOwned(const void* owner, int id) {
    ForOwned(owner, id, [](SeVoice& v) { v.flags = static_cast<std::uint16_t>((v.flags & ~kSePanChanged) | kSeAutoPan); });
}

// Besides moving the voice this turns on the pitch shift by movement, replacing a manual pitch
// still waiting to be sent.
void SeSetPositionOwned(const void* owner, int id, const float* position) {
    ForOwned(owner, id, [position](SeVoice& v) {
        CopyPosition(v, position);
        v.flags = static_cast<std::uint16_t>((v.flags & ~kSePitchChanged) | kSeDoppler);
    });
}

// Clears the records without keying anything off, so sounds already in the voice layer are not
// stopped by this.
void SeVoicesReset() {
    if (!SeState) return;
    for (SeVoice& v : SeState->voices) {
        std::memset(&v, 0, sizeof v);
        FreeVoice(v);
    }
    SeState->generalCursor = 0;
    SeState->reservedCursor = kReservedFirst;
}

void SeBanksReset() {
    if (!SeState) return;
    SeVoicesReset();
    for (auto& table : SeState->tables) table = nullptr;
    SeState->bankLoadMark = -1;
}

// Keys off at once instead of waiting for SeUpdate, and does so for free slots as well.
void SeStopAll() {
    if (SeState) {
        for (int i = 0; i < kSeVoices; ++i) {
            SeVoice& v = SeState->voices[i];
            StopVoice(v);
            v.id = -1;
            if (SoundPaused) v.appliedVolume = static_cast<std::int8_t>(0x80);
            VoiceLayerKeyOff(i);
        }
        SeState->generalCursor = 0;
        SeState->reservedCursor = kReservedFirst;
        // Maps the signed level to a fraction: -128 gives 0, 0 gives 0.5 and 127 gives about
        // 0.996.
        if ((SeState->levelFlags & 1) && VoiceLayer)
            VoiceLayer->level = (static_cast<std::int8_t>(SeState->pauseLevel) + 128) / 256.0f;
    }
    SequenceStop();
}

// A negative result means the camera is not available, which real distances can't be.
float SeCameraDistance(int camera, const float* position) {
    float pos[3], facing[3];
    if (!Camera(camera, pos, facing)) return -1.0f;
    const float dx = position[0] - pos[0], dy = position[1] - pos[1], dz = position[2] - pos[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A tie goes to camera 0. With no camera both the index and the distance are -1.
int SeNearestCamera(const float* position, float* distance) {
    const float d0 = SeCameraDistance(0, position);
    const float d1 = SeCameraDistance(1, position);
    int best = -1;
    float bestDistance = -1.0f;
    if (d0 >= 0.0f) {
        best = 0;
        bestDistance = d0;
    }
    if (d1 >= 0.0f && (best < 0 || d1 < bestDistance)) {
        best = 1;
        bestDistance = d1;
    }
    *distance = bestDistance;
    return best;
}

// Full volume up to a distance of 20, then a straight fall to -127 at the audible distance. With
// 600 audible and a sound at 310, the ratio is 290/580, the attenuation -63, and a volume of -10
// becomes -73. With no camera the distance is -1 and nothing is taken off.
int SeDistanceVolume(const SeVoice* voice) {
    const float audible = Audible(voice->distance);
    float d;
    if (SoundTwoPlayerMode()) SeNearestCamera(VoicePosition(*voice), &d);
    else d = SeCameraDistance(0, VoicePosition(*voice));
    int attenuation = 0;
    // A bank table may give an audible distance of exactly 20 (the ratio is
    // then infinite) and a sound may sit very far away: the attenuation is
    // held below a million before it becomes an int, which changes nothing
    // the clamp to -127 below would not.
    if (d > 20.0f)
        attenuation = -static_cast<int>(std::min(127.0f * std::max(0.0f, (d - 20.0f) / (audible - 20.0f)), 1.0e6f));
    int volume = attenuation + voice->volume;
    if (volume < -127) volume = -127;
    if (volume > voice->volumeCeiling) volume = voice->volumeCeiling;
    return volume;
}

// Pan from the angle between the camera's facing and the sound, in units of 65536 to a full turn.
// A sound 90 degrees off gives -127 or 127 depending on the side; one 30 degrees off gives about
// 17 either way.
int SePositionPan(const float* position) {
    if (SoundMono == 1) return 0;
    const int camera = ListenerCamera(position);
    float pos[3], facing[3];
    if (camera < 0 || !Camera(camera, pos, facing)) return 0;
    float dir[3] = {position[0] - pos[0], position[1] - pos[1], position[2] - pos[2]};
    const float dl = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    const float fl = std::sqrt(facing[0] * facing[0] + facing[1] * facing[1] + facing[2] * facing[2]);
    // A sound exactly at the camera, or a camera without a facing, has no angle; centring it
    // avoids a division by zero.
    if (dl <= 0.0f || fl <= 0.0f) return 0;
    for (int k = 0; k < 3; ++k) {
        dir[k] /= dl;
        facing[k] /= fl;
    }
    const float dot = dir[0] * facing[0] + dir[1] * facing[1] + dir[2] * facing[2];
    int theta;
    // Rounding can carry the dot product slightly past 1 or -1, where acos has no result.
    if (dot <= -1.0f) theta = 0x8000;
    else if (dot >= 1.0f) theta = 0;
    else theta = static_cast<int>(std::acos(dot) * 65536.0f / (2.0f * kPi));
    // The y of facing x direction: negative when the sound is on the other side.
    const float crossY = facing[2] * dir[0] - facing[0] * dir[2];
    if (crossY < 0.0f) theta = 0x10000 - theta;
    const float s = std::sin(static_cast<float>(theta - 0x8000) * 2.0f * kPi / 65536.0f);
    // 0.42261 is the sine of 25 degrees: within that angle straight ahead or behind, the sound
    // stays centred. The factor 219.9553 stretches the remaining 0.57739 to 127.
    if (std::fabs(s) < 0.42261f) return 0;
    const float raw = s > 0.0f ? (s - 0.42261f) * 219.9553f : (s + 0.42261f) * 219.9553f;
    return std::clamp(static_cast<int>(raw), -127, 127);
}

// The pitch follows the change in distance since the last call: coming from 300 to 290 gives 10 *
// 20 = 200, moving away gives a negative value. Beyond 800 the pitch is left as it was.
int SeDopplerPitch(SeVoice* voice) {
    const int camera = ListenerCamera(VoicePosition(*voice));
    const float d = camera < 0 ? -1.0f : SeCameraDistance(camera, VoicePosition(*voice));
    int pitch = voice->pitch;
    // A last distance of 0 means there is nothing to compare with yet, as after a start, so the
    // whole distance is not mistaken for movement.
    if (voice->lastDistance == 0.0f && d != 0.0f) pitch = 0;
    else if (d > 800.0f) pitch = voice->pitch;
    else pitch = std::clamp(static_cast<int>((voice->lastDistance - d) * 20.0f), -6144, 6144);
    voice->lastDistance = d;
    return pitch;
}

void SeUpdate() {
    if (!SeState) return;
    for (int i = 0; i < kSeVoices; ++i) {
        SeVoice& v = SeState->voices[i];
        if (VoiceFree(v)) continue;
        // Other voices are skipped entirely in a pause, so their timers stand still too.
        if (SoundPaused && !IsSystemId(v.id)) continue;
        if (SoundStageOver()) {
            const SeBankEntry* e = SeEntryLookup(v.id);
            if (e && !(e->flags & kSeEntryStageOver)) {
                // An endless voice gets a short timer so that it can run out. Later updates see a
                // timer other than -1 and let it count down.
                if (v.timer == -1) v.timer = 10;
                // Dropping kSeStart also keeps a sound that was requested but not yet started from
                // being keyed on.
                v.flags = static_cast<std::uint16_t>((v.flags & ~(kSeStart | kSeTaskBound | kSeRepeat)) | kSeStopAtTimeout);
            }
        }
        // Volume, pan and pitch are sent before the key-on, so the sound does not begin with the
        // slot's previous settings. The change flags are cleared because the values have just been
        // sent.
        if (v.flags & kSeStart) {
            v.lastDistance = 0.0f;
            if (i <= 37) VoiceLayerSetCue(i, static_cast<std::int8_t>(v.bank), v.cue);
            int volume = v.volume;
            if (v.flags & kSeDistanceVolume) volume = SeDistanceVolume(&v);
            else v.flags &= static_cast<std::uint16_t>(~kSeVolumeChanged);
            VoiceLayerSetVolume(i, static_cast<std::int8_t>(volume));
            v.appliedVolume = static_cast<std::int8_t>(volume);
            if (v.flags & kSeAutoPan) v.pan = static_cast<std::int8_t>(SePositionPan(VoicePosition(v)));
            VoiceLayerSetPan(i, v.pan);
            v.flags &= static_cast<std::uint16_t>(~kSePanChanged);
            if (v.flags & kSeDoppler) v.pitch = static_cast<std::int16_t>(SeDopplerPitch(&v));
            VoiceLayerSetPitchClamped(i, v.pitch);
            v.flags &= static_cast<std::uint16_t>(~kSePitchChanged);
            VoiceLayerKeyOn(i, static_cast<std::int8_t>(v.bank), v.cue);
            v.startMarks = 2;
            v.flags &= static_cast<std::uint16_t>(~kSeStart);
            if (v.timer > 0) --v.timer;
            // The timeout is not looked at in the starting update, so even a voice with timer 0
            // lasts until the next one.
            continue;
        }
        if (v.flags & kSeTaskBound) {
            const int state = SoundLinks.taskState ? SoundLinks.taskState(static_cast<const Task*>(v.owner)) : -1;
            // The task is gone, or there is no way to ask. The pointer into it is dropped, and
            // timer 0 ends the voice further down in this same update.
            if (state == -1) {
                v.flags = static_cast<std::uint16_t>((v.flags & ~kSeTaskBound) | kSeStopAtTimeout);
                v.timer = 0;
                v.positionSource = nullptr;
            } else if ((v.flags & (kSePositional | kSeRefreshOnce)) && v.positionSource) {
                CopyPosition(v, v.positionSource);
            }
        }
        if (v.timer != 0) {
            if ((v.flags & (kSePositional | kSeRefreshOnce)) && (v.flags & kSeDistanceVolume)) {
                const int volume = SeDistanceVolume(&v);
                // Compared with the last value sent, so the voice layer is called only on a
                // change.
                if (volume != v.appliedVolume) {
                    VoiceLayerSetVolume(i, static_cast<std::int8_t>(volume));
                    v.appliedVolume = static_cast<std::int8_t>(volume);
                }
            }
            v.flags &= static_cast<std::uint16_t>(~kSeRefreshOnce);
            if (v.flags & kSeVolumeChanged) {
                if (v.volume != v.appliedVolume) {
                    VoiceLayerSetVolume(i, v.volume);
                    v.appliedVolume = v.volume;
                }
                v.flags &= static_cast<std::uint16_t>(~kSeVolumeChanged);
            }
            if (v.flags & kSeAutoPan) {
                const int pan = SePositionPan(VoicePosition(v));
                if (pan != v.pan) {
                    v.pan = static_cast<std::int8_t>(pan);
                    VoiceLayerSetPan(i, v.pan);
                }
            }
            if (v.flags & kSePanChanged) {
                VoiceLayerSetPan(i, v.pan);
                v.flags &= static_cast<std::uint16_t>(~kSePanChanged);
            }
            if (v.flags & kSeDoppler) {
                const int pitch = SeDopplerPitch(&v);
                if (pitch != v.pitch) {
                    v.pitch = static_cast<std::int16_t>(pitch);
                    VoiceLayerSetPitchClamped(i, v.pitch);
                }
            }
            if (v.flags & kSePitchChanged) {
                VoiceLayerSetPitchClamped(i, v.pitch);
                v.flags &= static_cast<std::uint16_t>(~kSePitchChanged);
            }
            if (v.timer != -1) --v.timer;
        }
        // Tested after the countdown, so a timer that has just reached 0 is acted on in the same
        // update.
        if (v.timer == 0) {
            // Setting the flag here lets the branch below free the slot without waiting another
            // update.
            if ((v.flags & kSeWaitKitEnd) && VoiceLayerIsDone(i)) v.flags |= kSeStopAtTimeout;
            if (v.flags & kSeRepeat) {
                // The restart happens in the next update. With repeatFrames at 31, key-ons are 31
                // updates apart, and without a new request the second run ends in a key-off.
                v.flags = static_cast<std::uint16_t>((v.flags & ~kSeRepeat) | kSeStart | kSeStopAtTimeout);
                v.timer = v.repeatFrames;
            } else if (v.flags & kSeStopAtTimeout) {
                VoiceLayerKeyOff(i);
                if (v.pan != 0) VoiceLayerSetPan(i, 0);
                if (v.pitch != 0) VoiceLayerSetPitch(i, 0);
                FreeVoice(v);
            }
        }
    }
    // These run after all the slots, hence after this update's key-ons and key-offs, and also
    // during a pause.
    SequenceStep();
    VoiceLayerUpdate();
}
