// The demo set's placeholder creature: "AL_RootObject" holds forty-node
// trees with every node the shape tree and the face look up, a creature built
// from it grows by its record, shows its face, and draws its body (on the
// recording device; no creature is brought to life in a run yet), and the
// round shadows drawn into their texture.
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/arena/low_arena.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "src/petworld/kit/al_draw_model.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_point_light.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/behavior/al_body_parts.h"
#include "src/petworld/behavior/al_skill_behavior.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi_accessories.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/module/pet_world.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/pet_world_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace vobi_demo_data_test {

class VobiDemoCreature : public dlltest::DllDrawTest {
  protected:
    void SetUp() override {
        DllDrawTest::SetUp();
        std::memset(&record, 0, sizeof record);
        std::memset(&work, 0, sizeof work);
        work.record = &record;
        task.entity = &work.head;
        record.bytes[vobi::kType] = 2;
        record.bytes[vobi::kEye] = 1;
        AL_CurrentKind() = 1;
        AL_NextKind() = 2;
        using Row = Ptr32<qzObject>[kShapeSets];
        rows = Find<Row>("AL_RootObject");
        ASSERT_NE(rows, nullptr);
    }
    void TearDown() override {
        AL_FreeShapeTree(&work.shape);
        AL_CurrentKind() = AL_NextKind() = -1;
        if (loaded_) {
            DataLibraryUnload();
            platform::fs::SetBaseDirectory(savedBase_);
        }
        DllDrawTest::TearDown();
    }
    // The creature's tree and sets from the table, as the creation builds them.
    void Build() {
        ASSERT_EQ(AL_BuildShapeTree(&work.shape, rows[0][0].get()), 1);
        work.shape.sets = static_cast<VobiShapeSets*>(MemCallocTagged(1, sizeof(VobiShapeSets), "test", __LINE__));
        for (int g = 0; g < kShapeGroups; ++g)
            for (int t = 0; t < kShapeSets; ++t) {
                int n = 0;
                for (const qzObject* o = rows[g][t].get(); o && n < kShapeNodes; ++n)
                    work.shape.sets->node[g][t][n] = o, o = n == 0 ? o->child.get() : o->sibling.get();
                work.shape.sets->count[g][t] = n;
            }
    }
    float Top(int walk) const {
        const AlShapeNode* n = work.shape.byWalk[walk];
        float top = -1e9f;
        for (int i = 0; i < n->vertexCount; ++i)
            top = std::max(top, n->base[6 * i + 1]);
        return top;
    }
    // The primitives one drawing of the creature gives, with a hat or jewel kind set first.
    std::uint32_t Primitives() {
        rec()->ClearCalls();
        AL_DrawVobi(&task);
        std::uint32_t n = 0;
        for (const drawtrace::Draw& d : drawtrace::Draws(*rec()))
            n += d.primitives;
        return n;
    }
    std::uint32_t Primitives(int hat) {
        record.bytes[vobi::kHat] = static_cast<std::uint8_t>(hat);
        const std::uint32_t n = Primitives();
        record.bytes[vobi::kHat] = 0;
        return n;
    }
    // The primitives in the costume's pale colour in one drawing.
    std::uint32_t Sheets() {
        // A colour of no model first, so that the sheet's own is written
        // again in the recording (an unchanged register is not).
        QXVLightSet(0, 0xFF010203u);
        rec()->ClearCalls();
        AL_DrawVobi(&task);
        const std::array<float, 4> sheet = drawtrace::Rgba(0xFFF0F0FAu);
        std::uint32_t n = 0;
        for (const drawtrace::Draw& d : drawtrace::Draws(*rec()))
            if (std::fabs(d.material[0] - sheet[0]) < 0.01f && std::fabs(d.material[1] - sheet[1]) < 0.01f &&
                std::fabs(d.material[2] - sheet[2]) < 0.01f)
                n += d.primitives;
        return n;
    }
    // The points the device is given in one drawing for the draws in a
    // colour (the pet drawing hands them over placed).
    template <class Draw> std::vector<qzVector> PointsIn(std::uint32_t argb, Draw draw) {
        QXVLightSet(0, 0xFF010203u);
        rec()->ClearCalls();
        draw();
        const std::array<float, 4> want = drawtrace::Rgba(argb);
        std::vector<qzVector> points;
        std::array<float, 4> material{};
        const platform::gpu::VertexDeclaration* declaration = nullptr;
        for (const platform::gpu::RecordedCall& c : rec()->Calls()) {
            using platform::gpu::Call;
            if (c.call == Call::SetVertexShaderConstantF && c.args[0] <= drawtrace::kMaterialRegister &&
                drawtrace::kMaterialRegister < c.args[0] + c.args[1])
                std::memcpy(material.data(), c.data.data() + 4 * (drawtrace::kMaterialRegister - c.args[0]),
                            sizeof material);
            if (c.call == Call::SetVertexDeclaration)
                declaration = static_cast<const platform::gpu::VertexDeclaration*>(c.object);
            if (c.call != Call::DrawPrimitiveUP || drawtrace::CarriesMaterial(declaration)) continue;
            if (std::fabs(material[0] - want[0]) > 0.01f || std::fabs(material[1] - want[1]) > 0.01f ||
                std::fabs(material[2] - want[2]) > 0.01f)
                continue;
            const auto* bytes = static_cast<const std::uint8_t*>(c.object);
            for (std::uint32_t v = 0; v < c.args[1] + 2; ++v) {
                qzVector p;
                std::memcpy(&p, bytes + v * c.args[2], sizeof p);
                points.push_back(p);
            }
        }
        return points;
    }
    // The data library of the demo set, unloaded by the tear-down.
    void LoadLibrary() {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        loaded_ = true;
    }
    VobiRecord record;
    VobiWork work;
    Task task{};
    const Ptr32<qzObject> (*rows)[kShapeSets] = nullptr;
    testsupport::TempDir dir_;
    std::string savedBase_;
    bool loaded_ = false;
};

