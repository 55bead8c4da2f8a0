// The kart race's course objects in the demo set: the placement rows of each
// course kind (the race set-up marker first, then the start gate, panels,
// rings, balloons and decorations of the open courses, the time-extension
// gates and road objects of the story courses), for the kart set files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// Object types of the kart object list.
enum CartObjectType : std::uint16_t {
    kCartDummy = 0,
    kCartJumpPanel = 1,
    kCartDashPanel = 2,
    kCartGate = 3,
    kCartGate2 = 4,
    kCartKanban = 5,
    kCartRestart = 6,
    kCartLightSwitch = 7,
    kCartRing = 8,
    kCartBalloon = 9,
    kCartHikousen = 10,
    kCartKakusi = 11,
    kCartGRing = 12,
};

// Where the story courses' two time-extension gates stand on their first
// straight (x 0).
inline constexpr float kCartStoryGateZ[2] = {-1800.0f, -2600.0f};

// The rows of course kind 0 to 4 (the story courses 0 and 1, the open 2 to 4).
std::vector<SetRow> CartCourseObjectRows(int courseKind);
// The kart sets "setCartKitso.bin", "setCartKitso_hd.bin", "setCartSorla.bin",
// "setCartSorla_hd.bin", "setCartMini1.bin" to "setCartMini3.bin", the
// module's stub, the story courses' "cart_fog.bin" and the camera files of
// stages 70 and 71.
bool WriteCartCourseFiles(const std::string& gdRoot);

} // namespace demodata
