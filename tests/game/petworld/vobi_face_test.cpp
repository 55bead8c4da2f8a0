// The creature's face and head icon: texture chunks rewritten in a small
// chunk model (flags kept, other chunks' words never taken for chunks), the
// eye and mouth tables and their bounds against bad records, timed eyes and
// the blink, the icon's state machine and its colour.
#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/module/pet_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A polygon list: a texture chunk (flag bits 0xC000 set), a material chunk
// whose colour words look like a texture chunk, a second texture chunk, a
// type-9 texture chunk, two more type-8 ones, a strip, the end.
const std::vector<std::uint16_t> kFacePolyList = {
    8,      0xC000 | 3,           // texture 3, flags kept
    17,     2,      0x0008, 0x0005, // material: two colour words
    8,      0x4000 | 4,           // texture 4
    9,      0x0007,               // type 9: not a face texture
    8,      6,                    // texture 6
    8,      7,                    // texture 7
    8,      9,                    // texture 9 (the fifth)
    64,     3,      1,      1,     0, // one strip of one index
    255,
};

// A chunk-model copy in the low arena with the list above.
AlChunkCopy* MakeCopy() {
    auto* c = static_cast<AlChunkCopy*>(MemCallocTagged(1, sizeof(AlChunkCopy), "test", __LINE__));
    auto* words =
        static_cast<std::uint16_t*>(MemAllocTagged(kFacePolyList.size() * sizeof(std::uint16_t), "test", __LINE__));
    std::memcpy(words, kFacePolyList.data(), kFacePolyList.size() * sizeof(std::uint16_t));
    c->model.plist = words;
    for (auto& id : c->savedIds)
        id = -1;
    return c;
}
void FreeCopy(AlChunkCopy* c) {
    MemFreeTagged(c->model.plist.get(), "test", __LINE__);
    MemFreeTagged(c, "test", __LINE__);
}
std::uint16_t Word(const AlChunkCopy* c, int i) { return c->model.plist.get()[i]; }

TEST(ChunkTexIdTest, EveryTypeEightChunkTakesTheIdAndKeepsItsFlags) {
    AlChunkCopy* c = MakeCopy();
    AL_SetChunkModelTexId(c, 0x2ABC); // the id is cut to 13 bits
    EXPECT_EQ(Word(c, 1), 0xC000 | 0x0ABC);
    EXPECT_EQ(Word(c, 7), 0x4000 | 0x0ABC);
    EXPECT_EQ(Word(c, 11), 0x0ABC);
    EXPECT_EQ(Word(c, 13), 0x0ABC);
    EXPECT_EQ(Word(c, 15), 0x0ABC);
    // The material's colour words and the type-9 chunk are left alone.
    EXPECT_EQ(Word(c, 4), 0x0008);
    EXPECT_EQ(Word(c, 5), 0x0005);
    EXPECT_EQ(Word(c, 9), 0x0007);
    // The first four previous ids are kept; a second call keeps the first.
    EXPECT_EQ(c->savedIds[0], 3);
    EXPECT_EQ(c->savedIds[1], 4);
    EXPECT_EQ(c->savedIds[2], 6);
    EXPECT_EQ(c->savedIds[3], 7);
    AL_SetChunkModelTexId(c, 1);
    EXPECT_EQ(c->savedIds[0], 3);
    EXPECT_EQ(Word(c, 1), 0xC000 | 1);
    FreeCopy(c);
}

TEST(ChunkTexIdTest, APairSetsOnlyTheFirstTwoTextureChunks) {
    AlChunkCopy* c = MakeCopy();
    const int pair[2] = {11, 10};
    AL_SetChunkModelTexPair(c, pair);
    EXPECT_EQ(Word(c, 1), 0xC000 | 11);
    EXPECT_EQ(Word(c, 7), 0x4000 | 10);
    EXPECT_EQ(Word(c, 11), 6);
    EXPECT_EQ(Word(c, 13), 7);
    FreeCopy(c);
}

