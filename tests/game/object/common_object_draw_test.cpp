// Common objects on screen with the program's own models: the level-up
// stand's pedestal, with its crystal until the upgrade is taken; the air
// bubbles in their colour and their ripples fading; hint and search boxes: the hint box's panel shows how far it is
// lit; the search box draws opaque in the normal pass and, faded, in the
// first pass with its ground shade, and hides from viewports it does not
// belong to and from behind the camera.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/object/o_bubble.h"
#include "src/object/o_hintbox.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_searchbox.h"
#include "src/object/object_models.h"
#include "tests/game/draw_fixture.h"

namespace common_object_draw_test {

constexpr int kMaterialRegister = 66; // vertex register: the material colour (red, green, blue, alpha)

class BoxDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        ObjectModelsRelease();
        ASSERT_TRUE(ObjectModelsLoad());
        savedView_ = qzViewMatrix;
        savedMask_ = HuntersViewMask;
        savedMission_ = MissionNumber;
        MissionNumber = 0;
        qzViewMatrix = qzMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxIdentityTop();
    }
    void TearDown() override {
        TaskDeleteAll();
        ObjectModelsRelease();
        qzViewMatrix = savedView_;
        HuntersViewMask = savedMask_;
        MissionNumber = savedMission_;
        CameraViewIndex = 0;
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
    Task* Placed(TaskFunc entry, qzVector at) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, entry, "BoxDraw");
        if (!t) return nullptr;
        t->entity->pos = at;
        entry(t);
        return t;
    }
    // The material colour (red, green, blue, alpha) of each draw of `pass`:
    // the device's material register, or, for draws whose vertices carry
    // their material (positions and normals, then the colour's four floats
    // and a marker), the first vertex's.
    std::vector<std::vector<float>> Materials(Task* task, TaskFunc pass) {
        std::vector<float> m = VertexReg(kMaterialRegister);
        rec()->ClearCalls();
        if (pass) pass(task);
        std::vector<std::vector<float>> out;
        for (const auto& c : rec()->Calls()) {
            if (c.call == platform::gpu::Call::SetVertexShaderConstantF) {
                if (c.args[0] <= kMaterialRegister && kMaterialRegister < c.args[0] + c.args[1])
                    std::memcpy(m.data(), &c.data[(kMaterialRegister - c.args[0]) * 4], 4 * sizeof(float));
            } else if (c.call == platform::gpu::Call::DrawPrimitiveUP || c.call == platform::gpu::Call::DrawPrimitive ||
                       c.call == platform::gpu::Call::DrawIndexedPrimitive) {
                if (c.call == platform::gpu::Call::DrawPrimitiveUP && c.args[2] == kCarried) {
                    const auto* v = static_cast<const float*>(c.object);
                    out.push_back({v[6], v[7], v[8], v[9]});
                } else {
                    out.push_back(m);
                }
            }
        }
        return out;
    }
    static constexpr std::uint32_t kCarried = 24 + kQXVMaterialBytes;

private:
    qzMatrix savedView_{};
    std::uint8_t savedMask_ = 0;
    decltype(MissionNumber) savedMission_{};
};

TEST_F(BoxDrawTest, HintBoxPanelShowsHowFarItIsLit) {
    Task* box = Placed(ObjectHintBox, {0.0f, 0.0f, -60.0f});
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->display, nullptr);
    auto* w = static_cast<HintBoxWork*>(box->work2);
    // The panel's grey is light x 255, truncated; its alpha stays 0xFF.
    const struct {
        float light;
        int grey;
    } rows[] = {{0.0f, 0}, {0.05f, 12}, {0.5f, 127}, {1.0f, 255}};
    for (const auto& row : rows) {
        w->light = row.light;
        const auto draws = Materials(box, box->display);
        ASSERT_GE(draws.size(), 2u) << row.light; // the box, then its panel
        const std::vector<float>& panel = draws.back();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(panel[k], row.grey / 255.0f, 0.003f) << row.light;
        EXPECT_NEAR(panel[3], 1.0f, 0.003f) << row.light;
    }
}

TEST_F(BoxDrawTest, SearchBoxDrawsOpaqueInTheNormalPassAndFadedFirst) {
    Task* box = Placed(ObjectSearchBox, {0.0f, 0.0f, -60.0f});
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->display, nullptr);
    ASSERT_NE(box->displayShadow, nullptr);
    auto* w = static_cast<SearchBoxWork*>(box->work2);
    w->light = 1.0f;

    // Alpha 1: box, lamp and ornament in the normal pass, nothing first.
    w->alpha = 1.0f;
    const auto opaque = Materials(box, box->display);
    ASSERT_FALSE(opaque.empty());
    for (const auto& m : opaque) EXPECT_NEAR(m[3], 1.0f, 0.006f);
    EXPECT_TRUE(Materials(box, box->displayShadow).empty());

    // Faded (0.4, as every other box while one is in use): the same draws,
    // in the first pass only.
    w->alpha = 0.4f;
    EXPECT_TRUE(Materials(box, box->display).empty());
    const auto faded = Materials(box, box->displayShadow);
    ASSERT_EQ(faded.size(), opaque.size());
    for (const auto& m : faded) EXPECT_NEAR(m[3], 0.4f, 0.006f);

    // Standing off its ground (rising after use): the ground shade alone.
    w->alpha = 1.0f;
    box->entity->pos.y = w->ground.y + 5.0f;
    EXPECT_FALSE(Materials(box, box->displayShadow).empty());
    box->entity->pos.y = w->ground.y;
    EXPECT_TRUE(Materials(box, box->displayShadow).empty());
}

