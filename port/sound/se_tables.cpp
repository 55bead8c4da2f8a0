// The built-in bank tables of the sound-effect manager: the system, common,
// bank 4 and bank 7 tables, and the slot-5 tables of event and menu banks.
#include "port/sound/se_manager.h"

namespace {

// Packs one row into the 8-byte entry of the stage-data layout; an omitted priority, flag or
// distance becomes 0, which leaves the caller's priority and SeDefaultDistance in force. Rows are
// grouped in constant arrays, and Table wraps each array as a count plus a pointer, ready for the
// bank loaders to install in a slot. The casts narrow silently, so a cue above 127 would turn
// negative and play nothing.
constexpr SeBankEntry E(int bank, int cue, int priority = 0, int flags = 0, int distance = 0) {
    return {static_cast<std::uint8_t>(bank), static_cast<std::int8_t>(cue), static_cast<std::int8_t>(priority),
            static_cast<std::uint8_t>(flags), 0, static_cast<std::uint16_t>(distance)};
}

// Row position and cue number are independent: counted from 0, row 20 holds cue 0x32 and row 21
// cue 0x14. E(0, 0x00, 2, 4) is cue 0 with priority 2 and kSeEntryStageOver.
constexpr SeBankEntry kSystem[] = {
    E(0, 0x00, 2, 4), E(0, 0x01, 2, 4), E(0, 0x02, 2, 4), E(0, 0x03, 0, 4), E(0, 0x04, 1, 4), E(0, 0x05),
    E(0, 0x06, 0, 4), E(0, 0x07), E(0, 0x08), E(0, 0x09), E(0, 0x0a), E(0, 0x0b), E(0, 0x0c), E(0, 0x0d),
    E(0, 0x0e), E(0, 0x0f), E(0, 0x10), E(0, 0x11), E(0, 0x12, 2, 4), E(0, 0x13), E(0, 0x32, 2), E(0, 0x14),
    E(0, 0x1d), E(0, 0x15), E(0, 0x16), E(0, 0x20), E(0, 0x17), E(0, 0x18), E(0, 0x19, 2, 4), E(0, 0x21, 0, 4),
    E(0, 0x22, 0, 4), E(0, 0x1a, 0, 4), E(0, 0x23), E(0, 0x24),
};
// A dropped or added row shifts those after it, so the count is pinned here.
static_assert(sizeof kSystem / sizeof kSystem[0] == 34);

constexpr SeBankEntry kCommon[] = {
    E(1, 0x00), E(1, 0x01), E(1, 0x02), E(1, 0x03), E(1, 0x04), E(1, 0x05), E(1, 0x06), E(1, 0x07),
    E(1, 0x08, 1, 4), E(1, 0x09), E(1, 0x0a), E(1, 0x0b), E(1, 0x0c), E(1, 0x1e), E(1, 0x1f), E(1, 0x32),
    E(1, 0x0f), E(1, 0x10), E(1, 0x11), E(1, 0x12), E(1, 0x13), E(1, 0x14, 2), E(1, 0x15), E(1, 0x16),
    E(1, 0x17), E(1, 0x3c, 0, 8), E(1, 0x25, 0, 0, 200), E(1, 0x18), E(1, 0x19), E(1, 0x28), E(1, 0x29),
    E(1, 0x2a), E(1, 0x1b), E(1, 0x1c), E(1, 0x1d), E(1, 0x1e), E(1, 0x1f),
};
static_assert(sizeof kCommon / sizeof kCommon[0] == 37);

constexpr SeBankEntry kBank4[] = {
    E(4, 0x00), E(4, 0x01), E(4, 0x02), E(4, 0x03), E(4, 0x04), E(4, 0x05), E(4, 0x06), E(4, 0x07),
    E(4, 0x08, 0, 8), E(4, 0x09), E(4, 0x0a), E(4, 0x0b), E(4, 0x0c), E(4, 0x0d, 0, 8), E(4, 0x0e), E(4, 0x0f),
    E(4, 0x10, 0, 8), E(4, 0x11), E(4, 0x12), E(4, 0x13), E(4, 0x14), E(4, 0x15), E(4, 0x16), E(4, 0x17),
    E(4, 0x18), E(4, 0x1a), E(4, 0x1b), E(4, 0x1c), E(4, 0x35, 0, 8, 200), E(4, 0x24, 0, 8), E(4, 0x25, 0, 8),
    E(4, 0x26), E(4, 0x1d, 0, 0, 2000), E(4, 0x1e, 0, 8), E(4, 0x1f), E(4, 0x2a, 0, 8), E(4, 0x2b, 0, 8, 100),
    E(4, 0x2c),
};
static_assert(sizeof kBank4 / sizeof kBank4[0] == 38);

constexpr SeBankEntry kBank7[] = {
    E(7, 0x00), E(7, 0x01), E(7, 0x08), E(7, 0x02), E(7, 0x07), E(7, 0x03), E(7, 0x04), E(7, 0x05, 0, 8, 400), E(7, 0x06),
};

// The one entry that starts the sequence player.
constexpr SeBankEntry kEvent[] = {E(4, 100, 0, 1)};

// Cue 0x08 carries neither the priority 1 nor the stage-over flag it has in kCommon, though both
// rows name bank 1.
constexpr SeBankEntry kMenu[] = {
    E(1, 0x00), E(1, 0x01), E(1, 0x02), E(1, 0x07), E(1, 0x08), E(1, 0x09), E(1, 0x0a), E(1, 0x0b), E(1, 0x0c),
};

// The table points at the array instead of copying it, so the array must outlive the table; count
// can hold at most 255 rows.
template <std::size_t N> SeBankTable Table(const SeBankEntry (&entries)[N]) {
    SeBankTable t{};
    t.count = static_cast<std::uint8_t>(N);
    t.entries = entries;
    return t;
}

} // namespace

const SeBankTable SeSystemTable = Table(kSystem);
const SeBankTable SeCommonTable = Table(kCommon);
const SeBankTable SeBank4Table = Table(kBank4);
const SeBankTable SeBank7Table = Table(kBank7);
const SeBankTable SeEventTable = Table(kEvent);
const SeBankTable SeMenuTable = Table(kMenu);
