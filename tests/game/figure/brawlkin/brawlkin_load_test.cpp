// The treasure hunters' loaders and task: files by costume, alternates and
// upgrade words, the deformers from the character's own archive, the bat's
// wing overlay and the release.
#include "src/figure/brawlkin/brawlkin.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/effect/model_deformer.h"
#include "src/figure/characters.h"
#include "src/player/pl_archive.h"
#include "tests/game/player_fixture.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/demodata/prs_writer.h"

#include <array>
#include <cmath>
#include <cstring>

namespace playertest {
namespace {

using demodata::kFigureHips;
using demodata::kFigureShell;
using demodata::kFigureTorso;

using Position = std::array<float, 3>;

// Vertex i of a node's single type-41 chunk.
Position VertexOf(const qzObject* node, int i) {
    const auto* model = static_cast<const qzChunkModel*>(node->model.get());
    const float* r = reinterpret_cast<const float*>(model->vlist.get() + 2 + i * 6);
    return {r[0], r[1], r[2]};
}
int VertexCountOf(const qzObject* node) {
    const auto* model = static_cast<const qzChunkModel*>(node->model.get());
    return static_cast<int>(model->vlist.get()[1] >> 16);
}

class BrawlkinLoadTest : public PlayerTest {
protected:
    // A model archive whose skeleton, head-look and deformer slots are filled.
    void PutModels(const std::string& name, std::vector<std::int32_t> ids) {
        std::vector<demodata::ModelArchiveEntry> entries;
        for (std::int32_t id : ids) entries.push_back({id, kFigureHips});
        Put(name, demodata::PrsCompress(demodata::PlayerModelArchive(entries)));
    }
    void PutMotions(const std::string& name) {
        Put(name, demodata::PrsCompress(demodata::PlayerMotionArchive(
                      {{128, 5, 0}, {205, 5, 0}, {207, 5, 1}, {208, 5, 1}, {206, 5, 0}}, {{31, 0, 0}, {11, 0, 0}})));
    }
    static BrawlkinWork* Hunter(int n) { return reinterpret_cast<BrawlkinWork*>(PlayerWorks[n]); }
};

TEST_F(BrawlkinLoadTest, TheTreasureHunterComesWithItsFilesAndHairDeformer) {
    PutModels("BRAWLMDL.PRS", {142, 145, 146, 147, 156, 166});
    PutMotions("BRAWLMTN.PRS");
    ProgressBlock[11] = 1;
    BrawlkinLoad(0);
    Task* task = PlayerTasks[0];
    ASSERT_NE(task, nullptr);
    EXPECT_STREQ(task->name, "BrawlkinTheDigger");
    EXPECT_EQ(task->exec, BrawlkinTheDigger);
    EXPECT_EQ(task->destructor, BrawlkinDestroy);
    EXPECT_EQ(task->display, BrawlkinDisplay);
    EXPECT_EQ(task->displayOverFade, nullptr);
    BrawlkinWork* w = Hunter(0);
    EXPECT_EQ(w->head.characterId, 4);
    EXPECT_EQ(w->head.physicsKind, 4);
    EXPECT_EQ(w->head.upgradeBits, 1u << 11);
    EXPECT_EQ(w->head.motion.table, BrawlkinMotionTable.data());
    EXPECT_NE(w->modelArchive, nullptr);
    EXPECT_NE(w->motionArchive, nullptr);
    ASSERT_NE(w->deformer1, nullptr);
    EXPECT_EQ(w->deformer1->mode, 15);
    EXPECT_EQ(w->deformer1->source, PlayerModelTable[156].object->child.get());
    EXPECT_EQ(w->deformer1->target, PlayerModelTable[166].object);
    EXPECT_EQ(w->deformer2, nullptr);
    // A frame of the task runs; its release empties the tables.
    BrawlkinTheDigger(task);
    TaskDelete(task);
    EXPECT_EQ(PlayerTasks[0], nullptr);
    EXPECT_EQ(PlayerModelTable[142].object, nullptr);
    EXPECT_EQ(PlayerMotionTable[128].motion, nullptr);
}

TEST_F(BrawlkinLoadTest, TwoPlayerCostumesChooseTheirFiles) {
    struct Case {
        std::uint8_t costume;
        const char* file;
        std::uint8_t workCostume;
    };
    const Case cases[] = {{1, "BBRAWLMDL.PRS", 1}, {2, "HBRAWLMDL.PRS", 2}, {3, "XBRAWLMDL.PRS", 3},
                          {7, "XBRAWLMDL.PRS", 3}, {0, "BRAWLMDL.PRS", 0}};
    TwoPlayerMode = 1;
    for (const Case& c : cases) {
        PutModels(c.file, {142});
        PlayerCostume[1] = c.costume;
        BrawlkinLoad(1);
        ASSERT_NE(PlayerTasks[1], nullptr);
        EXPECT_NE(Hunter(1)->modelArchive, nullptr) << c.file;
        EXPECT_EQ(Hunter(1)->head.costume, c.workCostume) << c.file;
        TaskDelete(PlayerTasks[1]);
        dir_.Write("resource/gd_PC/" + std::string(c.file), demodata::Bytes{});
    }
}

TEST_F(BrawlkinLoadTest, AlternatesAndUpgradeWords) {
    struct Case {
        bool bat;
        int player;
        std::uint8_t twoPlayer, alternate, demo;
        std::int16_t stage;
        int kind;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {false, 0, 1, 1, 0, 10, 15, 0x400u},     {true, 0, 1, 1, 0, 10, 16, 1u << 25},
        {false, 0, 0, 0, 1, 10, 4, 0x400u},      {true, 1, 0, 0, 1, 10, 5, 1u << 25},
        {false, 1, 1, 0, 0, 44, 4, 0x1400u},     {true, 1, 1, 0, 0, 44, 5, (1u << 25) | (1u << 27)},
        {false, 1, 1, 0, 0, 43, 4, 0x400u},      {false, 1, 0, 0, 0, 33, 4, 0u},
        {false, 0, 0, 0, 0, 33, 4, 0x1000u},
    };
    ProgressBlock[12] = 1;
    for (const Case& c : cases) {
        TwoPlayerMode = c.twoPlayer;
        DemoMode = c.demo;
        StageNumber = c.stage;
        std::memset(PlayerAlternate, 0, sizeof PlayerAlternate);
        PlayerAlternate[c.player] = c.alternate;
        (c.bat ? SorlaLoad : BrawlkinLoad)(c.player);
        ASSERT_NE(PlayerTasks[c.player], nullptr);
        EXPECT_EQ(PlayerWorks[c.player]->physicsKind, c.kind) << c.bat << "/" << c.stage;
        EXPECT_EQ(PlayerWorks[c.player]->upgradeBits, c.bits) << c.bat << "/" << c.stage << "/" << int(c.demo);
        TaskDelete(PlayerTasks[c.player]);
    }
}

// An upgrade taken at a level-up stand is marked in the story block (which the
// save record keeps): the hunter loaded for a later stage, or from the file,
// has it. The block's bytes of other characters' upgrades give it nothing.
TEST_F(BrawlkinLoadTest, AnUpgradeTakenAtAStandComesToEveryLaterLoad) {
    struct Case {
        int storyByte;       // the story block's byte set (-1: none)
        int progressByte;    // the progress flags' byte set (-1: none)
        std::uint32_t bits;  // the hunter's upgrade bits
    };
    const Case cases[] = {
        {-1, -1, 0u},               {10, -1, 1u << 10},      {14, -1, 1u << 14}, {9, -1, 0u},
        {15, -1, 0u},               {25, -1, 0u},            {-1, 10, 1u << 10}, {10, 10, 1u << 10},
        {12, 13, (1u << 12) | (1u << 13)},
    };
    std::uint8_t kept[30];
    std::memcpy(kept, StoryBlock, sizeof kept);
    for (const Case& c : cases) {
        std::memset(StoryBlock, 0, sizeof kept);
        std::memset(ProgressBlock, 0, sizeof kept);
        if (c.storyByte >= 0) StoryBlock[c.storyByte] = 1;
        if (c.progressByte >= 0) ProgressBlock[c.progressByte] = 1;
        BrawlkinLoad(0);
        ASSERT_NE(PlayerTasks[0], nullptr);
        EXPECT_EQ(PlayerWorks[0]->upgradeBits, c.bits) << c.storyByte << "/" << c.progressByte;
        TaskDelete(PlayerTasks[0]);
    }
    std::memcpy(StoryBlock, kept, sizeof kept);
}

TEST_F(BrawlkinLoadTest, WithoutItsOwnArchiveNoDeformerIsMadeFromAnothers) {
    PutModels("OTHERMDL.PRS", {156, 166, 174, 186});
    void* other = LoadPlayerModelFile("OTHERMDL.PRS");
    ASSERT_NE(other, nullptr);
    BrawlkinLoad(0);
    SorlaLoad(1);
    ASSERT_NE(PlayerTasks[0], nullptr);
    ASSERT_NE(PlayerTasks[1], nullptr);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(Hunter(n)->modelArchive, nullptr);
        EXPECT_EQ(Hunter(n)->deformer1, nullptr);
        EXPECT_EQ(Hunter(n)->deformer2, nullptr);
        EXPECT_EQ(Hunter(n)->deformer3, nullptr);
    }
    TaskDelete(PlayerTasks[0]);
    TaskDelete(PlayerTasks[1]);
    ReleasePlayerModelFile(other);
}

TEST_F(BrawlkinLoadTest, TheBatsWingsFoldInTheFallingRowsAndBlendBetween) {
    PutModels("SORLAMDL.PRS", {171, 174, 186});
    PutMotions("SORLAMTN.PRS");
    SorlaLoad(0);
    Task* task = PlayerTasks[0];
    BrawlkinWork* w = Hunter(0);
    EXPECT_NE(w->deformer2, nullptr);
    EXPECT_NE(w->deformer3, nullptr);
    EXPECT_NE(w->deformer1, nullptr);
    EXPECT_EQ(w->wingState, 3);
    EXPECT_EQ(w->wingMotion, 207);
    BrawlkinTheDigger(task);
    EXPECT_FLOAT_EQ(w->wingFrame, 0.05f);
    w->head.motion.currentEntry = 15;
    w->head.motion.requestedEntry = 15;
    BrawlkinTheDigger(task);
    EXPECT_EQ(w->wingState, 2);
    EXPECT_EQ(w->wingMotion, 205);
    EXPECT_EQ(w->wingBlend[0].from, PlayerMotionTable[207].motion);
    EXPECT_EQ(w->wingBlend[0].to, PlayerMotionTable[205].motion);
    EXPECT_EQ(w->wingBlend[1].to, PlayerMotionTable[206].motion);
    // The blend grows by 0.05 a frame: about twenty frames.
    int frames = 0;
    while (w->wingState == 2 && frames < 30) {
        BrawlkinTheDigger(task);
        ++frames;
    }
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 20);
    EXPECT_EQ(w->wingState, 3);
    EXPECT_EQ(w->wingFrame, 0.0f);
}


