// Small steps the treasure hunters' machine, commands, movement and moves
// share: reaching the family's work from the head, switching action and
// motion, the contact and water tests, and sounds placed at the character.
#pragma once
#include "src/core/task.h"
#include "src/figure/brawlkin/brawlkin.h"

#include <cstdint>

namespace brawlkin {

// The head is the first member of the family's work.
inline BrawlkinWork* Family(PlayerWork* work) { return reinterpret_cast<BrawlkinWork*>(work); }

inline bool Grounded(const EntityData* e) { return (e->flags & 0x3) != 0; }
inline void ClearFlags(EntityData* e, unsigned bits) { e->flags &= static_cast<std::uint16_t>(~bits); }
inline void SetFlags(EntityData* e, unsigned bits) { e->flags |= static_cast<std::uint16_t>(bits); }
inline void Motion(PlayerWork* w, int row) { w->motion.requestedEntry = static_cast<std::int16_t>(row); }
inline void Go(EntityData* e, PlayerWork* w, int action, int row) {
    e->action = static_cast<std::uint8_t>(action);
    Motion(w, row);
}
// Into the fall: action 10, motion 15 and a fresh action counter.
inline void Fall(EntityData* e, PlayerWork* w) {
    Go(e, w, 10, 15);
    Family(w)->actionCounter = 0;
}

// Stick input counts: control allowed, the stick off centre, and on a path
// or with no no-control time left.
bool StickCounts(const EntityData* e, const PlayerWork* w);
// The jump and action buttons of the character's player.
bool JumpPressed(const PlayerWork* w);
bool JumpHeld(const PlayerWork* w);
bool ActionPressed(const PlayerWork* w);
bool ActionHeld(const PlayerWork* w);

// The body shape's world centre (set each frame by BrawlkinSetShapeCentre).
qzVector BodyCentre(const EntityData* e);
// A sound at the character's position, owned by it.
void SoundAt(int id, const EntityData* e);
// The same for `frames` frames, only when the character is not already playing it.
void SoundAtIfIdle(int id, const EntityData* e, int frames);
void StopSound(const EntityData* e, int id);
// A voice on voice channel 2 chosen by the physics kind (4, else 5).
void KindVoice(const PlayerWork* w, int kind4, int kind5);
// The hit sound of the bounce and the knock-back: 0x3028 (kind 15), 0x300B
// (kind 4) or 0x301C (kind 5) at the character.
void CrashSound(const EntityData* e, const PlayerWork* w);
void Vibrate(const PlayerWork* w, int power);

} // namespace brawlkin
