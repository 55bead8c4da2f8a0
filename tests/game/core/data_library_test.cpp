// The data library: loading through the job runner from the resource folder,
// look-ups by name, failed loads, reloads and unloading.
#include "src/core/data_library.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/view/qz_view.h"
#include "src/figure/vexon/vexon_move.h"
#include "src/player/pathctrl.h"
#include "src/player/playersub.h"
#include "src/player/pose_camera.h"

#include "engine/Base/DynamicLibrary.h"
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "port/loading_jobs.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Runs the library's load and unload calls against a private base directory, where the DLL exists
// only once a test installs it. A load fills the global DataLibrary, DataLibGetSymbol answers from
// it, and the game's own loaders (CommonModelsLoad, PlayerSubAssetsLoad, VexonRailCamerasLoad)
// then copy addresses out by name, so they are called after DataLibraryLoad. The tests compare
// those copies with fresh look-ups by address. DataLibrary, LoadingMode and the base directory are
// process-wide, which is why the fixture puts them back after each test.
class DataLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
    }
    void TearDown() override {
        // NothingIsFoundWithoutALoadedLibrary starts by asserting a null DataLibrary, so no test
        // may leave one behind.
        DataLibraryUnload();
        // A test that walks through both modes ends in mode 0; the others count on 1.
        LoadingMode = 1;
        platform::fs::SetBaseDirectory(savedBase_);
    }
    // Puts the demo DLL where the game looks, spelled as a case-insensitive
    // file system might hold it.
    void InstallDll() const {
        // The damaged-file test writes the same path in another mix of upper and lower case, so
        // the loader has to find either spelling.
        dir_.Write("resource/GD_PC/dll/WIN32/data_dll.DLL", testsupport::ReadFile(testsupport::DataDllPath()));
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(DataLibraryTest, NothingIsFoundWithoutALoadedLibrary) {
    ASSERT_EQ(DataLibrary, nullptr);
    EXPECT_EQ(DataLibGetSymbol("objLandTable0000"), nullptr);

    // No file: the load fails quietly and leaves an empty library object.
    EXPECT_EQ(DataLibraryLoad(), 0);
    // A non-null DataLibrary therefore does not prove that a load succeeded; IsLoaded or the
    // result of DataLibraryLoad does.
    ASSERT_NE(DataLibrary, nullptr);
    EXPECT_FALSE(DataLibrary->IsLoaded());
    EXPECT_EQ(DataLibGetSymbol("objLandTable0000"), nullptr);
    EXPECT_EQ(Magic::Base::DynamicLibrary::GetSymbol("objLandTable0000"), nullptr);

    // A damaged file: the same.
    auto bytes = testsupport::ReadFile(testsupport::DataDllPath());
    // Half the file keeps its beginning but loses its end, so it is found and opened and must be
    // refused for its contents.
    bytes.resize(bytes.size() / 2);
    dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", bytes);
    // This load also starts with the empty library object of the first failure still in place.
    EXPECT_EQ(DataLibraryLoad(), 0);
    EXPECT_EQ(DataLibGetSymbol("objLandTable0000"), nullptr);
}

TEST_F(DataLibraryTest, TablesAreFoundThroughEitherRunner) {
    InstallDll();
    // The second pass loads over the library of the first, so it covers a reload under a changed
    // mode too.
    for (int mode : {1, 0}) {
        LoadingMode = mode;
        ASSERT_EQ(DataLibraryLoad(), 1) << mode;
        const auto* land = static_cast<const DemoLandTable*>(DataLibGetSymbol("objLandTable0000"));
        ASSERT_NE(land, nullptr);
        // The pointers stored inside the table must equal the looked-up addresses, which holds
        // only if they were adjusted to where the library was mapped.
        EXPECT_EQ(land->entries.get(), DataLibGetSymbol("objLandTable0000_entries"));
        EXPECT_EQ(land->texList.get(), DataLibGetSymbol("texlist_landtx00"));
        EXPECT_STREQ(land->texList->textures.get()[1].name.get(), DEMO_TEXTURE_1);
        // The engine's program-wide look-up answers for the same library.
        EXPECT_EQ(Magic::Base::DynamicLibrary::GetSymbol("objLandTable0000"), land);
        EXPECT_EQ(DataLibGetSymbol("DemoLibraryVersion"), nullptr);  // code
        EXPECT_EQ(DataLibGetSymbol("objLandTable9999"), nullptr);
    }
}

TEST_F(DataLibraryTest, ThePlayerLayerModelsComeFromTheLibrary) {
    InstallDll();
    ASSERT_EQ(DataLibraryLoad(), 1);
    CommonModelsLoad();
    for (const qzObject* model : CommonModels) {
        ASSERT_NE(model, nullptr);
        // The entries are objects of their own or shared ones, but each must lead to the one
        // model_democube.
        EXPECT_EQ(model->model.get(), DataLibGetSymbol("model_democube"));
    }
    for (const char* name : {"object_note0", "object_note1", "object_flute", "motion_flute_kitso", "object_pose16",
                             "motion_pose0"})
        EXPECT_NE(DataLibGetSymbol(name), nullptr) << name;
    EXPECT_EQ(DataLibGetSymbol("object_pose2"), nullptr); // the fox on foot has no pose
    DataLibraryUnload();
    // With no library the look-ups give null, and running the loader again must leave null in
    // every entry, not addresses into the freed mapping.
    CommonModelsLoad();
    for (const qzObject* model : CommonModels) EXPECT_EQ(model, nullptr);
}

// The pose cameras by character (victory and result poses) and by physics
// kind (the two-player start pose), each the library's record of that name.
TEST_F(DataLibraryTest, ThePoseCamerasComeFromTheLibraryByCharacterAndKind) {
    InstallDll();
    ASSERT_EQ(DataLibraryLoad(), 1);
    PlayerSubAssetsLoad();
    // The character chooses the camera and the kind can change that choice: character 0 has
    // camera_pose_sprinter with kind 8 but camera_pose_lead with kind 7, and character 5 has
    // camera_pose_bat with kind 5 only. The rows with null include -1 and 11 as character numbers.
    const struct {
        int character, kind;
        const char* camera; // null: none
    } poses[] = {
        {0, 0, "camera_pose_lead"},     {0, 8, "camera_pose_sprinter"},  {0, 7, "camera_pose_lead"},
        {1, 1, "camera_pose_rival"},    {1, 12, "camera_pose_rival"},    {4, 4, "camera_pose_hunter"},
        {4, 15, "camera_pose_tribe"},   {4, 14, "camera_pose_hunter"},   {5, 5, "camera_pose_bat"},
        {5, 16, "camera_pose_creature"}, {5, 4, "camera_pose_creature"}, {6, 6, "camera_pose_fox"},
        {7, 7, "camera_pose_villain"},  {9, 0, "camera_pose_superlead"}, {10, 1, "camera_pose_superrival"},
        {2, 2, nullptr},                {3, 3, nullptr},                 {8, 11, nullptr},
        {11, 0, nullptr},               {-1, 0, nullptr},
    };
    for (const auto& p : poses) {
        SCOPED_TRACE(testing::Message() << "character " << p.character << " kind " << p.kind);
        const void* want = p.camera ? DataLibGetSymbol(p.camera) : nullptr;
        if (p.camera) {
            // A name the library lacks would make want null, and a getter that also returned null
            // would then pass unnoticed.
            ASSERT_NE(want, nullptr);
        }
        EXPECT_EQ(CameraPoseMotionGet(p.character, p.kind), want);
    }
    // Kind 14 shares camera_start7 with kind 7; the other kinds with a camera have the one of
    // their own number. Kinds without one, and -1 and 17 at the ends, must give null.
    const struct {
        int kind;
        const char* camera;
    } starts[] = {{0, "camera_start0"},   {1, "camera_start1"},   {2, nullptr},           {3, nullptr},
                  {4, "camera_start4"},   {5, "camera_start5"},   {6, "camera_start6"},   {7, "camera_start7"},
                  {8, "camera_start8"},   {9, nullptr},           {10, nullptr},          {11, nullptr},
                  {12, "camera_start12"}, {13, "camera_start13"}, {14, "camera_start7"},  {15, "camera_start15"},
                  {16, "camera_start16"}, {17, nullptr},          {-1, nullptr}};
    for (const auto& st : starts) {
        SCOPED_TRACE(testing::Message() << "start pose kind " << st.kind);
        const void* want = st.camera ? DataLibGetSymbol(st.camera) : nullptr;
        if (st.camera) {
            ASSERT_NE(want, nullptr);
        }
        EXPECT_EQ(StartPoseCameraGet(st.kind), want);
    }
    // A pose camera evaluates to a place behind the player (who faces -x in
    // its frame), looking at him.
    qzCamera defaults{};
    // The default looks along -z, unlike the expected result, so a motion that left the direction
    // at its default would fail the checks on x and z.
    defaults.direction = {0.0f, 0.0f, -1.0f};
    qzVector position{}, direction{};
    std::int32_t roll = 0, fov = 0;
    // The output record holds only addresses, so these four locals must live until the evaluation
    // is done.
    const qzCameraMotionOut out = {&position, &direction, &roll, &fov};
    qzCameraMotionEval(&out, &defaults, CameraPoseMotionGet(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(position.x, 26.0f);
    // The direction runs from the camera to its target and is not normalised: from x = 26 to 0
    // gives -26, and 8 - 12 gives -4 in y.
    EXPECT_FLOAT_EQ(direction.x, -26.0f);
    EXPECT_FLOAT_EQ(direction.y, 8.0f - 12.0f);
    EXPECT_FLOAT_EQ(direction.z, 0.0f);
    DataLibraryUnload();
    PlayerSubAssetsLoad();
    EXPECT_EQ(CameraPoseMotionGet(0, 0), nullptr);
    EXPECT_EQ(StartPoseCameraGet(0), nullptr);
}

// The rail trick jump's three camera motions are the library's records.
TEST_F(DataLibraryTest, TheRailCamerasComeFromTheLibrary) {
    InstallDll();
    ASSERT_EQ(DataLibraryLoad(), 1);
    VexonRailCamerasLoad();
    const char* names[3] = {"camera_rail0", "camera_rail1", "camera_rail1_metal"};
    for (int i = 0; i < 3; ++i) {
        const void* want = DataLibGetSymbol(names[i]);
        ASSERT_NE(want, nullptr) << names[i];
        EXPECT_EQ(VexonRailCameraMotion[i], want) << names[i];
        // TearDown unloads the library, so the global array must not keep addresses into it for
        // later tests.
        VexonRailCameraMotion[i] = nullptr;
    }
}

TEST_F(DataLibraryTest, ReloadKeepsOneLibraryAndUnloadFreesIt) {
    InstallDll();
    // Taken before the first load as the baseline that the unload has to return to.
    const auto before = platform::LowArenaGetStats().inUse;
    ASSERT_EQ(DataLibraryLoad(), 1);
    const auto loaded = platform::LowArenaGetStats().inUse;
    EXPECT_GT(loaded, before);

    ASSERT_EQ(DataLibraryLoad(), 1);
    // If a reload kept the old mapping, the arena would now hold two and inUse would exceed
    // loaded.
    EXPECT_EQ(platform::LowArenaGetStats().inUse, loaded);  // the first mapping is gone
    EXPECT_NE(DataLibGetSymbol("objLandTable0000"), nullptr);

    DataLibraryUnload();
    EXPECT_EQ(DataLibrary, nullptr);
    EXPECT_EQ(DataLibGetSymbol("objLandTable0000"), nullptr);
    EXPECT_EQ(Magic::Base::DynamicLibrary::GetSymbol("objLandTable0000"), nullptr);
    EXPECT_EQ(platform::LowArenaGetStats().inUse, before);
    DataLibraryUnload();  // a second unload is harmless
}

// Addresses kept from the library are forgotten at every reload and unload.
const void* g_keptTable;
// Counts runs of the registered callback, so a test can tell one call from two.
int g_forgotten;

TEST_F(DataLibraryTest, KeptAddressesAreForgottenWhenTheLibraryGoesOrIsReplaced) {
    // The static initialiser registers the callback once per process; were the test repeated in
    // the same run, a second registration would double the counts below.
    static const bool registered = [] {
        DataLibraryForgetRegister([] {
            g_keptTable = nullptr;
            ++g_forgotten;
        });
        DataLibraryForgetRegister(nullptr); // ignored
        return true;
    }();
    ASSERT_TRUE(registered);
    InstallDll();
    ASSERT_EQ(DataLibraryLoad(), 1);
    g_keptTable = DataLibGetSymbol("objLandTable0000");
    ASSERT_NE(g_keptTable, nullptr);
    // Zeroed after the first load, so that only the reload and the unload are counted.
    g_forgotten = 0;
    ASSERT_EQ(DataLibraryLoad(), 1);
    EXPECT_EQ(g_keptTable, nullptr) << "a reload maps the library anew";
    // A reload both drops the old library and maps a new one, yet the callback may run only once
    // for it.
    EXPECT_EQ(g_forgotten, 1);
    // Looked up again so that the unload has a non-null address to clear.
    g_keptTable = DataLibGetSymbol("objLandTable0000");
    DataLibraryUnload();
    EXPECT_EQ(g_keptTable, nullptr);
    EXPECT_EQ(g_forgotten, 2);
}

} // namespace
