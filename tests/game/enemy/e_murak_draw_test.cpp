// The creature enemy's drawing: the body texture frame is written for the
// creature's own draw only (the shared model keeps its word, so the next
// creature drawn from it starts from the model's word), a reaching
// creature's draw captures its arm joints and its eyes in world space, and
// the eye glows are drawn while the eyes fire or charge.
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/enemy_motion.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "platform/memory/game_alloc.h"
#include "src/enemy/enemy_motion.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/low_chunk_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace e_murak_draw_test {

// The texture word seen by the node callback while the body is drawn.
std::uint16_t* g_word = nullptr;
int g_seen = -1;
void SeeWord(const qzObject*) {
    if (g_word && g_seen < 0) g_seen = *g_word;
}

// A one-node motion that holds the root still at the origin.
struct MotionKey {
    std::uint32_t frame;
    float v[3];
};
struct MotionNode {
    Ptr32<MotionKey> keys;
    std::uint32_t count;
};

class EMurakDrawTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        words_ = demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u);
        // A texture chunk first: texture 2 with both flag bits.
        words_.polygons.insert(words_.polygons.begin(), {std::uint16_t{8}, std::uint16_t{0xC002}});
        cube_ = std::make_unique<chunktest::LowChunkModel>(words_);
        nodes_ = Low<qzObject>(20);
        for (int i = 0; i < 20; ++i) {
            nodes_[i].scl[0] = nodes_[i].scl[1] = nodes_[i].scl[2] = 1.0f;
            if (i) nodes_[i].evalFlags = 0x40; // their own transform: the motion moves the root alone
        }
        nodes_[0].model = cube_->get();
        nodes_[0].child = &nodes_[1];
        for (int k = 0; k < 8; ++k) {
            nodes_[1 + k].child = &nodes_[2 + k];
            nodes_[10 + k].child = &nodes_[11 + k];
            nodes_[2 + k].pos[0] = nodes_[11 + k].pos[0] = 5.0f;
        }
        nodes_[1].sibling = &nodes_[10];
        nodes_[10].sibling = &nodes_[19];
        nodes_[10].pos[2] = 4.0f;
        nodes_[19].pos[1] = 30.0f; // the head
        auto* keys = Low<MotionKey>(2);
        keys[1].frame = 10;
        auto* node = Low<MotionNode>();
        node->keys = keys;
        node->count = 2;
        motion_ = Low<qzMotion>();
        motion_->keyData = node;
        motion_->frameCount = 10;
        motion_->channelFlags = kQzMotionPos;
        motion_->elementInfo = 1;
        MurakModels.models[kMurakModelStanding] = nodes_;
        for (EnemyMotionEntry& e : MurakMotionTable) e.motion = motion_;
    }
    void TearDown() override {
        qzNodeCallbackSet(nullptr);
        TaskDeleteAll();
        MurakModels = {};
        for (EnemyMotionEntry& e : MurakMotionTable) e.motion = nullptr;
        cube_.reset();
        DrawTest::TearDown();
    }
    // A creature of the form made by its first run, at `at`, facing yaw 0.
    Task* Creature(int form, qzVector at) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, EnemyMurak, "E MURAK");
        t->entity->pos = at;
        t->entity->rot = {0, 0xFF, 0};
        t->entity->scale = {static_cast<float>(form), 0.0f, 0.0f};
        EnemyMurak(t);
        return t;
    }
    static MurakWork* M(Task* t) { return static_cast<MurakWork*>(t->work4); }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }

    demodata::ChunkModelWords words_;
    std::unique_ptr<chunktest::LowChunkModel> cube_;
    qzObject* nodes_ = nullptr;
    qzMotion* motion_ = nullptr;
};

TEST_F(EMurakDrawTest, TheBodyTextureFrameIsTheCreaturesOwnForItsDrawOnly) {
    std::uint16_t* word = MurakTextureWord(nodes_);
    ASSERT_NE(word, nullptr);
    ASSERT_EQ(*word, 0xC002);
    const struct {
        int counter;
        int drawnWord;
    } rows[] = {{0, 0xC004}, {5, 0xC006}, {12, 0xC00A}, {1, 0xC004}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.counter);
        // A turret is drawn from the shared model itself.
        Task* t = Creature(1, {0.0f, 0.0f, -80.0f});
        M(t)->animCounter = static_cast<std::uint8_t>(r.counter);
        g_word = word;
        g_seen = -1;
        qzNodeCallbackSet(SeeWord);
        MurakDisplay(t);
        qzNodeCallbackSet(nullptr);
        EXPECT_EQ(g_seen, r.drawnWord) << "frame counter / 2 + 4, the flag bits kept";
        EXPECT_EQ(*word, 0xC002) << "the shared model keeps its word";
        TaskDelete(t);
    }
    g_word = nullptr;
}

