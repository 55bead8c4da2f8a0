// The canyon updraft's flying rocks: born below the column in five size
// classes, lifted by their class's lift, tumbling, faded out above the
// column; the large ones shatter or chip on screen, the smaller trail dust.
// The wind task owns the list: its exec runs the rocks, its display draws
// them and its destructor frees them.
#include "src/stage_kit/sand/o_wc_flyingrock.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_pattern.h"
#include "src/object/stage_draw_services.h"

#include <algorithm>
#include <cstdio>

// Indexed by rock class through ClassIndex. Later rows have less surface and volume but more
// surface for their volume, and FlyingRockLift turns that into a stronger lift.
const FlyingRockClass FlyingRockClassTable[kFlyingRockClasses] = {
    {2.5f, 1.0f, 0.4f, 0.3f},         {3.0f, 1.25f, 0.16f, 0.096f},     {3.5f, 1.5f, 0.09f, 0.0405f},
    {4.0f, 2.0f, 0.04f, 0.012f},      {4.5f, 2.25f, 0.0225f, 0.0050625f}, {5.0f, 2.5f, 0.0144f, 0.002592f},
};

// Each row gives a piece's offset in the rock's own unscaled space and the class it takes. The
// classes differ from row to row, so a full shatter yields one piece of each class from 1 to 5.
const FlyingRockShatterRow FlyingRockShatterTable[kFlyingRockShatterRows] = {
    {{-1.0187f, 3.7468f, 0.668f}, 1},    {{2.874f, -0.0612f, -2.0064f}, 2}, {{-2.8207f, 0.1629f, -2.1638f}, 3},
    {{-2.2171f, -0.7693f, 2.0971f}, 4}, {{-0.5516f, 3.1947f, -0.4371f}, 5},
};

// Raised for each successful allocation, pieces included, and not lowered when a rock is freed.
long FlyingRocksBorn;

