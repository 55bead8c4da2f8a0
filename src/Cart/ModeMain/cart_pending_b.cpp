// The least bodies of the racer task's and the kart camera's calls that the
// course, gates, race end, HUD and course objects make, until those parts are
// merged: nothing is far, nothing counts down, nothing is launched.
#include "src/Cart/ModeMain/cart_kart_calls.h"

std::int32_t CartCountdownNumber = 3;
bool CartFarFromCamera(const qzVector&) { return false; }
bool CartFarFromAllCameras(const qzVector&) { return false; }
void CartRaceSetUp() {}
void CartCameraStart(int) {}
void CartCarHitByCar(Task*, float, float) {}
void CartInvincibleStart(Task*) {}
void CartLaunch(CartCarWork*, EntityData*, const qzVector&) {}
bool CartInTunnel(Task*) { return false; }

// The race flow's records, until its module file is merged.
#include "src/Cart/ModeMain/cart_work.h"
CartCourse CartCourseKind = kCartCourseMini1;
std::int32_t CartStoryFlag = 0;
Task* CartRacers[kCartRacers] = {};
CartPadRing CartPads = {};
std::int32_t CartHoldStart = 0;
std::int32_t CartRaceOver = 0;
std::int32_t CartRollInFlag = 0;
std::int32_t CartPlayerCount = 1;
