// Provisional bodies of the graphics library, standing in until the library
// itself is built: plain state is kept as real state (set and read back); calls
// that only reach the device do nothing yet.
#include "graphics/qxv_shader.h"
#include "graphics/qz_render_state.h"
#include "graphics/qxv_imm_stream.h"
#include "graphics/qxv_screen.h"
#include "graphics/qxv_texture_load.h"