// The demo set's treasure hunter has hair: the figure's torso under slot 156,
// which swings as the torso (node point 5) moves and is freed with the hunter.
TEST_F(BrawlkinLoadTest, TheDemoSetsTreasureHunterSwingsItsHair) {
    ASSERT_TRUE(demodata::WriteSpeedRivalAndHunterArchives(dir_.path() + "/resource/gd_PC/"));
    BrawlkinLoad(0);
    Task* task = PlayerTasks[0];
    ASSERT_NE(task, nullptr);
    BrawlkinWork* w = Hunter(0);
    ASSERT_NE(w->deformer1, nullptr);
    const qzObject* hair = PlayerModelTable[156].object->child.get();
    EXPECT_EQ(w->deformer1->source, hair);
    EXPECT_EQ(w->deformer1->target, PlayerModelTable[166].object);
    w->head.footProbe.floorHeight = -1000000.0f;
    w->head.footProbe.aboveHeight = -1000000.0f;
    w->head.nodePoints[5] = {task->entity->pos.x, task->entity->pos.y + 2.0f, task->entity->pos.z};
    for (int frame = 0; frame < 4; ++frame) BrawlkinTheDigger(task);
    int moved = 0;
    for (int i = 0; i < VertexCountOf(hair); ++i) {
        const Position rest = VertexOf(hair, i), now = VertexOf(w->deformer1->copy, i);
        if (std::fabs(now[0] - rest[0]) > 1e-3f || std::fabs(now[1] - rest[1]) > 1e-3f) ++moved;
    }
    EXPECT_GT(moved, 0);
    TaskDelete(task);
}