TEST_F(VobiDemoCreature, EveryRowHoldsAFortyNodeTreeWithTheNodesTheBodyReads) {
    for (int row = 0; row < kShapeRootRows; ++row)
        for (int t = 0; t < kShapeSets; ++t)
            ASSERT_NE(rows[row][t].get(), nullptr) << row << " " << t;
    Build();
    EXPECT_EQ(work.shape.nodes, kShapeNodes);
    for (int walk : {1, 4, 6, 11, 13, 15, 18, 19, 21, 22, 27})
        EXPECT_GT(work.shape.byWalk[walk]->vertexCount, 0) << walk;
    for (int t = 0; t < kShapeSets; ++t)
        EXPECT_EQ(work.shape.sets->count[0][t], kShapeNodes);
}

TEST_F(VobiDemoCreature, ItGrowsByItsRecordAndShowsItsFace) {
    Build();
    AL_MorphUpdate(&task);
    const float small = Top(1);
    EXPECT_NEAR(small, 2.2f, 1e-4f);
    vobi::Set<float>(&record, vobi::kGrowth, 1.0f);
    AL_MorphUpdate(&task);
    EXPECT_NEAR(Top(1), 2.6f, 1e-3f);
    // The face writes its eye and mouth into the creature's own eye and mouth copies.
    AL_FaceInit(&task);
    ASSERT_NE(work.face.eyeModel[0], nullptr);
    ASSERT_NE(work.face.mouthModel, nullptr);
    AL_FaceSetEye(&task, 3, -1);
    EXPECT_EQ(work.face.eyeModel[0]->model.plist.get()[1] & 0x1FFF, 3);
    EXPECT_EQ(work.face.eyeModel[1]->model.plist.get()[1] & 0x1FFF, 3);
    AL_FaceSetMouth(&task, -1, 9);
    EXPECT_EQ(work.face.mouthModel->model.plist.get()[1], 13);
    EXPECT_EQ(work.face.mouthModel->model.plist.get()[3], 12);
}

// Growth, axis and alignment changes ask for the body blended anew at the
// creature's next shape update; nothing else does. A poisoned rest vertex
// shows whether the blend ran.
TEST_F(VobiDemoCreature, RecordChangesReblendTheBodyAtTheNextUpdate) {
    Build();
    AL_MorphUpdate(&task);
    EXPECT_NEAR(Top(1), 2.2f, 1e-4f);
    AL_AddGrowth(&task, 1.0f);
    EXPECT_NEAR(Top(1), 2.2f, 1e-4f) << "the change waits for the update";
    AL_ShapeUpdate(&task);
    EXPECT_NEAR(Top(1), 2.6f, 1e-3f) << "grown";
    EXPECT_EQ(work.change & kVobiChangeColour, 0u);
    EXPECT_EQ(work.shape.modelState & kShapeMorphWanted, 0);
    struct Case {
        const char* what;
        void (*change)(Task*, float);
        bool blends;
    };
    const Case cases[] = {
        {"growth", AL_AddGrowth, true},          {"axis A", AL_AddAxisA, true},
        {"axis B", AL_AddAxisB, true},           {"alignment", AL_AddAlignment, true},
        {"nothing changed", nullptr, false},
    };
    for (const Case& c : cases) {
        float* rest = &work.shape.byWalk[1]->base[1];
        *rest = 99.0f;
        if (c.change) c.change(&task, -0.1f);
        AL_ShapeUpdate(&task);
        EXPECT_EQ(*rest != 99.0f, c.blends) << c.what;
    }
}

