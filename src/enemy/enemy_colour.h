// A colour added over what an enemy draws: while the scope lives, Add sets
// the constant colour and switches the colour override to "add"; at its end
// the override bits are put back as they were (keeping what the drawing
// itself set meanwhile) and the constant colour too.
#pragma once
#include <cstdint>

class EnemyAddedColour {
public:
    EnemyAddedColour();
    ~EnemyAddedColour();
    EnemyAddedColour(const EnemyAddedColour&) = delete;
    EnemyAddedColour& operator=(const EnemyAddedColour&) = delete;

    // The colour added from here on, in the constant colour's order.
    void Add(float c0, float c1, float c2, float c3);

private:
    std::uint32_t flags_;
    float colour_[4];
};
