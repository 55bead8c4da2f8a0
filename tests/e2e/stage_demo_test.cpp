// The demo stage played end to end: the program's own start-up on a hidden
// window, the stage entered through the game-mode machine with the lead hero,
// and the recorded demo played for its whole length on the OpenGL device.
// Pictures of a few frames are left in the test's folder for a reviewer. The
// common objects' own models: loaded with the stage, freed when it is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/frame_script.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_objlight.h"
#include "src/effect/ef_particle.h"
#include "src/object/o_balloon.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_goalring.h"
#include "src/object/o_item.h"
#include "src/object/o_itembox.h"
#include "src/object/o_ring.h"
#include "src/object/o_spring.h"
#include "src/object/object_models.h"
#include "src/player/playersub.h"
#include "src/world/stage_light.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_demo_rig.h"

namespace {

using testsupport::StageDemoRun;
using testsupport::StageDemoSample;

// The course's floor under (x, z), from the demo land's layout; -1e6 where
// there is none.
float CourseFloor(float x, float z) {
    if (x >= -100.0f && x <= 100.0f && std::fabs(z) <= 100.0f) return 0.0f;
    if (std::fabs(z) > 50.0f) return -1.0e6f;
    if (x > 100.0f && x <= 200.0f) return (x - 100.0f) * 0.5f;
    if (x > 200.0f && x < 240.0f) return DEMO_STAGE_PIT_Y;
    if (x >= 240.0f && x <= 460.0f) return DEMO_STAGE_LEDGE_Y;
    return -1.0e6f;
}

float Distance(const qzVector& a, const qzVector& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A small screen: the software rasteriser's cost grows with its area, and
// the play does not depend on it.
class StageDemoTest : public ::testing::Test {
protected:
    void SetUp() override { Start(160, 120); }
    void Start(int width, int height) {
        rig_ = std::make_unique<testsupport::StageDemoRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), width, height);
        if (!rig_->started()) GTEST_SKIP() << "the program cannot start here";
    }
    void TearDown() override { rig_.reset(); }
    StageDemoRun Play() { return rig_->Play(); }

    // One model of each set the common objects draw from, enough to tell
    // filled from empty.
    struct ModelSample {
        const void* model[7];
        bool All() const {
            for (const void* m : model)
                if (!m) return false;
            return true;
        }
        bool None() const {
            for (const void* m : model)
                if (m) return false;
            return true;
        }
    };
    static ModelSample Models() {
        return {{RingModels.detail[0], ItemBoxModels.box[0][0], BalloonModels.model, LauncherModels.panel[0],
                 ContainerModels.box[0], SpringModels.base, GoalRingModels.ring}};
    }
    using Pictures = std::array<const void*, 4>;
    static Pictures CommonPictures() {
        const qzTexList* dust = EffCommonTexLists[0];
        const qzTexName* d = dust->textures.get();
        const qzTexName* f = LensFlareTexList.textures.get();
        return {d[0].texture.get(), d[dust->count - 1].texture.get(), f[0].texture.get(),
                f[kLensFlareSprites - 1].texture.get()};
    }
    // Enters the demo stage, plays 30 steps, presses start (which ends a
    // demo): the models as seen in play and once the stage is left.
    struct Visit {
        bool played = false;
        ModelSample inPlay{};
        bool left = false;
        ModelSample after{};
        int modeAfter = 0;
        // The stage's lights (slots 0 to 5; 6 and 7 take the object lights)
        // and fog as seen in play.
        std::uint8_t basic[6][32]{};
        std::uint8_t extended[6][48]{};
        qzFogRecord fog{};
        bool objectLights = false;
        bool flashInPlay = false, flashAfter = true;
        bool dirtInPlay = false, dirtAfter = true;
        bool itemHooksInPlay = false, itemHooksAfter = true;
        // The first and last pictures of the dust and the lens flare lists.
        Pictures picturesInPlay{}, picturesAfter{};
    };
    static Visit EnterAndLeave() {
        testsupport::StageDemoRig::Enter();
        Visit v;
        bool started = false; // the stage's step counter seen from its start
        for (long frame = 0; frame < 2000; ++frame) {
            FrameScriptFrameSet(frame);
            AppServicesGet().frame();
            if (GameMode == kModeStagePlay && StageFrameCounter < 10) started = true;
            if (started && !v.played && GameMode == kModeStagePlay && StageFrameCounter >= 30) {
                v.inPlay = Models();
                std::memcpy(v.basic, StageLightBasic, sizeof v.basic);
                std::memcpy(v.extended, StageLightExtended, sizeof v.extended);
                v.fog = qzFog;
                v.objectLights = ObjLightTask != nullptr;
                v.flashInPlay = FlashHook != nullptr;
                v.dirtInPlay = DirtHook == EffSpawnDirt;
                v.itemHooksInPlay = ItemPanelHook == ItemPanelShow && ItemBombHook == ItemBombExplode;
                v.picturesInPlay = CommonPictures();
                v.played = true;
                FrameScriptParse(std::to_string(frame + 1) + " press START\n");
            }
            if (v.played && GameMode != kModeStagePlay) {
                // Looked at as soon as the stage is released: the flow that
                // follows may enter a stage again (after the earlier runs of
                // this program it goes on from the emblem mode).
                for (int i = 0; i < 600 && ObjectModelsLoaded(); ++i) {
                    FrameScriptFrameSet(++frame);
                    AppServicesGet().frame();
                }
                v.modeAfter = GameMode;
                v.after = Models();
                v.flashAfter = FlashHook != nullptr;
                v.dirtAfter = DirtHook != nullptr;
                v.itemHooksAfter = ItemPanelHook != nullptr || ItemBombHook != nullptr;
                v.picturesAfter = CommonPictures();
                v.left = true;
                break;
            }
        }
        FrameScriptClear();
        return v;
    }

