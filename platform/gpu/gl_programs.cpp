// GLSL assembly, compilation and linking of the GL backend's programs.
#include "platform/gpu/gl_programs.h"

#include <cstdio>
#include <string_view>

namespace platform::gpu::gl {

// Turns the text of a vertex and a pixel program into one linked OpenGL program with its uniform
// locations looked up. AssembleProgramText wraps the text in a prelude and an epilogue,
// CompileStage compiles the result, and LinkStages joins two compiled stages and binds their
// samplers to texture units. The wrapping works by renaming: the program's main becomes
// zx_program_main, and the epilogue adds the real main that calls it. AttributeLocation separately
// gives each vertex element a fixed attribute slot from 0 to 15, or -1 when it has none.
int AttributeLocation(DeclUsage usage, unsigned usageIndex) {
    switch (usage) {
    case DeclUsage::Position:
        return usageIndex == 0 ? 0 : -1;
    case DeclUsage::BlendWeight:
        return usageIndex == 0 ? 1 : -1;
    case DeclUsage::BlendIndices:
        return usageIndex == 0 ? 2 : -1;
    case DeclUsage::Normal:
        return usageIndex == 0 ? 3 : -1;
    case DeclUsage::Color:
        // Two colours take slots 4 and 5, which is why tangents start at 6.
        return usageIndex < 2 ? 4 + static_cast<int>(usageIndex) : -1;
    case DeclUsage::Tangent:
        return usageIndex == 0 ? 6 : -1;
    case DeclUsage::Binormal:
        return usageIndex == 0 ? 7 : -1;
    case DeclUsage::TexCoord:
        // TexCoord3 gets slot 11 and TexCoord7 slot 15, the last of the sixteen attributes OpenGL
        // 3.3 guarantees; TexCoord8 gets -1.
        return usageIndex < 8 ? 8 + static_cast<int>(usageIndex) : -1;
    default:
        return -1;
    }
}

namespace {

// The array names must match those LinkStages looks up. The #line directive restarts the
// numbering, so compiler messages count from the program's own text rather than from the prelude.
constexpr std::string_view kVertexPrelude = R"(
uniform vec4 vc[256];
uniform ivec4 vi[16];
uniform bool vb[16];
#define main zx_program_main
#line 1
)";

// Programs write clip space with y up and z from 0 to w; the device stores
// images top row first, so y is turned over (which also keeps the winding
// the cull modes expect) and z is mapped to OpenGL's -w to w.
constexpr std::string_view kVertexEpilogue = R"(
#undef main
void main() {
    zx_program_main();
    gl_Position.y = -gl_Position.y;
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
}
)";

// The alpha uniforms are declared even when the epilogue without the test is used; nothing reads
// them then, and their locations can come back as -1.
constexpr std::string_view kPixelPrelude = R"(
uniform vec4 pc[224];
uniform ivec4 pi[16];
uniform bool pb[16];
layout(location = 0) out vec4 oC0;
layout(location = 1) out vec4 oC1;
layout(location = 2) out vec4 oC2;
layout(location = 3) out vec4 oC3;
uniform int zx_alphaFunc;
uniform int zx_alphaRef;
#define main zx_program_main
#line 1
)";

// The alpha test: the output alpha as a byte against the reference byte;
// function 8 (always) passes everything.
constexpr std::string_view kPixelEpilogue = R"(
#undef main
void main() {
    zx_program_main();
    if (zx_alphaFunc != 8) {
        int a = int(clamp(oC0.a, 0.0, 1.0) * 255.0 + 0.5);
        bool pass;
        switch (zx_alphaFunc) {
        case 1: pass = false; break;
        case 2: pass = a < zx_alphaRef; break;
        case 3: pass = a == zx_alphaRef; break;
        case 4: pass = a <= zx_alphaRef; break;
        case 5: pass = a > zx_alphaRef; break;
        case 6: pass = a != zx_alphaRef; break;
        case 7: pass = a >= zx_alphaRef; break;
        default: pass = true; break;
        }
        if (!pass) discard;
    }
}
)";

// The pixel program's form without the alpha test.
constexpr std::string_view kPixelEpilogueUntested = R"(
#undef main
void main() { zx_program_main(); }
)";

} // namespace

std::string AssembleProgramText(ShaderStage stage, const std::string& text, bool alphaTest) {
    std::string version = "#version 330 core\n";
    std::string_view body = text;
    // A program may name its own version on its first line.
    const std::size_t start = body.find_first_not_of(" \t\r\n");
    // GLSL wants the version ahead of all other code, so the line is lifted out of the body and
    // put before the prelude. Only whitespace may precede it here.
    if (start != std::string_view::npos && body.substr(start, 8) == "#version") {
        const std::size_t end = body.find('\n', start);
        version = std::string(body.substr(start, end == std::string_view::npos ? end : end - start)) + "\n";
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    }
    const bool vertex = stage == ShaderStage::Vertex;
    std::string out = version;
    out += vertex ? kVertexPrelude : kPixelPrelude;
    out += body;
    // Each epilogue opens with a line break, so its #undef starts a fresh line even if the body
    // lacks a final one. With the test, an alpha of 0.5 becomes 128; against a reference of 128,
    // function 5 discards the pixel and function 7 keeps it.
    out += vertex ? kVertexEpilogue : alphaTest ? kPixelEpilogue : kPixelEpilogueUntested;
    return out;
}

