// Loading of the OpenGL entry points and of the extension flags.
#include "platform/gpu/gl_functions.h"

#include <SDL2/SDL_video.h>

#include <cstring>

namespace platform::gpu::gl {

// Fetches every listed OpenGL function through SDL, then uses the pointers just loaded to ask for
// optional extensions and two limits. A context must be current first, and the queries wait until
// no pointer is missing, since they would otherwise call through null.
bool Functions::Load(std::string* missing) {
    bool ok = true;
// A missing name doesn't stop the loading, so *missing collects all of them, each appended after a
// space.
#define ZENTHRA_GL_LOAD(name)                                                                                          \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (!name) {                                                                                                       \
        ok = false;                                                                                                    \
        if (missing) *missing += " gl" #name;                                                                          \
    }
    ZENTHRA_GL_FUNCTIONS(ZENTHRA_GL_LOAD)
#undef ZENTHRA_GL_LOAD
    if (!ok) return false;
    s3tc = HasExtension("GL_EXT_texture_compression_s3tc");
    anisotropic = HasExtension("GL_EXT_texture_filter_anisotropic") || HasExtension("GL_ARB_texture_filter_anisotropic");
    mirrorClamp = HasExtension("GL_ARB_texture_mirror_clamp_to_edge") || HasExtension("GL_EXT_texture_mirror_clamp");
    nvMemoryInfo = HasExtension("GL_NVX_gpu_memory_info");
    atiMemoryInfo = HasExtension("GL_ATI_meminfo");
    // Without the extension this query is an OpenGL error, so maxAnisotropy keeps its initial 1.
    if (anisotropic) GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    return true;
}

// The core profile lists extensions one by one; comparing whole names avoids matching a mere
// prefix.
bool Functions::HasExtension(const char* name) const {
    GLint count = 0;
    GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext = reinterpret_cast<const char*>(GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && std::strcmp(ext, name) == 0) return true;
    }
    return false;
}

} // namespace platform::gpu::gl
