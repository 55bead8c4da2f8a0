// The final base's sliding door.
#include "src/stage_kit/final_base/o_cc_shutter.h"

#include "src/stage_kit/final_base/ee_shutter_open.h"
#include "src/stage_kit/final_base/o_ee_shutter.h"
#include "src/stage_kit/final_base/cc_objects.h"

namespace {

// Binds the shared shutter code to one constant style; setup, exec, display and free are thin
// calls that all pass it on, so they agree on its parts and values.
const char* const kParts[7] = {"draw_cc_shutter_frame",  "draw_cc_shutter_leaf_r", "draw_cc_shutter_leaf_l",
                               "draw_cc_shutter_top",    "draw_cc_shutter_lamp_a", "draw_cc_shutter_lamp_b",
                               "draw_cc_shutter_lamp_c"};

} // namespace

const EeShutterStyle kCcShutterStyle = {5.0f,  500.0f, 75,  125, true, &CcObjectTextures, kParts, -150.0f, 80.0f,
                                        true,  201,    228, "o_cc_shutter", kEeShutterStopSound, nullptr};

// Takes its two limits from the same style, so a change to the table also moves this test.
int ShutterCondition(Task* task) { return ShutterOpenTest(task, kCcShutterStyle.doorNear, kCcShutterStyle.doorFar); }

void ShutterInit(Task* task) { EeShutterSetup(task, kCcShutterStyle, CcShutterExec, CcShutterDisplay, ShutterFree); }
void CcShutterExec(Task* task) { EeShutterRun(task, kCcShutterStyle); }
void CcShutterDisplay(Task* task) { EeShutterDraw(task, kCcShutterStyle); }
void ShutterFree(Task* task) { EeShutterFree(task, kCcShutterStyle); }