namespace {

// The allocation tag names this file, and the lines are this file's own:
// the tag only tells where a block came from when the heap is examined.
constexpr const char* kSource = "o_wc_flyingrock";
// The last shatter row, so a chip is always a piece of class 5.
constexpr int kChipRow = 4;

using platform::crt::Rand01;
std::int32_t RandomAngle() { return static_cast<std::int32_t>(Rand01() * 65536.0f); }

// This and PieceCount return references into the wind task, so raising them changes the task
// itself. Pieces are counted in both; the whole rocks are the difference.
std::uint16_t& RockCount(Task* wind) { return wind->entity->counter; }
std::int32_t& PieceCount(Task* wind) { return wind->spare1.i; }

int ClassIndex(int rockClass) { return std::clamp(rockClass, 0, kFlyingRockClasses - 1); }

// Each axis gets 90 to 100 percent of its limit. With a spin factor of 2 the first axis turns 1152
// to 1280 units a frame, far more than the other two.
void SpinOfClass(FlyingRock* rock) {
    const float f = FlyingRockClassTable[ClassIndex(rock->rockClass)].spinFactor;
    rock->spin[0] = static_cast<std::int32_t>((1.0f - 0.1f * Rand01()) * f * 640.0f);
    rock->spin[1] = static_cast<std::int32_t>((1.0f - 0.1f * Rand01()) * f * 128.0f);
    rock->spin[2] = static_cast<std::int32_t>((1.0f - 0.1f * Rand01()) * f * 96.0f);
}

// Holds place and rotation but no scale; users that need the scale add it themselves, as Scaled
// does.
void BuildCurrent(FlyingRock* rock) {
    qzMtxTranslationMake(rock->current, rock->position.x, rock->position.y, rock->position.z);
    qzMtxRotZYX(rock->current, rock->rotation[2], rock->rotation[1], rock->rotation[0]);
}

qzMatrix Scaled(const qzMatrix* m, const qzVector& s) {
    qzMatrix out = *m;
    qzMtxScaleV(&out, s.x, s.y, s.z);
    return out;
}

qzVector Translation(const qzMatrix* m) { return {m->m[3], m->m[7], m->m[11]}; }

// The pieces of the given shatter rows at the rock's scaled frame, each
// moving as that point of the rock moved since the frame before; returns how
// many were made. A row is skipped while the wind is full or when its
// allocation fails, and none is made when the first allocation fails.
int MakePieces(FlyingRock* rock, const int* rows, int n, FlyingRock** out) {
    Task* wind = rock->wind;
    const qzMatrix now = Scaled(rock->current, rock->scale);
    int rowOf[kFlyingRockShatterRows] = {};
    int made = 0;
    bool tried = false;
    for (int i = 0; i < n; ++i) {
        // Tested again for each row, because every piece made raises both counts.
        if (PieceCount(wind) >= kFlyingRockPiecesMax || RockCount(wind) >= kFlyingRocksMax) continue;
        FlyingRock* p = FlyingRockAlloc(wind);
        const bool first = !tried;
        tried = true;
        if (!p) {
            if (first) return 0;
            continue;
        }
        const FlyingRockShatterRow& row = FlyingRockShatterTable[rows[i]];
        // The mark and the count belong together: FlyingRockFree lowers the piece count only for
        // rocks that carry the mark.
        p->piece = 1;
        ++PieceCount(wind);
        p->rockClass = row.rockClass;
        p->position = qzMtxApply(now, row.offset, true);
        // Skipped rows make the list of pieces shorter than the list of rows, so the row of each
        // piece is noted for the velocity pass below.
        rowOf[made] = rows[i];
        out[made++] = p;
    }
    const qzMatrix before = Scaled(rock->previous, rock->scale);
    for (int k = 0; k < made; ++k) {
        const qzVector was = qzMtxApply(before, FlyingRockShatterTable[rowOf[k]].offset, true);
        // The same offset through last frame's matrix gives where that point was. The difference
        // includes the rock's tumbling, so outer pieces are flung by the spin.
        out[k]->velocity = {out[k]->position.x - was.x, out[k]->position.y - was.y, out[k]->position.z - was.z};
    }
    return made;
}

// Pieces take the parent's rotation and scale, so the parent must still be allocated. Each
// velocity axis keeps 80 to 100 percent, and the matrices come last because they are built from
// the position and rotation.
void SetUpPieces(FlyingRock* rock, FlyingRock** pieces, int made) {
    for (int k = 0; k < made; ++k) {
        FlyingRock* p = pieces[k];
        p->velocity.x *= 1.0f - 0.2f * Rand01();
        p->velocity.y *= 1.0f - 0.2f * Rand01();
        p->velocity.z *= 1.0f - 0.2f * Rand01();
        p->acceleration = {0.0f, 0.1f, 0.0f};
        SpinOfClass(p);
        std::copy(rock->rotation, rock->rotation + 3, p->rotation);
        p->scale = rock->scale;
        FlyingRockMatrices(p);
    }
}

float LargestScale(const qzVector& s) { return std::max({s.x, s.y, s.z}); }

// Also makes the model's texture list current, so it has to be called right before the draw it
// serves.
qzChunkModel* ModelOf(int index) {
    char name[32], tex[40];
    std::snprintf(name, sizeof name, "wc_flyingrock%d", index);
    std::snprintf(tex, sizeof tex, "texlist_wc_flyingrock%d", index);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(tex))) qzTexListSetCurrent(list);
    return static_cast<qzChunkModel*>(DataLibGetSymbol(name));
}

} // namespace

// Class 1, with surface 0.16 and volume 0.096, gets 0.06 * 1.667 - 0.08 = 0.02, and class 5 about
// 0.253. Small rocks therefore rise much faster.
float FlyingRockLift(int rockClass) {
    const FlyingRockClass& c = FlyingRockClassTable[ClassIndex(rockClass)];
    return 0.06f * c.surface / c.volume - 0.08f;
}

// The rows rise, so the first limit above u decides: u = 0.5 passes 0.4 and gives class 4 with
// size 0.675. From 0.95 on the answer is class 1 at size 1.2, so that class comes in two sizes.
int FlyingRockClassFor(float u, float* size) {
    struct Row {
        float below;
        int rockClass;
        float size;
    };
    static constexpr Row kRows[] = {{0.4f, 5, 0.25f}, {0.7f, 4, 0.675f}, {0.85f, 3, 0.875f},
                                    {0.9f, 2, 0.925f}, {0.95f, 1, 0.965f}};
    for (const Row& r : kRows)
        if (u < r.below) {
            *size = r.size;
            return r.rockClass;
        }
    *size = 1.2f;
    return 1;
}

int FlyingRockCount(const Task* wind) { return wind->entity->counter; }
int FlyingRockPieceCount(const Task* wind) { return wind->spare1.i; }
FlyingRock* FlyingRockHead(const Task* wind) { return static_cast<FlyingRock*>(wind->work3); }

