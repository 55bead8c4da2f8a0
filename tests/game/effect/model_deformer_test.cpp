// The model vertex deformer on a tiny model: creation and release of the
// copies, one table of frames covering the twenty modes, and the bounds that
// keep the spring chain and the blend modes inside their data.
#include "src/effect/model_deformer.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Position = std::array<float, 3>;

// A node with its quaternion w, a chunk model and a vertex list of one
// type-41 chunk, all in the low arena as data-library models are.
class TinyModel {
  public:
    // Builds the smallest list the deformer can walk: two header words, six words per position and
    // a terminator, so one vertex takes 2 + 6 + 1 = 9 words. The radius is a parameter because
    // roll mode 5 behaves differently when it is zero.
    explicit TinyModel(const std::vector<Position>& positions, float radius = 1.0f) {
        const std::size_t words = 2 + positions.size() * 6 + 1;
        list_ = static_cast<std::uint32_t*>(platform::LowCalloc(words, 4));
        // The upper half holds the number of words that follow this one within the chunk, without
        // the terminator: 7 for one vertex, which is the count word plus six.
        list_[0] = 41u | static_cast<std::uint32_t>((words - 2) << 16);
        // The vertex count goes in the upper half of the second word; the lower half stays zero.
        list_[1] = static_cast<std::uint32_t>(positions.size() << 16);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            float* r = reinterpret_cast<float*>(list_ + 2 + i * 6);
            for (int c = 0; c < 3; ++c)
                r[c] = positions[i][c];
            // The other two components of the normal stay zero from LowCalloc.
            r[4] = 1.0f; // normal (0, 1, 0)
        }
        list_[words - 1] = 255;
        model_ = static_cast<qzChunkModel*>(platform::LowCalloc(1, sizeof(qzChunkModel)));
        model_->vlist = list_;
        model_->radius = radius;
        // The four extra bytes hold the quaternion w, which lies just past the end of qzObject.
        // Without them the memcpy below would write outside the block.
        node_ = static_cast<qzObject*>(platform::LowCalloc(1, sizeof(qzObject) + 4));
        node_->model = model_;
        node_->scl[0] = node_->scl[1] = node_->scl[2] = 1.0f;
        float w = 0.5f;
        std::memcpy(reinterpret_cast<unsigned char*>(node_) + sizeof(qzObject), &w, 4);
    }
    // Frees the list through list_, not through the model, so a test may point the model at
    // another list for a while without that list being freed here.
    ~TinyModel() {
        platform::LowFree(node_);
        platform::LowFree(model_);
        platform::LowFree(list_);
    }
    TinyModel(const TinyModel&) = delete;
    TinyModel& operator=(const TinyModel&) = delete;

    qzObject* node() const { return node_; }
    std::uint32_t* list() const { return list_; }

  private:
    std::uint32_t* list_;
    qzChunkModel* model_;
    qzObject* node_;
};

// Reads the position of vertex i straight from the vertex list. It assumes that the first chunk
// has six-word records and does not check i, so it suits TinyModel's own lists but not a list that
// begins with a type-42 chunk.
Position At(const qzObject* node, int i) {
    const auto* model = static_cast<const qzChunkModel*>(node->model.get());
    const float* r = reinterpret_cast<const float*>(model->vlist.get() + 2 + i * 6);
    return {r[0], r[1], r[2]};
}

void ExpectNear(const Position& got, const Position& want, const std::string& what, float tol = 1e-4f) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], tol) << what << " coordinate " << c;
}

