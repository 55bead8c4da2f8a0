// The city streets' own objects drawn on the recording device with the demo
// data library: each display makes current the texture list the streets'
// model-binding table binds for its model (a car's body or its crash body, a
// lane's intact or damaged look, the press, the wall slab, the barrel and its
// sand, the lamp and the fan, the three signs, the tree, a paper sheet),
// while the lamp's glow keeps the streets' object list. Without the binding
// (stage 39 and the boss arena run these objects so) and for a list the data
// lacks, every one of them falls back to the streets' object list; the
// highway's press, sharing the code, keeps its own list throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/o_ce_carcrash.h"
#include "src/stage_kit/city/o_ms_car.h"
#include "src/stage_kit/city/o_ms_paper.h"
#include "src/stage_kit/city/o_ms_sobj.h"
#include "src/stage_kit/city/o_rh_shakelane.h"
#include "src/stg17_Mission/stg17.h"
#include "src/stg39_Mission2P/stg39.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "platform/gpu/gpu_types.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace ms_model_texlists_test {

class MsModelTexLists : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        savedStage_ = StageNumber;
        savedCamera_ = CameraViews[0];
        CameraViews[0] = &camera_;
        PlayerEntities[0] = &player_;
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        StageNumber = 17;
    }
    void TearDown() override {
        TaskDeleteAll();
        Stage17ModelGroupsForget();
        Stage39ModelGroupsForget();
        PlayerEntities[0] = nullptr;
        CameraViews[0] = savedCamera_;
        StageNumber = savedStage_;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }

public:
    // A placed object 40 in front of the camera, through its list entry.
    Task* Placed(TaskFunc entry, std::uint8_t work, float p1 = 0.0f, float p2 = 0.0f) {
        placement_ = {};
        placement_.entry = &row_;
        placement_.unloadRange = 1.0e9f;
        placement_.flags = kPlacementPresent | kPlacementLoaded;
        Task* t = TaskCreateWithWork(work, 2, entry, "OBJECT");
        if (!t) return nullptr;
        t->setEntry = &placement_;
        t->entity->pos = {0.0f, 0.0f, -40.0f};
        t->entity->scale = {p1, p2, 0.0f};
        t->exec(t);
        return t;
    }

protected:
    // Draws each look with another list current beforehand; each reaches the
    // device, and the list current after the draw is the one it was made
    // with.
    // With `unbound`, that one list is not among the bound ones.
    void DrawEach(bool bound, const char* unbound = nullptr);

    SetEntry row_{};
    PlacementEntry placement_{};
    EntityData player_{};
    CameraView camera_{};
    testsupport::TempDir dir_;
    std::string savedBase_;
    int savedStage_ = 0;
    CameraView* savedCamera_ = nullptr;
};

// One object's draw: makes the object and calls the display that draws it.
struct Look {
    const char* what;
    const char* list; // the bound list the draw makes current (null: the streets' object list)
    void (*draw)(MsModelTexLists& f);
};

Task* Show(Task* t, bool sorted = false) {
    if (t) (sorted ? t->displaySorted : t->display)(t);
    return t;
}

// The street car of row `kind` (the taxi is row 2, the police car row 7).
void Car(MsModelTexLists& f, float kind) {
    Task* t = f.Placed(CarKazEntry, kTaskEntity, 0.0f, kind);
    if (t) t->exec(t); // the kind is taken the frame after the entry
    Show(t);
}

void Crash(int kind) {
    const qzVector at = {0.0f, 0.0f, -40.0f}, still = {0.0f, 0.0f, 0.0f};
    Show(CeCarCrashStart(MsCarKindTable[kind], at, qzAngle3{0, 0, 0}, still, 0, 0));
}

void Lane(MsModelTexLists& f, std::uint8_t state) {
    Task* t = f.Placed(ShakeLaneEntry, kTaskEntity | kTaskWork3);
    if (!t) return;
    t->entity->action = state;
    Show(t);
}

void Sheet() {
    const qzVector at = {0.0f, 0.0f, -40.0f}, v = {0.0f, 0.0f, 0.0f};
    const qzAngle3 turn = {0, 0, 0};
    EfMsPaper3DStart(&at, &turn, nullptr, &v, nullptr, static_cast<const qzModel*>(DataLibGetSymbol("ms_paper")),
                     -100.0f);
    MsPaperDisplay(nullptr);
}

