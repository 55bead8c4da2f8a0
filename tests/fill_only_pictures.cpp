// Linked into the end-to-end test program: on the OpenGL devices its runs
// fill pixels only in each picture's frame and the frame before it, as the
// program runs do (--draw-before-shots 2), and none in a run with no picture
// to come. The game still runs and draws every frame; the pictures are the
// same, at a fraction of the software renderer's time. A test that reads
// pixels outside its pictures turns the filling back on around its reads.
#include "port/frame_script.h"

namespace {

[[maybe_unused]] const bool kOnlyPicturesFilled =
    (FrameScriptDrawBeforeShotsSet(2), FrameScriptFillNoneWithoutPicturesSet(true), true);

} // namespace