// Checks the defaults of a new deformer, then that node, model and list are separate copies with
// equal contents, and last that freeing the deformer releases all three.
TEST(ModelDeformer, CreateCopiesTheNodeModelAndListAndFreeReleasesThem) {
    TinyModel m({{1, 2, 3}, {4, 5, 6}});
    ModelDeformer* d = ModelDeformerCreate(m.node());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->vertexCount, 2);
    EXPECT_FLOAT_EQ(d->amplitude, 0.9f);
    EXPECT_EQ(d->frequency, 4096);
    EXPECT_EQ(d->phase, 0);
    EXPECT_EQ(d->phaseStep, 1024);
    EXPECT_EQ(d->source, m.node());
    // The chain starts upright, with joint k at height k, so neighbouring joints are one unit
    // apart before the first frame.
    for (int k = 0; k < kDeformerChainJoints; ++k)
        EXPECT_EQ(d->chainPoints[k][1], static_cast<float>(k));

    qzObject* copy = d->copy;
    ASSERT_NE(copy, m.node());
    EXPECT_EQ(std::memcmp(reinterpret_cast<unsigned char*>(copy) + sizeof(qzObject),
                          reinterpret_cast<unsigned char*>(m.node()) + sizeof(qzObject), 4),
              0)
        << "the quaternion w travels with the copy";
    auto* model = static_cast<qzChunkModel*>(copy->model.get());
    ASSERT_NE(model, m.node()->model.get());
    EXPECT_NE(model->vlist.get(), m.list());
    // Two vertices give 2 + 12 + 1 words, so the comparison takes in the headers and the
    // terminator as well as the vertices.
    EXPECT_EQ(std::memcmp(model->vlist.get(), m.list(), (2 + 12 + 1) * 4), 0);

    // Taken before the free, because the path to it runs through the deformer and its copies,
    // which are released by the next call.
    std::uint32_t* listCopy = model->vlist.get();
    ModelDeformerFree(d);
    EXPECT_EQ(MemBlockMark(listCopy), 0x89ABCDEFu);
    EXPECT_EQ(MemBlockMark(model), 0x89ABCDEFu);
    EXPECT_EQ(MemBlockMark(copy), 0x89ABCDEFu);
    // Freeing a null deformer must be harmless.
    ModelDeformerFree(nullptr);
    DeferredReleaseTick(10);
}

// One frame of a mode from a fresh deformer over a vertex (and what the
// deformer's fields should be afterwards).
struct FrameCase {
    // The name is more than a label: ModesTable builds the model with radius 0 when it contains
    // "radius 0".
    const char* name;
    int mode;
    // May be null. It runs after the mode and both targets are set and before the first frame, so
    // it can override the defaults of the deformer.
    std::function<void(ModelDeformer*)> setUp;
    Position vertex;
    int frames;
    // Gets the deformer after the last frame, before it is freed, with the position of the copy's
    // vertex.
    std::function<void(const ModelDeformer*, const Position& got)> check;
};