// The body colour: the colour table's row written into the material colour of
// the body nodes (red, green | blue, alpha words), not the eyes nor the
// mouth; a colour without a row changes only the byte;
// a later blend keeps the colour.
TEST_F(VobiDemoCreature, TheBodyColourIsWrittenIntoTheBodyNodesMaterials) {
    Build();
    AL_MorphUpdate(&task);
    const AlShapeNode* body = work.shape.byWalk[1];
    const AlShapeNode* eye = work.shape.byWalk[18];
    ASSERT_NE(body->colourWords, nullptr);
    ASSERT_NE(eye->colourWords, nullptr);
    const std::uint16_t blended[2] = {body->colourWords[0], body->colourWords[1]};
    const AlShapeNode* own = work.shape.byWalk[27]; // the mouth
    ASSERT_NE(own->colourWords, nullptr);
    const std::uint16_t eyeWords[2] = {eye->colourWords[0], eye->colourWords[1]};
    const std::uint16_t ownWords[2] = {own->colourWords[0], own->colourWords[1]};
    AL_ApplyBodyColour(&task); // colour byte 0: nothing
    EXPECT_EQ(body->colourWords[0], blended[0]);
    struct Case {
        int colour;
        std::uint16_t word0, word1; // 0 0: the blended colour stays
    };
    // Rows 0xFF00FFFF, 0xFFFF463C and 0xFF373737 of the colour table.
    const Case cases[] = {{1, 0xFF00, 0xFFFF}, {6, 0x46FF, 0xFF3C}, {13, 0x3737, 0xFF37}, {14, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        record.bytes[vobi::kColour] = 0;
        AL_MorphUpdate(&task); // back to the blended colour
        AL_SetBodyColour(&task, c.colour);
        EXPECT_EQ(record.bytes[vobi::kColour], c.colour);
        const bool kept = c.word0 == 0 && c.word1 == 0;
        EXPECT_EQ(body->colourWords[0], kept ? blended[0] : c.word0) << c.colour;
        EXPECT_EQ(body->colourWords[1], kept ? blended[1] : c.word1) << c.colour;
        EXPECT_EQ(eye->colourWords[0], eyeWords[0]) << c.colour;
        EXPECT_EQ(eye->colourWords[1], eyeWords[1]) << c.colour;
        EXPECT_EQ(own->colourWords[0], ownWords[0]) << c.colour;
        EXPECT_EQ(own->colourWords[1], ownWords[1]) << c.colour;
    }
    // A blend after the colour is set puts the colour back on.
    AL_SetBodyColour(&task, 6);
    AL_MorphUpdate(&task);
    EXPECT_EQ(body->colourWords[0], 0x46FF);
    EXPECT_EQ(body->colourWords[1], 0xFF3C);
}

TEST_F(VobiDemoCreature, AVisibleCreatureDrawsItsBodyAndAnUnseenOneNothing) {
    Build();
    AL_MorphUpdate(&task);
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    work.flags = 0x200 | 0x20;
    rec()->ClearCalls();
    AL_DrawVobi(&task);
    EXPECT_TRUE(work.flags & 0x1000);
    std::uint32_t primitives = 0;
    for (const drawtrace::Draw& d : drawtrace::Draws(*rec()))
        primitives += d.primitives;
    // Nine boxes of twelve faces each drawn both ways round, at the least.
    EXPECT_GE(primitives, 9u * 12u);
    // The attachment points of the drawn frame: the head icon's anchor above the head.
    EXPECT_NEAR(work.icon.anchor.y, 4.6f, 0.05f);
    EXPECT_NEAR(work.shape.hand[1].x, 1.3f, 1e-4f);
    // Far behind the view: not visible, nothing drawn.
    work.head.pos = {0.0f, 0.0f, 500.0f};
    rec()->ClearCalls();
    AL_DrawVobi(&task);
    EXPECT_FALSE(work.flags & 0x1000);
    EXPECT_TRUE(drawtrace::Draws(*rec()).empty());
}

// The body is drawn posed by the main motion player: the demo's bob row keys
// the root 0.4 up at frame 15 (0.2 at 7.5), its sway row 0.3 along x, and a
// blend half-way takes half of each. The head-top point the drawing walk
// captures moves with the root.
TEST_F(VobiDemoCreature, ItIsDrawnPosedByItsMotions) {
    Build();
    AL_MorphUpdate(&task);
    const auto* table = Find<MotionTableEntry>("al_motion_table");
    ASSERT_NE(table, nullptr);
    MotionCtrlInit(&work.motion, table);
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    work.flags = 0x200;
    work.motion.current.frame = 0.0f;
    AL_DrawVobi(&task);
    const qzVector rest = work.shape.headTop;
    struct Case {
        const char* what;
        float frame;
        float nextFrame; // the sway row's frame while blending, < 0 none
        float blend;
        float dx, dy;
    };
    const Case cases[] = {
        {"bob at frame 15", 15.0f, -1.0f, 0.0f, 0.0f, 0.4f},
        {"bob at frame 7.5", 7.5f, -1.0f, 0.0f, 0.0f, 0.2f},
        {"bob at frame 30, back down", 30.0f, -1.0f, 0.0f, 0.0f, 0.0f},
        {"half-way to the sway", 15.0f, 15.0f, 0.5f, 0.15f, 0.2f},
        {"all the way to the sway", 15.0f, 15.0f, 1.0f, 0.3f, 0.0f},
    };
    for (const Case& c : cases) {
        MotionCtrlInit(&work.motion, table);
        work.motion.current.frame = c.frame;
        if (c.nextFrame >= 0.0f) {
            work.motion.flags |= kMotionCtrlBlending;
            work.motion.next.motion = table[1].motion.get();
            work.motion.next.frame = c.nextFrame;
            work.motion.blend = c.blend;
        }
        AL_DrawVobi(&task);
        EXPECT_NEAR(work.shape.headTop.x - rest.x, c.dx, 1e-4f) << c.what;
        EXPECT_NEAR(work.shape.headTop.y - rest.y, c.dy, 1e-4f) << c.what;
    }
}

// The drawing creature waits for row 323 (taking its crayons) to end and then
// to hold before it draws with row 325, which loops: the demo rows play so.
TEST_F(VobiDemoCreature, TheCrayonRowHoldsAndTheDrawingRowLoops) {
    const auto* table = Find<MotionTableEntry>("al_motion_table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[323].endMode, kMotionEndHold);
    EXPECT_NE(table[322].endMode, kMotionEndHold);
    EXPECT_NE(table[324].endMode, kMotionEndHold);
    EXPECT_NE(table[325].endMode, kMotionEndHold);
    EXPECT_NE(table[325].motion.get(), nullptr);
}

// The posed draws of a creature's tree: the root where one motion, or two
// blended, put it (read at the root's node callback, under a view that leaves
// it 40 in front).
qzVector g_rootAt;
const qzObject* g_root = nullptr;
void AtRoot(const qzObject* node) {
    if (node == g_root) g_rootAt = {qzMatrixStack.top->m[3], qzMatrixStack.top->m[7], qzMatrixStack.top->m[11]};
}

TEST_F(VobiDemoCreature, ATreeIsDrawnPosedByOneMotionOrTwoBlended) {
    const auto* table = Find<MotionTableEntry>("al_motion_table");
    ASSERT_NE(table, nullptr);
    const qzMotion* bob = table[0].motion.get();
    const qzMotion* sway = table[1].motion.get();
    g_root = rows[0][0].get();
    qzMtxIdentityTop();
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    qzNodeCallbackSet(AtRoot);
    struct Case {
        const char* what;
        float ratio; // < 0: the bob alone
        float frame;
        float x, y;
    };
    const Case cases[] = {
        {"bob at 0", -1.0f, 0.0f, 0.0f, 0.0f},
        {"bob at 15", -1.0f, 15.0f, 0.0f, 0.4f},
        {"bob at 7.5", -1.0f, 7.5f, 0.0f, 0.2f},
        {"half of each at 15", 0.5f, 15.0f, 0.15f, 0.2f},
        {"the sway alone at 15", 1.0f, 15.0f, 0.3f, 0.0f},
    };
    for (const Case& c : cases) {
        g_rootAt = {99.0f, 99.0f, 99.0f};
        if (c.ratio < 0.0f) {
            AL_DrawVobiMotion(g_root, bob, c.frame);
        } else {
            const qzMotionBlend pair = {bob, sway, c.frame, c.frame};
            AL_DrawVobiMotionBlend(&pair, g_root, c.ratio);
        }
        EXPECT_NEAR(g_rootAt.x, c.x, 1e-4f) << c.what;
        EXPECT_NEAR(g_rootAt.y, c.y, 1e-4f) << c.what;
        EXPECT_NEAR(g_rootAt.z, -40.0f, 1e-4f) << c.what;
    }
    qzNodeCallbackSet(nullptr);
}

// The demo walk (rows 100, 101, 102 and 115) keys angles as well as the
// root: at frame 0 the left hand (node 4) is turned 0x2000 (45 degrees) about
// x and the left foot (node 6) -0x2000, at frame 15 the other way, at 7.5
// both straight; the body (node 1) rolls 0x800 (11.25 degrees) about z; the
// root is 0.25 up at frame 8 (0.234375 at 7.5). Worked by hand: a node's y axis (the matrix's
// second column) is (0, cos a, sin a) turned about x and (-sin r, cos r, 0)
// rolled about z, its place its rest place under the root.
qzMatrix g_nodeAt[7];
const qzObject* g_nodes[7] = {};
void AtNodes(const qzObject* node) {
    for (int i = 0; i < 7; ++i)
        if (node == g_nodes[i]) g_nodeAt[i] = *qzMatrixStack.top;
}

TEST_F(VobiDemoCreature, TheWalkSwingsTheLimbsByItsAngleKeys) {
    const auto* table = Find<MotionTableEntry>("al_motion_table");
    ASSERT_NE(table, nullptr);
    for (int row : {100, 101, 102, 115})
        EXPECT_EQ(table[row].motion.get(), table[100].motion.get()) << row;
    const qzMotion* walk = table[100].motion.get();
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->channelFlags, 0x3);
    EXPECT_NE(table[99].motion.get(), walk);
    EXPECT_NE(table[103].motion.get(), walk);
    const qzObject* root = rows[0][0].get();
    const qzObject* n = root->child.get();
    for (int i = 1; i <= 6; ++i, n = n ? n->sibling.get() : nullptr)
        g_nodes[i] = n;
    g_nodes[0] = root;
    qzMtxIdentityTop();
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    qzNodeCallbackSet(AtNodes);
    const float c45 = std::sqrt(0.5f), cr = 0.98078528f, sr = 0.19509032f;
    struct Case {
        float frame;
        float handCos, handSin; // node 4 about x
        float footSin;          // node 6 about x (cos as the hand's)
        float rollSin;          // node 1 about z
        float up;               // the root's lift
    };
    const Case cases[] = {
        {0.0f, c45, c45, -c45, sr, 0.0f},
        {15.0f, c45, -c45, c45, -sr, 0.0f},
        {7.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.25f * 7.5f / 8.0f},
    };
    for (const Case& c : cases) {
        for (qzMatrix& m : g_nodeAt)
            m = {};
        AL_DrawVobiMotion(root, walk, c.frame);
        const qzMatrix& hand = g_nodeAt[4];
        const qzMatrix& foot = g_nodeAt[6];
        const qzMatrix& body = g_nodeAt[1];
        EXPECT_NEAR(hand.m[5], c.handCos, 2e-3f) << c.frame;
        EXPECT_NEAR(hand.m[9], c.handSin, 2e-3f) << c.frame;
        EXPECT_NEAR(foot.m[9], c.footSin, 2e-3f) << c.frame;
        EXPECT_NEAR(hand.m[3], -1.3f, 1e-4f) << c.frame;
        EXPECT_NEAR(hand.m[7], 1.2f + c.up, 1e-3f) << c.frame;
        EXPECT_NEAR(hand.m[11], -40.0f + 0.3f, 1e-4f) << c.frame;
        EXPECT_NEAR(body.m[1], -c.rollSin, 2e-3f) << c.frame;
        EXPECT_NEAR(body.m[5], c.rollSin == 0.0f ? 1.0f : cr, 2e-3f) << c.frame;
    }
    qzNodeCallbackSet(nullptr);
}

// A worn hat: the covered face and head parts are not drawn and the hat is,
// at its node. Before the library is there no hat model is found, so kind 1
// shows the parts left out alone; with it every made hat is drawn.
TEST_F(VobiDemoCreature, AWornHatCoversTheHeadAndIsDrawn) {
    Build();
    AL_MorphUpdate(&task);
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    work.flags = 0x200 | 0x20;
    const std::uint32_t bare = Primitives(), covered = Primitives(1);
    EXPECT_LT(covered, bare) << "the covered parts are left out";
    // The hats are looked up in the data library by name.
    LoadLibrary();
    for (int kind = 1; kind <= 15; ++kind) EXPECT_GT(Primitives(kind), covered) << "hat " << kind << " is drawn";
    EXPECT_GT(Primitives(9), Primitives(10)) << "the stewpan's eye and jaw are drawn with it";
    EXPECT_GT(Primitives(16 + 3), covered) << "an egg-shell hat";
    EXPECT_EQ(Primitives(0), bare) << "taken off, the head shows again";
}

// The lids (nodes 19 and 22) are drawn while the eyelid and blink angles
// leave them anything but wide open: a blink half shut or an eyelid set by
// the eye adds the two lid plates; wide open they are not drawn.
TEST_F(VobiDemoCreature, TheLidsAreDrawnUnlessWideOpen) {
    Build();
    AL_MorphUpdate(&task);
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    work.flags = 0x200;
    const auto* lid = Find<qzChunkModel>("al_vobi_lid");
    ASSERT_NE(lid, nullptr);
    rec()->ClearCalls();
    AL_DrawModel(lid);
    std::uint32_t plate = 0;
    for (const drawtrace::Draw& d : drawtrace::Draws(*rec()))
        plate += d.primitives;
    ASSERT_GT(plate, 0u);
    const std::uint32_t open = Primitives();
    struct Row {
        std::int32_t eyelid, blink;
        std::uint32_t lids;
    };
    for (const Row r : {Row{0, 0x4000, 2}, Row{0x3555, 0, 2}, Row{0x4000, 0x4000, 2}, Row{0, 0, 0}}) {
        work.face.eyelidAngle = r.eyelid;
        work.face.blinkAngle = r.blink;
        EXPECT_EQ(Primitives(), open + r.lids * plate) << r.eyelid << " " << r.blink;
    }
}

// A body part taken over from a small animal is drawn in place of its
// node's own model: the child's part 8 of kind 0 (the second foot's, a
// brown foot 0.9 wide) at node 13 (the foot at x 0.6), not from type 20 on.
TEST_F(VobiDemoCreature, ABodyPartIsDrawnInPlaceOfItsNodesModel) {
    LoadLibrary();
    Build();
    AL_MorphUpdate(&task);
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    work.flags = 0x200;
    const std::uint32_t bare = Primitives();
    work.shape.byWalk[13]->partTexture = AL_PartTexture(true, 0, 8);
    ASSERT_NE(AL_VobiPartModel(work.shape.byWalk[13]->partTexture), nullptr);
    const std::vector<qzVector> points = PointsIn(0xFFC8783Cu, [&] { AL_DrawVobi(&task); });
    ASSERT_FALSE(points.empty());
    for (const qzVector& p : points) {
        EXPECT_NEAR(p.x, 0.6f, 0.45f + 1e-3f);
        EXPECT_NEAR(p.z, -39.8f, 0.6f + 1e-3f);
    }
    EXPECT_EQ(Primitives(), bare) << "the part's box in place of the foot's";
    record.bytes[vobi::kType] = 20;
    EXPECT_TRUE(PointsIn(0xFFC8783Cu, [&] { AL_DrawVobi(&task); }).empty()) << "type 20 shows no parts";
    record.bytes[vobi::kType] = 2;
    work.shape.byWalk[13]->partTexture = 0;
    EXPECT_TRUE(PointsIn(0xFFC8783Cu, [&] { AL_DrawVobi(&task); }).empty()) << "no part";
}

// The ghost costume and the jewel part, by the record's bytes 214 and 215:
// the costume over the body for types below 20 (its covered feet and body
// parts left out), none from type 20 on; jewels 1 to 7 drawn at their node,
// 0 and anything past 7 not.
TEST_F(VobiDemoCreature, TheCostumeAndTheJewelAreDrawnByTheRecord) {
    LoadLibrary();
    Build();
    AL_MorphUpdate(&task);
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    work.flags = 0x200 | 0x20;
    record.bytes[vobi::kType] = 19;
    const std::uint32_t bare = Primitives();
    record.bytes[vobi::kCostume] = 1;
    // The bare body is nine boxes (the lids wide open are not drawn) of six
    // faces, each face a strip of two triangles through the pet drawing: 24
    // a box. Worn: the sheet and its hood on (two boxes), the two feet
    // (boxes at nodes 6 and 13) off.
    ASSERT_EQ(bare, 9u * 24u);
    const std::uint32_t worn = Primitives();
    EXPECT_EQ(Sheets(), 2u * 24u) << "the sheet and its hood";
    EXPECT_EQ(worn, bare - 2u * 24u + 2u * 24u) << "the feet left out";
    record.bytes[vobi::kType] = 20;
    EXPECT_EQ(Primitives(), bare) << "type 20 wears no costume";
    EXPECT_EQ(Sheets(), 0u);
    record.bytes[vobi::kCostume] = 0;
    record.bytes[vobi::kType] = 19;
    EXPECT_EQ(Sheets(), 0u) << "not worn";
    EXPECT_EQ(Primitives(), bare);
    record.bytes[vobi::kJewel] = 1;
    const std::uint32_t gem = Primitives() - bare;
    EXPECT_GT(gem, 0u) << "jewel 1";
    struct Row {
        int jewel;
        bool drawn;
    };
    for (const Row r : {Row{0, false}, Row{1, true}, Row{4, true}, Row{7, true}, Row{8, false}, Row{255, false}}) {
        record.bytes[vobi::kJewel] = static_cast<std::uint8_t>(r.jewel);
        EXPECT_EQ(Primitives(), r.drawn ? bare + gem : bare) << "jewel " << r.jewel;
    }
}

// An item shown in a hand is drawn at the hand's point, turned with the
// creature and scaled: here jewel 1 (a gem standing 0.7 high, radius 0.3) in
// the first hand at scale 2, the creature turned 90 degrees (yaw 0x4000) and
// 40 before the view. By hand: the hand (node 4 at (-1.3, 1.2, 0.3)) turned
// by Ry(90) = [[0,0,1],[0,1,0],[-1,0,0]] lies at (0.3, 1.2, 1.3), so a gem
// point p goes to (0.3 + 2 p.z, 1.2 + 2 p.y, -38.7 - 2 p.x): its foot to
// (0.3, 1.2, -38.7), its tip to (0.3, 2.6, -38.7). The other hand and the
// slots that are no hand hold nothing.
TEST_F(VobiDemoCreature, AnItemInTheHandIsDrawnAtItsPointTurnedWithTheCreature) {
    Build();
    AL_MorphUpdate(&task);
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    work.flags = 0x200;
    work.head.rot.y = 0x4000;
    const std::uint32_t bare = Primitives();
    const VobiAttached item{AL_JewelModel(1), nullptr, 2.0f};
    ASSERT_NE(item.tree, nullptr);
    AL_HoldItem(&task, &item, 4);
    EXPECT_EQ(work.attached[1].tree, nullptr) << "the second hand is empty";
    const std::vector<qzVector> points = PointsIn(0xFFE0203Cu, [&] { AL_DrawVobi(&task); });
    ASSERT_FALSE(points.empty()) << "the item is drawn";
    auto near = [](const qzVector& p, float x, float y, float z) {
        return std::fabs(p.x - x) < 1e-3f && std::fabs(p.y - y) < 1e-3f && std::fabs(p.z - z) < 1e-3f;
    };
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const qzVector& p) { return near(p, 0.3f, 1.2f, -38.7f); }))
        << "the foot";
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const qzVector& p) { return near(p, 0.3f, 2.6f, -38.7f); }))
        << "the tip";
    float girth = 0.0f;
    for (const qzVector& p : points) {
        // Back into the gem's own frame.
        const float gx = (-38.7f - p.z) / 2.0f, gy = (p.y - 1.2f) / 2.0f, gz = (p.x - 0.3f) / 2.0f;
        EXPECT_GE(gy, -1e-3f);
        EXPECT_LE(gy, 0.7f + 1e-3f);
        girth = std::max(girth, std::sqrt(gx * gx + gz * gz));
    }
    EXPECT_NEAR(girth, 0.3f, 1e-3f);
    // Emptied, the body alone again; a slot that is no hand changes nothing.
    AL_HoldItem(&task, nullptr, 4);
    EXPECT_EQ(Primitives(), bare);
    AL_HoldItem(&task, &item, 5);
    EXPECT_EQ(work.attached[0].tree, nullptr);
    EXPECT_EQ(work.attached[1].tree, nullptr);
    AL_HoldItem(&task, &item, 11);
    EXPECT_EQ(work.attached[1].tree, item.tree) << "the second hand";
}