// The hair deformer bends the hair node's own vertices, driven by how far node
// point 5 moved, and in the glide takes its rest shape from the reference
// model. The hair node is the figure's torso (a cube of half 1.25 under slot
// 156's hips), the reference the shell cube (half 3.0) at slot 166.
class HunterHairTest : public BrawlkinLoadTest {
protected:
    void SetUp() override {
        BrawlkinLoadTest::SetUp();
        Put("BRAWLMDL.PRS", demodata::PrsCompress(demodata::PlayerModelArchive(
                                {{142, kFigureHips}, {156, kFigureHips}, {166, kFigureShell}})));
        PutMotions("BRAWLMTN.PRS");
        std::memset(ButtonAHeld, 0, sizeof ButtonAHeld);
        std::memset(ButtonAPressed, 0, sizeof ButtonAPressed);
        BrawlkinLoad(0);
        task_ = PlayerTasks[0];
        ASSERT_NE(task_, nullptr);
        w_ = Hunter(0);
        hair_ = w_->deformer1;
        ASSERT_NE(hair_, nullptr);
        own_ = PlayerModelTable[156].object->child.get();
        ASSERT_NE(own_, nullptr);
        ASSERT_EQ(VertexCountOf(own_), 24);
        FarFromEverything();
    }
    void TearDown() override {
        std::memset(ButtonAHeld, 0, sizeof ButtonAHeld);
        if (PlayerTasks[0]) TaskDelete(PlayerTasks[0]);
        BrawlkinLoadTest::TearDown();
    }
    // No ground below and no water above: the hunter stays in the air.
    void FarFromEverything() {
        w_->head.footProbe.floorHeight = -1000000.0f;
        w_->head.footProbe.aboveHeight = -1000000.0f;
    }
    // One frame gliding: action 59 with jump held, high above everything.
    void GlideFrame() {
        FarFromEverything();
        task_->entity->action = 59;
        task_->entity->flags = 0x400;
        w_->head.motion.requestedEntry = 105;
        ButtonAHeld[0] = 1;
        BrawlkinTheDigger(task_);
        ASSERT_EQ(task_->entity->action, 59);
    }
    Task* task_ = nullptr;
    BrawlkinWork* w_ = nullptr;
    ModelDeformer* hair_ = nullptr;
    const qzObject* own_ = nullptr;
};

