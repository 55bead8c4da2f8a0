// The desert's drawing routines: the planar turn, the tinted vertex copy
// (and what it refuses), the opaque explosion's set-up and life, and the
// draw of a display-list model under a scale vector.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/object/model_scaled.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/stg21_objects.h"
#include "tests/game/effect/effect_fixture.h"
#include "tests/game/object/object_fixture.h"
#include "tests/game/task_fixture.h"

namespace so_draw_test {

// The turn follows out1 = p cos a + q sin a and out2 = q cos a - p sin a, with 0x10000 units to a
// full turn. At 0x4000 the point (1, 0) goes to (0, -1), and at -0x4000 it goes to (0, 1).
TEST(SoRotateXZ, QuarterTurnAndNoTurn) {
    struct Row {
        std::int32_t a;
        float p, q, out1, out2;
    } const rows[] = {
        {0x4000, 1.0f, 0.0f, 0.0f, -1.0f}, {0x4000, 0.0f, 1.0f, 1.0f, 0.0f}, {0, 3.5f, -2.0f, 3.5f, -2.0f},
        {0x8000, 2.0f, 1.0f, -2.0f, -1.0f}, {-0x4000, 1.0f, 0.0f, 0.0f, 1.0f},
    };
    for (const Row& r : rows) {
        // Both outputs start at 99, a value no row expects, so an output the function leaves
        // unwritten is noticed.
        float a = 99.0f, b = 99.0f;
        RotateXZ(r.a, r.p, r.q, &a, &b);
        EXPECT_NEAR(a, r.out1, 1e-5f) << r.a << " (" << r.p << ", " << r.q << ")";
        EXPECT_NEAR(b, r.out2, 1e-5f) << r.a << " (" << r.p << ", " << r.q << ")";
    }
}

// A chunk of n position-and-colour vertices with the colours given, then the end.
std::vector<std::uint32_t> SoChunk(const std::vector<std::uint32_t>& colours, int sizeExtra = 0) {
    const int n = static_cast<int>(colours.size());
    // The first word holds the chunk type 35 in its low byte and the size in its upper half. The
    // size counts the words after it up to the end marker: one for the vertex count and four per
    // vertex, so 4n + 1. The whole chunk takes 4n + 3 words, and the colour of vertex i is word 5
    // + 4i.
    std::vector<std::uint32_t> c = {35u | static_cast<std::uint32_t>(4 * n + 1 + sizeExtra) << 16,
                                    static_cast<std::uint32_t>(n) << 16};
    for (int i = 0; i < n; ++i) {
        // This word differs from vertex to vertex, so a vertex copied to the wrong place would not
        // match.
        c.push_back(0x3F800000u + static_cast<std::uint32_t>(i)); // x, y, z words
        c.push_back(0x40000000u);
        c.push_back(0x40400000u);
        c.push_back(colours[static_cast<std::size_t>(i)]);
    }
    c.push_back(0xFFu);
    return c;
}

TEST(SoChunkVertexTint, WhiteTintCopiesTheChunk) {
    const auto source = SoChunk({0xFF000000u, 0x80808080u, 0x12345678u, 0xFFFFFFFFu, 0x01FE7F80u});
    // The buffer starts with a filler pattern that is not in the source, so each matching word
    // must have been written. The comparison runs over the whole source, end marker included.
    std::vector<std::uint32_t> out(kChunkTintWords, 0xDEADBEEFu);
    ASSERT_TRUE(ChunkVertexTint(source.data(), out.data(), 0xFFFFFFFFu));
    for (std::size_t i = 0; i < source.size(); ++i) EXPECT_EQ(out[i], source[i]) << "word " << i;
}

TEST(SoChunkVertexTint, ChannelsMultiplyAndPositionsStay) {
    const auto source = SoChunk({0xFFFFFFFFu, 0xFF804020u});
    std::vector<std::uint32_t> out(kChunkTintWords, 0);
    ASSERT_TRUE(ChunkVertexTint(source.data(), out.data(), 0xFF808080u));
    EXPECT_EQ(out[2], source[2]);
    // Words 5 and 9 are the two vertex colours. Each channel is multiplied by the tint's and
    // divided by 255: 0x80 by 0x80 gives about 0x40, and 0x20 by 0x80 about 0x10. The tolerance of
    // 1 leaves the rounding open, while the alpha of 0xFF by 0xFF must stay exact.
    EXPECT_EQ(out[5] >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>(out[5] >> 16 & 0xFF), 0x80, 1);
    EXPECT_NEAR(static_cast<int>(out[9] >> 16 & 0xFF), 0x40, 1);
    EXPECT_NEAR(static_cast<int>(out[9] & 0xFF), 0x10, 1);
}

TEST(SoChunkVertexTint, RefusesWhatWouldOverrunOrIsMalformed) {
    // The 64 extra words behind the allowed length act as a guard area. They keep the filler
    // pattern unless the copy runs too far.
    std::vector<std::uint32_t> out(kChunkTintWords + 64, 0xDEADBEEFu);
    // Largest that fits: size + 4 = 0x300 words (the size field counts 4n + 1).
    const int fits = (kChunkTintWords - 4 - 1) / 4;
    // With a limit of 768 words the division gives 190 vertices: their size is 761, plus 4 makes
    // 765. One more vertex raises that to 769, which no longer fits and must be refused.
    struct Row {
        int vertices;
        bool ok;
    } const sizes[] = {{fits, true}, {fits + 1, false}, {1000, false}};
    for (const Row& r : sizes) {
        std::vector<std::uint32_t> colours(static_cast<std::size_t>(r.vertices), 0xFF808080u);
        const auto source = SoChunk(colours);
        // The filler is renewed for each size, so an overrun is blamed on the row that caused it.
        std::fill(out.begin(), out.end(), 0xDEADBEEFu);
        EXPECT_EQ(ChunkVertexTint(source.data(), out.data(), 0xFF000000u), r.ok) << r.vertices;
        // Nothing is written past the buffer.
        for (std::size_t i = kChunkTintWords; i < out.size(); ++i) ASSERT_EQ(out[i], 0xDEADBEEFu) << r.vertices;
    }
    auto noEnd = SoChunk({0xFFFFFFFFu});
    // The word after the last vertex is no longer the end marker, so the chunk must be refused
    // even though its size and count agree.
    noEnd.back() = 0x23u;
    EXPECT_FALSE(ChunkVertexTint(noEnd.data(), out.data(), 0xFF000000u));
    auto otherKind = SoChunk({0xFFFFFFFFu});
    // Only the type byte is changed. The size and the vertices stay well formed, so the refusal
    // can come only from the type.
    otherKind[0] = (otherKind[0] & ~0xFFu) | 41u;
    EXPECT_FALSE(ChunkVertexTint(otherKind.data(), out.data(), 0xFF000000u));
    // A count larger than the chunk's own size.
    auto lying = SoChunk({0xFFFFFFFFu});
    // Five vertices would need a size of 4 x 5 + 1 = 21, but the header still says 5.
    lying[1] = 5u << 16;
    EXPECT_FALSE(ChunkVertexTint(lying.data(), out.data(), 0xFF000000u));
}

class SoOpaqueExplosion : public objecttest::ObjectTest {};

TEST_F(SoOpaqueExplosion, StartsAsGivenAndLivesItsDuration) {
    const float point[3] = {10.0f, 20.0f, 30.0f};
    // The arguments after the point are the starting size, the final size and the duration in
    // frames. The growth per frame is therefore (15 - 7.5) / 45, about 0.167, and the inner shell
    // has 0.95 of the outer one's size and growth.
    Task* task = EffectOpaqueExplosion(point, 7.5f, 15.0f, 45.0f);
    ASSERT_NE(task, nullptr);
    EXPECT_STREQ(task->name, "EffectOpaqueExplosionExec");
    EXPECT_EQ(task->exec, ExplosionShellExec);
    EXPECT_EQ(task->displaySorted, ExplosionShellDisplay);
    EXPECT_EQ(task->entity->pos.z, 30.0f);
    auto* w = static_cast<ExplosionShellWork*>(task->work4);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(MemBlockMark(w), kBlockMarkLive);
    EXPECT_EQ(w->frame, 0);
    EXPECT_FLOAT_EQ(w->outerSize, 7.5f);
    EXPECT_FLOAT_EQ(w->innerSize, 0.95f * 7.5f);
    EXPECT_FLOAT_EQ(w->outerGrowth, 7.5f / 45.0f);
    EXPECT_FLOAT_EQ(w->innerGrowth, 0.95f * 7.5f / 45.0f);
    EXPECT_FLOAT_EQ(w->duration, 45.0f);
    // After 44 calls the explosion is still running. The 45th call changes the exec to TaskDelete,
    // so the duration counts calls and includes the last one.
    for (int n = 0; n < 44; ++n) ExplosionShellExec(task);
    EXPECT_EQ(task->exec, ExplosionShellExec);
    ExplosionShellExec(task);
    EXPECT_EQ(task->exec, TaskDelete);
    // Never beyond a + 20 (b - a) / c.
    EXPECT_LT(w->outerSize, 7.5f + 20.0f * 7.5f / 45.0f);
    // The size must end between 10 and about 10.83, well short of the 15 that 45 frames of steady
    // growth would reach. The growth therefore has to slow down during the life.
    EXPECT_GT(w->outerSize, 10.0f);
    // The explosion has only chosen TaskDelete as its next exec, and no frame runs here to carry
    // it out. The test deletes the task itself, after the last read of the work record.
    TaskDelete(task);
}

TEST_F(SoOpaqueExplosion, EqualSizesKeepTheSize) {
    const float point[3] = {0.0f, 0.0f, 0.0f};
    Task* task = EffectOpaqueExplosion(point, 9.0f, 9.0f, 20.0f);
    ASSERT_NE(task, nullptr);
    auto* w = static_cast<ExplosionShellWork*>(task->work4);
    for (int n = 0; n < 10; ++n) ExplosionShellExec(task);
    // Equal sizes make the growth (9 - 9) / 20 = 0, so repeated steps add nothing and the outer
    // size can be compared exactly.
    EXPECT_EQ(w->outerSize, 9.0f);
    EXPECT_FLOAT_EQ(w->innerSize, 0.95f * 9.0f);
    TaskDelete(task);
}

TEST_F(SoOpaqueExplosion, FreeReturnsTheRecordOnce) {
    const float point[3] = {0.0f, 0.0f, 0.0f};
    Task* task = EffectOpaqueExplosion(point, 1.0f, 2.0f, 5.0f);
    ASSERT_NE(task, nullptr);
    // The pointer is kept aside because the free call clears the task's slot, and the block's mark
    // is read through it afterwards.
    void* record = task->work4;
    EffectOpaqueExplosionFree(task);
    EXPECT_EQ(task->work4, nullptr);
    EXPECT_EQ(MemBlockMark(record), kBlockMarkFreed);
    EffectOpaqueExplosionFree(task); // an empty slot: nothing
    TaskDelete(task);
}

class SoOpaqueDust : public efftest::EffectTest {};

// Dust circles at n = trunc(c / 8) and n = trunc(c / 2): below c = 8 the
// first falls on the first frame; when both truncate to 0 only one circle.
TEST_F(SoOpaqueDust, CirclesFallOnTheirFrames) {
    // Each circle is four puffs, and exec call k handles frame n = k - 1. For c = 8 the circles
    // fall at n = 1 and n = 4, so the puffs appear after calls 2 and 5. For c = 7 they fall at n =
    // 0 and n = 3, after calls 1 and 4.
    struct Row {
        float c;
        int puffsAfter[5]; // dust puffs after exec calls 1 to 5
    } const rows[] = {
        {7.0f, {4, 4, 4, 8, 8}},  // n 0 and 3
        {8.0f, {0, 4, 4, 4, 8}},  // n 1 and 4
        {6.0f, {4, 4, 4, 8, 8}},  // n 0 and 3
        {1.5f, {4, 4, 4, 4, 4}},  // n 0 and 0: one circle; the task ends at n 2
    };
    for (const Row& r : rows) {
        const float point[3] = {0.0f, 0.0f, 0.0f};
        Task* task = EffectOpaqueExplosion(point, 2.0f, 4.0f, r.c);
        ASSERT_NE(task, nullptr);
        const int before = Count(kEffDustRise);
        for (int call = 0; call < 5; ++call) {
            // A finished explosion has TaskDelete as its exec, so it is not stepped any further.
            // The count is still checked for the remaining calls, to show that no late puffs
            // appear.
            if (task->exec == ExplosionShellExec) ExplosionShellExec(task);
            EXPECT_EQ(Count(kEffDustRise) - before, r.puffsAfter[call]) << "c " << r.c << " call " << call + 1;
        }
        TaskDelete(task);
    }
}

class SoScaledMax : public tasktest::TaskTest {};

TEST_F(SoScaledMax, ScalesTheTopByTheVectorAndRestoresTheRadius) {
    qzModel model{};
    model.radius = 10.0f;
    // Starting from the identity matrix, the diagonal afterwards equals the scale vector itself.
    qzMtxIdentityTop();
    DrawMeshModelScaledMax(&model, 2.0f, 3.0f, 0.5f);
    EXPECT_EQ(model.radius, 10.0f);
    // The scaled matrix is still on top of the stack after the call. A caller that needs the
    // earlier matrix has to save it first.
    const qzMatrix& top = *qzMatrixStack.top;
    EXPECT_FLOAT_EQ(top.m[0], 2.0f);
    EXPECT_FLOAT_EQ(top.m[5], 3.0f);
    EXPECT_FLOAT_EQ(top.m[10], 0.5f);
    // Without this reset the next scale would multiply the one before, and the first entry would
    // read 4 and not 2.
    qzMtxIdentityTop();
    // A null model returns 0, but the top matrix is scaled all the same, as the next check shows.
    EXPECT_EQ(DrawMeshModelScaledMax(nullptr, 2.0f, 2.0f, 2.0f), 0);
    EXPECT_FLOAT_EQ(qzMatrixStack.top->m[0], 2.0f);
}

} // namespace so_draw_test
