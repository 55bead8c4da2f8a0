// Installs the game's side of the sound code's links (game start).
#pragma once

void SoundLinksInstall();
