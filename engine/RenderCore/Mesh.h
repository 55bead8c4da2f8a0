// A mesh: up to four vertex streams, an index buffer, a vertex declaration and
// a shader program, with the index and vertex ranges the render device draws.
// Buffers and the program may be owned by the mesh; the declaration is not.
#pragma once
#include <cstdint>

#include "engine/RenderCore/Resource.h"

namespace Magic::RenderCore {

class IndexBuffer;
class ShaderProgram;
class VertexBuffer;
class VertexDeclaration;

class Mesh : public Resource {
public:
    static constexpr std::int32_t kStreams = 4;

    Mesh();
    ~Mesh() override;

    std::int32_t GetMemorySize() const override;
    bool IsValid() const override;
    // Zeroes the ranges and bounds, resets the matrix, empties the declaration
    // and releases the GPU objects of the buffers (unless external) and of the
    // program; the objects themselves stay.
    virtual void Unload();

    void SetDeclaration(VertexDeclaration* declaration) { declaration_ = declaration; }
    // A vertex stream at a byte offset; an owned buffer is deleted with the mesh
    // or when replaced.
    void SetVertexBuffer(std::int32_t index, VertexBuffer* buffer, bool owned, std::int32_t offset = 0);
    void SetIndexBuffer(IndexBuffer* buffer, bool owned);
    void SetProgram(ShaderProgram* program, bool owned);
    void SetRanges(std::int32_t startIndex, std::int32_t indexCount, std::int32_t baseVertex, std::int32_t vertexCount);

    VertexDeclaration* GetDeclaration() const { return declaration_; }
    VertexBuffer* GetVertexBuffer(std::int32_t index) const;
    std::int32_t GetStreamOffset(std::int32_t index) const;
    IndexBuffer* GetIndexBuffer() const { return indexBuffer_; }
    ShaderProgram* GetProgram() const { return program_; }
    std::int32_t GetStartIndex() const { return startIndex_; }
    std::int32_t GetIndexCount() const { return indexCount_; }
    std::int32_t GetBaseVertex() const { return baseVertex_; }
    std::int32_t GetVertexCount() const { return vertexCount_; }
    const float* GetMatrix() const { return matrix_; }

private:
    struct Stream {
        VertexBuffer* buffer = nullptr;
        std::uint8_t owned = 0;
    };

    std::int32_t startIndex_ = 0;
    std::int32_t indexCount_ = 0;
    std::int32_t baseVertex_ = 0;
    std::int32_t vertexCount_ = 0;
    float boundsMin_[3] = {};
    float boundsMax_[3] = {};
    float centre_[3] = {};
    [[maybe_unused]] std::uint32_t word_ = 0;
    VertexDeclaration* declaration_ = nullptr;
    Stream streams_[kStreams];
    std::int32_t streamOffsets_[kStreams] = {};
    std::int32_t streamWords_[kStreams] = {};
    IndexBuffer* indexBuffer_ = nullptr;
    std::uint8_t ownsIndexBuffer_ = 0;
    ShaderProgram* program_ = nullptr;
    std::uint8_t ownsProgram_ = 0;
    float matrix_[16];
};

} // namespace Magic::RenderCore