// The caller owns the returned shader. On 0 no shader object remains, and *log is written only if
// compilation itself failed.
GLuint CompileStage(const Functions& gl, ShaderStage stage, const std::string& text, std::string* log,
                    bool alphaTest) {
    const GLuint shader = gl.CreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    if (!shader) return 0;
    const std::string full = AssembleProgramText(stage, text, alphaTest);
    const GLchar* source = full.c_str();
    const GLint length = static_cast<GLint>(full.size());
    gl.ShaderSource(shader, 1, &source, &length);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    if (log) {
        GLint size = 0;
        gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
        // The length OpenGL reports includes the terminating null, so the buffer has room for the
        // whole message.
        log->assign(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
        if (size > 0) gl.GetShaderInfoLog(shader, size, nullptr, log->data());
    }
    gl.DeleteShader(shader);
    return 0;
}

namespace {

// How many elements of a uniform array are active with locations base + i;
// 0 when an active element lies elsewhere.
std::uint32_t ContiguousSpan(const Functions& gl, GLuint program, const char* array, GLint base, std::uint32_t size) {
    // A negative base means the array's location was not found, so there is nothing to span.
    if (base < 0) return 0;
    char name[16];
    std::uint32_t span = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        std::snprintf(name, sizeof name, "%s[%u]", array, i);
        const GLint location = gl.GetUniformLocation(program, name);
        // The linker may drop elements the program doesn't use, so a gap is skipped rather than
        // ending the span. With base 10 and elements 0, 1 and 5 at 10, 11 and 15, the span is 6;
        // were element 5 at 12, the result would be 0.
        if (location < 0) continue;
        if (location != base + static_cast<GLint>(i)) return 0;
        span = i + 1;
    }
    return span;
}

} // namespace

// On failure the new program is deleted, *out is untouched and both shaders still exist. On
// success they stay attached, their names are recorded in *out, and the program is left current.
bool LinkStages(const Functions& gl, GLuint vertexShader, GLuint pixelShader, LinkedProgram* out, std::string* log) {
    const GLuint program = gl.CreateProgram();
    if (!program) return false;
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, pixelShader);
    gl.LinkProgram(program);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (log) {
            GLint size = 0;
            gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &size);
            log->assign(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
            if (size > 0) gl.GetProgramInfoLog(program, size, nullptr, log->data());
        }
        gl.DeleteProgram(program);
        return false;
    }
    *out = LinkedProgram{};
    out->name = program;
    out->vertexShader = vertexShader;
    out->pixelShader = pixelShader;
    // A uniform that isn't active yields -1, which OpenGL silently ignores in uniform writes, so
    // the locations are stored unchecked.
    out->vertexFloats = gl.GetUniformLocation(program, "vc");
    out->vertexInts = gl.GetUniformLocation(program, "vi");
    out->vertexBools = gl.GetUniformLocation(program, "vb");
    out->pixelFloats = gl.GetUniformLocation(program, "pc");
    out->pixelInts = gl.GetUniformLocation(program, "pi");
    out->pixelBools = gl.GetUniformLocation(program, "pb");
    // The spans depend on the base locations fetched above, so those lookups must come first.
    out->vertexFloatSpan = ContiguousSpan(gl, program, "vc", out->vertexFloats, kVertexFloatRegisters);
    out->pixelFloatSpan = ContiguousSpan(gl, program, "pc", out->pixelFloats, kPixelFloatRegisters);
    out->alphaFunc = gl.GetUniformLocation(program, "zx_alphaFunc");
    out->alphaRef = gl.GetUniformLocation(program, "zx_alphaRef");
    // Samplers are named after their registers: s0-s15 in the pixel program,
    // vs0-vs3 in the vertex program.
    gl.UseProgram(program);
    char name[16];
    // Uniform1i writes to the current program, hence the UseProgram before this loop. The values
    // belong to the program object and last until changed or relinked.
    for (int i = 0; i < static_cast<int>(kPixelSamplers); ++i) {
        std::snprintf(name, sizeof name, "s%d", i);
        const GLint location = gl.GetUniformLocation(program, name);
        if (location >= 0) gl.Uniform1i(location, static_cast<GLint>(TextureUnitOfSlot(i)));
    }
    // Vertex samplers take the slots after the pixel ones: with sixteen pixel samplers, vs2 is
    // slot 18, which TextureUnitOfSlot turns into a unit.
    for (int i = 0; i < static_cast<int>(kVertexSamplers); ++i) {
        std::snprintf(name, sizeof name, "vs%d", i);
        const GLint location = gl.GetUniformLocation(program, name);
        if (location >= 0)
            gl.Uniform1i(location, static_cast<GLint>(TextureUnitOfSlot(static_cast<int>(kPixelSamplers) + i)));
    }
    return true;
}

} // namespace platform::gpu::gl
