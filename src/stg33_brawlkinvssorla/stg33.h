// Stage 33: the two treasure hunters in a square arena floating in space.
// Player 2 is the other hunter, driven by the rival control (control_sorla.h);
// an updraft lifts both fighters on a fixed cycle (stg33_updraft.h).
#pragma once
#include "platform/arena/ptr32.h"

#include <cstddef>
#include <cstdint>

struct MeshFrameAnim;
struct ModuleDescriptor;
struct ObjectList;
struct Task;
struct qzObject;
struct qzTexList;

extern ModuleDescriptor Stage33Descriptor;
extern const ObjectList Stage33ObjectList;
inline constexpr int kStage33ObjectRows = 38;

void Stage33Prolog();
void Stg33Load();
void Stg33Free();

// The stage's object pictures (the rising sprites' frames first) and the
// hatch's pictures.
extern qzTexList Stage33ObjTex;
inline constexpr unsigned kStage33ObjectPictures = 32;
inline constexpr unsigned kStage33BackgroundPictures = 33;
extern qzTexList Stage33HatchTex;

// The background "BgExec": the animated land pieces and the danger sign's
// frame, then the space scenery, the land pieces and the sign.
void Stg33BgAnimate(Task* task);
void Stg33BgDisplay(Task* task);
inline constexpr int kStage33DangerFrames = 13;
// The danger sign's frame after `counter`: one on, back to 0 at 13.
std::uint16_t Stg33DangerFrameNext(std::uint16_t counter);
// Writes the frame into the texture number of the model's first textured
// material (the low 14 bits of its texture word; the top two flag bits kept).
// False when the model has no such material.
bool Stg33DangerFrameSet(std::uint16_t* polygons, std::uint16_t frame);

// One row of "uvcinfo_stg33" as the data library lays it out: its two
// pointers are 32-bit, read through Ptr32.
struct Stg33UvRow {
    std::int32_t kind; // 0 scrolls the texture, else pulses the colours
    Ptr32<const qzObject> object;
    Ptr32<const MeshFrameAnim> offsets;
    std::int32_t speedA;
    std::int32_t speedB;
};
static_assert(sizeof(Stg33UvRow) == 20);
// The rows that may be read: the count the data gives, held to the rows the
// bytes from the table to the library's end can hold (none for a negative
// count).
std::int32_t Stg33UvRowsUsable(std::int32_t count, std::size_t room);
