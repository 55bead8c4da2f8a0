// The upgrade items' sprites on the recording device: the melody's note and
// the sparkle's big star are 3.5 across and the ten circling stars 1, at 20
// above the stand.
#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "src/core/game_state.h"
#include "src/object/o_levupdai.h"
#include "tests/game/draw_fixture.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Sizes are measured from the vertices the device recorded, so the sprites need a texture that
// resolves but not a real picture. The fixture points the global texture table, record list and
// both sprite lists at its own data, and puts the old ones back afterwards.
class UpgradeSpriteTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedTable_ = qzTextureTable;
        savedMemList_ = qzTextureMemList;
        savedNotes_ = UpgradeNoteTexList;
        savedSparkles_ = UpgradeSparkleTexList;
        table_.resize(kTextureTableRecords);
        qzTextureTableInit(table_.data());
        qzTextureListInit(Low<qzTextureMemRecord>(kTextureTableRecords));
        picture_ = std::make_unique<Magic::RenderCore::Texture>();
        ASSERT_TRUE(picture_->Create(Magic::RenderCore::kTextureKind2D, 4, 4, 1,
                                     Magic::RenderCore::PixelFormat::A8R8G8B8, 1,
                                     Magic::RenderCore::ResourcePool::Managed, 0));
        constexpr int kNames = 16;
        auto* names = Low<qzTexName>(kNames);
        // A sprite reaches its picture from name to list record to table record to texture, so
        // each step is linked here. All the names share one 4 x 4 picture, as only the geometry is
        // checked.
        for (int i = 0; i < kNames; ++i) {
            table_[i].desc.texture = picture_.get();
            qzTextureMemList[i].record = &table_[i];
            names[i].texture = &qzTextureMemList[i];
        }
        UpgradeNoteTexList.textures = names;
        UpgradeNoteTexList.count = 8;
        UpgradeSparkleTexList.textures = names;
        UpgradeSparkleTexList.count = kNames;
        // The note's height follows a sine of the frame count; at 0 it adds nothing and the centre
        // is exactly 20.
        FrameCounter = 0;
        stand_.entity = &entity_;
        qzMtxIdentityTop();
        // Only z is shifted, so heights above a stand at the origin are unaffected.
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -50.0f);
    }
    void TearDown() override {
        // The current list, the bound texture and the material would otherwise keep pointing into
        // table_ and picture_ after the fixture frees them.
        qzTexListSetCurrent(nullptr);
        qzTextureBindTiny(0, 0);
        if (qzCurrentMaterial) qzCurrentMaterial->texDesc = nullptr;
        UpgradeNoteTexList = savedNotes_;
        UpgradeSparkleTexList = savedSparkles_;
        qzTextureTable = savedTable_;
        qzTextureMemList = savedMemList_;
        FrameCounter = 0;
        DrawTest::TearDown();
    }
    struct Quad {
        float width, height, centreY;
    };
    // Every quad drawn, by the spread of its corners.
    std::vector<Quad> Quads() const {
        // Must match the layout the sprites are drawn with, or the corners are read from the wrong
        // bytes.
        struct V {
            float x, y, z;
            std::uint32_t colour;
            float u, v;
        };
        std::vector<Quad> quads;
        for (const auto& d : Draws()) {
            const V* q = Vertices<V>(d);
            // Taking the extremes makes the corner order irrelevant: corners at y 18.25 and 21.75
            // give a height of 3.5 and a centre of 20.
            float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
            for (int i = 1; i < 4; ++i) {
                x0 = std::min(x0, q[i].x), x1 = std::max(x1, q[i].x);
                y0 = std::min(y0, q[i].y), y1 = std::max(y1, q[i].y);
            }
            quads.push_back({x1 - x0, y1 - y0, (y0 + y1) / 2});
        }
        return quads;
    }
    // Must not be resized after SetUp, since the globals and list records hold pointers to its
    // elements.
    std::vector<qzTextureRecord> table_;
    std::unique_ptr<Magic::RenderCore::Texture> picture_;
    qzTextureRecord* savedTable_ = nullptr;
    qzTextureMemRecord* savedMemList_ = nullptr;
    qzTexList savedNotes_{}, savedSparkles_{};
    EntityData entity_{};
    Task stand_{};
};

TEST_F(UpgradeSpriteTest, TheMelodyNoteIsThreeAndAHalfAcross) {
    rec()->ClearCalls();
    UpgradeDrawMelody(&stand_);
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].width, 3.5f, 1e-4f);
    EXPECT_NEAR(quads[0].height, 3.5f, 1e-4f);
    EXPECT_NEAR(quads[0].centreY, 20.0f, 1e-4f); // sin 0 = 0
}

TEST_F(UpgradeSpriteTest, TheSparkleIsABigStarAndTenStarsOneAcross) {
    rec()->ClearCalls();
    UpgradeDrawSparkle(&stand_);
    const std::vector<Quad> quads = Quads();
    // One big star and ten small ones; the assertion also stops the test before quads[0] is read
    // from an empty list.
    ASSERT_EQ(quads.size(), 11u);
    EXPECT_NEAR(quads[0].width, 3.5f, 1e-4f);
    EXPECT_NEAR(quads[0].height, 3.5f, 1e-4f);
    // The big star is drawn first, so the small ones start at index 1.
    for (std::size_t i = 1; i < quads.size(); ++i) {
        EXPECT_NEAR(quads[i].width, 1.0f, 1e-4f) << i;
        EXPECT_NEAR(quads[i].height, 1.0f, 1e-4f) << i;
    }
}

} // namespace