// All three blocks or none: a partial success is undone before null is returned. The zeroed rock
// starts with no neighbours, not a piece and with its matrices not yet valid.
FlyingRock* FlyingRockAlloc(Task* wind) {
    auto* current = static_cast<qzMatrix*>(MemCallocTagged(1, sizeof(qzMatrix), kSource, __LINE__));
    auto* previous = static_cast<qzMatrix*>(MemCallocTagged(1, sizeof(qzMatrix), kSource, __LINE__));
    auto* rock = static_cast<FlyingRock*>(MemCallocTagged(1, sizeof(FlyingRock), kSource, __LINE__));
    if (!current || !previous || !rock) {
        if (current) MemFreeTagged(current, kSource, __LINE__);
        if (previous) MemFreeTagged(previous, kSource, __LINE__);
        if (rock) MemFreeTagged(rock, kSource, __LINE__);
        return nullptr;
    }
    rock->current = current;
    rock->previous = previous;
    rock->wind = wind;
    // New rocks go in at the head, so a walk from the head that is already under way does not
    // reach them.
    rock->next = FlyingRockHead(wind);
    if (rock->next) rock->next->prev = rock;
    wind->work3 = rock;
    ++RockCount(wind);
    rock->alpha = 1.0f;
    ++FlyingRocksBorn;
    return rock;
}

// The neighbours are joined, or the head is moved when the rock was first. The rock's own block
// goes last because its links and piece mark are read until then.
void FlyingRockFree(FlyingRock* rock) {
    Task* wind = rock->wind;
    MemFreeTagged(rock->current, kSource, __LINE__);
    MemFreeTagged(rock->previous, kSource, __LINE__);
    if (rock->prev) rock->prev->next = rock->next;
    else wind->work3 = rock->next;
    if (rock->next) rock->next->prev = rock->prev;
    --RockCount(wind);
    if (rock->piece) --PieceCount(wind);
    MemFreeTagged(rock, kSource, __LINE__);
}

FlyingRock* FlyingRockSpawn(const qzVector* point, Task* wind) {
    // Two limits: one for whole rocks alone and one for everything in the list, so many pieces can
    // also hold back new rocks.
    if (RockCount(wind) - PieceCount(wind) >= kFlyingRocksWholeMax || RockCount(wind) >= kFlyingRocksMax)
        return nullptr;
    FlyingRock* rock = FlyingRockAlloc(wind);
    if (!rock) return nullptr;
    float d = 0.0f;
    rock->rockClass = FlyingRockClassFor(Rand01(), &d);
    // Each axis gets 50 to 100 percent of twice the class size: 0.25 gives a scale between 0.25
    // and 0.5.
    rock->scale.x = 2.0f * d * (1.0f - 0.5f * Rand01());
    rock->scale.y = 2.0f * d * (1.0f - 0.5f * Rand01());
    rock->scale.z = 2.0f * d * (1.0f - 0.5f * Rand01());
    rock->position = *point;
    rock->velocity = {0.0f, 0.02f, 0.0f};
    rock->acceleration = {0.0f, 0.0f, 0.0f};
    for (std::int32_t& a : rock->rotation) a = RandomAngle();
    SpinOfClass(rock);
    BuildCurrent(rock);
    // A new rock gets the same matrix for both frames, so its first measured movement is zero and
    // not a jump from the origin.
    if (!rock->piece && !rock->matricesValid) {
        *rock->previous = *rock->current;
        rock->matricesValid = 1;
    }
    return rock;
}

// The old matrix has to be saved before BuildCurrent overwrites it. Pieces never fill theirs,
// which is enough because FlyingRockExec does not let them shatter or chip.
void FlyingRockMatrices(FlyingRock* rock) {
    if (!rock->piece && rock->matricesValid) *rock->previous = *rock->current;
    BuildCurrent(rock);
    if (!rock->piece && !rock->matricesValid) {
        *rock->previous = *rock->current;
        rock->matricesValid = 1;
    }
}