    std::unique_ptr<testsupport::StageDemoRig> rig_;
};

// Recorded once from this demo; a change here must be explained by the
// change that makes it.
struct Expected {
    std::uint32_t step;
    qzVector position;
    qzVector speed;
    int action;
};
const Expected kRecorded[] = {
    {150, {42.6663895f, 0.0f, 0.0f}, {1.38340068f, 0.0f, 0.0f}, 1},             // running
    {240, {206.914047f, 72.7597351f, 0.0f}, {1.32554388f, 2.01438761f, 0.0f}, 6},  // over the gap
    {330, {353.043884f, 30.0f, 0.0f}, {2.33201122f, 0.0f, 0.0f}, 1},             // on the ledge
    // Past the goal, at the end wall. The hero meets the wall with a little
    // speed toward -z and slides along it that way; its yaw now turns to
    // the slide's direction (it used to turn to the mirrored one, toward +z),
    // so it carries on along the wall a little farther (z was -1.6508).
    {500, {455.0f, 30.0f, -3.83678007f}, {0.0f, 0.0f, 0.0f}, 18},
};

// The run that leaves pictures in the build folder, large enough to look at.
class StageDemoPictureTest : public StageDemoTest {
protected:
    void SetUp() override { Start(320, 240); }
};

TEST_F(StageDemoPictureTest, TheLeadHeroRunsTheCourseWithTheCameraBehind) {
    FrameScriptParse("150 shot stage_demo_run.png\n240 shot stage_demo_jump.png\n330 shot stage_demo_ledge.png\n");
    const StageDemoRun run = Play();
    ASSERT_GE(run.samples.size(), static_cast<std::size_t>(demodata::kDemoStageFrames));

    for (const Expected& e : kRecorded) {
        SCOPED_TRACE(e.step);
        const StageDemoSample* s = nullptr;
        for (const StageDemoSample& candidate : run.samples)
            if (candidate.step == e.step) s = &candidate;
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->position.x, e.position.x, 1e-3f);
        EXPECT_NEAR(s->position.y, e.position.y, 1e-3f);
        EXPECT_NEAR(s->position.z, e.position.z, 1e-3f);
        EXPECT_NEAR(s->speed.x, e.speed.x, 1e-3f);
        EXPECT_NEAR(s->speed.y, e.speed.y, 1e-3f);
        EXPECT_NEAR(s->speed.z, e.speed.z, 1e-3f);
        EXPECT_EQ(s->action, e.action);
    }

    // The run reaches the goal ring and clears the stage; till then the
    // camera follows within reach (the goal's camera stays where it stopped).
    float farthest = 0.0f;
    bool cleared = false;
    for (const StageDemoSample& s : run.samples) {
        SCOPED_TRACE(s.step);
        cleared = cleared || s.cleared;
        if (!s.cleared) farthest = std::fmax(farthest, Distance(s.camera, s.position));
        EXPECT_GT(s.camera.y, CourseFloor(s.camera.x, s.camera.z));
        EXPECT_LT(s.camera.x, 460.0f);  // never through the end wall
        EXPECT_GT(s.camera.z, -100.0f); // nor through the back wall
    }
    EXPECT_TRUE(cleared);
    EXPECT_LT(farthest, 120.0f);

    // Every logic step is drawn: a frame that steps steps once and draws once.
    for (const testsupport::StageDemoFrame& f : run.frames) {
        EXPECT_LE(f.steps, 1u);
        EXPECT_EQ(f.drawn, 1u);
    }
}

