// The demo course's vines.
#include "tools/demodata/vine_set_writer.h"

namespace demodata {

std::vector<SetRow> DemoVineRows() {
    return {
        // A bungee vine whose tip hangs at its placement, raised by nothing,
        // with a top limit of 1000.
        {kDemoBangieTutaId, {0, 0, 0}, {150.0f, 20.0f, -300.0f}, {0.0f, 0.0f, 1000.0f}},
        // A rolling vine on a circle of 50, one turn before the release.
        {kDemoRolTutaId, {0x1000, 0, 0}, {250.0f, 20.0f, -300.0f}, {50.0f, 0.0f, 1.0f}},
        // A hub vine tilting through 30 degrees, throwing with 5 more.
        {kDemoRolTutaTateId, {0x1000, 0, 0}, {350.0f, 0.0f, -300.0f}, {30.0f, 0.0f, 5.0f}},
        // A tangle vine 100 from its axis, wrapping 45 degrees before the swing.
        {kDemoKaramiId, {0x2000, 0, 0}, {50.0f, 0.0f, -300.0f}, {100.0f, 0.0f, 10.0f}},
    };
}

} // namespace demodata
