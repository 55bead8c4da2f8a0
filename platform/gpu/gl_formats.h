// How each of the stand-in's pixel formats is stored and uploaded in OpenGL:
// internal format, upload format and type, and the swizzle that makes a
// texture read as the format's components (an A8 texture as 0, 0, 0, a).
#pragma once
#include "platform/gpu/gl_functions.h"
#include "platform/gpu/gpu_types.h"

namespace platform::gpu::gl {

struct PixelLayout {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    bool compressed = false;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

// False for formats OpenGL cannot hold (Unknown, index formats).
bool LayoutOf(Format format, PixelLayout* out);
// Framebuffer attachment point of a depth format.
GLenum DepthAttachmentOf(Format format);

} // namespace platform::gpu::gl
