// OpenGL called straight, beside the render device, for the benchmarks'
// limit paths: the entry points they use, taken from the current context,
// a program linked from two GLSL texts, and what a direct path owns.
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace gputest {

struct DirectGl {
#define DIRECT_GL_FUNCTIONS(X)                                                                                         \
    X(GetError) X(GetIntegerv) X(GetBooleanv) X(Finish) X(CreateShader) X(ShaderSource) X(CompileShader)             \
    X(GetShaderiv) X(DeleteShader) X(CreateProgram) X(AttachShader) X(LinkProgram) X(GetProgramiv)                  \
    X(DeleteProgram) X(UseProgram) X(GetUniformLocation) X(Uniform1i) X(UniformMatrix4fv) X(GenVertexArrays)       \
    X(DeleteVertexArrays) X(BindVertexArray) X(GenBuffers) X(DeleteBuffers) X(BindBuffer) X(BufferData)            \
    X(BufferSubData) X(EnableVertexAttribArray) X(VertexAttribPointer) X(GenTextures) X(DeleteTextures)             \
    X(BindTexture) X(ActiveTexture) X(TexImage2D) X(TexParameteri) X(DrawElements) X(IsEnabled) X(Enable)          \
    X(Disable) X(BlendFunc) X(BlendFuncSeparate) X(BlendEquation) X(BlendEquationSeparate) X(DepthFunc)            \
    X(DepthMask) X(CullFace) X(FrontFace)
#define DIRECT_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    DIRECT_GL_FUNCTIONS(DIRECT_GL_MEMBER)
#undef DIRECT_GL_MEMBER

    // Loads every entry point; false with the first missing name in *missing.
    bool Load(std::string* missing) {
#define DIRECT_GL_LOAD(name)                                                                                           \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (!name) {                                                                                                       \
        *missing = "gl" #name;                                                                                         \
        return false;                                                                                                  \
    }
        DIRECT_GL_FUNCTIONS(DIRECT_GL_LOAD)
#undef DIRECT_GL_LOAD
        return true;
    }
#undef DIRECT_GL_FUNCTIONS
};

// Compiles one stage; 0 with the reason in *why when it does not compile.
inline GLuint CompileDirectStage(const DirectGl& gl, GLenum stage, const char* source, std::string* why) {
    const GLuint shader = gl.CreateShader(stage);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    gl.DeleteShader(shader);
    *why = "the direct path's shader does not compile";
    return 0;
}

// The program of the two texts; 0 with the reason in *why.
inline GLuint LinkDirectProgram(const DirectGl& gl, const char* vertexSource, const char* fragmentSource,
                                std::string* why) {
    const GLuint vs = CompileDirectStage(gl, GL_VERTEX_SHADER, vertexSource, why);
    const GLuint fs = vs ? CompileDirectStage(gl, GL_FRAGMENT_SHADER, fragmentSource, why) : 0;
    if (!fs) {
        if (vs) gl.DeleteShader(vs);
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    gl.DeleteProgram(program);
    *why = "the direct path's program does not link";
    return 0;
}

// The fragment program that fills with the interpolated vertex colour
// (input v_colour).
inline constexpr char kDirectColourFragmentSource[] = R"(#version 330 core
in vec4 v_colour;
out vec4 o_colour;
void main() { o_colour = v_colour; }
)";

// A textured quad's vertex as the glue writes it (declaration 5): position,
// packed ARGB colour, texture coordinate.
struct DirectQuadVertex {
    float x, y, z;
    std::uint32_t argb;
    float s, t;
};
static_assert(sizeof(DirectQuadVertex) == 24);

// Points attributes 0 (position), 1 (colour) and 2 (texture coordinate) at
// the bound vertex store's DirectQuadVertex fields.
inline void PointDirectQuadAttributes(const DirectGl& gl) {
    constexpr GLsizei stride = sizeof(DirectQuadVertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<const void*>(offsetof(DirectQuadVertex, argb)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(DirectQuadVertex, s)));
}

// What a direct path owns on the context: its entry points, one program and
// a vertex array with a fixed index buffer and a vertex store refilled each
// frame. Freed with it while the context is current.
class DirectPath {
  public:
    DirectPath() = default;
    DirectPath(const DirectPath&) = delete;
    DirectPath& operator=(const DirectPath&) = delete;
    ~DirectPath() {
        if (!gl.DeleteProgram) return;
        gl.DeleteProgram(program);
        gl.DeleteBuffers(1, &vertexBuffer);
        gl.DeleteBuffers(1, &indexBuffer);
        gl.DeleteVertexArrays(1, &vao);
    }

    // Loads the entry points and links the program on the current context;
    // false with the reason in *why.
    bool Open(const char* vertexSource, const char* fragmentSource, std::string* why) {
        std::string missing;
        if (!gl.Load(&missing)) {
            *why = "OpenGL entry point missing: " + missing;
            gl = DirectGl{};
            return false;
        }
        program = LinkDirectProgram(gl, vertexSource, fragmentSource, why);
        return program != 0;
    }

    // Makes the vertex array and its two buffers, and leaves the array and
    // the vertex store bound for the attributes to be pointed.
    void MakeBuffers(const void* indices, GLsizeiptr indexBytes, GLsizeiptr vertexBytes) {
        gl.GenVertexArrays(1, &vao);
        gl.BindVertexArray(vao);
        gl.GenBuffers(1, &indexBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices, GL_STATIC_DRAW);
        gl.GenBuffers(1, &vertexBuffer);
        gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        gl.BufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STREAM_DRAW);
    }

    DirectGl gl;
    GLuint program = 0, vao = 0, vertexBuffer = 0, indexBuffer = 0;
};

} // namespace gputest