// A part motion's prop hangs at its node: prop 20 (the shovel, a box 0.4
// wide, from 1.1 below to 0.1 above its place, 0.16 deep) at the second hand
// (node 11 at (1.3, 1.2, 0.3), 40 before the view) placed 0.2 down and 0.1
// forward, grown by the part motion's weight: at weight 1 it spans x 1.1 to
// 1.5, y -0.1 to 1.1 and z -39.68 to -39.52; at weight 0.5 half of that about
// its place (1.3, 1.0, -39.6). Stopped and faded out it is gone.
TEST_F(VobiDemoCreature, APartMotionsPropHangsAtItsNodeGrownByItsWeight) {
    LoadLibrary();
    Build();
    AL_MorphUpdate(&task);
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    work.flags = 0x200;
    AlShapeNode* hand = work.shape.byWalk[11];
    hand->partMotion = 20;
    hand->partMotionActive = 1;
    hand->partMode = 1;
    const float place[6] = {0.0f, -0.2f, 0.1f, 0.0f, 0.0f, 0.0f};
    std::memcpy(hand->partPlace, place, sizeof place);
    struct Row {
        float weight;
        float x0, x1, y0, y1, z0, z1;
    };
    for (const Row r : {Row{1.0f, 1.1f, 1.5f, -0.1f, 1.1f, -39.68f, -39.52f},
                        Row{0.5f, 1.2f, 1.4f, 0.45f, 1.05f, -39.64f, -39.56f}}) {
        hand->partWeight = r.weight;
        const std::vector<qzVector> points = PointsIn(0xFF8C6E46u, [&] { AL_DrawVobi(&task); });
        ASSERT_FALSE(points.empty()) << "weight " << r.weight;
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (const qzVector& p : points) {
            const float v[3] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
        }
        EXPECT_NEAR(lo[0], r.x0, 1e-3f) << r.weight;
        EXPECT_NEAR(hi[0], r.x1, 1e-3f) << r.weight;
        EXPECT_NEAR(lo[1], r.y0, 1e-3f) << r.weight;
        EXPECT_NEAR(hi[1], r.y1, 1e-3f) << r.weight;
        EXPECT_NEAR(lo[2], r.z0, 1e-3f) << r.weight;
        EXPECT_NEAR(hi[2], r.z1, 1e-3f) << r.weight;
    }
    hand->partMotionActive = 0;
    hand->partWeight = 0.1f;
    EXPECT_FALSE(PointsIn(0xFF8C6E46u, [&] { AL_DrawVobi(&task); }).empty()) << "fading out";
    hand->partWeight = 0.0f;
    EXPECT_TRUE(PointsIn(0xFF8C6E46u, [&] { AL_DrawVobi(&task); }).empty()) << "faded out";
    hand->partMotionActive = 1;
    hand->partMotion = 3; // no prop of that number
    EXPECT_TRUE(PointsIn(0xFF8C6E46u, [&] { AL_DrawVobi(&task); }).empty());
    // Skill 0's prop (part motion 40) shows as well.
    hand->partMotion = 40;
    hand->partWeight = 1.0f;
    EXPECT_FALSE(PointsIn(0xFFE6C83Cu, [&] { AL_DrawVobi(&task); }).empty()) << "skill 0's prop";
}

