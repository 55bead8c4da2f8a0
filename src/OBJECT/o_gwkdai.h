// The treasure-hunt stand groups that other objects wait for.
#pragma once

// 1 once stand group g (0 to 7) has been played.
int GwkDaiGroupState(int g);
// Non-zero when the group's position is known.
int GwkDaiGroupPosition(int g);
