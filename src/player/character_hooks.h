// Calls into the playable characters made from below them: the loaders by
// character id (an event taking a character that has no slot yet), the hit
// stars and powder bursts of a hit, and the emerald hunt's pieces (the
// two-player lag levels). Each body registers itself in the figure .cpp that
// defines it, when the program starts; the player layer and the effects may
// not include the figures. Null: nothing to do (no character, no effect, no
// hunt).
#pragma once
#include <cstdint>

struct qzVector;

// The loaders by character id: the three speed characters, the treasure
// hunters and the two walkers, in the order of the character ids.
inline constexpr int kCharacterLoaders = 8;
extern void (*CharacterLoaders[kCharacterLoaders])(int player);

// Hit stars at a player; a powder burst of `count` dots.
extern void (*CrashStarHook)(int player);
extern void (*PowderExecuteHook)(int count, const qzVector* position, int player, const qzVector* velocity);

// The emerald hunt's piece slots as the two-player lag levels read them: a
// found piece belongs to player 1 when its owner byte is 0, else to player 2.
inline constexpr int kEmeraldHuntPieces = 3;
struct EmeraldHuntPiece {
    std::uint8_t found;
    std::uint8_t owner;
};
// The three slots of the running hunt; null without a hunt record.
extern const EmeraldHuntPiece* (*EmeraldHuntPiecesHook)();

struct Task;
// The item auras of a player's power-ups: barrier, thunder barrier and
// invincibility. A null hook, or a null task, gives no power-up.
extern Task* (*BarrierAuraHook)(int player);
extern Task* (*ThunderBarrierAuraHook)(int player);
extern Task* (*InvincibilityAuraHook)(int player);
