// Shader programs of the GL backend. A vertex program and a pixel program
// are separate objects on the device (as the engine binds them), but OpenGL
// links them together: each pair in use becomes one linked program, made on
// first draw and kept. The programs' text is wrapped here so that it is
// written against the device's conventions (README.md): constant registers
// as uniform arrays, samplers by register name, outputs by register name,
// clip space and winding as the engine expects, and the alpha test.
#pragma once
#include <cstdint>
#include <string>

#include "platform/gpu/gl_functions.h"
#include "platform/gpu/gpu_types.h"

namespace platform::gpu::gl {

// Vertex attribute location that an element of this usage feeds, or -1 for
// usages no program can read.
int AttributeLocation(DeclUsage usage, unsigned usageIndex);

// The complete GLSL text of a program from its own text. A pixel program is
// wrapped with the alpha test unless `alphaTest` is false: the form drawn
// with while the test cannot discard anything. The software rasteriser runs
// the test's code for every fragment even when its function passes all, and
// a program that may discard keeps the depth test after the program, so that
// form leaves both out.
std::string AssembleProgramText(ShaderStage stage, const std::string& text, bool alphaTest = true);

// Compiles one stage; 0 on failure with the compiler's log in *log.
GLuint CompileStage(const Functions& gl, ShaderStage stage, const std::string& text, std::string* log,
                    bool alphaTest = true);

struct LinkedProgram {
    GLuint name = 0;
    GLuint vertexShader = 0;
    GLuint pixelShader = 0;
    GLint vertexFloats = -1, vertexInts = -1, vertexBools = -1;
    GLint pixelFloats = -1, pixelInts = -1, pixelBools = -1;
    GLint alphaFunc = -1, alphaRef = -1;
    // Registers of vc and pc the program uses (the linker may drop unused
    // trailing ones) when their locations run on from element 0, so a range
    // of registers can be sent alone; 0 when they do not (whole arrays are
    // sent then).
    std::uint32_t vertexFloatSpan = 0, pixelFloatSpan = 0;
    // What was last uploaded to this program.
    std::uint64_t constantsVersion = 0;
    GLint alphaFuncValue = -1;
    GLint alphaRefValue = -1;
};

// Links two compiled stages and points the sampler uniforms at their units;
// false with the linker's log in *log.
bool LinkStages(const Functions& gl, GLuint vertexShader, GLuint pixelShader, LinkedProgram* out, std::string* log);

// Texture unit of a sampler slot (pixel samplers 0-15, vertex samplers after).
inline GLuint TextureUnitOfSlot(int slot) { return static_cast<GLuint>(slot); }

} // namespace platform::gpu::gl