// The book between the creature's hands (x -1.3 and 1.3 at height 1.2, 0.3
// forward, 40 before the view: midway (0, 1.2, -39.7)), grown by its scale:
// the page (0.84 wide from 0.02 to 0.86 beside the spine) lies on the right
// half at frame 0 and has turned over to the left half by frame 23. Closed
// (scale 0) nothing is drawn.
TEST_F(VobiDemoCreature, TheBookLiesOpenInTheHandsAndItsPageTurnsOver) {
    LoadLibrary();
    Build();
    AL_MorphUpdate(&task);
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -40);
    work.flags = 0x200;
    AL_DrawVobi(&task); // the hand points of this frame
    EntityData bookData{};
    Task book{};
    book.entity = &bookData;
    book.parent = &task;
    bookData.scale.x = 1.0f;
    constexpr std::uint32_t kPage = 0xFFF8F4E6u, kCover = 0xFF8C2828u;
    auto span = [](const std::vector<qzVector>& points, float* lo, float* hi) {
        *lo = 1e9f, *hi = -1e9f;
        for (const qzVector& p : points) *lo = std::min(*lo, p.x), *hi = std::max(*hi, p.x);
    };
    float lo = 0, hi = 0;
    bookData.scale.y = 0.0f;
    std::vector<qzVector> cover = PointsIn(kCover, [&] { AL_BookDisplay(&book); });
    ASSERT_FALSE(cover.empty());
    span(cover, &lo, &hi);
    EXPECT_NEAR(lo, -0.9f, 1e-3f);
    EXPECT_NEAR(hi, 0.9f, 1e-3f);
    for (const qzVector& p : cover) EXPECT_NEAR(p.z, -39.7f, 0.61f);
    std::vector<qzVector> page = PointsIn(kPage, [&] { AL_BookDisplay(&book); });
    ASSERT_FALSE(page.empty());
    span(page, &lo, &hi);
    EXPECT_NEAR(lo, 0.02f, 1e-3f) << "the right half";
    EXPECT_NEAR(hi, 0.86f, 1e-3f);
    bookData.scale.y = 23.0f;
    page = PointsIn(kPage, [&] { AL_BookDisplay(&book); });
    span(page, &lo, &hi);
    EXPECT_LT(hi, 0.0f) << "turned over to the left half";
    EXPECT_GT(lo, -0.9f);
    bookData.scale.x = 0.5f;
    bookData.scale.y = 0.0f;
    span(PointsIn(kCover, [&] { AL_BookDisplay(&book); }), &lo, &hi);
    EXPECT_NEAR(hi, 0.45f, 1e-3f) << "half grown";
    bookData.scale.x = 0.0f;
    EXPECT_TRUE(PointsIn(kCover, [&] { AL_BookDisplay(&book); }).empty()) << "closed";
}

} // namespace vobi_demo_data_test

