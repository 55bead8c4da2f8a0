// The player layer as the runtime core sees it.
#pragma once

// The character id of player n, -1 when there is none.
int PlayerGetCharacter(int n);