TEST(FaceTableTest, EyeKindsAndTextures) {
    struct Case {
        int type, eye, kind, texture;
    };
    const Case cases[] = {
        {2, 3, 0, 3},   {2, 0, 0, 0},   {2, 8, 0, 5},   {5, 9, 0, 0},  {6, 0, 1, 9},   {7, 10, 2, 8},
        {19, 1, 2, 1},  {20, 1, 3, 10}, {21, 1, 4, 11}, {21, 3, 4, 11}, {21, 7, 4, 7}, {22, 13, 5, 12},
        {23, 4, 0, 4},  {4, 4, 0, 4},   {2, 13, 0, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AL_FaceEyeKind(c.type), c.kind) << c.type;
        EXPECT_EQ(AL_FaceEyeTexture(c.type, c.kind, c.eye), c.texture) << c.type << " " << c.eye;
    }
    // Past either end of the eye table: the kind's texture, never a read past it.
    EXPECT_EQ(AL_FaceEyeTexture(2, 1, 14), 9);
    EXPECT_EQ(AL_FaceEyeTexture(2, 2, -1), 8);
    EXPECT_EQ(AL_FaceEyeTexture(2, 40, 3), 3);
}

class FaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(&record, 0, sizeof record);
        std::memset(&work, 0, sizeof work);
        std::memset(&task, 0, sizeof task);
        work.record = &record;
        task.entity = &work.head;
        AL_CurrentKind() = 1;
        AL_NextKind() = 2; // a stage change pending: no icon sound
        platform::crt::Srand(11);
        for (int i = 0; i < 3; ++i) {
            copies[i] = MakeCopy();
            objects[i] = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), "test", __LINE__));
            objects[i]->model = copies[i];
            nodes[i].object = objects[i];
        }
        work.shape.byWalk[18] = &nodes[0];
        work.shape.byWalk[21] = &nodes[1];
        work.shape.byWalk[27] = &nodes[2];
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            FreeCopy(copies[i]);
            MemFreeTagged(objects[i], "test", __LINE__);
        }
        AL_CurrentKind() = -1;
        AL_NextKind() = -1;
    }
    void Init(int type, int eye, int mouth) {
        record.bytes[vobi::kType] = static_cast<std::uint8_t>(type);
        record.bytes[vobi::kEye] = static_cast<std::uint8_t>(eye);
        record.bytes[vobi::kMouth] = static_cast<std::uint8_t>(mouth);
        AL_FaceInit(&task);
    }
    int EyeTex() const { return Word(copies[0], 1) & 0x1FFF; }
    int RightEyeTex() const { return Word(copies[1], 1) & 0x1FFF; }
    int MouthTex(int k) const { return Word(copies[2], k == 0 ? 1 : 7) & 0x1FFF; }
    VobiRecord record;
    VobiWork work;
    Task task;
    AlChunkCopy* copies[3];
    qzObject* objects[3];
    AlShapeNode nodes[3] = {};
};

TEST_F(FaceTest, InitShowsTheRecordsEyeAndMouthInBothEyes) {
    Init(2, 3, 1);
    EXPECT_EQ(EyeTex(), 3);
    EXPECT_EQ(RightEyeTex(), 3);
    EXPECT_EQ(MouthTex(0), 2);
    EXPECT_EQ(MouthTex(1), 1);
    EXPECT_EQ(work.face.defaultEye, 3);
    EXPECT_EQ(work.face.eyeTime, -1);
}

TEST_F(FaceTest, SpecialTypesHaveTheirOwnEyeAndMouthAndDarkAdultsForceEyeTen) {
    Init(20, 3, 4);
    EXPECT_EQ(work.face.defaultEye, 11);
    EXPECT_EQ(MouthTex(0), 0);
    EXPECT_EQ(EyeTex(), 10); // K[3]
    Init(7, 3, 0);
    EXPECT_EQ(record.bytes[vobi::kEye], 10);
    EXPECT_EQ(work.face.defaultEye, 10);
    EXPECT_EQ(work.face.eyelidTarget, 0x3555);
    EXPECT_EQ(work.face.eyeTarget, 0xE38);
}

TEST_F(FaceTest, BadEyeAndMouthNumbersFromTheRecordAreShownAsZero) {
    Init(2, 200, 99);
    EXPECT_EQ(work.face.defaultEye, 0);
    EXPECT_EQ(work.face.defaultMouth, 0);
    EXPECT_EQ(EyeTex(), 0);
    EXPECT_EQ(MouthTex(0), 0);
    AL_FaceSetEye(&task, 14, 5);
    EXPECT_EQ(work.face.eye, 0);
    AL_FaceSetMouth(&task, 5, 13);
    EXPECT_EQ(MouthTex(0), 0);
}

