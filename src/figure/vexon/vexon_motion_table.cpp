// The speed characters' motion tables. The rows the action machine relies on
// by their values are as the character set has them; every other row is a
// placeholder of the demo figure (its skeleton, the table's first motion,
// looping into itself) until the character set's rows are filled in.
#include "src/figure/vexon/vexon.h"

#include <array>

namespace {

// A row as the tables write it: {motion, skeleton, mode, next, blend, step}.
struct Quoted {
    int row;
    PlayerMotionEntry entry;
};

template <int Rows>
constexpr std::array<PlayerMotionEntry, Rows> Table(std::int16_t skeleton, std::int16_t placeholderMotion,
                                                    std::initializer_list<Quoted> quoted) {
    std::array<PlayerMotionEntry, Rows> rows{};
    for (int i = 0; i < Rows; ++i)
        rows[i] = {placeholderMotion, skeleton, 3, static_cast<std::uint8_t>(i), 0.25f, 0.5f};
    for (const Quoted& q : quoted) rows[q.row] = q.entry;
    return rows;
}

// The rows of the lead hero's table that the family's machine names by value.
constexpr std::initializer_list<Quoted> kLeadRows = {
    {0, {0, 0, 3, 0, 0.0625f, 0.1f}},   {3, {3, 0, 4, 0, 0.25f, 1.0f}},  {6, {6, 0, 11, 6, 0.25f, 3.4f}},
    {14, {14, 0, 4, 15, 0.125f, 0.3f}}, {18, {18, 0, 9, 0, 0.25f, 0.3f}},
};

} // namespace

const std::array<PlayerMotionEntry, kVexonMotionRows> VexonMotionTable = Table<kVexonMotionRows>(0, 0, kLeadRows);
const std::array<PlayerMotionEntry, kUmbrixMotionRows> UmbrixMotionTable =
    Table<kUmbrixMotionRows>(65, 169, {{0, {169, 65, 3, 0, 0.0625f, 0.1f}}});
const std::array<PlayerMotionEntry, kUmbrixMotionRows> YuzMotionTable =
    Table<kUmbrixMotionRows>(395, 0, {{6, {204, 395, 11, 6, 0.25f, 3.4f}}});
const std::array<PlayerMotionEntry, kUmbrixMotionRows> MetalvMotionTable = Table<kUmbrixMotionRows>(418, 0, {});