const Look kLooks[] = {
    {"taxi", "texlist_ms_car_taxi", [](MsModelTexLists& f) { Car(f, 2.0f); }},
    {"police car", "texlist_ms_car_police", [](MsModelTexLists& f) { Car(f, 7.0f); }},
    {"truck (second row)", "texlist_ms_car_dpt", [](MsModelTexLists& f) { Car(f, 15.0f); }},
    {"taxi's crash body", "texlist_ms_car_taxi_crash", [](MsModelTexLists&) { Crash(2); }},
    {"red car's crash body", "texlist_ms_car_red_crash", [](MsModelTexLists&) { Crash(12); }},
    {"lane waiting", "texlist_ms_slane", [](MsModelTexLists& f) { Lane(f, kRhLaneWaiting); }},
    {"lane falling", "texlist_ms_slane_damaged", [](MsModelTexLists& f) { Lane(f, kRhLaneFalling); }},
    {"press", "texlist_ms_hammer_body", [](MsModelTexLists& f) { Show(f.Placed(CeHammerEntry, 14)); }},
    {"wall slab", "texlist_ms_hammer3", [](MsModelTexLists& f) { Show(f.Placed(Hammer3Entry, 15)); }},
    {"sand barrel", "texlist_ms_buffer", [](MsModelTexLists& f) { Show(f.Placed(BufferEntry, kTaskEntity)); }},
    {"sand pile", "texlist_ms_sand",
     [](MsModelTexLists& f) {
         if (Task* barrel = f.Placed(BufferEntry, kTaskEntity)) Show(MsSandStart(barrel));
     }},
    {"lamp", "texlist_ms_rlight", [](MsModelTexLists& f) { Show(f.Placed(RLightEntry, kTaskEntity)); }},
    {"lamp's glow", nullptr, [](MsModelTexLists& f) { Show(f.Placed(RLightEntry, kTaskEntity), true); }},
    {"fan", "texlist_ms_fun", [](MsModelTexLists& f) { Show(f.Placed(FunEntry, kTaskEntity)); }},
    {"small sign", "texlist_ms_sb_s", [](MsModelTexLists& f) { Show(f.Placed(SbSEntry, kTaskEntity)); }},
    {"large sign", "texlist_ms_sb_l", [](MsModelTexLists& f) { Show(f.Placed(SbLEntry, kTaskEntity)); }},
    {"panel", "texlist_ms_panel", [](MsModelTexLists& f) { Show(f.Placed(PanelEntry, kTaskEntity)); }},
    {"tree", "texlist_ms_treest", [](MsModelTexLists& f) { Show(f.Placed(TreeStEntry, kTaskEntity)); }},
    {"paper sheet", "texlist_ms_paper", [](MsModelTexLists&) { Sheet(); }},
};

void MsModelTexLists::DrawEach(bool bound, const char* unbound) {
    qzTexList other{};
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.what);
        qzTexListSetCurrent(&other);
        rec()->ClearCalls();
        look.draw(*this);
        EXPECT_FALSE(Draws().empty());
        const qzTexList* expected =
            bound && look.list && !(unbound && std::strcmp(look.list, unbound) == 0)
                ? static_cast<const qzTexList*>(DataLibGetSymbol(look.list))
                : &Stage17ObjTex;
        EXPECT_NE(expected, nullptr);
        EXPECT_EQ(qzCurrentMaterial->texList, expected);
        TaskDeleteAll();
    }
}

TEST_F(MsModelTexLists, EachObjectDrawsWithTheListItsModelIsBoundTo) {
    Stage17ModelGroupsGather();
    DrawEach(true);
}

// The two-player streets bind the lists of the objects they place: every
// look but the tree's, which their list does not place.
TEST_F(MsModelTexLists, TheTwoPlayerStreetsBindTheListsOfTheObjectsTheyPlace) {
    StageNumber = 39;
    Stage39ModelGroupsGather();
    DrawEach(true, "texlist_ms_treest");
}