// Runs each case on a deformer of its own, so that phase, amplitude and chain state cannot leak
// from one mode to the next. The target model has its single vertex at (3, 3, 3), which gives the
// blend cases their numbers.
TEST(ModelDeformer, ModesTable) {
    TinyModel other({{3, 3, 3}});
    const float kSin1024 = qzSinAng(1024);
    const std::vector<FrameCase> cases = {
        // Mode 0 scales about (0, R, 0): the point itself stays, others stay within 0.8..1.0.
        {"pulse 0 keeps (0,R,0)",
         0,
         nullptr,
         {0, 1, 0},
         3,
         [](const ModelDeformer* d, const Position& p) {
             ExpectNear(p, {0, 1, 0}, "pulse 0");
             // The phase grows by the default step of 1024 a frame.
             EXPECT_EQ(d->phase, 3 * 1024);
         }},
        {"pulse 0 amplitude 1 leaves the model",
         0,
         [](ModelDeformer* d) { d->amplitude = 1.0f; },
         {2, 3, -1},
         4,
         [](const ModelDeformer*, const Position& p) {
             // The scale is amplitude + (1 - amplitude) * sine, so at amplitude 1 the sine has no
             // weight and the scale stays 1 through all four frames.
             ExpectNear(p, {2, 3, -1}, "amplitude 1");
         }},
        {"pulse 0 scale",
         0,
         [](ModelDeformer* d) {
             // With frequency 0 the height of the vertex adds nothing to the angle, which leaves
             // the phase alone to decide the scale.
             d->frequency = 0;
             d->phase = 0x4000 - 1024;
         },
         {2, 1, 0},
         1,
         [](const ModelDeformer*, const Position& p) {
             // phase on entry 0x3C00: s = 0.9 + 0.1 sin(0x3C00)
             const float s = 0.9f + 0.1f * qzSinAng(0x3C00);
             // The frame must use the phase from before its step. The sine of 0x3C00 is about
             // 0.9952, so x becomes about 1.9990; stepping first would reach 0x4000 and give 2.0,
             // which is outside the tolerance.
             ExpectNear(p, {2 * s, 1, 0}, "mode 0 scale");
         }},
        {"pulse 1 advances 768 to 1023",
         1,
         nullptr,
         {1, 0, 0},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // The step of mode 1 is random, so the test checks its range instead of one value.
             // The vertex still uses the entry phase of 0, where the sine is 0 and the scale is
             // 0.9.
             EXPECT_GE(d->phase, 768);
             EXPECT_LE(d->phase, 1023);
             ExpectNear(p, {0.9f, 0, 0}, "mode 1 at y 0, phase 0");
         }},
        {"pulse 3 scales about the origin",
         3,
         [](ModelDeformer* d) {
             // 0x4000 is a quarter turn, so the sine is 1 and the scale is 0.9 + 0.1 = 1.
             d->frequency = 0;
             d->phase = 0x4000;
         },
         {1, 2, 3},
         1,
         [](const ModelDeformer*, const Position& p) {
             ExpectNear(p, {1, 2, 3}, "mode 3 at sine 1");
         }},
        {"pulse 2 at y -3.0 scales",
         2,
         [](ModelDeformer* d) {
             d->frequency = 0;
             d->phase = 1024;
         },
         {1, -3.0f, 1},
         1,
         [kSin1024](const ModelDeformer*, const Position& p) {
             // A height of exactly -3 still belongs to the scaled part: the sine of 1024 is about
             // 0.098, s is about 0.9098 and y becomes about -2.729.
             const float s = 0.9f + 0.1f * kSin1024;
             ExpectNear(p, {s, -3.0f * s, s}, "y = -3.0");
         }},
        {"pulse 2 below -3 sways z",
         2,
         [](ModelDeformer* d) {
             d->frequency = 0;
             d->phase = 1024;
         },
         {1, -3.01f, 1},
         1,
         [kSin1024](const ModelDeformer*, const Position& p) {
             // Just past the bound, x is still scaled but y is kept, and z moves by the whole
             // sine, from 1 to about 1.098.
             const float s = 0.9f + 0.1f * kSin1024;
             ExpectNear(p, {s, -3.01f, 1 + kSin1024}, "y = -3.01, x > 0");
         }},
        {"pulse 4 below -25 sways z five times",
         4,
         [](ModelDeformer* d) {
             d->frequency = 0;
             d->phase = 2048;
         },
         {-1, -30, 0},
         1,
         [](const ModelDeformer*, const Position& p) {
             // The scale takes the sine of the full phase, 2048, while the sway takes that of half
             // of it, 1024. With x at -1 the sway is negative: -5 * 0.098 is about -0.49.
             ExpectNear(p, {-(0.9f + 0.1f * qzSinAng(2048)), -30, -5.0f * qzSinAng(1024)}, "mode 4");
         }},
        {"roll 5 sets the step from the phase",
         5,
         [](ModelDeformer* d) {
             d->phase = 0x302BF - 0x100;
             d->phaseStep = 0x100;
         },
         {0, -1, 0},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // The phase advances by the old step, 0x301BF + 0x100 = 0x302BF. The new step of
             // 0x280 is left for the next frame.
             EXPECT_EQ(d->phase, 0x302BF);
             EXPECT_EQ(d->phaseStep, 0x280);
             // Heights are stretched by 1.15, so -1 becomes -1.15.
             ExpectNear(p, {0, -1.15f, 0}, "below the strip");
         }},
        {"roll 5 with radius 0 only stretches",
         5,
         nullptr,
         {0.5f, 2, 0.25f},
         1,
         [](const ModelDeformer*, const Position& p) {
             // With radius 0 the x and z of the vertex must come through unchanged, and the height
             // is stretched to 2 * 1.15 = 2.3.
             ExpectNear(p, {0.5f, 2.3f, 0.25f}, "radius 0");
         }},
        {"spring 6 driven sets velocities",
         6,
         [](ModelDeformer* d) {
             // Three different values show which drive component feeds which axis, and with which
             // sign.
             d->drive[0] = 0.1f;
             d->drive[1] = 0.2f;
             d->drive[2] = 0.3f;
         },
         {0, 0, 0},
         1,
         [](const ModelDeformer* d, const Position&) {
             // Drive components 1, 0 and 2 become the x, y and z velocities, the last one negated.
             // The loop starts at 1 because joint 0 is the root, and each link below is measured
             // from the joint before it.
             for (int k = 1; k < kDeformerChainJoints; ++k) {
                 EXPECT_FLOAT_EQ(d->chainVelocities[k][0], 0.2f);
                 EXPECT_FLOAT_EQ(d->chainVelocities[k][1], 0.1f);
                 EXPECT_FLOAT_EQ(d->chainVelocities[k][2], -0.3f);
                 const float dx = d->chainPoints[k][0] - d->chainPoints[k - 1][0];
                 const float dy = d->chainPoints[k][1] - d->chainPoints[k - 1][1];
                 const float dz = d->chainPoints[k][2] - d->chainPoints[k - 1][2];
                 // Moving the joints must not stretch the chain: the squared length of each link
                 // stays 1.
                 EXPECT_NEAR(dx * dx + dy * dy + dz * dz, 1.0f, 1e-4f) << "link " << k;
             }
         }},
        {"spring 6 calm decays the first velocity",
         6,
         [](ModelDeformer* d) { d->chainVelocities[1][0] = 0.05f; },
         {0, 0, 0},
         2,
         [](const ModelDeformer* d, const Position&) { EXPECT_FLOAT_EQ(d->chainVelocities[1][0], 0.0f); }},
        {"spring 6 skins the vertex onto the chain",
         6,
         nullptr,
         {0.5f, 2.5f, 0.25f},
         1,
         [](const ModelDeformer* d, const Position& p) {
             const auto& P = d->chainPoints;
             // Height 2.5 lies halfway between joints 2 and 3, so each gets a weight of one half.
             // The vertex's own x is added to the blended joint position, while its height is
             // replaced by the blended one.
             ExpectNear(p, {0.5f + 0.5f * (P[2][0] + P[3][0]), 0.5f * (P[2][1] + P[3][1]), 0.25f}, "skinned");
         }},
        {"spring 6 above the last joint hangs on it",
         6,
         nullptr,
         {0, 25, 0},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // A height past the end of the chain is held at joint 10 instead of choosing a joint
             // outside the array, and the excess height is dropped.
             ExpectNear(p, {d->chainPoints[10][0], d->chainPoints[10][1], 0}, "height 25");
         }},
        {"spring 7 caps x",
         7,
         [](ModelDeformer* d) {
             // In mode 7 the amplitude serves as the upper limit for x. The drive pushes towards
             // positive x, so the joints would pass -0.5 without the cap.
             d->amplitude = -0.5f;
             d->drive[1] = 1.0f;
         },
         {0, 0, 0},
         1,
         [](const ModelDeformer* d, const Position&) {
             for (int k = 1; k < kDeformerChainJoints; ++k)
                 EXPECT_LE(d->chainPoints[k][0], -0.5f);
         }},
        {"spring 12 blends 8 percent",
         12,
         nullptr,
         {0, 1, 0},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // The vertex sits at the height of joint 1, so it takes 0.92 of its own position and
             // 0.08 of that joint's.
             ExpectNear(p, {0.08f * d->chainPoints[1][0], 0.92f + 0.08f * d->chainPoints[1][1], 0}, "blend");
         }},
        {"blend 8 toward target",
         8,
         nullptr,
         {1, 1, 1},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // 0.9 * 1 + 0.1 * 3 = 1.2 on each axis.
             ExpectNear(p, {1.2f, 1.2f, 1.2f}, "0.9 copy + 0.1 target");
             EXPECT_EQ(d->phase, 1);
         }},
        {"blend 9 toward target2",
         9,
         nullptr,
         {1, 1, 1},
         1,
         [](const ModelDeformer*, const Position& p) {
             // Halfway between 1 and 3 on each axis.
             ExpectNear(p, {2, 2, 2}, "halfway");
         }},
        {"blend 10 adds two to the phase",
         10,
         nullptr,
         {0, -1, 0},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // One frame adds 2 here, where modes 8 and 11 add 1.
             EXPECT_EQ(d->phase, 2);
             // The height goes a tenth of the way to its stretched value: -0.9 - 0.115 = -1.015.
             ExpectNear(p, {0, 0.9f * -1 + 0.1f * -1.15f, 0}, "blend then smoothed roll");
         }},
        {"roll 11 smoothed",
         11,
         nullptr,
         {0, -2, 0},
         1,
         [](const ModelDeformer* d, const Position& p) {
             EXPECT_EQ(d->phase, 1);
             // The stretched height is -2 * 1.15 = -2.3, and a tenth of the way there from -2
             // gives -1.8 - 0.23 = -2.03.
             ExpectNear(p, {0, 0.9f * -2 + 0.1f * -2.3f, 0}, "smoothed");
         }},
        {"wobble 13 box bound is outside",
         13,
         [](ModelDeformer* d) { d->frequency = 0x4000; },
         {1.0f, 0.5f, 0},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // The upper x bound is exclusive, so a vertex at exactly 1.0 stays put. Phase and
             // amplitude still move on, the amplitude falling from 0.9 to 0.828.
             ExpectNear(p, {1.0f, 0.5f, 0}, "x = 1.0");
             EXPECT_EQ(d->phase, 0x480);
             EXPECT_FLOAT_EQ(d->amplitude, 0.9f * 0.92f);
         }},
        {"wobble 13 box 3",
         13,
         [](ModelDeformer* d) { d->frequency = 0x4000; },
         {0, 1, 0.5f},
         1,
         [](const ModelDeformer*, const Position& p) {
             // The frame uses the amplitude from before its decay, so k is 0.9 and not 0.828. The
             // vertex ends at (0.45, 0.91, 0.59).
             const float k = 0.9f;
             ExpectNear(p, {0.5f * k, 1 - 0.1f * k, 0.5f + 0.2f * k * 0.5f}, "box 3");
         }},
        {"wobble 13 box 2",
         13,
         [](ModelDeformer* d) { d->frequency = 0x4000; },
         {0.75f, 0.5f, 0.5f},
         1,
         [](const ModelDeformer*, const Position& p) {
             // With the same k, the vertex ends at (0.8625, 0.4775, 0.545).
             const float k = 0.9f;
             ExpectNear(p, {0.75f + 0.25f * k * 0.5f, 0.5f - 0.05f * k * 0.5f, 0.5f + 0.1f * k * 0.5f},
                        "box 2");
         }},
        {"wobble 14 at amplitude 0 rests",
         14,
         [](ModelDeformer* d) { d->amplitude = 0; },
         {0, 1, 0},
         1,
         [](const ModelDeformer*, const Position& p) {
             ExpectNear(p, {0, 1, 0}, "rest");
         }},
        {"bend 15 at amplitude 0 rests",
         15,
         [](ModelDeformer* d) { d->amplitude = 0; },
         {1, 2, 0},
         5,
         [](const ModelDeformer* d, const Position& p) {
             ExpectNear(p, {1, 2, 0}, "rest");
             // Mode 15 uses the frequency as a countdown that loses one each frame, even while
             // amplitude 0 keeps the model at rest.
             EXPECT_EQ(d->frequency, 4096 - 5);
         }},
        {"bend 15 swings",
         15,
         [](ModelDeformer* d) {
             d->amplitude = 1.0f;
             d->phase = 0x4000;
         },
         {1, 2.5f, 0},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // The amplitude decays by one percent per frame, from 1.0 to 0.99.
             EXPECT_FLOAT_EQ(d->amplitude, 0.99f);
             // Asks for a visible shift in x without fixing its size, while z must stay exactly 0.
             EXPECT_GT(std::fabs(p[0] - 1.0f), 1e-3f) << "x moved";
             EXPECT_FLOAT_EQ(p[2], 0.0f);
         }},
        {"bend 16 reads the target and sets the countdown",
         16,
         nullptr,
         {9, 9, 9},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // The countdown is restarted at 120 and the phase gets a random value, hence the
             // range below.
             EXPECT_EQ(d->frequency, 120);
             EXPECT_GE(d->phase, 2048);
             EXPECT_LE(d->phase, 4096);
             // The source vertex is at (9, 9, 9), so a result of (3, 3, 3) shows that the
             // positions came from the target.
             ExpectNear(p, {3, 3, 3}, "target's rest at y >= ... x >= 0");
         }},
        {"bend 17 at amplitude 0 writes the rest",
         17,
         [](ModelDeformer* d) { d->amplitude = 0; },
         {0, -3, 2},
         1,
         [](const ModelDeformer*, const Position& p) {
             ExpectNear(p, {0, -3, 2}, "rest");
         }},
        {"bend 18 countdown smoothing",
         18,
         [](ModelDeformer* d) {
             d->amplitude = 0;
             d->frequency = 0;
         },
         {-2, 1, 2},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // A countdown that is already at 0 stays there and does not go on to -1.
             EXPECT_EQ(d->frequency, 0);
             ExpectNear(p, {-2, 1, 2}, "rest");
         }},
        {"out-of-range mode",
         20,
         nullptr,
         {1, 2, 3},
         1,
         [](const ModelDeformer* d, const Position& p) {
             // The modes run from 0 to 19, so 20 is the first value outside them. The frame must
             // change neither the vertex nor the phase.
             ExpectNear(p, {1, 2, 3}, "untouched");
             EXPECT_EQ(d->phase, 0);
         }},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool flat = std::string(c.name).find("radius 0") != std::string::npos;
        TinyModel m({c.vertex}, flat ? 0.0f : 1.0f);
        ModelDeformer* d = ModelDeformerCreate(m.node());
        ASSERT_NE(d, nullptr);
        d->mode = static_cast<std::uint8_t>(c.mode);
        // Both targets are set for all cases, since the modes that need one do nothing without it.
        d->target = d->target2 = other.node();
        // Cases without a set-up hold an empty std::function, and calling that would throw.
        if (c.setUp) c.setUp(d);
        // Seeding again for each case keeps its random steps independent of the cases that ran
        // before it.
        platform::crt::Srand(7);
        for (int f = 0; f < c.frames; ++f)
            ModelDeformerExec(d);
        c.check(d, At(d->copy, 0));
        // Frames must write to the copy alone; a change in the source would also spoil every later
        // deformer made from that node.
        ExpectNear(At(m.node(), 0), c.vertex, "the source is never written");
        ModelDeformerFree(d);
    }
    DeferredReleaseTick(10);
}

