// Event shadows and texture look-ups on the recording device: fifteen shadow
// textures a frame, the shadow planes the corner data holds, and the texture
// sizes glows and sprites read.
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "src/event/event_draw.h"
#include "src/event/event_effects.h"
#include "src/event/event_module.h"
#include "src/event/event_scene.h"
#include "tests/game/draw_fixture.h"

#include <vector>

namespace event_shadow_test {

// Builds a small event scene by hand and checks what the shadow pass, the shadow plane set-up and
// the texture size look-up make of it. The code under test reads the globals EventSceneFile and
// EventClock, so SetUp saves both and points them at a played scene 1, and each test then fills in
// the header or scene fields it needs. TearDown restores the globals before it frees the records
// they pointed to.
class EventShadowTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedClock = EventClock;
        savedScene = EventSceneFile;
        EventClock = {};
        EventClock.scene = 1;
        // Must not be 0: at frame 0 the shadow pass uses no textures.
        EventClock.frame = 3.0f;
        header = Alloc<EventSceneHeader>();
        // Scene records run from 0 to sceneCount, so a count of 1 needs two.
        scenes = Alloc<EventScene>(2);
        header->scenes = scenes;
        header->sceneCount = 1;
        EventSceneFile = header;
    }
    void TearDown() override {
        EventShadowTexturesRelease();
        EventSceneFile = savedScene;
        EventClock = savedClock;
        for (void* p : blocks) platform::LowFree(p);
        DrawTest::TearDown();
    }
    // No constructor or destructor runs for T; the block stays valid until TearDown frees it.
    template <class T> T* Alloc(std::size_t n = 1) {
        void* p = platform::LowCalloc(n, sizeof(T));
        blocks.push_back(p);
        return static_cast<T*>(p);
    }
    EventSceneHeader* header = nullptr;
    EventScene* scenes = nullptr;
    std::vector<void*> blocks;
    EventClockState savedClock{};
    EventSceneHeader* savedScene = nullptr;
};

TEST_F(EventShadowTest, SixteenShadowModelsGetFifteenTextures) {
    EventShadowTexturesCreate();
    qzObject* shadow = Alloc<qzObject>();
    qzObject* tree = Alloc<qzObject>();
    EventEntity* e = Alloc<EventEntity>(16);
    for (int i = 0; i < 16; ++i) {
        e[i].object = tree;
        e[i].shadowObject = shadow;
        // Spreads the entities over layers 0 to 4, so the limit of fifteen is counted across
        // layers, not within one.
        e[i].layer = static_cast<std::uint32_t>(i % 5);
    }
    scenes[1].entities = e;
    scenes[1].entityCount = 16;
    header->shadowTextureFlag = 1;
    LightsClear();
    EventShadowPass();
    EXPECT_EQ(EventShadowTexturesUsed, 15);
    EXPECT_EQ(LightCount, 15);
    // Fifteen exactly: all drawn.
    scenes[1].entityCount = 15;
    // Without this, the lights of the first pass would still be in LightCount.
    LightsClear();
    EventShadowPass();
    EXPECT_EQ(EventShadowTexturesUsed, 15);
    EXPECT_EQ(LightCount, 15);
    // Without the scene file's flag, or at frame 0, none.
    header->shadowTextureFlag = 0;
    EventShadowPass();
    EXPECT_EQ(EventShadowTexturesUsed, 0);
    // Flag back on, so that frame 0 alone accounts for the next zero.
    header->shadowTextureFlag = 1;
    EventClock.frame = 0.0f;
    EventShadowPass();
    EXPECT_EQ(EventShadowTexturesUsed, 0);
}

TEST_F(EventShadowTest, ShadowPlanesBeyondTheFourthAreLeftOut) {
    auto* planes = Alloc<EventShadowPlanes>();
    float* corners = Alloc<float>(48);
    for (int p = 0; p < 4; ++p) {
        const float y = static_cast<float>(p);
        // Four xyz corners of a level 10 by 10 square at height y.
        const float square[12] = {0, y, 0, 0, y, 10, 10, y, 0, 10, y, 10};
        for (int k = 0; k < 12; ++k) corners[12 * p + k] = square[k];
    }
    planes->corners = corners;
    header->shadowPlanes = planes;
    // The corner block holds 4 * 12 = 48 floats, so counts 5 and 32 claim planes that have no
    // data.
    for (std::uint32_t count : {1u, 3u, 4u, 5u, 32u}) {
        planes->count = count;
        EXPECT_EQ(EventShadowPlanesPrepare(), count < 4 ? static_cast<int>(count) : 4) << count;
    }
    // A plane whose corners lie on one line has no normal.
    for (int k = 0; k < 12; k += 3) corners[12 + k + 2] = 0.0f;
    // Plane 1 now has only the points (0, 1, 0) and (10, 1, 0), each twice, so three of the four
    // planes remain.
    planes->count = 4;
    EXPECT_EQ(EventShadowPlanesPrepare(), 3);
    header->shadowPlanes = nullptr;
    EXPECT_EQ(EventShadowPlanesPrepare(), 0);
}

TEST_F(EventShadowTest, TextureSizesOnlyForTexturesOfTheList) {
    auto* names = Alloc<qzTexName>(3);
    auto* list = Alloc<qzTexList>();
    list->textures = names;
    list->count = 3;
    auto* sizes = Alloc<std::uint16_t>(6);
    // Width and height pairs: texture 1 reads elements 2 and 3, giving 16 by 8.
    const std::uint16_t wh[6] = {4, 4, 16, 8, 64, 32};
    for (int i = 0; i < 6; ++i) sizes[i] = wh[i];
    header->texList = list;
    header->texSizes = sizes;
    struct Row {
        int index;
        bool found;
        int w, h;
    } rows[] = {{-1, false, 0, 0}, {0, true, 4, 4}, {1, true, 16, 8}, {2, true, 64, 32}, {3, false, 0, 0}};
    for (const Row& r : rows) {
        int w = 0, h = 0;
        EXPECT_EQ(EventTextureSize(r.index, &w, &h), r.found) << r.index;
        if (r.found) {
            EXPECT_EQ(w, r.w) << r.index;
            EXPECT_EQ(h, r.h) << r.index;
        }
    }
    // Without a size table even index 0, found above, must fail.
    header->texSizes = nullptr;
    int w = 0, h = 0;
    EXPECT_FALSE(EventTextureSize(0, &w, &h));
}

} // namespace event_shadow_test