// --- The round shadows drawn ---

namespace vobi_shadow_draw_test {

class ShadowDrawn : public dlltest::DllDrawTest {
  protected:
    void SetUp() override {
        DllDrawTest::SetUp();
        savedBase = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir.path());
        // The texture tables, in the low arena as game start hands them over.
        table = platform::LowCalloc(kTextureTableRecords, sizeof(qzTextureRecord));
        memory = platform::LowCalloc(kTextureTableRecords, sizeof(qzTextureMemRecord));
        ASSERT_TRUE(table && memory);
        qzTextureTableInit(static_cast<qzTextureRecord*>(table));
        qzTextureListInit(static_cast<qzTextureMemRecord*>(memory));
        qzTexturesInUse = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        LightsClear();
        qzTextureReleaseAll();
        qzTextureTableInit(nullptr);
        qzTextureListInit(nullptr);
        platform::LowFree(table);
        platform::LowFree(memory);
        platform::fs::SetBaseDirectory(savedBase);
        DllDrawTest::TearDown();
    }
    // The demo set's round shadow list, as the data builder writes it.
    void WriteShadowList() {
        ASSERT_TRUE(demodata::WriteRoundShadowList(dir.path() + "/resource/gd_PC/prs"));
    }
    testsupport::TempDir dir;
    std::string savedBase;
    void* table = nullptr;
    void* memory = nullptr;
};

