// The kill-zone tables of the stages' data: rows of {32-bit flags, 32-bit
// object} in the data library, ended by a null object, read into a table of
// the game's own rows (native object pointers) that the stage hands to the
// kill-zone task. The data's rows are half the size of the game's, so a stage
// never hands the data's table over as it is.
#pragma once
#include <cstdint>

#include "platform/arena/ptr32.h"

struct KillZoneEntry;
struct qzObject;

struct KillZoneDataRow {
    std::uint32_t flags;
    Ptr32<const qzObject> model;
};
static_assert(sizeof(KillZoneDataRow) == 8);

// Room for the longest list a stage's data holds (18 rows) and its end row.
inline constexpr int kKillZoneTableRoom = 24;

// Reads the rows of `data` (null: none) into `out`, at most `capacity` - 1
// rows and always the end row; rows past that room are dropped. The count of
// rows read.
int KillZoneTableRead(const KillZoneDataRow* data, KillZoneEntry* out, int capacity);
// As KillZoneTableRead, from the data library's table of that name.
int KillZoneTableLoad(const char* name, KillZoneEntry* out, int capacity);