// May free the rock it is given, through fading or shattering, so a caller walking the list must
// fetch the next rock before the call.
void FlyingRockExec(FlyingRock* rock) {
    const Task* wind = rock->wind;
    // The wind's scale.y is the height where fading starts. Alpha loses a fifteenth a frame, so
    // the rock is gone after about 15 frames while still rising.
    if (rock->position.y > wind->entity->scale.y) {
        rock->alpha -= 0.06666667f;
        if (rock->alpha < 0.0f) {
            FlyingRockFree(rock);
            return;
        }
    }
    const float top = FlyingRockClassTable[ClassIndex(rock->rockClass)].maxSpeed;
    qzVector& v = rock->velocity;
    v = {(v.x + rock->acceleration.x) * 0.995f, (v.y + rock->acceleration.y) * 0.995f,
         (v.z + rock->acceleration.z) * 0.995f};
    // Only the positive side is capped, each axis on its own.
    v.x = std::min(v.x, top);
    v.y = std::min(v.y, top);
    v.z = std::min(v.z, top);
    for (int i = 0; i < 3; ++i) rock->rotation[i] += rock->spin[i];
    rock->position = {rock->position.x + v.x, rock->position.y + v.y, rock->position.z + v.z};
    // Set for the next frame: this step used the value left by the one before. That is how the 0.1
    // from SetUpPieces acts once on a new piece.
    rock->acceleration = {0.0f, FlyingRockLift(rock->rockClass), 0.0f};
    FlyingRockMatrices(rock);
    if (rock->piece || !(rock->position.y > kFlyingRockEventHeight) || !IsPointOnScreen(&rock->position)) return;
    const int c = rock->rockClass;
    // A chance of 1 in 40 a frame. Room for all five pieces is asked for, also when two-player
    // mode makes only three.
    if (c == 1 && Rand01() < 0.025f && PieceCount(rock->wind) + 5 <= kFlyingRockPiecesMax) {
        // Shattering reads the rock's matrices and scale, so the free has to come after it.
        FlyingRockShatter(rock);
        FlyingRockFree(rock);
        return;
    }
    if (TwoPlayerMode) return;
    // A class 1 rock that did not shatter can still chip. Chipping ends the step, so a chip and a
    // dust puff do not come from one rock in the same frame.
    if ((c == 1 || c == 2) && Rand01() < 0.0125f && PieceCount(rock->wind) + 1 <= kFlyingRockPiecesMax) {
        FlyingRockChip(rock);
        return;
    }
    if (c >= 1 && c <= 3 && Rand01() < 0.1f) {
        const float c1 = qzCosAng(RandomAngle()), c2 = qzCosAng(RandomAngle()), c3 = qzCosAng(RandomAngle());
        const qzVector& s = rock->scale;
        // The three cosines place the puff up to twice the scale away on each axis and also push
        // it sideways with the same sign, so the dust drifts away from the rock.
        const qzVector at = {rock->position.x + 2.0f * s.x * c1, rock->position.y + 2.0f * s.y * c2,
                             rock->position.z + 2.0f * s.z * c3};
        const qzVector vel = {v.x + 0.667f * c1, v.y * (1.0f + 0.2f * c2), v.z + 0.667f * c3};
        EffSpawnPuff(&at, &vel, (10.0f + 5.0f * Rand01()) * s.y);
    }
}

// Makes the pieces and four puffs but leaves the rock itself to the caller. With n = 3 only the
// first three rows are used, which are the larger classes.
void FlyingRockShatter(FlyingRock* rock) {
    const int n = TwoPlayerMode ? 3 : 5;
    static constexpr int kRows[kFlyingRockShatterRows] = {0, 1, 2, 3, 4};
    FlyingRock* pieces[kFlyingRockShatterRows] = {};
    const int made = MakePieces(rock, kRows, n, pieces);
    const qzVector was = Translation(rock->previous);
    // The rock's movement over the last frame, taken from its matrices and not from the velocity
    // field; the puffs carry it on.
    const qzVector v = {rock->position.x - was.x, rock->position.y - was.y, rock->position.z - was.z};
    const float m = LargestScale(rock->scale);
    const qzVector at = {rock->position.x, rock->position.y + 7.5f * m * 0.33f, rock->position.z};
    for (int i = 0; i < 4; ++i) {
        const float d = (0.9f + 0.2f * Rand01()) * 7.5f * m;
        const float s = (1.0f - 0.2f * Rand01()) * 10.0f * m;
        FlyingRockPuff(&at, &v, d, s);
    }
    SetUpPieces(rock, pieces, made);
}

// The rock lives on unchanged. One small piece breaks off, with a single puff that moves at twice
// the rock's last step.
void FlyingRockChip(FlyingRock* rock) {
    static constexpr int kRows[1] = {kChipRow};
    FlyingRock* pieces[1] = {};
    const int made = MakePieces(rock, kRows, 1, pieces);
    const qzVector was = Translation(rock->previous);
    const qzVector v = {2.0f * (rock->position.x - was.x), 2.0f * (rock->position.y - was.y),
                        2.0f * (rock->position.z - was.z)};
    const float m = LargestScale(rock->scale);
    const qzVector at = {rock->position.x, rock->position.y + 7.5f * m, rock->position.z};
    const float d = (0.9f + 0.2f * Rand01()) * 7.5f * m;
    const float s = (1.0f - 0.2f * Rand01()) * 4.0f * m;
    FlyingRockPuff(&at, &v, d, s);
    SetUpPieces(rock, pieces, made);
}