TEST_F(ShadowDrawn, AFrameWithShadowsDrawsThemAndHandsTheTextureToTheLandAndAnEmptyOneNothing) {
    WriteShadowList();
    Task* t = AL_CreateShadowTex();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->displayShadow, nullptr);
    LightsClear();
    rec()->ClearCalls();
    t->displayShadow(t);
    EXPECT_EQ(LightCount, 0);
    EXPECT_TRUE(drawtrace::Draws(*rec()).empty());
    const qzVector a = {1.0f, 0.0f, 2.0f}, b = {-3.0f, 0.0f, 4.0f};
    AL_AddShadow(&a, 0.3f);
    AL_AddShadow(&b, 0.3f);
    t->displayShadow(t);
    EXPECT_EQ(LightCount, 1);
    EXPECT_EQ(LightList[0].kind, 2u);
    const std::vector<drawtrace::Draw> draws = drawtrace::Draws(*rec());
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitives, 2u) << "each shadow one square of two triangles";
}

// The shadow is the list's picture on a square: the task loads "al_mm_kage"
// (the demo picture), its model's strip names texture 0, is unlit and
// blended, and spans -1..1 with the picture's corners on the square's; the
// task gone, the list goes with it. Without the list nothing is drawn or
// handed to the land.
TEST_F(ShadowDrawn, TheShadowIsTheRoundPictureOnASquareAndWithoutItNothingIsDrawn) {
    WriteShadowList();
    Task* t = AL_CreateShadowTex();
    ASSERT_NE(t, nullptr);
    const qzTexList* list = AL_ShadowTexList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);
    const qzTextureMemRecord* picture = list->textures.get()[0].texture.get();
    ASSERT_TRUE(picture && picture->record);
    EXPECT_EQ(picture->record->id, demodata::kRoundShadowPictureId);
    const qzChunkModel* model = AL_ShadowModel();
    ASSERT_NE(model, nullptr);
    const std::uint16_t* p = model->plist;
    EXPECT_EQ(p[0], kQzPolyTinyFirst);
    EXPECT_EQ(p[1], 0) << "the list's first picture";
    EXPECT_EQ(p[2] & 0xFF, kQzPolyStripUV);
    EXPECT_EQ(p[2] >> 8, 0x81) << "unlit and blended";
    ASSERT_EQ(p[5], 4);
    // Each strip vertex: its x and z, and the u and v it carries.
    const struct {
        float x, z;
        std::uint16_t u, v;
    } corners[] = {{-1.0f, -1.0f, 0, 0}, {-1.0f, 1.0f, 0, 255}, {1.0f, -1.0f, 255, 0}, {1.0f, 1.0f, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::uint16_t index = p[6 + 3 * i];
        float xyz[3];
        std::memcpy(xyz, &model->vlist[2 + 6 * index], sizeof xyz);
        EXPECT_FLOAT_EQ(xyz[0], corners[i].x);
        EXPECT_FLOAT_EQ(xyz[1], 0.0f);
        EXPECT_FLOAT_EQ(xyz[2], corners[i].z);
        EXPECT_EQ(p[7 + 3 * i], corners[i].u);
        EXPECT_EQ(p[8 + 3 * i], corners[i].v);
    }
    EXPECT_EQ(qzTexturesInUse, 1);
    TaskDeleteAll();
    DeferredReleaseTick(1);
    EXPECT_EQ(qzTexturesInUse, 0) << "the list is released with the task";
    EXPECT_EQ(AL_ShadowTexList(), nullptr);

    platform::fs::SetBaseDirectory(dir.path() + "/elsewhere");
    Task* bare = AL_CreateShadowTex();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(AL_ShadowTexList(), nullptr);
    const qzVector a = {1.0f, 0.0f, 2.0f};
    AL_AddShadow(&a, 0.3f);
    LightsClear();
    rec()->ClearCalls();
    bare->displayShadow(bare);
    EXPECT_EQ(LightCount, 0);
    EXPECT_TRUE(drawtrace::Draws(*rec()).empty());
}

