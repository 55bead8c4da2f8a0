// Viewports: the full-screen reset that modes and the stage frame apply.
#include "src/viewport.h"

void ViewportReset() {
    ViewportSet(&ViewportDefault);
    ViewportApply(0);
}
