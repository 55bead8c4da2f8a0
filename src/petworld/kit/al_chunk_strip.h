// The strip emitters of the pet model walker: a strip chunk's strips read
// from their list (length with its winding sign, then vertex references),
// their vertices gathered from the model's arrays in one of seven vertex
// layouts, each strip with its cull code, written as triangle strips.
#pragma once
#include <cstddef>
#include <cstdint>

// The model's vertex arrays as the walker sets them up.
struct AL_StripArrays {
    const std::uint8_t* positions; // 3 floats
    int positionStride;
    const std::uint8_t* normals; // 3 floats
    int normalStride;
    const std::uint8_t* colours; // 32-bit RGBA
    int colourStride;
    int vertexCount;
};

struct AL_StripVertex {
    float p[3];
    float n[3];
    std::uint32_t argb;
    float u, v;
};

// One strip: its console cull code (0 none, 1 and 2 the two windings) and
// vertices.
using AL_StripSink = void (*)(void* context, int cull, const AL_StripVertex* vertices, int count);

// Walks a chunk's strips (members 1 to 7) and hands each to the sink; the
// number of strips handed. The walk stops at the end of the list's `words`
// and at a vertex index past the arrays.
int AL_ChunkStripWalk(int member, const std::int16_t* list, std::size_t words, std::uint16_t countWord,
                      bool doubleSided, bool fading, const AL_StripArrays& arrays, AL_StripSink sink,
                      void* context);
// The same written into the immediate stream.
void AL_ChunkStripEmit(int member, const std::int16_t* list, std::size_t words, std::uint16_t countWord,
                       bool doubleSided, bool fading, const AL_StripArrays& arrays);