TEST_F(StageDemoTest, TwoPlaysAreTheSameBitForBit) {
    const StageDemoRun first = Play();
    const StageDemoRun second = Play();
    ASSERT_FALSE(first.samples.empty());
    for (std::size_t i = 0; i < std::min(first.samples.size(), second.samples.size()); ++i) {
        const StageDemoSample& a = first.samples[i];
        const StageDemoSample& b = second.samples[i];
        ASSERT_EQ(a.step, b.step);
        ASSERT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0) << a.step;
        ASSERT_EQ(std::memcmp(&a.speed, &b.speed, sizeof a.speed), 0) << a.step;
        ASSERT_EQ(a.action, b.action) << a.step;
        ASSERT_EQ(std::memcmp(&a.camera, &b.camera, sizeof a.camera), 0) << a.step;
    }
    ASSERT_EQ(first.samples.size(), second.samples.size());
}

TEST_F(StageDemoTest, TheObjectModelsAreFilledWhileTheStagePlaysAndEmptiedWhenItIsLeftTwice) {
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        const Visit v = EnterAndLeave();
        ASSERT_TRUE(v.played);
        EXPECT_TRUE(v.inPlay.All());
        ASSERT_TRUE(v.left);
        EXPECT_TRUE(v.after.None()) << "game mode " << v.modeAfter;
        EXPECT_FALSE(ObjectModelsLoaded());
    }
}

// The demo stage's light and fog files (tools/demodata/effect_writer.cpp),
// high byte first, are converted on every load: the second visit sees the
// same values as the first, and both the values the files were written with.
// The stage's flash hook is there while it plays and gone once it is left.
TEST_F(StageDemoTest, EveryVisitSetsUpTheSameLightsFogHooksAndEffectPictures) {
    const Visit first = EnterAndLeave();
    const Visit second = EnterAndLeave();
    ASSERT_TRUE(first.played);
    ASSERT_TRUE(second.played);
    EXPECT_EQ(std::memcmp(first.basic, second.basic, sizeof first.basic), 0);
    EXPECT_EQ(std::memcmp(first.extended, second.extended, sizeof first.extended), 0);
    EXPECT_EQ(std::memcmp(&first.fog, &second.fog, sizeof first.fog), 0);
    for (const Visit* v : {&first, &second}) {
        LightSlot b;
        std::memcpy(&b, v->basic[1], sizeof b); // record 1: k = 0.05
        EXPECT_FLOAT_EQ(b.direction[1], -0.8f);
        EXPECT_FLOAT_EQ(b.diffuse, 0.85f);
        EXPECT_FLOAT_EQ(b.colour[1], 0.85f);
        LightSlotEx e;
        std::memcpy(&e, v->extended[0], sizeof e); // as stored in the "_gc" file
        EXPECT_FLOAT_EQ(e.direction[0], 0.6f);
        EXPECT_FLOAT_EQ(e.diffuse[1], 0.75f);
        EXPECT_EQ(e.flags, 1u);
        // Flags 0x00020002: the file's near distance and mode index 2 (mode 4).
        EXPECT_EQ(v->fog.mode, 4);
        EXPECT_EQ(v->fog.colour, 0x00405060u);
        EXPECT_EQ(v->fog.near, 200.0f);
        EXPECT_EQ(v->fog.far, 1500.0f);
        EXPECT_TRUE(v->objectLights);
        EXPECT_TRUE(v->flashInPlay);
        EXPECT_FALSE(v->flashAfter);
        EXPECT_TRUE(v->dirtInPlay);
        EXPECT_FALSE(v->dirtAfter);
        EXPECT_TRUE(v->itemHooksInPlay);
        EXPECT_FALSE(v->itemHooksAfter);
        for (const void* p : v->picturesInPlay) EXPECT_NE(p, nullptr);
        for (const void* p : v->picturesAfter) EXPECT_EQ(p, nullptr);
    }
}

} // namespace
