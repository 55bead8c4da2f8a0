// The render glue fixture of the graphics tests, built into the game tests
// too (once, for every game test that draws through the recording device).
#include "tests/graphics/qxv_screen_fixture.cpp"