// The demo picture: opacity 0xC0 out to half the radius, a smooth fall to
// nothing at the rim (radius 32 pixels), nothing beyond it. Pixel centres
// are at x + 0.5; values worked by hand from the fall 3t^2 - 2t^3.
TEST(ShadowPicture, SolidCoreSoftRimNothingOutside) {
    const demodata::Bytes dds = demodata::ShadowPicture();
    ASSERT_EQ(dds.size(), 128u + 64u * 64u * 4u);
    auto alpha = [&](int x, int y) { return dds[128 + 4 * (y * 64 + x) + 3]; };
    auto rgb = [&](int x, int y) { return dds[128 + 4 * (y * 64 + x)] | dds[129 + 4 * (y * 64 + x)] | dds[130 + 4 * (y * 64 + x)]; };
    const struct {
        int x, y, alpha;
    } rows[] = {
        {32, 32, 192}, // centre
        {47, 32, 192}, // r 0.485: the core's last
        {48, 32, 191}, // r 0.516: the fall's first
        {56, 32, 86},  // r 0.766: t 0.468
        {63, 32, 0},   // r 0.984: too faint to show
        {32, 0, 0},    // the top rim
        {0, 0, 0},     // the corner, outside
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_EQ(alpha(r.x, r.y), r.alpha);
        EXPECT_EQ(rgb(r.x, r.y), 0) << "black";
    }
}

} // namespace vobi_shadow_draw_test

// --- A creature's body from the loaded library ---

namespace vobi_library_test {

class VobiLibrary : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        std::memset(&record, 0, sizeof record);
        std::memset(&work, 0, sizeof work);
        work.record = &record;
        task.entity = &work.head;
        AL_CurrentKind() = 1;
        AL_NextKind() = 2;
    }
    void TearDown() override {
        AL_FreeRootObject(&task);
        AL_CurrentKind() = AL_NextKind() = -1;
        DataLibraryUnload();
        DeferredReleaseTick(1);
        TextureTest::TearDown();
    }
    VobiRecord record;
    VobiWork work;
    Task task{};
};

TEST_F(VobiLibrary, ChangingTheTypeRebuildsTheBodyAndFaceOnlyForCreatureTypes) {
    record.bytes[vobi::kType] = 2;
    record.bytes[vobi::kEye] = 1;
    ASSERT_EQ(AL_CreateRootObject(&task), 1);
    EXPECT_EQ(work.shape.nodes, kShapeNodes);
    EXPECT_NE(work.shape.sets, nullptr);
    EXPECT_EQ(work.shape.tint, 0xFF66BBFFu);
    AL_FaceInit(&task);
    const AlShapeNode* before = work.shape.root;
    // What the creature remembers, which a new type forgets.
    work.sight.range = 7.0f;
    work.memory[1].count = 3;
    work.memory[1].nearest = 2;
    // Type 3 (not a creature type): nothing changes.
    EXPECT_EQ(AL_ChangeVobiType(&task, 3), 0);
    EXPECT_EQ(record.bytes[vobi::kType], 2);
    EXPECT_EQ(work.shape.root, before);
    EXPECT_EQ(AL_ChangeVobiType(&task, 26), 0);
    EXPECT_EQ(work.sight.range, 7.0f);
    EXPECT_EQ(work.memory[1].count, 3);
    // Type 20: a new body and the face's eye 11; the memory lists and the
    // sight set up anew.
    EXPECT_EQ(AL_ChangeVobiType(&task, 20), 1);
    EXPECT_EQ(record.bytes[vobi::kType], 20);
    EXPECT_EQ(work.shape.nodes, kShapeNodes);
    EXPECT_EQ(work.face.defaultEye, 11);
    EXPECT_EQ(work.face.eyeModel[0]->model.plist.get()[1] & 0x1FFF, 10); // K[3]
    EXPECT_EQ(work.sight.range, 50.0f);
    EXPECT_EQ(work.memory[1].count, 0);
    EXPECT_EQ(work.memory[1].nearest, -1);
}

} // namespace vobi_library_test
