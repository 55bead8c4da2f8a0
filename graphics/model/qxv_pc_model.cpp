// The PC-only models: "qxv\model\cube2" read from its file (meshes with
// their textures, vertices stored de-indexed) and the built-in disc, drawn
// through the immediate stream with the normal-based texture coordinates.
// Every count and index of the file is checked against the file's bytes.
#include "graphics/model/qxv_pc_model.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/draw/qz_render_state.h"
#include "port/qxv_file.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds models as one vertex array with meshes pointing into it, and draws them under the current
// stack top. Loading goes from the file's bytes through ParseModel and ReadMesh into growing
// vectors, which ModelMake copies into the final arrays; the disc computes its vertices and uses
// the same ModelMake. Drawing sets the render state once, then places each mesh on the matrix
// stack and writes vertices to the immediate stream. A finished model belongs to the caller until
// QXVPcModelFree.
constexpr std::uint32_t kDiscColour = 0x9191915Du;
// One centre and two arcs of nine points, 1 + 9 + 9; it must match what QXVPcDiscCreate pushes.
constexpr int kDiscVertices = 19;
constexpr int kPcVertexDecl = 11; // position, normal, colour, texture coordinate

// A cursor over the file that refuses to leave it.
class FileReader {
  public:
    FileReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Int(std::int32_t* out) {
        // The position never exceeds the size, so this subtraction cannot wrap. Every method that
        // moves the position keeps to that.
        if (size_ - at_ < 4) return false;
        std::memcpy(out, data_ + at_, 4);
        at_ += 4;
        return true;
    }
    // A length-prefixed block skipped.
    bool SkipBlock() {
        std::int32_t n;
        // When the skip fails the prefix is already consumed, so the reader cannot be used to
        // retry; ParseModel gives up on the file instead.
        return Int(&n) && Skip(n);
    }
    bool Skip(std::int64_t n) {
        if (n < 0 || static_cast<std::uint64_t>(n) > size_ - at_) return false;
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    bool Bytes(void* out, std::size_t n) {
        if (n > size_ - at_) return false;
        if (n == 0) return true; // an empty destination may have no storage
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }
    std::size_t Position() const { return at_; }
    std::size_t Remaining() const { return size_ - at_; }
    bool Seek(std::uint64_t at) {
        // Seeking exactly to the end is allowed, and the next read of an integer then fails.
        if (at > size_) return false;
        at_ = static_cast<std::size_t>(at);
        return true;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct MeshBuild {
    QXVTexBinding* binding = nullptr;
    // An offset and not a pointer, since the shared vector may move its storage as later meshes
    // are appended.
    std::size_t first = 0;
    std::int32_t count = 0;
};

// One mesh: its texture name, its vertices and the indices picking them.
bool ReadMesh(FileReader& in, std::vector<QXVPcVertex>& vertices, MeshBuild* mesh) {
    const std::size_t start = in.Position();
    // The offset counts from the start of the mesh, prefix included: with start 100 and n = 20 the
    // name length is read at 188. The sum is made in 64 bits so that a large n cannot wrap it.
    std::int32_t n, nameLength;
    // The texture name sits 68 bytes past the block that opens the mesh.
    if (!in.Int(&n) || n < 0 || !in.Seek(std::uint64_t{start} + static_cast<std::uint32_t>(n) + 68) ||
        !in.Int(&nameLength) || nameLength < 0 || nameLength > 255)
        return false;
    // The zeroed 256 bytes and the limit of 255 on the length guarantee a terminating NUL.
    char name[256] = {};
    if (!in.Bytes(name, static_cast<std::size_t>(nameLength))) return false;
    // An untextured mesh keeps a null binding, and QXVPcModelDraw then skips its texture set-up.
    if (std::strcmp(name, "NoTexture") != 0)
        mesh->binding = QXVTextureLoadFile((std::string("\\qxv\\model\\") + name).c_str());

    std::int32_t v, k;
    // The vertices must be in the file before room is made for them.
    if (!in.Int(&v) || v < 0 || static_cast<std::uint64_t>(v) > in.Remaining() / sizeof(QXVPcVertex)) return false;
    std::vector<QXVPcVertex> work(static_cast<std::size_t>(v));
    if (!in.Bytes(work.data(), work.size() * sizeof(QXVPcVertex)) || !in.Int(&k) || k < 0) return false;
    mesh->first = vertices.size();
    mesh->count = k;
    // Indices are expanded into full vertices: 0 1 2 0 2 3 over four vertices stores six. A count
    // larger than the file can supply ends in failure when the reader runs out.
    for (std::int32_t i = 0; i < k; ++i) {
        std::int32_t index;
        if (!in.Int(&index) || index < 0 || index >= v) return false;
        vertices.push_back(work[static_cast<std::size_t>(index)]);
    }
    return true;
}

QXVPcModel* ModelMake(const std::vector<QXVPcVertex>& vertices, const std::vector<MeshBuild>& meshes) {
    // The model owns both arrays and the texture bindings. The mesh vertex pointers lead into the
    // model's array and are not freed separately.
    auto* model = new QXVPcModel{};
    model->meshCount = static_cast<std::int32_t>(meshes.size());
    model->vertexCount = static_cast<std::int32_t>(vertices.size());
    model->vertices = new QXVPcVertex[vertices.size() ? vertices.size() : 1];
    if (!vertices.empty())
        std::memcpy(model->vertices, vertices.data(), vertices.size() * sizeof(QXVPcVertex));
    model->meshes = new QXVPcMesh[meshes.size() ? meshes.size() : 1];
    for (std::size_t i = 0; i < meshes.size(); ++i)
        model->meshes[i] = {meshes[i].binding, model->vertices + meshes[i].first, meshes[i].count};
    return model;
}

bool ParseModel(FileReader& in, std::vector<QXVPcVertex>& vertices, std::vector<MeshBuild>& meshes) {
    std::int32_t objects;
    // The order is two skipped blocks, the object count, then for each object a block, a mesh
    // count and the meshes. The counts need no upper limit because every pass reads on through the
    // file and fails at its end.
    if (!in.SkipBlock() || !in.SkipBlock() || !in.Int(&objects) || objects < 0) return false;
    for (std::int32_t o = 0; o < objects; ++o) {
        std::int32_t meshCount;
        if (!in.SkipBlock() || !in.Int(&meshCount) || meshCount < 0) return false;
        for (std::int32_t m = 0; m < meshCount; ++m) {
            MeshBuild mesh;
            const bool ok = ReadMesh(in, vertices, &mesh);
            // Stored even after a failure, because the mesh may already have loaded its texture;
            // QXVPcModelLoad releases the bindings of all stored meshes.
            meshes.push_back(mesh);
            if (!ok) return false;
        }
    }
    return true;
}

// Writes `count` vertices as one primitive of the immediate stream.
void EmitVertices(std::uint32_t code, const QXVPcVertex* vertices, int count) {
    if (!QXVImmStream.buffer || count <= 0) return;
    const std::int64_t bytes = static_cast<std::int64_t>(count) * sizeof(QXVPcVertex);
    // Room is secured before the primitive is begun, so returning here leaves none half written.
    if (!QXVImmStreamRoom(bytes)) return;
    QXVPrimBegin(code, count);
    std::uint8_t* out = QXVImmStream.buffer + QXVImmStream.write;
    for (int i = 0; i < count; ++i, out += sizeof(QXVPcVertex)) {
        QXVPcVertex v = vertices[i];
        // The disc's 0x9191915D becomes 0x5D919191. The change is made on a copy, since the model
        // keeps its own order for the next draw.
        v.colour = v.colour >> 8 | v.colour << 24; // RGBA to ARGB
        std::memcpy(out, &v, sizeof v);
    }
    QXVImmStream.write += static_cast<std::int32_t>(bytes);
    QXVPrimEnd();
}

// The stack top must exist, as the conversion reads it without a test; QXVPcModelDraw checks it on
// entry.
void WorldFromTop() {
    float world[16];
    qzMtxTo44T(world, qzMatrixStack.top);
    QXVShaderSetWorld(world);
}

} // namespace

QXVPcModel* QXVPcModelLoad() {
    const char* name = "qxv\\model\\cube2";
    int size = 0;
    if (QXVFileGetSize(name, &size) != 0 || size <= 0) return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    int read = 0;
    if (QXVFileReadAsync(name, bytes.data(), &read, bytes.size()) != 0) return nullptr;
    // The reader is bounded by the bytes actually read, so after a short read the zeroed rest of
    // the buffer is not parsed as data.
    FileReader in(bytes.data(), static_cast<std::size_t>(read));
    std::vector<QXVPcVertex> vertices;
    std::vector<MeshBuild> meshes;
    if (!ParseModel(in, vertices, meshes)) {
        QXVLog("Warning! Damaged model file: %s", name);
        for (const MeshBuild& mesh : meshes)
            QXVPictureRelease(mesh.binding);
        return nullptr;
    }
    return ModelMake(vertices, meshes);
}

QXVPcModel* QXVPcDiscCreate() {
    std::vector<QXVPcVertex> vertices;
    const auto vertex = [&](float x, float z) {
        vertices.push_back(QXVPcVertex{{x, 0.0f, z}, {0.0f, 1.0f, 0.0f}, kDiscColour, {0.0f, 0.0f}});
    };
    // The centre comes first because a triangle fan shares its first vertex.
    vertex(0.0f, 0.0f);
    // Points are spaced evenly in x, not in angle: i = 0, 4 and 8 give (-1, 0), (0, 1) and (1, 0).
    // Quarter steps are exact in float, so the root never sees a negative value.
    for (int i = 0; i <= 8; ++i) {
        const float x = i / 4.0f - 1.0f;
        vertex(x, std::sqrt(1.0f - x * x));
    }
    // The lower half runs back from x = 1 to -1. Its last point repeats the first rim point and
    // closes the fan.
    for (int i = 0; i <= 8; ++i) {
        const float x = 1.0f - i / 4.0f;
        vertex(x, -std::sqrt(1.0f - x * x));
    }
    MeshBuild mesh;
    mesh.count = kDiscVertices;
    return ModelMake(vertices, {mesh});
}

void QXVPcModelFree(QXVPcModel* model) {
    if (!model) return;
    for (std::int32_t i = 0; i < model->meshCount; ++i)
        QXVPictureRelease(model->meshes[i].binding);
    delete[] model->meshes;
    delete[] model->vertices;
    delete model;
}

void QXVPcModelDraw(float x, float y, float z, int angleX, int angleY, int angleZ, float scaleX, float scaleY,
                    float scaleZ, const QXVPcModel* model, int primitiveMode) {
    if (!model || !qzMatrixStack.top) return;
    WorldFromTop();
    QXVSetCombineMode(kCombineLit);
    QXVSetCombineMode(kCombineNormalUV);

    QXVRenderStateSet(kRenderStateZEnable, 1);
    QXVRenderStateSet(kRenderStateZFunc, static_cast<std::uint32_t>(QXVCompareFuncCode(1)));
    QXVRenderStateSet(kRenderStateZWrite, 1);
    // Of the render states set here, alpha test alone is restored at the end; depth and blend
    // settings stay in force for later drawing.
    const std::uint32_t alphaTest = QXVRenderStateGet(kRenderStateAlphaTest);
    QXVRenderStateSet(kRenderStateAlphaTest, 0);
    QXVRenderStateSet(kRenderStateAlphaBlend, 0);

    QXVDeclSelect(kPcVertexDecl);
    for (std::int32_t i = 0; i < model->meshCount; ++i) {
        const QXVPcMesh& mesh = model->meshes[i];
        // Each mesh starts from the caller's top and pops afterwards, so placements do not add up.
        // Points are scaled first, then rotated about x, y and z, then moved.
        qzMtxPush();
        qzMtxTranslateOrTop(nullptr, x, y, z);
        qzMtxRotZYX(nullptr, angleZ, angleY, angleX);
        qzMtxScale(scaleX, scaleY, scaleZ);
        // The shader holds its own copy of the matrix, so it must be set again after the top has
        // changed.
        WorldFromTop();
        if (mesh.binding) {
            // Wrap, filter and palette are changed on a copy, which leaves the binding owned by
            // the mesh as it was loaded.
            QXVTexBinding bind = *mesh.binding;
            bind.wrapS = bind.wrapT = 0;
            bind.minFilter = bind.magFilter = 1;
            bind.palette = -1;
            QXVTextureBind(&bind, 0);
            QXVPixelConstSet(0, 0);
            if (i == 2) {
                QXVTexMatrixLoad(0, QXVDiagMatrixGet(), 2);
            } else {
                float env[16];
                qzEnvMatrixGet(env);
                QXVTexMatrixLoad(0, env, 1);
            }
        }
        // Mode 1 draws this mesh's own range as triangles, while the other modes send the model's
        // whole vertex array on each pass. The disc has a single mesh, so mode 0 draws its fan
        // once.
        if (primitiveMode == 0) {
            EmitVertices(kPrimTriangleFan, model->vertices, model->vertexCount);
        } else if (primitiveMode == 1) {
            EmitVertices(kPrimTriangles, mesh.vertices, mesh.vertexCount);
        } else {
            EmitVertices(kPrimTriangleStrip, model->vertices, model->vertexCount);
        }
        qzMtxPop();
    }
    QXVRenderStateSet(kRenderStateAlphaTest, alphaTest);
}
