// The stages' kill-zone tables read from the data library's 32-bit rows into
// the game's own rows, always ended, never past the room given.
#include "src/player/kill_zone_table.h"

#include "src/core/data_library.h"
#include "src/player/pl_miss.h"

int KillZoneTableRead(const KillZoneDataRow* data, KillZoneEntry* out, int capacity) {
    if (!out || capacity <= 0) return 0;
    int n = 0;
    for (const KillZoneDataRow* row = data; row && row->model && n < capacity - 1; ++row, ++n)
        out[n] = {row->flags, row->model.get()};
    out[n] = {0, nullptr};
    return n;
}

int KillZoneTableLoad(const char* name, KillZoneEntry* out, int capacity) {
    return KillZoneTableRead(static_cast<const KillZoneDataRow*>(DataLibGetSymbol(name)), out, capacity);
}
