// The common enemy work (the second work area of enemies and lockable
// objects) as the characters reach it.
#pragma once

struct Task;

// Marks an enemy as captured by player n: bit 0x400 of its flags word and n
// in its owner byte.
void EnemyWorkMarkCaptured(Task* enemy, int player);
