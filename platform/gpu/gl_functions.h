// The OpenGL 3.3 core entry points the GL backend calls, loaded at run time
// through SDL_GL_GetProcAddress (nothing links against an OpenGL library).
// Only the backend's own sources include this header: it brings SDL's
// OpenGL declarations, used here for the constants and the pointer types.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <SDL2/SDL_opengl.h>

#include <string>

namespace platform::gpu::gl {

#define ZENTHRA_GL_FUNCTIONS(X)                                                                                        \
    X(GetString) X(GetStringi) X(GetIntegerv) X(GetFloatv) X(GetError) X(Enable) X(Disable) X(Viewport)             \
    X(DepthRange) X(Scissor) X(ClearColor) X(ClearDepth) X(ClearStencil) X(Clear) X(ColorMask) X(DepthMask)         \
    X(StencilMask) X(DepthFunc) X(StencilFunc) X(StencilOp) X(BlendFunc) X(CullFace) X(FrontFace) X(PolygonMode)    \
    X(PointSize) X(PixelStorei) X(ReadPixels) X(Finish) X(GenTextures) X(DeleteTextures) X(BindTexture)             \
    X(ActiveTexture) X(TexImage2D) X(TexSubImage2D) X(TexImage3D) X(TexSubImage3D) X(CompressedTexImage2D)          \
    X(CompressedTexSubImage2D) X(CompressedTexImage3D) X(CompressedTexSubImage3D) X(TexParameteri)                  \
    X(TexParameteriv) X(GenSamplers) X(DeleteSamplers) X(BindSampler) X(SamplerParameteri) X(SamplerParameterf)    \
    X(SamplerParameterfv) X(GenBuffers) X(DeleteBuffers) X(BindBuffer) X(BufferData) X(BufferSubData)               \
    X(GenVertexArrays) X(DeleteVertexArrays) X(BindVertexArray) X(EnableVertexAttribArray)                          \
    X(DisableVertexAttribArray) X(VertexAttribPointer) X(VertexAttribDivisor) X(DrawArrays)                         \
    X(DrawElementsBaseVertex) X(DrawArraysInstanced) X(DrawElementsInstancedBaseVertex) X(GenFramebuffers)          \
    X(DeleteFramebuffers) X(BindFramebuffer) X(FramebufferTexture2D) X(FramebufferTextureLayer)                     \
    X(FramebufferRenderbuffer) X(CheckFramebufferStatus) X(DrawBuffers) X(ReadBuffer) X(BlitFramebuffer)            \
    X(GenRenderbuffers) X(DeleteRenderbuffers) X(BindRenderbuffer) X(RenderbufferStorage) X(CreateShader)          \
    X(DeleteShader) X(ShaderSource) X(CompileShader) X(GetShaderiv) X(GetShaderInfoLog) X(CreateProgram)            \
    X(DeleteProgram) X(AttachShader) X(LinkProgram) X(GetProgramiv) X(GetProgramInfoLog) X(UseProgram)              \
    X(GetUniformLocation) X(Uniform1i) X(Uniform1iv) X(Uniform4fv) X(Uniform4iv) X(MapBufferRange) X(UnmapBuffer) \
    X(FenceSync) X(ClientWaitSync) X(DeleteSync)

struct Functions {
#define ZENTHRA_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    ZENTHRA_GL_FUNCTIONS(ZENTHRA_GL_MEMBER)
#undef ZENTHRA_GL_MEMBER

    // Extensions the backend uses when present.
    bool s3tc = false;
    bool anisotropic = false;
    bool mirrorClamp = false;
    bool nvMemoryInfo = false;
    bool atiMemoryInfo = false;
    float maxAnisotropy = 1.0f;
    int maxTextureSize = 0;

    // Loads every entry point from the current context; false (with the
    // missing names in *missing) when one is absent.
    bool Load(std::string* missing);
    bool HasExtension(const char* name) const;
};

} // namespace platform::gpu::gl
