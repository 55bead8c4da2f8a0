// The camera shake a tomb door asks for when it slams or opens: the key
// doors' and, through its style row, the sandglass doors' of the tomb cave.
#pragma once
#include <cstdint>

struct Task;

// The camera shake a door (or a timed door) asks for: strength 8 / d for
// player 1 at distance d (8.0 within 1); kept while a running request has
// frames left and is stronger.
struct KeydoorQuakeRequest {
    std::int32_t kind;
    std::int32_t frames;
    float strength;
    std::uint32_t stamp; // the frame counter when made
};
extern KeydoorQuakeRequest KeydoorQuakeRecord;
void KeydoorQuake(Task* door);