TEST_F(FaceTest, ATimedEyeLastsItsFramesThenTheDefaultComesBack) {
    Init(2, 1, 0);
    AL_FaceSetEye(&task, 3, 60);
    for (int f = 1; f < 60; ++f) {
        AL_FaceUpdate(&task);
        ASSERT_EQ(EyeTex(), 3) << f;
    }
    AL_FaceUpdate(&task);
    EXPECT_EQ(EyeTex(), 1);
    EXPECT_EQ(work.face.eyeTime, -1);
    AL_FaceSetMouth(&task, 2, 9);
    EXPECT_EQ(MouthTex(0), 13);
    AL_FaceUpdate(&task);
    AL_FaceUpdate(&task);
    EXPECT_EQ(MouthTex(0), 0);
}

TEST_F(FaceTest, EyesZeroNineAndTenStopTheBlinkAndAnyOtherRestartsItFromOpen) {
    Init(2, 1, 0);
    for (int eye : {0, 9, 10}) {
        AL_FaceSetEye(&task, 1, -1);
        AL_FaceUpdate(&task);
        work.face.blinkState = 1;
        work.face.blinkAngle = 8192;
        AL_FaceSetEye(&task, eye, -1);
        AL_FaceUpdate(&task);
        EXPECT_EQ(work.face.blinkEnabled, 0) << eye;
        EXPECT_EQ(work.face.blinkState, 3) << eye;
        EXPECT_EQ(work.face.blinkAngle, 0) << eye;
        for (int f = 0; f < 50; ++f)
            AL_FaceUpdate(&task);
        EXPECT_EQ(work.face.blinkState, 3) << eye;
        AL_FaceSetEye(&task, 2, -1);
        AL_FaceUpdate(&task);
        EXPECT_EQ(work.face.blinkEnabled, 1) << eye;
        // Open: it goes to the wait at once from a shut-free lid.
        EXPECT_EQ(work.face.blinkState, 2) << eye;
    }
}

TEST_F(FaceTest, ABlinkClosesByStepsAndOpensAgain) {
    Init(2, 1, 0);
    work.face.blinkState = 2;
    work.face.blinkWait = 1;
    AL_FaceUpdate(&task);
    EXPECT_EQ(work.face.blinkState, 1);
    std::vector<int> angles;
    for (int f = 0; f < 9; ++f) {
        AL_FaceUpdate(&task);
        angles.push_back(work.face.blinkAngle);
    }
    // 4096 a frame until the lid passes shut, held there at 32768, then open
    // again in steps of 4096.
    EXPECT_EQ(angles, (std::vector<int>{4096, 8192, 12288, 16384, 20480, 24576, 28672, 32768, 32768}));
    EXPECT_EQ(work.face.blinkState, 0);
    for (int f = 0; f < 8; ++f)
        AL_FaceUpdate(&task);
    EXPECT_EQ(work.face.blinkAngle, 0);
    AL_FaceUpdate(&task);
    EXPECT_EQ(work.face.blinkState, 2);
}

TEST_F(FaceTest, EyeAnglesMoveTheShortWayByTheirStep) {
    Init(2, 1, 0);
    AL_FaceSetEye(&task, 9, -1);
    AL_FaceUpdate(&task);
    EXPECT_EQ(work.face.eyelidAngle, 1024);
    for (int f = 0; f < 20; ++f)
        AL_FaceUpdate(&task);
    EXPECT_EQ(work.face.eyelidAngle, 0x4000);
    // Eye 9 with the lid far enough down shows texture 5.
    EXPECT_EQ(EyeTex(), 5);
    work.face.eyeAngle = 0xFF00;
    work.face.eyeTarget = 0x0100;
    AL_FaceUpdate(&task);
    EXPECT_EQ(work.face.eyeAngle, 0x0100);
}

TEST_F(FaceTest, AnEmotionSwitchesOnTheNextFrameAndLastsItsFramesBeforeShrinking) {
    Init(2, 1, 0);
    AL_IconInit(&task);
    EXPECT_EQ(work.icon.state, 0);
    AL_IconSetEmotion(&task, 1, 120);
    EXPECT_EQ(work.icon.state, 0);
    AL_IconPhysics(&task);
    EXPECT_EQ(work.icon.state, 1);
    EXPECT_EQ(work.icon.pending, -1);
    int frames = 1;
    while (work.icon.phase[0] != 2 && frames < 400) {
        AL_IconPhysics(&task);
        ++frames;
    }
    // The switching frame and the 119 after it grow the sign; the next turns
    // to the shrink.
    EXPECT_EQ(frames, 121);
    EXPECT_FLOAT_EQ(work.icon.up, 2.0f);
    EXPECT_FLOAT_EQ(work.icon.scale[0], 3.2f);
    while (work.icon.state == 1 && frames < 400) {
        AL_IconPhysics(&task);
        ++frames;
    }
    EXPECT_EQ(work.icon.state, 0);
    EXPECT_LT(frames, 140);
}