TEST_F(MsModelTexLists, UnboundOrMissingListsFallBackToTheStreetsObjectList) {
    // The data holds the lists, but nothing bound them: the boss arena's case.
    DrawEach(false);

    Stage17ModelGroupsGather();
    qzTexList own{};
    EXPECT_EQ(Stage17ModelTexList("texlist_ms_no_such_model"), &Stage17ObjTex);
    EXPECT_EQ(Stage17ModelTexList(nullptr), &Stage17ObjTex);
    // In the data, but not one of the streets' model lists.
    ASSERT_NE(DataLibGetSymbol("texlist_landtx17"), nullptr);
    EXPECT_EQ(Stage17BoundTexList("texlist_landtx17", &own), &own);
    EXPECT_EQ(Stage17BoundTexList("texlist_ms_fun", &own), DataLibGetSymbol("texlist_ms_fun"));
    EXPECT_EQ(Stage17BoundTexList("texlist_ms_no_such_model", nullptr), nullptr);
}

// A parked car's lesser draws, on the view's own frame (the matrix stack
// starts bare): its shade quad on its ground, pulled out along the stage's
// first light, and the lights that face the view. The taxi (12.6 x 26.4)
// stands 40 ahead; the light shines along +z, so the front corners move
// 26.4 x 0.12 + 70 = 73.168 further out: -40 + 26.4 + 73.168 = 59.568.
TEST_F(MsModelTexLists, AParkedCarDrawsItsShadeAndTheLightsThatFaceTheView) {
    std::uint8_t saved[32];
    std::memcpy(saved, StageLightBasic[0], sizeof saved);
    LightSlot light{{0.0f, 0.0f, 1.0f}, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f}};
    std::memcpy(StageLightBasic[0], &light, sizeof light);
    struct Row {
        const char* what;
        std::int16_t heading;
        int white, red;        // light spots drawn
        float nearZ, farZ;     // the shade's back and front edges in the view
    };
    // Facing the view (+z) the head lights show; turned half round the tail
    // lights; turned a quarter neither. The light turns with the car's frame
    // taken back out, so the shade stretches along +z whichever way it faces
    // (a quarter turn: the box's sides, -40 + 12.6 + 1.512 + 70 = 44.112).
    const Row rows[] = {
        {"facing the view", 0, 2, 0, -66.4f, 59.568f},
        {"facing away", static_cast<std::int16_t>(0x8000), 0, 2, -66.4f, 59.568f},
        {"side on", 0x4000, 0, 0, -52.6f, 44.112f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Task* t = Placed(CarKazEntry, kTaskEntity, 0.0f, 2.0f);
        ASSERT_NE(t, nullptr);
        t->exec(t);
        ASSERT_NE(t->display, nullptr);
        t->entity->rot.y = r.heading;
        rec()->ClearCalls();
        t->display(t);
        int white = 0, red = 0, shades = 0;
        for (const auto& d : Draws()) {
            if (d.args[0] != static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleStrip)) continue;
            const auto* f = Vertices<float>(d);
            const std::size_t stride = d.args[2] / sizeof(float);
            std::uint32_t colour;
            std::memcpy(&colour, &f[3], sizeof colour);
            if (colour == kMsCarShadeColour) {
                ++shades;
                float lo = 1e9f, hi = -1e9f;
                for (int v = 0; v < 4; ++v) {
                    EXPECT_NEAR(f[v * stride + 1], kMsCarShadeLift, 1e-4f) << "on the car's ground";
                    lo = std::min(lo, f[v * stride + 2]);
                    hi = std::max(hi, f[v * stride + 2]);
                }
                EXPECT_NEAR(lo, r.nearZ, 1e-3f);
                EXPECT_NEAR(hi, r.farZ, 1e-3f);
            } else if (colour == 0xFFFFFFFFu) {
                ++white;
            } else if (colour == 0xFFFF2020u) {
                ++red;
            }
        }
        EXPECT_EQ(shades, 1);
        EXPECT_EQ(white, r.white);
        EXPECT_EQ(red, r.red);
        TaskDeleteAll();
    }
    std::memcpy(StageLightBasic[0], saved, sizeof saved);
}

