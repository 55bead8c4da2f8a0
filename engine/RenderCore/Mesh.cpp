// Meshes: ownership of their parts, their size and validity, and unloading.
#include "engine/RenderCore/Mesh.h"

#include <cstring>

#include "engine/RenderCore/IndexBuffer.h"
#include "engine/RenderCore/ShaderProgram.h"
#include "engine/RenderCore/VertexBuffer.h"
#include "engine/RenderCore/VertexDeclaration.h"

namespace Magic::RenderCore {

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

Mesh::Mesh() : Resource(kResourceMesh) { std::memcpy(matrix_, kIdentity, sizeof matrix_); }

// Deletes what is flagged as owned. A buffer set on two streams may be owned by one of them at
// most, or it would be deleted twice here.
Mesh::~Mesh() {
    for (Stream& stream : streams_)
        if (stream.owned) delete stream.buffer;
    if (ownsIndexBuffer_) delete indexBuffer_;
    if (ownsProgram_) delete program_;
}

// An index outside 0 to 3 is ignored, and the mesh then takes no ownership of the buffer. Setting
// the buffer a stream already has keeps it alive and updates just the owned flag and the offset.
void Mesh::SetVertexBuffer(std::int32_t index, VertexBuffer* buffer, bool owned, std::int32_t offset) {
    if (index < 0 || index >= kStreams) return;
    Stream& stream = streams_[index];
    if (stream.owned && stream.buffer != buffer) delete stream.buffer;
    stream.buffer = buffer;
    stream.owned = owned ? 1 : 0;
    streamOffsets_[index] = offset;
    streamWords_[index] = 0;
}

void Mesh::SetIndexBuffer(IndexBuffer* buffer, bool owned) {
    if (ownsIndexBuffer_ && indexBuffer_ != buffer) delete indexBuffer_;
    indexBuffer_ = buffer;
    ownsIndexBuffer_ = owned ? 1 : 0;
}

void Mesh::SetProgram(ShaderProgram* program, bool owned) {
    if (ownsProgram_ && program_ != program) delete program_;
    program_ = program;
    ownsProgram_ = owned ? 1 : 0;
}

void Mesh::SetRanges(std::int32_t startIndex, std::int32_t indexCount, std::int32_t baseVertex,
                     std::int32_t vertexCount) {
    startIndex_ = startIndex;
    indexCount_ = indexCount;
    baseVertex_ = baseVertex;
    vertexCount_ = vertexCount;
}

VertexBuffer* Mesh::GetVertexBuffer(std::int32_t index) const {
    return index >= 0 && index < kStreams ? streams_[index].buffer : nullptr;
}

std::int32_t Mesh::GetStreamOffset(std::int32_t index) const {
    return index >= 0 && index < kStreams ? streamOffsets_[index] : 0;
}

// Parts count whether owned or not, and a buffer set on two streams counts twice.
std::int32_t Mesh::GetMemorySize() const {
    std::int32_t size = 0;
    for (const Stream& stream : streams_)
        if (stream.buffer) size += stream.buffer->GetMemorySize();
    if (indexBuffer_) size += indexBuffer_->GetMemorySize();
    if (program_) size += program_->GetMemorySize();
    return size;
}

// Parts that are not set do not count against the mesh, so an empty mesh is valid; one part that
// is set but has no GPU object makes the whole mesh invalid.
bool Mesh::IsValid() const {
    if (declaration_ && !declaration_->HasDeclaration()) return false;
    for (const Stream& stream : streams_)
        if (stream.buffer && !stream.buffer->IsValid()) return false;
    if (indexBuffer_ && !indexBuffer_->IsValid()) return false;
    return !program_ || program_->IsValid();
}

void Mesh::Unload() {
    SetRanges(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) boundsMin_[i] = boundsMax_[i] = centre_[i] = 0.0f;
    std::memcpy(matrix_, kIdentity, sizeof matrix_);
    // The declaration is emptied in place although the mesh does not own it, so whoever else uses
    // the same object sees it empty too.
    if (declaration_) declaration_->Clear();
    for (std::int32_t i = 0; i < kStreams; ++i) {
        VertexBuffer* buffer = streams_[i].buffer;
        // A skipped stream keeps its offset: an external buffer stays usable where it was bound,
        // while an unloaded one starts again from offset 0.
        if (!buffer || !buffer->IsValid() || buffer->IsExternal()) continue;
        buffer->Unload();
        streamOffsets_[i] = 0;
        streamWords_[i] = 0;
    }
    if (indexBuffer_ && indexBuffer_->IsValid() && !indexBuffer_->IsExternal()) indexBuffer_->Unload();
    if (program_) program_->Unload();
}

} // namespace Magic::RenderCore