TEST_F(FaceTest, AnEmotionBeyondTheStatesEndsAsTheIdleState) {
    Init(2, 1, 0);
    AL_IconInit(&task);
    AL_IconSetEmotion(&task, 40, 10);
    AL_IconPhysics(&task);
    EXPECT_EQ(work.icon.state, 0);
}

TEST_F(FaceTest, TheBallHangsWithinItsLimitsOfTheAnchor) {
    Init(2, 1, 0);
    AL_IconInit(&task);
    work.icon.anchor.y += 10.0f;
    AL_IconPhysics(&task);
    EXPECT_GE(work.icon.ball.y, work.icon.anchor.y - 1.0f - 0.2f);
    EXPECT_LE(work.icon.ball.y, work.icon.anchor.y);
    work.icon.anchor.y -= 20.0f;
    AL_IconPhysics(&task);
    // Set 0.8 above, then one frame of its remaining pull.
    EXPECT_LE(work.icon.ball.y, work.icon.anchor.y + 0.85f);
}

TEST(IconColourTest, RowsByTypeAndGrowth) {
    VobiRecord r{};
    auto set = [&](int type, float a, float b, float g, float alignment) {
        r.bytes[vobi::kType] = static_cast<std::uint8_t>(type);
        vobi::Set<float>(&r, vobi::kAxisA, a);
        vobi::Set<float>(&r, vobi::kAxisB, b);
        vobi::Set<float>(&r, vobi::kGrowth, g);
        vobi::Set<float>(&r, vobi::kAlignment, alignment);
    };
    auto near = [&](std::uint32_t expected) {
        const std::uint32_t got = AL_IconColourOf(&r, 0);
        EXPECT_EQ(got >> 24, 0xFFu);
        for (int shift : {16, 8, 0}) {
            const int e = static_cast<int>((expected >> shift) & 0xFF), g = static_cast<int>((got >> shift) & 0xFF);
            EXPECT_NEAR(g, e, 1) << std::hex << got << " for " << expected;
        }
    };
    // A child with no growth: the neutral start colour (255, 255, 76).
    set(2, 0.0f, 0.0f, 0.0f, 0.0f);
    near(0xFFFFFF4Cu);
    // Fully grown, all on axis A plus: (255, 153, 51) neutral.
    set(2, 1.0f, 0.0f, 1.0f, 0.0f);
    near(0xFFFF9932u);
    // The same fully hero (255, 255, 0) or dark (255, 255, 0), and axis A
    // minus on the dark side (0, 0, 255); growth above 1 counts as 1.
    set(2, 1.0f, 0.0f, 1.2f, 1.0f);
    near(0xFFFFFF00u);
    set(2, -1.0f, 0.0f, 1.0f, -3.0f);
    near(0xFF0000FFu);
    // Half way to hero on axis B plus: (255, 255, 0) and (178, 127, 255).
    set(2, 0.0f, 1.0f, 1.0f, 0.5f);
    near(0xFFD8BF7Fu);
    // Adult type 5, the first neutral form, grown with no axes: K (255, 204, 0).
    set(5, 0.0f, 0.0f, 1.0f, 0.0f);
    near(0xFFFFCC00u);
    struct Fixed {
        int type;
        std::uint32_t colour;
    };
    for (const Fixed f : {Fixed{20, 0xFFFFFFFFu}, Fixed{21, 0xFFFFFF00u}, Fixed{22, 0xFFFFFFFFu},
                          Fixed{23, 0xFF4CFF00u}, Fixed{24, 0xFF4CFF00u}, Fixed{25, 0xFFFF0000u}, Fixed{3, 0x12345678u},
                          Fixed{26, 0x12345678u}}) {
        set(f.type, 0.3f, 0.3f, 1.0f, 0.0f);
        EXPECT_EQ(AL_IconColourOf(&r, 0x12345678u), f.colour) << f.type;
    }
}

} // namespace