// Starts the puff at the given distance from the origin in a random direction, 120 to 240 degrees
// about y and up to 60 about x. The turn is added to the current top matrix, so the direction
// depends on what the caller left on the stack.
void FlyingRockPuff(const qzVector* origin, const qzVector* velocity, float distance, float scale) {
    qzMatrix tilt;
    qzMtxGet(&tilt);
    const auto ay = static_cast<std::int32_t>((120.0f + 120.0f * Rand01()) * 182.04445f);
    const auto ax = static_cast<std::int32_t>(60.0f * Rand01() * 182.04445f);
    qzMtxRotY(&tilt, ay);
    qzMtxRotX(&tilt, ax);
    std::int32_t x = 0, y = 0, z = 0;
    // Only the angles are carried over, so the top matrix's translation drops out and the new
    // frame stands at the origin given.
    MatrixToAnglesA(&tilt, &x, &y, &z);
    qzMatrix frame;
    qzMtxTranslationMake(&frame, origin->x, origin->y, origin->z);
    qzMtxRotZYX(&frame, z, y, x);
    const qzVector q = qzMtxApply(frame, {0.0f, 0.0f, distance}, true);
    // The puff drifts outward by 1.5 percent of the distance a frame, 0.15 for a distance of 10,
    // on top of the velocity passed in.
    const qzVector v = {(q.x - origin->x) * 0.015f + velocity->x, (q.y - origin->y) * 0.015f + velocity->y,
                        (q.z - origin->z) * 0.015f + velocity->z};
    EffSpawnPuff(&q, &v, scale);
}

void FlyingRockDraw(FlyingRock* rock) {
    const bool fading = rock->alpha < 1.0f;
    const std::uint32_t savedFlags = qzControlFlags;
    const std::uint32_t savedWords[2] = {RenderStateWords[1], RenderStateWords[2]};
    if (fading) {
        ConstantColor[0] = rock->alpha;
        // Element 0 carries the alpha here and the other three are full.
        ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 1.0f;
        qzControlFlags = (qzControlFlags & ~0x220u) | 0x810u;
        RenderStateWords[1] = 0xFFu;
        RenderStateWords[2] = 0xA00u;
    }
    if (qzMtxPush()) {
        qzMatrix top;
        qzMtxGet(&top);
        qzMatrix world;
        // The rock's matrix is multiplied under the current top and the product replaces the
        // pushed copy, so the pop brings the caller's matrix back.
        qzMtxMul(&world, &top, rock->current);
        qzMtxCopy(nullptr, &world);
        // Whole rocks share model 0 whatever their class; only pieces pick a model by class.
        if (qzChunkModel* model = ModelOf(rock->piece ? ClassIndex(rock->rockClass) : 0)) {
            if (fading) {
                // The alpha becomes the top byte over white: 0.5 gives 127 and the colour
                // 0x7FFFFFFF. The clamp keeps the byte in range.
                const int a = std::clamp(static_cast<int>(rock->alpha * 255.0f), 0, 255);
                DrawChunkModelScaledTinted(&rock->scale, static_cast<std::uint32_t>(a) << 24 | 0xFFFFFFu, model);
            } else {
                DrawModelScaledMax(&rock->scale, model);
            }
        }
        qzMtxPop();
    }
    if (fading) {
        // The constant colour goes back to zero, not to a saved value, while the flags and the two
        // words are restored.
        ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
        qzControlFlags = savedFlags;
        RenderStateWords[1] = savedWords[0];
        RenderStateWords[2] = savedWords[1];
    }
}

void FlyingRocksDisplay(Task* wind) {
    for (FlyingRock* rock = FlyingRockHead(wind); rock; rock = rock->next) FlyingRockDraw(rock);
}

// Takes the head again each time, because FlyingRockFree moves it on; the loop ends when the list
// is empty and both counts have been lowered rock by rock.
void FlyingRocksFreeAll(Task* wind) {
    while (FlyingRock* rock = FlyingRockHead(wind)) FlyingRockFree(rock);
}