TEST_F(HunterHairTest, TheHairSwingsOnItsOwnVerticesByNodePointFive) {
    EXPECT_EQ(hair_->mode, 15);
    EXPECT_EQ(hair_->source, own_);
    EXPECT_EQ(hair_->target, PlayerModelTable[166].object);
    // Node point 5 moved 1.4 from the hair point (the entity position): the
    // swing is widened to 1.4 and restarted at phase 0x4000. Other points
    // moving do not swing it.
    w_->hairPoint = task_->entity->pos;
    w_->head.nodePoints[4] = {task_->entity->pos.x + 9.0f, task_->entity->pos.y, task_->entity->pos.z};
    w_->head.nodePoints[6] = w_->head.nodePoints[4];
    w_->head.nodePoints[5] = {task_->entity->pos.x + 1.4f, task_->entity->pos.y, task_->entity->pos.z};
    BrawlkinTheDigger(task_);
    EXPECT_EQ(hair_->mode, 15);
    EXPECT_NEAR(hair_->amplitude, 1.4f * 0.99f, 1e-5f);
    EXPECT_EQ(hair_->phase, 0x4000 + 0x400);
    EXPECT_NEAR(w_->hairPoint.x, w_->head.nodePoints[5].x, 1e-6f);
    // theta = trunc(atan(1.4 / 1.5) x 10430.3804) = 7832; the segments turn
    // by 1958, 3916, 7832 and 7832 (sin 0.18662, 0.36668, 0.68229; |cos|
    // 0.98243, 0.93035, 0.73109). Each bent coordinate eases 0.1 of the way.
    // At x = -1.25 the vertex at height 1.25 is on the first segment of the
    // (1.8, 2.5, 3.0) chain: x -> -1.25 - 0.18662 x 1.25, y -> 0.98243 x 1.25.
    // At x = 1.25 (beside the head, |z| > 1) the (1.6, 1.5, 0.8) chain puts
    // height 1.25 past its last joint: segment 4, t = 0.45, lengths 1.6, -0.1,
    // -0.7: x -> 1.25 - 0.09135, y -> 1.29609. Vertices at height -1.25 are
    // below the bend and stay where they are.
    const qzObject* copy = hair_->copy;
    int bent = 0, still = 0;
    for (int i = 0; i < 24; ++i) {
        const Position rest = VertexOf(own_, i);
        const Position now = VertexOf(copy, i);
        if (rest[1] > 0.0f) {
            const bool beside = rest[0] > 0.0f;
            const float x = beside ? 1.25f - 0.09135f : -1.25f - 0.18662f * 1.25f;
            const float y = beside ? 1.29609f : 0.98243f * 1.25f;
            EXPECT_NEAR(now[0], 0.9f * rest[0] + 0.1f * x, 2e-4f) << i;
            EXPECT_NEAR(now[1], 0.9f * rest[1] + 0.1f * y, 2e-4f) << i;
            ++bent;
        } else {
            EXPECT_NEAR(now[0], rest[0], 1e-5f) << i;
            EXPECT_NEAR(now[1], rest[1], 1e-5f) << i;
            ++still;
        }
        EXPECT_FLOAT_EQ(now[2], rest[2]) << i;
    }
    EXPECT_EQ(bent, 12);
    EXPECT_EQ(still, 12);
}

