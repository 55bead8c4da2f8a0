// The front end's draw queues against the recording device: sprites by depth
// (two in request order), immediate sprites, the draw state a flush leaves,
// the pictures of the depth-ordered list woven in between the sprites, and
// the capacity of each queue.
#include "src/frontend/menu_sprite_queue.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "src/frontend/menu_picture_list.h"
#include "tests/game/draw_fixture.h"

#include <memory>
#include <vector>

namespace {

using screentest::Vertex2D;

// Sprites are told apart by their x on the virtual screen (the drawers scale
// x by the depth factor, which z holds).
class MenuQueueTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        MenuSpriteQueueClear();
        PictureListClear();
        for (int i = 0; i < 16; ++i) parts_[i] = {8, 8, 0, 0, 0, 0, 255, 255, 0, 0};
    }
    void TearDown() override {
        MenuSpriteQueueClear();
        MenuPictureQueueFlush();
        PictureListClear();
        binding_ = {};
        texture_.reset();
        DrawTest::TearDown();
    }

    // A sprite at x, part `part` of the shared part table.
    qzSprite Sprite(float x) const {
        qzSprite s{};
        s.x = x;
        s.y = 10.0f;
        s.scaleX = s.scaleY = 1.0f;
        s.parts = parts_;
        return s;
    }
    void Queue(float x, float depth, int flags = kSpriteBlend) {
        const qzSprite s = Sprite(x);
        MenuSpriteQueueAdd(&s, 0, depth, flags);
    }

    // The x of each draw in order.
    std::vector<float> DrawnX() const {
        std::vector<float> xs;
        for (const auto& d : Draws()) {
            const auto* v = Vertices<Vertex2D>(d);
            xs.push_back(v[0].x / v[0].z);
        }
        return xs;
    }

    QXVTexBinding* Picture() {
        if (!texture_) {
            texture_ = SolidTexture(4, 0xFFFFFFFFu);
            binding_ = {texture_.get(), 1, 2, 0, 0, 0, 7};
        }
        return &binding_;
    }

    static qzSpritePart parts_[16];
    std::unique_ptr<Magic::RenderCore::Texture> texture_;
    QXVTexBinding binding_ = {};
};
qzSpritePart MenuQueueTest::parts_[16];

