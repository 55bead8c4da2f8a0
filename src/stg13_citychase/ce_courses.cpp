// The city chase's courses. The truck's course runs from the top of the
// sloping street down to the crash site; the car courses are short runs
// about the streets of the demo course.
#include "src/stg13_citychase/ce_courses.h"

#include "src/world/path.h"

namespace {
// Points in travel order, each stepping down or level in y, 6060 units lower at the end than at
// the start. After a level lead-in of 100 units come twelve equal steps in y and z while x swings
// out ever faster, then nine equal steps in x and y that turn the course toward negative x as z
// levels off. The last two short segments are level.
const PathPoint0 kTruckPoints[] = {
    {{6434.9995f, -15914.9707f, 9149.5000f}},
    {{6434.9995f, -15914.9707f, 9249.5000f}},
    {{6441.1454f, -16250.8044f, 9784.0833f}},
    {{6459.5832f, -16586.6380f, 10318.6667f}},
    {{6490.3129f, -16922.4717f, 10853.2500f}},
    {{6533.3344f, -17258.3053f, 11387.8333f}},
    {{6588.6477f, -17594.1390f, 11922.4167f}},
    {{6656.2529f, -17929.9726f, 12457.0000f}},
    {{6736.1500f, -18265.8063f, 12991.5833f}},
    {{6828.3389f, -18601.6400f, 13526.1667f}},
    {{6932.8197f, -18937.4736f, 14060.7500f}},
    {{7049.5923f, -19273.3073f, 14595.3333f}},
    {{7178.6568f, -19609.1409f, 15129.9167f}},
    {{7320.0132f, -19944.9746f, 15664.5000f}},
    {{7075.6783f, -20170.5297f, 15732.2228f}},
    {{6831.3435f, -20396.0848f, 15797.8879f}},
    {{6587.0086f, -20621.6400f, 15859.5000f}},
    {{6342.6738f, -20847.1951f, 15915.1872f}},
    {{6098.3389f, -21072.7502f, 15963.2573f}},
    {{5854.0041f, -21298.3053f, 16002.2499f}},
    {{5609.6692f, -21523.8605f, 16030.9801f}},
    {{5365.3344f, -21749.4156f, 16048.5750f}},
    {{5120.9995f, -21974.9707f, 16054.5000f}},
    {{5080.9995f, -21974.9707f, 16044.5000f}},
    {{5030.9995f, -21974.9707f, 16044.5000f}},
};
// Eight equal steps of 75 along x at z 300, so the length is 600. Every third entry of
// CeCarCourses from 0 shares these points, and an edit here moves all of them.
const PathPoint0 kStraightPoints[] = {
    {{-300.0000f, 0.0000f, 300.0000f}},
    {{-225.0000f, 0.0000f, 300.0000f}},
    {{-150.0000f, 0.0000f, 300.0000f}},
    {{-75.0000f, 0.0000f, 300.0000f}},
    {{0.0000f, 0.0000f, 300.0000f}},
    {{75.0000f, 0.0000f, 300.0000f}},
    {{150.0000f, 0.0000f, 300.0000f}},
    {{225.0000f, 0.0000f, 300.0000f}},
    {{300.0000f, 0.0000f, 300.0000f}},
};
// x drops 60 a step while z follows -300 + 10 n squared: point 4 has z -300 + 160 = -140. Segments
// therefore grow from about 60.8 to 180.3 units, and a point's index says little about the
// distance travelled.
const PathPoint0 kBendPoints[] = {
    {{300.0000f, 0.0000f, -300.0000f}},
    {{240.0000f, 0.0000f, -290.0000f}},
    {{180.0000f, 0.0000f, -260.0000f}},
    {{120.0000f, 0.0000f, -210.0000f}},
    {{60.0000f, 0.0000f, -140.0000f}},
    {{0.0000f, 0.0000f, -50.0000f}},
    {{-60.0000f, 0.0000f, 60.0000f}},
    {{-120.0000f, 0.0000f, 190.0000f}},
    {{-180.0000f, 0.0000f, 340.0000f}},
    {{-240.0000f, 0.0000f, 510.0000f}},
};
// Five steps of 80 along x at z -450, 400 units in all.
const PathPoint0 kShortPoints[] = {
    {{-200.0000f, 0.0000f, -450.0000f}},
    {{-120.0000f, 0.0000f, -450.0000f}},
    {{-40.0000f, 0.0000f, -450.0000f}},
    {{40.0000f, 0.0000f, -450.0000f}},
    {{120.0000f, 0.0000f, -450.0000f}},
    {{200.0000f, 0.0000f, -450.0000f}},
};

} // namespace

// The count and the length are written by hand: adding, removing or moving a point means updating
// both, here and in each car course that uses the changed points.
const PathRecord CeTruckCourse = {kPathPositions, 25, 10859.092f, kTruckPoints, nullptr};

// Courses past the three of the demo course stand in with those three.
const PathRecord CeCarCourses[kCeCarCourses] = {
    {kPathPositions, 9, 600.000f, kStraightPoints, nullptr},
    {kPathPositions, 10, 1016.685f, kBendPoints, nullptr},
    {kPathPositions, 6, 400.000f, kShortPoints, nullptr},
    {kPathPositions, 9, 600.000f, kStraightPoints, nullptr},
    {kPathPositions, 10, 1016.685f, kBendPoints, nullptr},
    {kPathPositions, 6, 400.000f, kShortPoints, nullptr},
    {kPathPositions, 9, 600.000f, kStraightPoints, nullptr},
    {kPathPositions, 10, 1016.685f, kBendPoints, nullptr},
    {kPathPositions, 6, 400.000f, kShortPoints, nullptr},
    {kPathPositions, 9, 600.000f, kStraightPoints, nullptr},
    {kPathPositions, 10, 1016.685f, kBendPoints, nullptr},
    {kPathPositions, 6, 400.000f, kShortPoints, nullptr},
    {kPathPositions, 9, 600.000f, kStraightPoints, nullptr},
};

// Entries point into CeCarCourses in the same order, so index 4 gives the bend (4 mod 3 = 1). The
// closing null marks the end of the list and must stay last; the truck's course is not in it.
const PathRecord* const CeCarCourseList[kCeCarCourses + 1] = {
    &CeCarCourses[0], &CeCarCourses[1], &CeCarCourses[2],  &CeCarCourses[3],  &CeCarCourses[4],
    &CeCarCourses[5], &CeCarCourses[6], &CeCarCourses[7],  &CeCarCourses[8],  &CeCarCourses[9],
    &CeCarCourses[10], &CeCarCourses[11], &CeCarCourses[12], nullptr,
};
