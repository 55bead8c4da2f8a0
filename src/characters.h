// The playable characters as the stage set-up sees them: one loader per
// character id, creating the character's task (level 1) for a player.
#pragma once

void VexonLoad(int player);
void UmbrixLoad(int player);
void KitsoLoad(int player);
void GorvakLoad(int player);
void BrawlkinLoad(int player);
void SorlaLoad(int player);
void KitsoWalkerLoad(int player);
void GorvakWalkerLoad(int player);

struct qzVector;
// The current stage's race goal point into *out (zeroed first); the row index
// of the goal table, -1 when the stage has none.
int RaceGoalPointGet(int which, qzVector* out);