TEST_F(HunterHairTest, GlidingTheHairTakesTheReferenceShapeAndBends) {
    const qzObject* reference = PlayerModelTable[166].object;
    ASSERT_EQ(VertexCountOf(reference), 24);
    GlideFrame();
    EXPECT_EQ(hair_->mode, 16);
    // Mode 16 reads its rest shape from the reference: a shell vertex below
    // height -2, or at x of 0 or more, is taken at once. The shell's
    // vertices at (-3, 3, z) lie on the bend's chain and swing.
    const qzObject* copy = hair_->copy;
    int taken = 0, swung = 0;
    for (int i = 0; i < 24; ++i) {
        const Position rest = VertexOf(reference, i);
        const Position now = VertexOf(copy, i);
        if (rest[0] < 0.0f && rest[1] > 0.0f) {
            const Position own = VertexOf(own_, i);
            EXPECT_TRUE(now[0] != rest[0] || now[1] != rest[1]) << i;
            EXPECT_TRUE(now[0] != own[0] || now[1] != own[1]) << i;
            ++swung;
        } else {
            EXPECT_FLOAT_EQ(now[0], rest[0]) << i;
            EXPECT_FLOAT_EQ(now[1], rest[1]) << i;
            ++taken;
        }
    }
    EXPECT_EQ(swung, 6);
    EXPECT_EQ(taken, 18);
    // Out of the glide the hair swings on its own vertices again.
    ButtonAHeld[0] = 0;
    task_->entity->action = 10;
    BrawlkinTheDigger(task_);
    EXPECT_EQ(hair_->mode, 15);
}

// A reference model with fewer vertices than the hair is never read: not for
// the hair's swing, and not for the glide, which then leaves the hair as it is.
TEST_F(HunterHairTest, AShortReferenceIsNeverReadPast) {
    qzObject* reference = PlayerModelTable[166].object;
    // Two vertices, one type-41 chunk, in the low arena as archive data is.
    constexpr std::size_t kWords = 2 + 2 * 6 + 1;
    auto* list = static_cast<std::uint32_t*>(platform::LowCalloc(kWords, 4));
    list[0] = 41u | static_cast<std::uint32_t>((kWords - 2) << 16);
    list[1] = 2u << 16;
    list[kWords - 1] = 255;
    auto* shortModel = static_cast<qzChunkModel*>(platform::LowCalloc(1, sizeof(qzChunkModel)));
    shortModel->vlist = list;
    void* kept = reference->model.get();
    reference->model = shortModel;

    w_->head.nodePoints[5] = {task_->entity->pos.x + 1.4f, task_->entity->pos.y, task_->entity->pos.z};
    BrawlkinTheDigger(task_);
    EXPECT_EQ(hair_->mode, 15);
    std::array<Position, 24> before;
    for (int i = 0; i < 24; ++i) before[i] = VertexOf(hair_->copy, i);
    GlideFrame();
    EXPECT_EQ(hair_->mode, 16);
    for (int i = 0; i < 24; ++i) {
        const Position now = VertexOf(hair_->copy, i);
        EXPECT_EQ(now, before[i]) << i;
    }

    reference->model = kept;
    platform::LowFree(shortModel);
    platform::LowFree(list);
}

} // namespace
} // namespace playertest