// A knocked car's wreck shows the car's crash body (the demo's crash boxes
// are 8 high, the intact cars 14), the parked car its intact body.
TEST_F(MsModelTexLists, AWreckShowsTheCrashBodyAndAParkedCarItsIntactOne) {
    const auto top = [this] {
        float y = -1.0f;
        for (const auto& draw : Draws()) {
            const auto* bytes = static_cast<const std::uint8_t*>(draw.object);
            const std::uint32_t stride = draw.args[2], vertices = draw.args[1] + 2;
            for (std::uint32_t v = 0; bytes && stride >= 12 && v < vertices; ++v) {
                float p[3];
                std::memcpy(p, bytes + v * stride, sizeof p);
                y = std::max(y, p[1]);
            }
        }
        return y;
    };
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "bound" : "not bound");
        if (bound) Stage17ModelGroupsGather();
        else Stage17ModelGroupsForget();
        for (const int kind : {2, 8, 14}) {
            SCOPED_TRACE(kind);
            rec()->ClearCalls();
            Crash(kind);
            EXPECT_FLOAT_EQ(top(), 8.0f);
            TaskDeleteAll();
            rec()->ClearCalls();
            Car(*this, static_cast<float>(kind));
            EXPECT_FLOAT_EQ(top(), 14.0f);
            TaskDeleteAll();
        }
    }
}

// The highway's press runs the same display: it keeps the highway's list
// while the streets' lists are bound.
TEST_F(MsModelTexLists, TheHighwaysPressKeepsItsOwnList) {
    Stage17ModelGroupsGather();
    StageNumber = 14;
    qzTexList other{};
    qzTexListSetCurrent(&other);
    rec()->ClearCalls();
    Show(Placed(CeHammerEntry, 14));
    SortedQueueFree();
    EXPECT_EQ(qzCurrentMaterial->texList, &Stage14ObjTex);
}

// A plain street prop turns by its object's own y angle on top of its
// heading: the demo's plain prop (row 4) is turned a quarter by its node, so
// the world matrix it is drawn with takes x onto z (its first element, the
// cosine of the turn, is 0; 1 without the node's turn).
TEST_F(MsModelTexLists, APlainPropTurnsByItsObjectsOwnAngle) {
    Task* t = Placed(RobjEntry, kTaskEntity, 4.0f);
    ASSERT_NE(t, nullptr);
    rec()->ClearCalls();
    Show(t);
    ASSERT_FALSE(Draws().empty());
    float world[16];
    QXVShaderWorldGet(world);
    EXPECT_NEAR(world[0], 0.0f, 1e-4f);
}

// A parked car is drawn turned about x and z as well as y: turned half round
// about z, the head lights that face the view hang below its ground (the
// demo car's middle is 7 up; its lights 2.5 across either way).
TEST_F(MsModelTexLists, AParkedCarIsDrawnWithItsWholeRotation) {
    Task* t = Placed(CarKazEntry, kTaskEntity, 0.0f, 2.0f);
    ASSERT_NE(t, nullptr);
    t->exec(t);
    t->entity->rot.z = 0x8000;
    rec()->ClearCalls();
    t->display(t);
    int lights = 0;
    for (const auto& d : Draws()) {
        if (d.args[0] != static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleStrip)) continue;
        const auto* f = Vertices<float>(d);
        const std::size_t stride = d.args[2] / sizeof(float);
        std::uint32_t colour;
        std::memcpy(&colour, &f[3], sizeof colour);
        if (colour != 0xFFFFFFFFu) continue;
        ++lights;
        for (int v = 0; v < 4; ++v) EXPECT_LT(f[v * stride + 1], -4.0f);
    }
    EXPECT_EQ(lights, 2);
}

// The lamp's glow is an additive sprite with fog off; the material's normal
// blending and the fog come back after it.
TEST_F(MsModelTexLists, TheLampsGlowIsAdditive) {
    Task* lamp = Placed(RLightEntry, kTaskEntity);
    ASSERT_NE(lamp, nullptr);
    qzCurrentMaterial->attr = kMaterialBlendAlpha;
    rec()->ClearCalls();
    Show(lamp, true);
    ASSERT_FALSE(Draws().empty());
    bool additive = false;
    for (const auto& c : rec()->CallsOf(platform::gpu::Call::SetRenderState))
        if (c.args[0] == static_cast<std::uint32_t>(platform::gpu::RenderStateType::DestBlend) &&
            c.args[1] == static_cast<std::uint32_t>(platform::gpu::Blend::One))
            additive = true;
    EXPECT_TRUE(additive) << "the glow adds to what lies behind it";
    EXPECT_EQ(qzCurrentMaterial->attr & kMaterialBlendMask, kMaterialBlendAlpha);
    EXPECT_EQ(FogOnFlag, 1);
}

} // namespace ms_model_texlists_test
