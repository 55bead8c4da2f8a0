// The texture tests' fixture of the graphics tests, built into the game tests
// too, whose texture-list loading by name stands on the same tables.
#include "tests/graphics/texture_fixture.cpp"
