// The table from the stand-in's pixel formats to OpenGL storage.
#include "platform/gpu/gl_formats.h"

#include "platform/gpu/format_info.h"

namespace platform::gpu::gl {

namespace {

// Translates each pixel format into the internal format OpenGL stores, the format and type that
// describe its pixels in client memory, and the swizzle that fills in components the format lacks.
// LayoutOf picks a case and builds the answer with one of two helpers: Make for plain pixels,
// Compressed for block formats. Nothing here keeps state or calls OpenGL, so no current context is
// needed. DepthAttachmentOf complements the table, telling from the format's stencil flag where a
// depth image is attached.
PixelLayout Make(GLenum internalFormat, GLenum format, GLenum type, GLint r = GL_RED, GLint g = GL_GREEN,
                 GLint b = GL_BLUE, GLint a = GL_ALPHA) {
    PixelLayout layout;
    layout.internalFormat = internalFormat;
    layout.format = format;
    layout.type = type;
    layout.swizzle[0] = r;
    layout.swizzle[1] = g;
    layout.swizzle[2] = b;
    layout.swizzle[3] = a;
    return layout;
}

// Upload format and type stay 0, because OpenGL's compressed uploads take a byte count instead;
// test the compressed flag before using either.
PixelLayout Compressed(GLenum internalFormat) {
    PixelLayout layout;
    layout.internalFormat = internalFormat;
    layout.compressed = true;
    return layout;
}

} // namespace

// When the result is false, *out is left as it was.
bool LayoutOf(Format format, PixelLayout* out) {
    switch (format) {
    // The reversed packed type reads a whole 32-bit word with blue in the lowest bits: 0xFF102030
    // gives red 0x10, green 0x20, blue 0x30, alpha 0xFF.
    case Format::A8R8G8B8:
        *out = Make(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        return true;
    // The unused byte still lands in stored alpha; the swizzle makes sampling return one in its
    // place.
    case Format::X8R8G8B8:
        *out = Make(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        return true;
    case Format::R8G8B8:
        *out = Make(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE);
        return true;
    case Format::R5G6B5:
        *out = Make(GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        return true;
    case Format::X1R5G5B5:
        *out = Make(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        return true;
    case Format::A1R5G5B5:
        *out = Make(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
        return true;
    case Format::A4R4G4B4:
        *out = Make(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
        return true;
    // The core profile has no alpha-only textures, so the byte is kept in red and moved to alpha
    // on reading.
    case Format::A8:
        *out = Make(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
        return true;
    case Format::L8:
        *out = Make(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_ONE);
        return true;
    case Format::A8B8G8R8:
        *out = Make(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
        return true;
    case Format::A2B10G10R10:
        *out = Make(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
        return true;
    case Format::A2R10G10B10:
        *out = Make(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV);
        return true;
    case Format::A16B16G16R16:
        *out = Make(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT);
        return true;
    case Format::R16F:
        *out = Make(GL_R16F, GL_RED, GL_HALF_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
        return true;
    case Format::G16R16F:
        *out = Make(GL_RG16F, GL_RG, GL_HALF_FLOAT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
        return true;
    case Format::A16B16G16R16F:
        *out = Make(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
        return true;
    case Format::R32F:
        *out = Make(GL_R32F, GL_RED, GL_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
        return true;
    case Format::G32R32F:
        *out = Make(GL_RG32F, GL_RG, GL_FLOAT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
        return true;
    case Format::A32B32G32R32F:
        *out = Make(GL_RGBA32F, GL_RGBA, GL_FLOAT);
        return true;
    // The RGBA form keeps the transparent texels a DXT1 block can encode; the RGB form would read
    // them as opaque.
    case Format::DXT1:
        *out = Compressed(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
        return true;
    // The premultiplied variants share the block layout of their plain twins.
    case Format::DXT2:
    case Format::DXT3:
        *out = Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT);
        return true;
    case Format::DXT4:
    case Format::DXT5:
        *out = Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
        return true;
    case Format::D16Lockable:
    case Format::D16:
        *out = Make(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
        return true;
    case Format::D32:
        *out = Make(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        return true;
    case Format::D24S8:
        *out = Make(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
        return true;
    // The whole 32-bit word is taken as one normalised number, so the low eight bits barely
    // matter: 0x80000000 is about 0.5.
    case Format::D24X8:
        *out = Make(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        return true;
    case Format::D32FLockable:
        *out = Make(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT);
        return true;
    // Naming these cases instead of using a default lets the compiler warn when a new format has
    // no entry.
    case Format::Unknown:
    case Format::Index16:
    case Format::Index32:
        break;
    }
    return false;
}

// An image without stencil bits on the combined attachment point leaves the framebuffer
// incomplete, so the stencil flag must agree with the storage LayoutOf chose.
GLenum DepthAttachmentOf(Format format) {
    return GetFormatInfo(format).stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

} // namespace platform::gpu::gl