TEST_F(EMurakDrawTest, AReachingCreatureCapturesItsJointsAndEyesInWorldSpace) {
    const qzVector at = {10.0f, 5.0f, -80.0f};
    Task* t = Creature(0, at);
    MurakWork* m = M(t);
    ASSERT_NE(m->model, nullptr);
    for (float& f : m->armLengthA) f = 1.0f;
    for (float& f : m->armLengthB) f = 1.0f;
    t->entity->action = kMurakReach;
    MurakDisplay(t);
    // Drawn turned half a turn: the model's +x is the world's -x.
    for (int k = 0; k < kMurakArmNodes; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(m->jointPosA[k].x, at.x - 5.0f * static_cast<float>(k), 1e-3f);
        EXPECT_NEAR(m->jointPosA[k].y, at.y, 1e-3f);
        EXPECT_NEAR(m->jointPosA[k].z, at.z, 1e-3f);
        EXPECT_NEAR(m->jointPosB[k].z, at.z - 4.0f, 1e-3f);
    }
    EXPECT_NEAR(m->muzzleA.x, at.x + 6.0f, 1e-3f);
    EXPECT_NEAR(m->muzzleA.y, at.y + 30.0f, 1e-3f);
    EXPECT_NEAR(m->muzzleA.z, at.z + 1.8f, 1e-3f);
    EXPECT_NEAR(m->muzzleB.z, at.z - 1.8f, 1e-3f);
    // The library's nodes were not written.
    EXPECT_FLOAT_EQ(nodes_[2].pos[0], 5.0f);
    EXPECT_FLOAT_EQ(nodes_[1].scl[0], 1.0f);

    // An idle creature captures nothing.
    m->jointPosA[3] = {};
    t->entity->action = kMurakIdle;
    MurakDisplay(t);
    EXPECT_FLOAT_EQ(m->jointPosA[3].x, 0.0f);
}

TEST_F(EMurakDrawTest, EyeGlowsAreDrawnOnTheHeadWhileTheEyesFireOrCharge) {
    Task* t = Creature(0, {10.0f, 5.0f, -80.0f});
    EnemyWork* w = W(t);
    qzObject* glow = Low<qzObject>();
    glow->model = cube_->get();
    glow->scl[0] = glow->scl[1] = glow->scl[2] = 1.0f;
    // One cube's draws: the creature idle, its body alone.
    t->entity->action = kMurakIdle;
    rec()->ClearCalls();
    MurakDisplay(t);
    const std::size_t cube = Draws().size();
    ASSERT_GT(cube, 0u);
    const struct {
        int state, entry;
        float frame, charge;
        bool glows;
    } rows[] = {
        {kMurakReach, 2, 0.0f, 0.0f, true},         {kMurakReach, 2, 2.99f, 0.0f, true},
        {kMurakReach, 2, 3.0f, 0.0f, false},        {kMurakReach, 3, 1.0f, 0.0f, true},
        {kMurakReach, 1, 1.0f, 0.0f, false},        {kMurakReach, 7, 1.0f, 0.0f, false},
        {kMurakFloatReach, 7, 1.0f, 0.0f, true},    {kMurakFloatReach, 6, 1.0f, 0.0f, false},
        {kMurakTurret, 0, 1.0f, 0.0f, false},       {kMurakTurret, 0, 1.0f, 0.5f, true},
        {kMurakIdle, 2, 1.0f, 0.5f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << " entry " << row.entry << " frame " << row.frame
                                        << " charge " << row.charge);
        t->entity->action = static_cast<std::uint8_t>(row.state);
        w->motion.current = w->motion.request = static_cast<std::int8_t>(row.entry);
        w->motion.mode = kEnemyPlayLoop;
        w->motion.frame = row.frame;
        w->auxV1.z = row.charge;
        MurakModels.eyeGlow = nullptr;
        rec()->ClearCalls();
        MurakDisplay(t);
        const std::size_t without = Draws().size();
        MurakModels.eyeGlow = glow;
        rec()->ClearCalls();
        MurakDisplay(t);
        EXPECT_EQ(Draws().size(), without + (row.glows ? 2 * cube : 0)) << "two glows, one at each eye";
    }
    MurakModels.eyeGlow = nullptr;
}

// The material masks as the body's node sees them while it is drawn.
std::uint32_t g_andSeen = 0, g_orSeen = 0;
void SeeMasks(const qzObject*) {
    g_andSeen = qzMaterialAndMask;
    g_orSeen = qzMaterialOrMask;
}

TEST_F(EMurakDrawTest, TheCreatureIsDrawnWithoutTheForcedAttribute0x1000) {
    const struct {
        int form;
        std::uint32_t orMask, drawnOr;
    } rows[] = {
        {1, 0x1000u, 0x0u},         // the bit alone
        {1, 0x3A00u, 0x2A00u},      // the other forced bits stay
        {0, 0x1800u, 0x0800u},      // a reaching creature's own model copy too
        {3, 0x0700u, 0x0700u},      // nothing to clear
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "form " << r.form << " or " << r.orMask);
        Task* t = Creature(r.form, {0.0f, 0.0f, -80.0f});
        qzMaterialAndMask = 0xFFFFEFFFu;
        qzMaterialOrMask = r.orMask;
        g_orSeen = g_andSeen = 0xDEADu;
        qzNodeCallbackSet(SeeMasks);
        MurakDisplay(t);
        qzNodeCallbackSet(nullptr);
        EXPECT_EQ(g_orSeen, r.drawnOr);
        EXPECT_EQ(g_andSeen, 0xFFFFEFFFu) << "the mask word itself is left alone while drawn";
        EXPECT_EQ(qzMaterialOrMask, r.orMask) << "put back after the draw";
        EXPECT_EQ(qzMaterialAndMask, 0xFFFFEFFFu);
        TaskDelete(t);
    }
    qzMaterialAndMask = 0xFFFFFFFFu;
    qzMaterialOrMask = 0;
}

} // namespace e_murak_draw_test
