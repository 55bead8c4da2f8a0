// The module's gate table (a row a course piece id: the gates across the road
// in the piece's frame) and the course piece lists of the five built-in
// courses. Straights carry their gates every 200 or 400 units, bends one at
// their start and one past their middle, tunnels a reversed one; ids 0 and 26
// to 31 carry none.
#include "src/Cart/ModeMain/cart_course.h"
#include "src/Cart/ModeMain/cart_work.h"

#include <iterator>

namespace {

constexpr CartGate kOne[] = {{{{-60, 0}, {-20, 0}, {20, 0}, {60, 0}}}};
constexpr CartGate kTwo[] = {{{{-60, 0}, {-20, 0}, {20, 0}, {60, 0}}}, {{{-60, -200}, {-20, -200}, {20, -200}, {60, -200}}}};
constexpr CartGate kFour[] = {{{{-60, 0}, {-20, 0}, {20, 0}, {60, 0}}},
                              {{{-60, -400}, {-20, -400}, {20, -400}, {60, -400}}},
                              {{{-60, -800}, {-20, -800}, {20, -800}, {60, -800}}},
                              {{{-60, -1200}, {-20, -1200}, {20, -1200}, {60, -1200}}}};
constexpr CartGate kWide[] = {{{{-80, 0}, {-40, 0}, {40, 0}, {80, 0}}},
                              {{{-120, -400}, {-100, -400}, {100, -400}, {120, -400}}},
                              {{{-120, -1600}, {-100, -1600}, {100, -1600}, {120, -1600}}}};
constexpr CartGate kLeftBend[] = {{{{0, 0}, {20, 0}, {40, 0}, {60, 0}}},
                                  {{{-162, -244}, {-143, -266}, {-125, -287}, {-110, -304}}}};
constexpr CartGate kRightBend[] = {{{{-60, 0}, {-40, 0}, {-20, 0}, {0, 0}}},
                                   {{{151, -210}, {137, -220}, {111, -240}, {90, -254}}}};
// The story courses' wide right bend of 90 degrees (radius 840): a gate every
// 15 degrees, the first at its start.
constexpr CartGate kWideRightBend[] = {
    {{{-60.0f, 0.0f}, {-20.0f, 0.0f}, {20.0f, 0.0f}, {60.0f, 0.0f}}},
    {{{-29.3f, -232.9f}, {9.3f, -222.6f}, {47.9f, -212.2f}, {86.6f, -201.9f}}},
    {{{60.6f, -450.0f}, {95.2f, -430.0f}, {129.9f, -410.0f}, {164.5f, -390.0f}}},
    {{{203.6f, -636.4f}, {231.9f, -608.1f}, {260.2f, -579.8f}, {288.5f, -551.5f}}},
    {{{390.0f, -779.4f}, {410.0f, -744.8f}, {430.0f, -710.1f}, {450.0f, -675.5f}}},
    {{{607.1f, -869.3f}, {617.4f, -830.7f}, {627.8f, -792.1f}, {638.1f, -753.4f}}},
};
constexpr CartGate kReversed[] = {{{{60, 0}, {20, 0}, {-20, 0}, {-60, 0}}}};

constexpr CartGateRow None{nullptr, 0};
constexpr CartGateRow One{kOne, 1};
constexpr CartGateRow Two{kTwo, 2};
constexpr CartGateRow Four{kFour, 4};
constexpr CartGateRow Wide{kWide, 3};
constexpr CartGateRow Left{kLeftBend, 2};
constexpr CartGateRow Right{kRightBend, 2};
constexpr CartGateRow WideRight{kWideRightBend, 6};
constexpr CartGateRow Reversed{kReversed, 1};

} // namespace

const CartGateRow CartGateTable[kCartGateRows] = {
    None,  Two,   Two,   Two,   Two,      Two,      Two,      Two,      Two,      Four,     // 0-9
    One,   Wide,  One,   One,   One,      One,      One,      Two,      Two,      One,      // 10-19
    One,   One,   One,   One,   One,      One,      None,     None,     None,     None,     // 20-29
    None,  None,  Left,  Right, Left,     WideRight, Left,    Right,    Left,     Right,    // 30-39
    Left,  Right, Left,  Right, One,      One,      One,      One,      One,      One,      // 40-49
    One,   One,   One,   One,   One,      One,      One,      One,      One,      One,      // 50-59
    Reversed, Reversed, Reversed, Reversed, Reversed, Reversed, Reversed, Reversed, Reversed, Reversed, // 60-69
    Reversed, Reversed, One, One, One,    One,      One,      One,      Reversed, Reversed, // 70-79
    Four,  One,   One,   One,   One,                                                          // 80-84
};

namespace {

// Piece ids of the built-in lists: 1 a straight of 400, 32 a left bend and 33
// a right bend of 45 degrees each, 35 a wide right bend of 90 degrees. The open
// courses close on themselves. The story courses run one way: down a
// straight past their time-extension gates, through the wide bend, then a
// straight toward +x long enough for the ending car, which leads the kart on
// x and pulls it back 3200 units each time it nears the end of the road.
#define CORNER_R 33, 33
#define CORNER_L 32, 32
#define STRAIGHTS_8 1, 1, 1, 1, 1, 1, 1, 1
constexpr std::uint8_t kStoryKitso[] = {STRAIGHTS_8, 35, STRAIGHTS_8, STRAIGHTS_8, 1, 1, 1, 0xFF};
constexpr std::uint8_t kStorySorla[] = {STRAIGHTS_8, 35, STRAIGHTS_8, STRAIGHTS_8, 1, 1, 1, 0xFF};
#undef STRAIGHTS_8
constexpr std::uint8_t kMini1[] = {1, 1, CORNER_R, 1, CORNER_R, 1, 1, CORNER_R, 1, CORNER_R, 0xFF};
constexpr std::uint8_t kMini2[] = {1, 1, 1, CORNER_R, 1, CORNER_R, 1, 1, 1, CORNER_R, 1, CORNER_R, 0xFF};
constexpr std::uint8_t kMini3[] = {1, 1, CORNER_R, 1, 1, CORNER_R, 1, 1, CORNER_R, 1, 1, CORNER_R, 0xFF};
#undef CORNER_R
#undef CORNER_L

struct PieceList {
    const std::uint8_t* ids;
    std::size_t bytes;
};
constexpr PieceList kLists[5] = {
    {kStoryKitso, sizeof kStoryKitso}, {kStorySorla, sizeof kStorySorla}, {kMini1, sizeof kMini1},
    {kMini2, sizeof kMini2},           {kMini3, sizeof kMini3},
};

} // namespace

const std::uint8_t* CartCoursePieceListOf(int kind, std::size_t* bytes) {
    if (kind < 0 || kind >= static_cast<int>(std::size(kLists))) {
        if (bytes) *bytes = 0;
        return nullptr;
    }
    if (bytes) *bytes = kLists[kind].bytes;
    return kLists[kind].ids;
}
