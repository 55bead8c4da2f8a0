// Stage 16's load and release against recording services: the fog colour it
// sets, the one player motion it lends (only when the data holds it) and
// takes back, the land it hands whole to the lit land manager (stage 18's
// too), the value map it marks loaded, and the texture word of the wind
// column's material.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg16_ReviRivide/stg16.h"
#include "src/stg18_RidOzarid/stg18.h"
#include "src/world/land.h"
#include "tests/game/task_fixture.h"

namespace stg16_module_test {

std::vector<std::string> g_log;
bool g_hasMotion;
int g_motion; // stands for the data library's motion
StageMotionRow g_installed;

StageServices Recorder() {
    StageServices s{};
    s.symbol = [](const char* name) -> void* {
        return g_hasMotion && std::string(name) == kStage16MotionSymbol ? &g_motion : nullptr;
    };
    s.motionsInstall = [](const StageMotionRow* r) {
        g_installed = r[0];
        g_log.push_back(r[1].id == -1 ? "motions 1" : "motions more");
    };
    s.motionsRemove = [](const StageMotionRow* r) {
        g_log.push_back(r ? "motions remove " + std::to_string(r[0].id) : "players reset");
    };
    return s;
}

class Stage16Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedFog_ = qzFog;
        savedFogOn_ = FogOnFlag;
        services_ = Recorder();
        StageServicesCurrent = &services_;
        g_log.clear();
        g_installed = {};
    }
    void TearDown() override {
        Stage16Free();
        StageServicesCurrent = &StageServicesDefault;
        qzFog = savedFog_;
        FogOnFlag = savedFogOn_;
        qzFogAverageOff();
        TaskTest::TearDown();
    }
    StageServices services_{};

private:
    qzFogRecord savedFog_{};
    std::uint8_t savedFogOn_ = 0;
};

TEST_F(Stage16Module, TheFogColourIsSetWhetherAveragingIsOnOrOff) {
    for (const bool averaging : {false, true}) {
        if (averaging) qzFogAverageOn();
        else qzFogAverageOff();
        qzFog.colour = 0x11223344u;
        Stage16Load();
        EXPECT_EQ(qzFog.colour, 0x003232AAu) << averaging;
        Stage16Free();
    }
}

TEST_F(Stage16Module, RowEightySixIsLentWhenTheDataHoldsItAndTakenBackAfterThePlayers) {
    struct Row {
        bool hasMotion;
        std::vector<std::string> log;
    } const rows[] = {
        {true, {"motions 1", "players reset", "motions remove 86"}},
        {false, {"players reset"}},
    };
    for (const Row& r : rows) {
        g_hasMotion = r.hasMotion;
        g_log.clear();
        g_installed = {};
        Stage16Load();
        if (r.hasMotion) {
            EXPECT_EQ(g_installed.id, 86);
            EXPECT_EQ(g_installed.nodes, 62);
            EXPECT_EQ(static_cast<void*>(g_installed.motion), static_cast<void*>(&g_motion));
        }
        Stage16Free();
        EXPECT_EQ(g_log, r.log) << r.hasMotion;
    }
    g_hasMotion = false;
}

const char* g_landName;
int g_land; // stands for the data library's land table

// Their "BgClip" culls the land's drawn part by the view words it writes,
// which only the land manager reads: the effect task's split would draw
// none of the masked pieces.
TEST_F(Stage16Module, TheCanyonAndTheLagoonHandTheirLandWholeToTheLitLandManager) {
    struct Case {
        const char* table;
        void (*load)();
        void (*free)();
    } const cases[] = {
        {"objLandTable0016", Stage16Load, Stage16Free},
        {"objLandTable0018", Stage18Load, Stage18Free},
    };
    services_.symbol = [](const char* name) -> void* {
        return g_landName && std::string(name) == g_landName ? &g_land : nullptr;
    };
    services_.landInstall = [](const void*) { g_log.push_back("land to the effect task"); };
    services_.landInstallLit = [](const void* table) {
        g_log.push_back(table == &g_land ? "land lit" : "other land lit");
        LandLitMode = 1;
    };
    services_.motionsInstall = nullptr;
    services_.motionsRemove = nullptr;
    const int savedLit = LandLitMode;
    for (const Case& c : cases)
        for (const int before : {0, 1}) {
            g_landName = c.table;
            g_log.clear();
            LandLitMode = before;
            c.load();
            EXPECT_EQ(g_log, std::vector<std::string>{"land lit"}) << c.table;
            c.free();
            EXPECT_EQ(LandLitMode, before) << c.table << ": the lit mode the stage found comes back";
        }
    g_landName = nullptr;
    LandLitMode = savedLit;
}

// The stage has no value map but marks one loaded, after its sound bank, so
// the land's value lookups give their callers' defaults.
TEST_F(Stage16Module, TheLoadMarksAValueMapLoadedAfterTheSoundBank) {
    static int s_mapAtBank;
    services_.soundBank = [](const char*, const SeBankTable*) { s_mapAtBank = LandMapLoaded; };
    const int saved = LandMapLoaded;
    LandMapLoaded = 0;
    s_mapAtBank = -1;
    Stage16Load();
    EXPECT_EQ(s_mapAtBank, 0);
    EXPECT_EQ(LandMapLoaded, 1);
    EXPECT_EQ(LandMapLookup(0x1400u, 150.0f, 0.0f), 0x1400u) << "the caller's default, not all bits";
    Stage16Free();
    LandMapLoaded = saved;
}

TEST(Stage16WindColumnTexture, TheFirstTextureChunkPastOtherChunks) {
    ASSERT_TRUE(platform::LowArenaInit());
    // The model's lists live below 4 GiB, as the data library's do.
    auto* list = static_cast<std::uint16_t*>(platform::LowCalloc(16, sizeof(std::uint16_t)));
    ASSERT_NE(list, nullptr);
    // A blend chunk (one word), a material chunk (size 2), then the texture
    // chunk, a strip and the end.
    const std::uint16_t found[] = {0x0001, 0x0011, 2, 0xAAAA, 0xBBBB, 0x0008, 0xC005, 0x0040, 1, 0, 0x00FF};
    std::copy(std::begin(found), std::end(found), list);
    qzChunkModel model{};
    model.plist = list;
    EXPECT_EQ(Stage16TextureWord(&model), &list[6]);
    // The 8 inside a material's data is no chunk.
    const std::uint16_t none[] = {0x0011, 1, 0x0008, 0x00FF};
    std::copy(std::begin(none), std::end(none), list);
    EXPECT_EQ(Stage16TextureWord(&model), nullptr);
    EXPECT_EQ(Stage16TextureWord(nullptr), nullptr);
    platform::LowFree(list);
}

} // namespace stg16_module_test
