// The small shared steps of the treasure hunters' machine and movement:
// input tests, the body centre, and sounds, voices and vibration placed at or
// chosen by the character.
#include "src/figure/brawlkin/brawlkin_common.h"

#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/core/vibration.h"

namespace brawlkin {

// Being on a path overrides the no-control timer: with 30 left on it the stick is ignored off a
// path but counts on one. kPlayerNoControl blocks both.
bool StickCounts(const EntityData* e, const PlayerWork* w) {
    if (e->flags & kPlayerNoControl) return false;
    if (StickMagnitude[w->playerIndex & 7] == 0.0f) return false;
    return (e->flags & kEntityOnPath) || w->noControlTimer == 0;
}

// Pressed and held come from separate arrays, and the & 7 keeps the index between 0 and 7.
bool JumpPressed(const PlayerWork* w) { return ButtonAPressed[w->playerIndex & 7] != 0; }
bool JumpHeld(const PlayerWork* w) { return ButtonAHeld[w->playerIndex & 7] != 0; }
bool ActionPressed(const PlayerWork* w) { return ButtonBXPressed[w->playerIndex & 7] != 0; }
bool ActionHeld(const PlayerWork* w) { return ButtonBXHeld[w->playerIndex & 7] != 0; }

qzVector BodyCentre(const EntityData* e) {
    // Without a collision shape the entity's own position stands in, so callers need no check of
    // their own.
    if (e->colli && e->colli->shapes && e->colli->shapeCount > 0) return e->colli->shapes[0].centre;
    return e->pos;
}

void SoundAt(int id, const EntityData* e) {
    const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
    // The entity is passed as the owner, which StopSound needs along with the id.
    SePlayAt(id, at, e, 0, 0);
}

void SoundAtIfIdle(int id, const EntityData* e, int frames) {
    const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
    SePlayOwnedIfIdleAt(id, at, e, 0, frames);
}

void StopSound(const EntityData* e, int id) { SeStopOwned(e, id); }

// Other kinds, such as 15, play nothing, although CrashSound does have a sound for 15.
void KindVoice(const PlayerWork* w, int kind4, int kind5) {
    if (w->physicsKind == 4)
        VoicePlay(2, kind4);
    else if (w->physicsKind == 5)
        VoicePlay(2, kind5);
}

void CrashSound(const EntityData* e, const PlayerWork* w) {
    switch (w->physicsKind) {
    case 15: SoundAt(0x3028, e); break;
    case 4: SoundAt(0x300B, e); break;
    case 5: SoundAt(0x301C, e); break;
    default: break;
    }
}

// Only the power varies; the remaining arguments are fixed at 15 and 0.
void Vibrate(const PlayerWork* w, int power) { VibrationStart(w->playerIndex, power, 15, 0); }

} // namespace brawlkin
