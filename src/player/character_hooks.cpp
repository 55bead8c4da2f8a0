// The playable characters' hooks: null until their figure files register them.
#include "src/player/character_hooks.h"

void (*CharacterLoaders[kCharacterLoaders])(int player);
void (*CrashStarHook)(int player);
void (*PowderExecuteHook)(int count, const qzVector* position, int player, const qzVector* velocity);
const EmeraldHuntPiece* (*EmeraldHuntPiecesHook)();
Task* (*BarrierAuraHook)(int player);
Task* (*ThunderBarrierAuraHook)(int player);
Task* (*InvincibilityAuraHook)(int player);
