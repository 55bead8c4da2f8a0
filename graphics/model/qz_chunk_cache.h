// Chunk models drawn from cached strips: a model's vertices are unpacked once,
// untransformed, and each strip chunk's joined strip is kept as it would be
// sent, so a frame only replays the chunks' states and turns the kept
// vertices by the node's matrix (the same arithmetic as the unpack, so the
// pixels are the same) straight into the immediate stream, where the device
// joins draws of one state into one. A model's own words stay the truth:
// every draw compares them with the copy the strips were made from, so a
// shape motion, the deformer or a texture-coordinate animation rewriting them
// makes the strips again (a model that keeps changing is drawn the old way).
#pragma once
#include <cstdint>

struct qzChunkModel;
struct qzMatrix;

// On by default; tests turn it off to draw the same scene the CPU way.
extern int qzChunkCacheEnabled;

// Draws `model` under `modelMatrix` from its strips (made first when missing
// or out of date). False, with nothing drawn, for a model the old way must
// draw: one reading work-buffer entries it does not write, weighted vertices,
// polygon lists kept between models.
bool qzChunkCacheDraw(const qzChunkModel* model, const qzMatrix& modelMatrix);

// Called before a model's vertices are unpacked on the CPU: when it reads
// work-buffer entries that models drawn from buffers skipped writing, those
// models' vertices are written there first, as the CPU way would have left them.
void qzChunkCacheBeforeUnpack(const qzChunkModel* model);

// Forgets every model's strips (the stage's models are freed).
void qzChunkCacheDrop();
// Models looked at so far (diagnostics and tests).
int qzChunkCacheSize();

// --- For the strip interpreter (qz_chunk_draw.cpp) ---

// True while the interpreter runs for a model drawn from its strips.
bool qzChunkCacheActive();
// Draws the strip of chunk `chunk` in declaration kind `kind` when the model
// has it; false when it has to be written (from the untransformed vertices)
// and then stored.
bool qzChunkCacheSegmentDraw(const std::uint16_t* chunk, int kind);
// Takes the open primitive of the stream as that strip (`normals`: a normal
// follows each position), keeps it and draws it turned.
void qzChunkCacheSegmentStore(const std::uint16_t* chunk, int kind, bool normals);