TEST_F(MenuQueueTest, SpritesAreDrawnByDepthExceptAPairWhichKeepsRequestOrder) {
    struct Case {
        std::vector<float> depths; // sprite i is at x = 10 * i
        std::vector<float> drawn;
    };
    const Case cases[] = {
        {{}, {}},
        {{-5.0f}, {0}},
        {{-2.0f, -9.0f}, {0, 10}},                 // two: no sort
        {{-9.0f, -2.0f}, {0, 10}},
        {{-2.0f, -9.0f, -5.0f}, {10, 20, 0}},      // three: ascending depth
        {{-1.0f, -3.0f, -2.0f, -8.0f, -100.0f}, {40, 30, 10, 20, 0}},
        {{-12000.0f, -8.0f, -9.0f, -8.5f}, {0, 20, 30, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depths.size() << " sprites");
        rec()->ClearCalls();
        for (std::size_t i = 0; i < c.depths.size(); ++i) Queue(10.0f * i, c.depths[i]);
        EXPECT_EQ(MenuSpriteQueueCount(), static_cast<int>(c.depths.size()));
        MenuSpriteQueueFlush();
        EXPECT_EQ(DrawnX(), c.drawn);
        EXPECT_EQ(MenuSpriteQueueCount(), 0);
    }
}

TEST_F(MenuQueueTest, ASpriteWithoutTheQueueFlagIsDrawnAtOnce) {
    Queue(0.0f, -100.0f);
    Queue(10.0f, -1.0f, kSpriteColored);
    EXPECT_EQ(DrawnX(), std::vector<float>({10}));
    EXPECT_EQ(MenuSpriteQueueCount(), 1);
    MenuSpriteQueueFlush();
    EXPECT_EQ(DrawnX(), std::vector<float>({10, 0}));
}

TEST_F(MenuQueueTest, ARequestKeepsItsOwnCopyOfTheSpriteAndPart) {
    qzSprite s = Sprite(30.0f);
    parts_[2] = {8, 8, 4, 0, 0, 0, 255, 255, 0, 0}; // anchored 4 right of the corner
    MenuSpriteQueueAdd(&s, 2, -3.0f, kSpriteBlend);
    s.x = 99.0f;
    parts_[2].anchorX = 0;
    MenuSpriteQueueFlush();
    EXPECT_EQ(DrawnX(), std::vector<float>({26}));
}

TEST_F(MenuQueueTest, EachSpriteIsDrawnInItsCapturedStateAndTheFlushLeavesTheStandardState) {
    material_.attr = 0x84000000u | 0x123u; // additive
    qzMaterialAndMask = 0x11u;
    qzMaterialOrMask = 0x22u;
    for (float& c : ConstantColor) c = 0.5f;
    Queue(0.0f, -2.0f);
    // The state changes after the request: the flush draws with the captured
    // one and then leaves the standard alpha blend, colour 0 and the masks in
    // force when it started.
    material_.attr = 0x00000456u;
    qzMaterialAndMask = 0x33u;
    qzMaterialOrMask = 0x44u;
    for (float& c : ConstantColor) c = 0.25f;
    MenuSpriteQueueFlush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(material_.attr, kMaterialBlendAlpha | 0x123u);
    for (float c : ConstantColor) EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(qzMaterialAndMask, 0x33u);
    EXPECT_EQ(qzMaterialOrMask, 0x44u);
}

TEST_F(MenuQueueTest, TheSpriteQueueRefusesRequestsBeyondItsSlots) {
    for (int i = 0; i < kMenuSpriteQueueCapacity + 3; ++i) Queue(1.0f * i, -1.0f - i);
    EXPECT_EQ(MenuSpriteQueueCount(), kMenuSpriteQueueCapacity);
    MenuSpriteQueueFlush();
    const std::vector<float> xs = DrawnX();
    ASSERT_EQ(xs.size(), static_cast<std::size_t>(kMenuSpriteQueueCapacity));
    // Deepest (most negative) first: the last accepted request leads.
    EXPECT_EQ(xs.front(), kMenuSpriteQueueCapacity - 1.0f);
    EXPECT_EQ(xs.back(), 0.0f);
}

TEST_F(MenuQueueTest, ThePictureQueueDrawsInRequestOrderAndRefusesBeyondItsSlots) {
    for (int n : {1, 31, 32, 33, 40}) {
        SCOPED_TRACE(n);
        rec()->ClearCalls();
        for (int i = 0; i < n; ++i) MenuPictureQueueAdd(Picture(), 2.0f * i, 0, 8, 8, 0.5f, 0, 0, 1, 1, 0xFFFFFFFFu);
        const int kept = n < kMenuPictureQueueCapacity ? n : kMenuPictureQueueCapacity;
        EXPECT_EQ(MenuPictureQueueCount(), kept);
        MenuPictureQueueFlush();
        const std::vector<float> xs = DrawnX();
        ASSERT_EQ(xs.size(), static_cast<std::size_t>(kept));
        for (int i = 0; i < kept; ++i) EXPECT_FLOAT_EQ(xs[i], 2.0f * i);
        EXPECT_EQ(MenuPictureQueueCount(), 0);
    }
}

// The front end's load empties the picture queue: requests left from an
// earlier front end are dropped, not drawn with a texture that may be gone.
TEST_F(MenuQueueTest, AClearedPictureQueueDrawsNothingOfItsEarlierRequests) {
    for (int n : {0, 1, 3, kMenuPictureQueueCapacity}) {
        SCOPED_TRACE(n);
        for (int i = 0; i < n; ++i) MenuPictureQueueAdd(Picture(), 2.0f * i, 0, 8, 8, 0.5f, 0, 0, 1, 1, 0xFFFFFFFFu);
        MenuPictureQueueClear();
        EXPECT_EQ(MenuPictureQueueCount(), 0);
        rec()->ClearCalls();
        MenuPictureQueueAdd(Picture(), 7.0f, 0, 8, 8, 0.5f, 0, 0, 1, 1, 0xFFFFFFFFu);
        MenuPictureQueueFlush();
        EXPECT_EQ(DrawnX(), std::vector<float>{7.0f}) << "only the request made after the clear is drawn";
    }
}

TEST_F(MenuQueueTest, ListPicturesAreDrawnJustBeforeTheFirstSpriteBehindThem) {
    // Sprite depth d puts pictures below -1 / (d + 1) in front of it:
    // d -2 -> 1.0, d -3 -> 0.5, d -5 -> 0.25.
    Queue(100.0f, -2.0f);
    Queue(200.0f, -5.0f);
    Queue(300.0f, -3.0f);
    MenuPictureListAdd(1.0f, 0, 4, 4, 0.25f, Picture(), 0, 0, 1, 1);   // not below 0.25
    MenuPictureListAdd(2.0f, 0, 4, 4, 0.2499f, Picture(), 0, 0, 1, 1); // below 0.25
    MenuPictureListAdd(3.0f, 0, 4, 4, 0.9999f, Picture(), 0, 0, 1, 1);
    MenuPictureListAdd(4.0f, 0, 4, 4, 1.0f, Picture(), 0, 0, 1, 1);    // only at the end
    MenuPictureListAdd(5.0f, 0, 4, 4, 0.25f, Picture(), 0, 0, 1, 1);   // after 1, its equal
    MenuPictureListAdd(6.0f, 0, 4, 4, 9999.0f, Picture(), 0, 0, 1, 1);
    MenuPictureListAdd(7.0f, 0, 4, 4, 10000.0f, Picture(), 0, 0, 1, 1); // stays for later
    MenuSpriteQueueFlush();
    const std::vector<float> expected = {2, 200, 1, 5, 300, 3, 100, 4, 6};
    const std::vector<float> xs = DrawnX();
    ASSERT_EQ(xs.size(), expected.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-3f) << i;
    EXPECT_EQ(PictureListCount(), 1);
}

TEST_F(MenuQueueTest, ThePictureListRefusesPicturesBeyondItsPool) {
    for (int i = 0; i < kPictureListCapacity; ++i)
        EXPECT_EQ(PictureListAdd(0, 0, 4, 4, 0.5f, Picture(), 0, 0, 1, 1), 1);
    EXPECT_EQ(PictureListAdd(0, 0, 4, 4, 0.5f, Picture(), 0, 0, 1, 1), 0);
    PictureListFlushBelow(-1.0f);
    EXPECT_EQ(Draws().size(), static_cast<std::size_t>(kPictureListCapacity));
    EXPECT_EQ(PictureListAdd(0, 0, 4, 4, 0.5f, Picture(), 0, 0, 1, 1), 1);
}

} // namespace