TEST(ModelDeformer, Mode19MirrorsBothSides) {
    // The two vertices differ only in the sign of z, so the deformed pair must have equal x and
    // opposite z.
    TinyModel m({{0.5f, 1, 2.0f}, {0.5f, 1, -2.0f}});
    ModelDeformer* d = ModelDeformerCreate(m.node());
    ASSERT_NE(d, nullptr);
    d->mode = 19;
    d->amplitude = 1.0f;
    d->phase = 0x4000;
    ModelDeformerExec(d);
    const Position a = At(d->copy, 0), b = At(d->copy, 1);
    EXPECT_FLOAT_EQ(a[0], b[0]);
    EXPECT_FLOAT_EQ(a[2], -b[2]);
    // Without this, a mode that moved nothing would pass the mirror checks as well.
    EXPECT_NE(a[2], 2.0f);
    EXPECT_FLOAT_EQ(a[1], 1.0f);
    ModelDeformerFree(d);
    DeferredReleaseTick(10);
}

// The blend modes walk the source's vertices and the target's together, so a shorter target would
// be read past its end. Such a target, or a null one, must make the frame do nothing.
TEST(ModelDeformer, BlendModesRefuseTargetsWithFewerVertices) {
    TinyModel m({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    TinyModel small({{9, 9, 9}});
    for (int mode : {8, 9, 16}) {
        SCOPED_TRACE(mode);
        ModelDeformer* d = ModelDeformerCreate(m.node());
        ASSERT_NE(d, nullptr);
        d->mode = static_cast<std::uint8_t>(mode);
        d->target = d->target2 = small.node();
        ModelDeformerExec(d);
        // The third vertex is the telling one: its record would start at word 14 of a target list
        // that is nine words long.
        ExpectNear(At(d->copy, 2), {3, 3, 3}, "untouched");
        // An accepted frame moves the phase, as the table shows for modes 8 and 16, so 0 means
        // that the frame stopped early.
        EXPECT_EQ(d->phase, 0);
        // The same deformer is used again, so this also shows that a refused frame leaves it fit
        // for another call.
        d->target = d->target2 = nullptr;
        ModelDeformerExec(d);
        EXPECT_EQ(d->phase, 0);
        ModelDeformerFree(d);
    }
    DeferredReleaseTick(10);
}

TEST(ModelDeformer, WobbleWalksEveryChunkKind) {
    // A type-42 chunk (7-word records) then a type-41 chunk.
    TinyModel m({{0, 1, 0.5f}});
    // The size is one count word plus two records of seven words, 15 in all.
    std::vector<std::uint32_t> words = {42u | (15u << 16), 2u << 16};
    // Appends one vertex as raw float bits: position, normal (0, 1, 0), then the extra words that
    // fill a longer record.
    auto put = [&words](float x, float y, float z, int extra) {
        for (float v : {x, y, z, 0.0f, 1.0f, 0.0f}) {
            std::uint32_t w;
            std::memcpy(&w, &v, 4);
            words.push_back(w);
        }
        for (int i = 0; i < extra; ++i)
            words.push_back(0xFFFFFFFFu);
    };
    put(0, 1, 0.5f, 1);
    put(5, 5, 5, 1);
    // One count word plus one six-word record gives a size of 7.
    words.push_back(41u | (7u << 16));
    words.push_back(1u << 16);
    put(0, 1, 0.5f, 0);
    words.push_back(255);
    auto* list = static_cast<std::uint32_t*>(platform::LowCalloc(words.size(), 4));
    std::memcpy(list, words.data(), words.size() * 4);
    // The model borrows this list for the test. TinyModel still holds its own one, which is put
    // back at the end.
    static_cast<qzChunkModel*>(m.node()->model.get())->vlist = list;

    ModelDeformer* d = ModelDeformerCreate(m.node());
    ASSERT_NE(d, nullptr);
    // The count is the sum over both chunks, 2 + 1.
    EXPECT_EQ(d->vertexCount, 3);
    d->mode = 13;
    d->frequency = 0x4000;
    ModelDeformerExec(d);
    const std::uint32_t* out = static_cast<qzChunkModel*>(d->copy->model.get())->vlist.get();
    float first, third;
    std::memcpy(&first, out + 2, 4);
    // The third vertex lies past the first chunk's two header words and 14 record words and the
    // second chunk's two header words, at word 18. A walk with the wrong record size would miss
    // it.
    std::memcpy(&third, out + 2 + 14 + 2, 4);
    // Both vertices stand where the table's "box 3" vertex does, so x moves from 0 to 0.5 * 0.9 =
    // 0.45 in either chunk.
    EXPECT_NEAR(first, 0.45f, 1e-5f);
    EXPECT_NEAR(third, 0.45f, 1e-5f);
    // The first record starts at word 2, so word 8 is its last one, which holds the filler and no
    // coordinate.
    EXPECT_EQ(out[2 + 6], 0xFFFFFFFFu) << "the eighth word of a type-42 record is left alone";
    ModelDeformerFree(d);
    // Put back before the list is freed, so that the model is not left pointing at released
    // memory.
    static_cast<qzChunkModel*>(m.node()->model.get())->vlist = m.list();
    platform::LowFree(list);
    DeferredReleaseTick(10);
}

TEST(ModelDeformer, PointDotFrom) {
    const float base[3] = {1, 1, 1}, a[3] = {2, 3, 4}, b[3] = {0, 2, 1};
    // The dot product of the two offsets from base: (1, 2, 3) and (-1, 1, 0) give 1.
    EXPECT_FLOAT_EQ(PointDotFrom(base, a, b), -1 + 2 + 0);
}

} // namespace
