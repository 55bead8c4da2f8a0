#include "src/stage_kit/final_base/o_lc_shutter.h"

#include "src/stage_kit/final_base/o_ee_shutter.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/stage_kit/final_base/object_textures.h"

namespace {

// Frame, right and left leaf, top panel, the three lamps.
const char* const kParts[7] = {"draw_lc_shutter_frame",  "draw_lc_shutter_leaf_r", "draw_lc_shutter_leaf_l",
                               "draw_lc_shutter_top",    "draw_lc_shutter_lamp_a", "draw_lc_shutter_lamp_b",
                               "draw_lc_shutter_lamp_c"};

// The frame, leaves and panel draw with the shutter's list, the lamps with
// their one texture.
qzTexList* g_shutterList = &Stage27ShutterTexList;

} // namespace

const EeShutterStyle kLcShutterStyle = {1.0f,  0.0f, 0,  0, false, &g_shutterList, kParts, -80.0f, 150.0f,
                                        false, 19,   25, "o_lc_shutter", kEeShutterUnlockSound, &Stage27ShutterLampTexList};

void ObjectLcShutter(Task* task) { EeShutterSetup(task, kLcShutterStyle, LcShutterExec, LcShutterDisplay, LcShutterFree); }
void LcShutterExec(Task* task) { EeShutterRun(task, kLcShutterStyle); }
void LcShutterDisplay(Task* task) { EeShutterDraw(task, kLcShutterStyle); }
void LcShutterFree(Task* task) { EeShutterFree(task, kLcShutterStyle); }
