// The full-screen fade over everything the game draws.
#pragma once

// Draws the fade when its alpha is not 0.
void ScreenFadeDraw();
