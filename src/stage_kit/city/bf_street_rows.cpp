// The boss arena's street rows.
#include "src/stage_kit/city/bf_street_rows.h"

#include "src/stage_kit/city/o_ms_robj.h"
#include "src/stage_kit/city/city_objects.h"

namespace {

// Builds the seven street rows of the arena's object list, which share the leading values 2, 2, 1
// and differ in place, entry function, name and squared range.
constexpr BfStreetRow Row(int index, void (*exec)(Task*), const char* name, float rangeSq) {
    return {index, {2, 2, 1, rangeSq, exec, name}};
}

} // namespace

// Index 48 has no row; 640000 is 800 squared.
const BfStreetRow BfStreetRows[kBfStreetRows] = {
    Row(44, BfSbSEntry, "SB_S", 640000.0f),        Row(45, CarKazEntry, "CARKAZ", 1000000.0f),
    Row(46, GLight2Entry, "GLIGHT2", 640000.0f),   Row(47, BfRobjEntry, "ROBJ", 640000.0f),
    Row(49, GLightEntry, "GLIGHT", 640000.0f),     Row(50, TreeStEntry, "TREEST", 640000.0f),
    Row(51, BfSignboardsEntry, "SIGNBOARDS", 1440000.0f),
};
