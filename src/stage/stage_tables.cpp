// The stage data tables of the stage set-up, taken from the data library:
// "PlayerStartTableNN", "MissionStartTableNN" and "ResultPositionTableNN" for
// character kind NN (two digits; kinds 0 and 9 share kind 0's table), and
// "TwoPlayerEndTable". Every table ends with a row of stage 91; one whose end
// row lies beyond the library is refused with a log line, so a look-up never
// reads past the library.
#include "src/stage/stage_tables.h"

#include "engine/Base/Log.h"
#include "src/core/data_library.h"
#include "src/stage/stage_setup.h"

#include <cstdio>

namespace {

// The addresses taken from the library, forgotten when it goes.
const StartPositionRow* g_start[kCharacterKinds];
const StartPositionRow* g_mission[kCharacterKinds];
const ResultPositionRow* g_result[kCharacterKinds];
const TwoPlayerEndRow* g_end;

// The table under `name` when it ends within the library, else null.
template <typename Row>
const Row* Whole(const char* name) {
    const auto* rows = static_cast<const Row*>(DataLibGetSymbol(name));
    if (!rows) return nullptr;
    const std::size_t count = DataLibRoom(rows) / sizeof(Row);
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].stage == kStartTableEnd) return rows;
    Magic::Base::Log(Magic::Base::kLogError, "stage", "table %s has no end row within the data library: not used", name);
    return nullptr;
}

template <typename Row>
void Install(const char* form, int kind, const Row** installed, const Row** mine) {
    char name[40];
    std::snprintf(name, sizeof name, form, kind);
    if (const Row* rows = Whole<Row>(name)) installed[kind] = mine[kind] = rows;
}

template <typename Row>
void Forget(const Row** installed, const Row** mine, int count) {
    for (int k = 0; k < count; ++k) {
        if (mine[k] && installed[k] == mine[k]) installed[k] = nullptr;
        mine[k] = nullptr;
    }
}

void ForgetAll() {
    Forget(StartPositionTables, g_start, kCharacterKinds);
    Forget(MissionStartTables, g_mission, kCharacterKinds);
    Forget(ResultPositionTables, g_result, kCharacterKinds);
    Forget(&TwoPlayerEndTable, &g_end, 1);
}

const bool g_forgetRegistered = [] {
    DataLibraryForgetRegister(ForgetAll);
    return true;
}();

} // namespace

void StageTablesInstall() {
    (void)g_forgetRegistered;
    for (int kind = 0; kind < kCharacterKinds; ++kind) {
        // Kind 9 reads kind 0's table; kinds 3 and 8 have none.
        if (kind == 9) continue;
        Install("PlayerStartTable%02d", kind, StartPositionTables, g_start);
        Install("MissionStartTable%02d", kind, MissionStartTables, g_mission);
        Install("ResultPositionTable%02d", kind, ResultPositionTables, g_result);
    }
    if (const TwoPlayerEndRow* rows = Whole<TwoPlayerEndRow>("TwoPlayerEndTable")) TwoPlayerEndTable = g_end = rows;
}