TEST_F(BoxDrawTest, SearchBoxHidesFromOtherViewportsAndFromBehindTheCamera) {
    const struct {
        const char* what;
        TaskFunc entry;
        float z;          // the box's depth in the view (the camera looks down -z)
        std::uint8_t mask;
        int viewport;
        bool drawn;
    } rows[] = {
        {"in front", ObjectSearchBox, -60.0f, 0, 0, true},
        {"20 behind", ObjectSearchBox, 20.0f, 0, 0, true},
        {"21 behind", ObjectSearchBox, 21.0f, 0, 0, false},
        {"sunglasses, its player's view", ObjectSearchBoxSG, -60.0f, 0x2, 1, true},
        {"sunglasses, the other view", ObjectSearchBoxSG, -60.0f, 0x2, 0, false},
        {"plain box, any view", ObjectSearchBox, -60.0f, 0x2, 0, true},
    };
    for (const auto& row : rows) {
        Task* box = Placed(row.entry, {0.0f, 0.0f, row.z});
        ASSERT_NE(box, nullptr) << row.what;
        ASSERT_NE(box->display, nullptr) << row.what;
        HuntersViewMask = row.mask;
        CameraViewIndex = row.viewport;
        EXPECT_EQ(Materials(box, box->display).empty(), !row.drawn) << row.what;
        TaskDelete(box);
    }
}

TEST_F(BoxDrawTest, LevelUpStandShowsItsCrystalUntilTaken) {
    Task* stand = Placed(ObjectLevUpDai, {0.0f, 0.0f, -60.0f});
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(stand->display, nullptr);
    // The pedestal's draws alone, then with the crystal's.
    const LevUpModelSet models = LevUpModels;
    LevUpModels.crystal = nullptr;
    const std::size_t pedestal = Materials(stand, stand->display).size();
    LevUpModels = models;
    ASSERT_GT(pedestal, 0u);
    const struct {
        std::uint8_t mode;
        bool crystal;
    } rows[] = {{kLevUpUntaken, true}, {kLevUpShowing, true}, {kLevUpTaken, false}};
    for (const auto& row : rows) {
        stand->entity->mode = row.mode;
        const std::size_t n = Materials(stand, stand->display).size();
        if (row.crystal) EXPECT_GT(n, pedestal) << int(row.mode);
        else EXPECT_EQ(n, pedestal) << int(row.mode);
    }
}

Task* Named(const char* name) {
    for (int level = 0; level < 8; ++level) {
        Task* head = TaskLevelHeads[level];
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, name) == 0) return t;
            t = t->next;
        } while (t != head);
    }
    return nullptr;
}

TEST_F(BoxDrawTest, BubblesDrawInTheirColourAndRipplesFadeAsTheyAdd) {
    // A small bubble's burst: its spheres in the bubbles' colour (alpha 0x80).
    const qzVector at{0.0f, 0.0f, -60.0f};
    BubbleCrushStart(&at, 2.0f);
    Task* crush = Named("bubble_crush_exec");
    ASSERT_NE(crush, nullptr);
    const auto spheres = Materials(crush, crush->display);
    ASSERT_FALSE(spheres.empty());
    for (const auto& m : spheres) {
        EXPECT_NEAR(m[3], 0x80 / 255.0f, 0.003f);
        EXPECT_NEAR(m[2], 0xFF / 255.0f, 0.003f);
    }

    // A ripple: each channel fade + 1, held to 1; fade falls by 1.5 / 30 a frame from 0.5.
    BubbleRippleStart(&at, 0.05f, 0.5f, 1.0f);
    Task* ripple = Named("bbl_ripple_exec");
    ASSERT_NE(ripple, nullptr);
    const struct {
        int frames; // exec runs before this draw, in all
        int channel;
    } rows[] = {{0, 255}, {5, 255}, {15, 191}, {25, 63}}; // 1.5, 1.25 held to 1; 0.75; 0.25
    int ran = 0;
    for (const auto& row : rows) {
        for (; ran < row.frames; ++ran) bbl_ripple_exec(ripple);
        const std::uint32_t attr = material_.attr;
        const auto draws = Materials(ripple, ripple->displayAfterSorted);
        ASSERT_FALSE(draws.empty()) << row.frames;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(draws.back()[k], row.channel / 255.0f, 0.003f) << row.frames;
        EXPECT_NEAR(draws.back()[3], 1.0f, 0.003f) << row.frames;
        EXPECT_EQ(material_.attr, attr) << "the blending is put back";
    }
}

} // namespace common_object_draw_test
