// Module switching on stubs in a temporary resource folder: stub names, the
// work-size word of the heap variant, prolog and epilog order, the descriptor's
// free, names without a row, the stage number's module (the stage switch), and
// the pet world's image expanded into the module area.
#include "src/core/module.h"
#include "src/stage_module/stage_module.h"

#include "src/core/demo.h"
#include "src/core/file_ctl.h"
#include "src/core/game_state.h"
#include "src/core/swap_once.h"
#include "src/petworld/module/pet_world.h"
#include "src/stage/stage_setup.h"
#include "src/world/stage_light.h"
#include "tests/game/file_fixture.h"
#include "tests/game/module_fixture.h"
#include "tools/demodata/prs_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using demodata::Bytes;
using demodata::ModuleStub;
using demodata::ModuleStubName;

namespace {

// The order of load, free, prolog and epilog calls across all fake modules. It is global because
// the captureless lambdas below have no other way to reach it, and ResetState empties it.
std::vector<std::string> g_moduleCalls;

// Fake modules: each prolog installs its descriptor (the "race" one installs
// none, as the pet world's activities), every call is recorded.
ModuleDescriptor g_advertiseModule = {{'A', 'D', 'V', 'E', 'R', 'T', 'I', 'Z'}, kModuleKindFrontEnd,
                            [] { g_moduleCalls.push_back("front.load"); }, [] { g_moduleCalls.push_back("front.free"); },
                            {.frame = [] { return 0; }}};
ModuleDescriptor g_eventModule = {{'E', 'V', 'E', 'N', 'T', ' ', ' ', ' '}, kModuleKindEvent,
                            [] { g_moduleCalls.push_back("event.load"); }, [] { g_moduleCalls.push_back("event.free"); },
                            {.frame = [] { return 0; }}};
// Play modules fill in exec, which takes a Task, where the front end and event modules fill in
// frame.
ModuleDescriptor g_stageModule = {{'S', 'T', 'G', '1', '3', ' ', ' ', ' '}, kModuleKindPlay,
                            [] { g_moduleCalls.push_back("stg13.load"); }, [] { g_moduleCalls.push_back("stg13.free"); },
                            {.exec = [](Task*) {}}};
// This and the next two have neither load nor free. ModuleUnload has to accept that, since the
// stub name test unloads VOBIMAIN with a null free.
ModuleDescriptor g_golemModule = {{'G', 'O', 'L', 'E', 'M', ' ', ' ', ' '}, kModuleKindPlay, nullptr, nullptr, {}};
ModuleDescriptor g_golemEModule = {{'G', 'O', 'L', 'E', 'M', 'E', ' ', ' '}, kModuleKindPlay, nullptr, nullptr, {}};
// The name here differs from the row's "VOBIMAIN": modules are looked up by the row's name, not
// the descriptor's.
ModuleDescriptor g_petModule = {{'A', 'L', 'M', 'A', 'I', 'N', ' ', ' '}, kModuleKindPlay, nullptr, nullptr, {}};

// Each row is a name, a prolog and an epilog. Tests depend on the contents: "ADVERTISE" must stay
// first, "boss_golem" stands before the longer "boss_golemE" so that a prefix match would pick the
// wrong one, and "stg02" must have no row.
const ModuleEntry kModuleRows[] = {
    {"ADVERTISE",
     [] {
         g_moduleCalls.push_back("front.prolog");
         ModuleDescriptorSet(&g_advertiseModule);
     },
     [] { g_moduleCalls.push_back("front.epilog"); }},
    {"boss_golem", [] { ModuleDescriptorSet(&g_golemModule); }, NullTaskFunc},
    {"boss_golemE", [] { ModuleDescriptorSet(&g_golemEModule); }, NullTaskFunc},
    {"vobi_race", [] { g_moduleCalls.push_back("race.prolog"); }, [] { g_moduleCalls.push_back("race.epilog"); }},
    {"VOBIMAIN", [] { ModuleDescriptorSet(&g_petModule); }, NullTaskFunc},
    {"EVENT",
     [] {
         g_moduleCalls.push_back("event.prolog");
         ModuleDescriptorSet(&g_eventModule);
     },
     [] { g_moduleCalls.push_back("event.epilog"); }},
    {"stg13",
     [] {
         g_moduleCalls.push_back("stg13.prolog");
         ModuleDescriptorSet(&g_stageModule);
     },
     NullTaskFunc},
};

// Hands the fake rows to the fixture and puts back the globals these tests change. A new test that
// changes another global has to restore it itself or add it to ResetState.
class ModuleTest : public ModuleFixture {
protected:
    ModuleTest() : ModuleFixture(kModuleRows, static_cast<int>(std::size(kModuleRows))) {}
    void ResetState() override {
        g_moduleCalls.clear();
        StageNumber = 0;
        DemoMode = 0;
        TwoPlayerMode = 0;
        // With -2 no character is forced, so the stage's own exchange rule applies.
        ForcedCharacter = -2;
    }
};

// Turns a pointer into a number so that its alignment can be tested with a remainder.
std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

} // namespace

// --- Switching in and out ---

TEST_F(ModuleTest, StubNameCarriesTheDExceptForThePetWorld) {
    const struct {
        const char* module;
        const char* stub;
        const char* wrongStub;
    } cases[] = {
        {"stg13", "stg13D.REL", "stg13.REL"},
        {"ADVERTISE", "ADVERTISED.REL", "ADVERTISE.REL"},
        {"VOBIMAIN", "VOBIMAIN.REL", "VOBIMAIND.REL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(ModuleStubName(c.module), c.stub);
        // Only the other spelling present: nothing is switched in.
        Put(c.wrongStub, ModuleStub(0x40));
        ModuleLoad(c.module, 0);
        EXPECT_EQ(CurrentModuleEntry, nullptr);
        Put(c.stub, ModuleStub(0x40));
        ModuleLoad(c.module, 0);
        ASSERT_NE(CurrentModuleEntry, nullptr);
        EXPECT_STREQ(CurrentModuleEntry->name, c.module);
        // Without this the next case would still find this module current and fail its check for a
        // null entry.
        ModuleUnload();
    }
}

TEST_F(ModuleTest, PrologInstallsTheDescriptorAndUnloadFreesThenRunsTheEpilog) {
    PutStub("ADVERTISE");
    PutStub("EVENT");
    ModuleLoad("ADVERTISE", 0);
    EXPECT_EQ(CurrentModule, &g_advertiseModule);
    // The entry points into the table that was passed in, not at a copy.
    EXPECT_EQ(CurrentModuleEntry, &kModuleRows[0]);
    // ModuleLoad runs only the prolog; calling the descriptor's load is left to the caller. That
    // is why the list below has "front.load" but no "event.load".
    CurrentModule->load();
    ModuleUnload();
    EXPECT_EQ(CurrentModuleEntry, nullptr);
    // The descriptor stays until the next prolog replaces it.
    EXPECT_EQ(CurrentModule, &g_advertiseModule);
    ModuleLoad("EVENT", 1);
    ModuleUnload();
    // On unload the descriptor's free comes before the row's epilog, with the heap variant as well
    // as without it.
    EXPECT_EQ(g_moduleCalls, (std::vector<std::string>{"front.prolog", "front.load", "front.free", "front.epilog",
                                                 "event.prolog", "event.free", "event.epilog"}));
}

TEST_F(ModuleTest, AFailedSwitchLeavesThePreviousModuleCurrent) {
    PutStub("ADVERTISE");
    Put(ModuleStubName("EVENT"), Bytes(0x20, 0)); // ends before its work-size word
    ModuleLoad("ADVERTISE", 0);
    ASSERT_EQ(CurrentModule, &g_advertiseModule);
    // Drops the first prolog's entry, so any prolog, free or epilog run by a failed switch would
    // show up below.
    g_moduleCalls.clear();
    const struct {
        const char* name;
        int useHeap;
    } cases[] = {
        {"stg13", 0},     // no stub
        {"stg13", 1},     // no stub, heap variant
        {"EVENT", 1},     // stub without the size word
        {"stg02", 0},     // no row: "no module"
        {"NoSuchMode", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.useHeap ? " with heap" : ""));
        // Both stubs exist, so these two names can fail only for want of a row. "stg13" is the
        // opposite case, a row without a stub.
        PutStub("stg02");
        PutStub("NoSuchMode");
        ModuleLoad(c.name, c.useHeap);
        EXPECT_EQ(CurrentModule, &g_advertiseModule);
        EXPECT_TRUE(g_moduleCalls.empty());
    }
}

TEST_F(ModuleTest, ANameWithoutARowIsLoggedAsNoModule) {
    PutStub("stg02");
    // The message goes to stderr, so the capture has to start before the load.
    testing::internal::CaptureStderr();
    ModuleLoad("stg02", 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no module \"stg02\""), std::string::npos) << log;
    EXPECT_EQ(CurrentModuleEntry, nullptr);
    EXPECT_EQ(CurrentModule, nullptr);
}

TEST_F(ModuleTest, RowsAreFoundByTheFullName) {
    PutStub("boss_golem");
    PutStub("boss_golemE");
    ModuleLoad("boss_golemE", 0);
    EXPECT_EQ(CurrentModule, &g_golemEModule);
    ModuleLoad("boss_golem", 0);
    EXPECT_EQ(CurrentModule, &g_golemModule);
    // Neither a prefix nor another letter case matches.
    EXPECT_EQ(ModuleTableFind("boss_gol"), nullptr);
    EXPECT_EQ(ModuleTableFind("BOSS_GOLEM"), nullptr);
}

TEST_F(ModuleTest, ThePetWorldsActivitiesLeaveItsDescriptorCurrent) {
    // The program's own table has the pet world's rows.
    ModuleTableUse(nullptr, 0);
    for (const char* name : {"VOBIMAIN", "vobi_race", "vobi_karate"}) EXPECT_NE(ModuleTableFind(name), nullptr) << name;
    // An activity's prolog installs no descriptor: its row becomes current and
    // the pet world's descriptor stays.
    ModuleTableUse(kModuleRows, static_cast<int>(std::size(kModuleRows)));
    PutStub("VOBIMAIN");
    PutStub("vobi_race");
    ModuleLoad("VOBIMAIN", 0);
    ASSERT_EQ(CurrentModule, &g_petModule);
    ModuleLoad("vobi_race", 0);
    ASSERT_NE(CurrentModuleEntry, nullptr);
    EXPECT_STREQ(CurrentModuleEntry->name, "vobi_race");
    EXPECT_EQ(CurrentModule, &g_petModule);
    // Only one entry, because the fake VOBIMAIN row records nothing and the activity's epilog has
    // not run yet.
    EXPECT_EQ(g_moduleCalls, std::vector<std::string>{"race.prolog"});
}

// --- Where the stub and the work area go ---

TEST_F(ModuleTest, WithoutHeapTheWorkAreaFollowsTheStubInTheModuleArea) {
    unsigned char* area = ModuleArea();
    ASSERT_NE(area, nullptr);
    // The work area starts at the stub's size rounded up to a multiple of 32. 64 stays 64, 65 and
    // 70 both give 96, and 200 gives 224.
    const struct {
        std::size_t stubSize;
        std::size_t workAt;
    } cases[] = {{64, 64}, {70, 96}, {65, 96}, {200, 224}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stubSize);
        Bytes stub = ModuleStub(0x12345678);
        stub.resize(c.stubSize, 0xAB);
        Put(ModuleStubName("stg13"), stub);
        ModuleLoad("stg13", 0);
        EXPECT_EQ(ModuleUseHeap, 0);
        EXPECT_EQ(ModuleFilePointer, area);
        EXPECT_EQ(ModuleWorkPointer, area + c.workAt);
        // The stub stays byte for byte as stored, its size word included; only the heap variant
        // converts that word in place.
        EXPECT_EQ(Bytes(area, area + c.stubSize), stub);
        ModuleUnload();
        // Nothing is released for the static area.
        EXPECT_EQ(ModuleFilePointer, area);
    }
}

TEST_F(ModuleTest, WithHeapTheWorkSizeWordSizesTheWorkBlock) {
    // The size word fills bytes 32 to 35 of the stub, so 37 bytes are enough and 0x23 (35) is one
    // short. A work size equal to the module area passes and one byte more is refused. 0xFFFFFFF0
    // would wrap to 0 if it were rounded up to 32 in 32 bits, so it shows that such a size is
    // still seen as too large.
    const struct {
        const char* name;
        std::uint32_t workSize;
        std::size_t stubSize;
        bool switched;
    } cases[] = {
        {"small work", 0x40, 64, true},
        {"no work", 0, 64, true},
        {"odd stub size", 100, 37, true},
        {"the whole module area", static_cast<std::uint32_t>(kModuleAreaSize), 64, true},
        {"more than the module area", static_cast<std::uint32_t>(kModuleAreaSize) + 1, 64, false},
        {"a wild size", 0xFFFFFFF0u, 64, false},
        {"stub too short for the word", 0x40, 0x23, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stub = ModuleStub(c.workSize);
        // Cuts or extends the stub to the case's length; in the last case this cuts off part of
        // the size word.
        stub.resize(c.stubSize, 0);
        Put(ModuleStubName("EVENT"), stub);
        g_moduleCalls.clear();
        CurrentModuleEntry = nullptr;
        ModuleLoad("EVENT", 1);
        EXPECT_EQ(CurrentModuleEntry != nullptr, c.switched);
        if (!c.switched) {
            // A refused switch keeps no stub block, and the prolog has not run.
            EXPECT_EQ(ModuleFilePointer, nullptr);
            EXPECT_TRUE(g_moduleCalls.empty());
            continue;
        }
        auto* file = static_cast<unsigned char*>(ModuleFilePointer);
        ASSERT_NE(file, nullptr);
        // This holds for a work size of 0 too: the work pointer is set even when there is nothing
        // to use behind it.
        ASSERT_NE(ModuleWorkPointer, nullptr);
        EXPECT_EQ(Address(file) % 32, 0u);
        EXPECT_EQ(Address(ModuleWorkPointer) % 32, 0u);
        // The word is converted in place to the machine's order.
        EXPECT_EQ(LoadU32(file + kModuleStubSizeWord), c.workSize);
        // The whole work area is usable (AddressSanitizer checks the block's end).
        if (c.workSize) {
            auto* work = static_cast<unsigned char*>(ModuleWorkPointer);
            work[0] = 1;
            work[c.workSize - 1] = 1;
        }
        // Unlike the static area, the heap blocks are released here and both pointers go back to
        // null.
        ModuleUnload();
        EXPECT_EQ(ModuleFilePointer, nullptr);
        EXPECT_EQ(ModuleWorkPointer, nullptr);
    }
}

// --- Stage numbers ---

TEST(StageModuleName, MapsStageNumbersToModuleNames) {
    // The cases sit on both sides of each range: 0 to 59 give "stg" and two digits, 60 to 67 a
    // boss each, 70 and 71 share "cart", and 90 is the pet world. Numbers in the gaps, below 0 or
    // above 90 give null.
    const struct {
        int stage;
        const char* name;
    } cases[] = {
        {0, "stg00"},         {1, "stg01"},         {2, "stg02"},        {9, "stg09"},
        {13, "stg13"},        {59, "stg59"},        {60, "boss_zovozez"}, {61, "boss_blazer"},
        {62, "boss_shound"},  {63, "boss_zararud"}, {64, "boss_golem"},  {65, "boss_last1"},
        {66, "boss_last2"},   {67, "boss_golemE"},  {68, nullptr},       {69, nullptr},
        {70, "cart"},         {71, "cart"},         {72, nullptr},       {89, nullptr},
        {90, "VOBIMAIN"},     {91, nullptr},        {99, nullptr},       {-1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        char buffer[16];
        const char* name = StageModuleName(c.stage, buffer, sizeof buffer);
        if (c.name) {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        } else {
            EXPECT_EQ(name, nullptr);
        }
    }
    int withModule = 0;
    for (int stage = 0; stage <= 99; ++stage) {
        char buffer[16];
        if (StageModuleName(stage, buffer, sizeof buffer)) ++withModule;
    }
    // 60 numbered stages, 8 bosses, 2 cart stages and the pet world: 71 in all. A name slipping
    // into a gap changes the sum.
    EXPECT_EQ(withModule, 60 + 8 + 2 + 1);
}

TEST_F(ModuleTest, StageModuleLoadSwitchesTheStagesModule) {
    PutStub("stg13");
    PutStub("stg02");
    // The pet world comes as a compressed image instead of a stub, so it needs a file of its own.
    Put("VOBIMAIN.prs", demodata::PrsCompress(Bytes(64, 0)));
    // Stages 0 and 1 are turned into 90 before the switch, although StageModuleName has "stg00"
    // and "stg01" for them. A stage without a module keeps its number.
    const struct {
        int stage;
        int stageAfter;
        const char* module;  // null: nothing switched in
    } cases[] = {
        {13, 13, "stg13"},
        {0, 90, "VOBIMAIN"},
        {1, 90, "VOBIMAIN"},
        {90, 90, "VOBIMAIN"},
        {2, 2, nullptr},  // "stg02" has no row
        {68, 68, nullptr},
        {95, 95, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        // Cleared by hand because nothing is unloaded between cases; otherwise the last module
        // would pass for a new one.
        CurrentModuleEntry = nullptr;
        StageNumber = static_cast<std::int16_t>(c.stage);
        // Nonzero marks in the secondary word and both light tables. StageModuleLoad has to clear
        // them even when no module is switched in, as with stage 68.
        StageSecondaryWord = 5;
        StageLightBasic[3][7] = 1;
        StageLightExtended[11][47] = 1;
        // Stages without a usable module may write to stderr; the text is caught and dropped here.
        testing::internal::CaptureStderr();
        StageModuleLoad();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(StageNumber, c.stageAfter);
        EXPECT_EQ(StageSecondaryWord, 0);
        EXPECT_EQ(StageLightBasic[3][7], 0);
        EXPECT_EQ(StageLightExtended[11][47], 0);
        if (c.module) {
            ASSERT_NE(CurrentModuleEntry, nullptr);
            EXPECT_STREQ(CurrentModuleEntry->name, c.module);
        } else {
            EXPECT_EQ(CurrentModuleEntry, nullptr);
        }
    }
}

TEST_F(ModuleTest, DemoInputIsReadOnlyForDemoPlayback) {
    PutStub("stg13");
    StageNumber = 13;
    DemoMode = 3;  // the input already in memory plays again
    StageModuleLoad();
    // No demo file exists yet at this point, so mode 3 must become 1 without one being read.
    EXPECT_EQ(DemoMode, 1);

    // One frame: a big-endian word for the held buttons, with zeros up to the size of
    // DemoPadFrame. The file's name carries the stage number, and the word must arrive as 8 in the
    // machine's order.
    Bytes frames;
    demodata::PutBE32(frames, 0x00000008);  // player 1 holds Start
    frames.resize(sizeof(DemoPadFrame), 0);
    Put("demo13.bin", frames);
    DemoMode = 1;
    StageModuleLoad();
    ASSERT_NE(DemoFrames(), nullptr);
    EXPECT_EQ(DemoFrames()[0].held[0], 8u);
}

TEST_F(ModuleTest, CharactersThatCannotEnterTheStageAreExchanged) {
    PutStub("stg13");
    Put("VOBIMAIN.prs", demodata::PrsCompress(Bytes(64, 0)));
    // The pet world, entered as 90 or 0, turns a walker into its plain character; stages 13 and 70
    // do the reverse, and 61 changes nothing. With 4 forced the character stays as it was. The
    // table has no row for stage 70 or 61, so the exchange does not depend on a successful switch.
    const struct {
        int stage;
        int before;
        int forced;
        int after;
    } cases[] = {
        {90, kCharGorvakWalker, -2, kCharGorvak}, {0, kCharKitsoWalker, -2, kCharKitso},
        {90, kCharVexon, -2, kCharVexon},         {13, kCharGorvak, -2, kCharGorvakWalker},
        {13, kCharKitso, -2, kCharKitsoWalker},   {70, kCharGorvak, -2, kCharGorvakWalker},
        {61, kCharGorvak, -2, kCharGorvak},       {13, kCharGorvak, 4, kCharGorvak},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " with " + std::to_string(c.before));
        StageNumber = static_cast<std::int16_t>(c.stage);
        Player1Character = c.before;
        ForcedCharacter = c.forced;
        StageModuleLoad();
        EXPECT_EQ(Player1Character, c.after);
        // A forced character counts for one stage load only and is then reset.
        EXPECT_EQ(ForcedCharacter, -2);
    }
    // ResetState does not cover this global, so it is put back here.
    Player1Character = 0;
}

// --- The pet world's image ---

namespace {
// Takes no fake rows, unlike ModuleTest, so the tests set and clear the current module themselves.
class PetWorldImageTest : public FileFixture {};
using demodata::PrsCompress;
} // namespace

TEST_F(PetWorldImageTest, PetWorldImageIsExpandedAndSwitchedIn) {
    Bytes image = Pattern(70);
    demodata::Bytes work;
    demodata::PutLE32(work, 100); // the work size, in the machine's order as stored
    std::copy(work.begin(), work.end(), image.begin() + 32);
    Put("VOBIMAIN.prs", PrsCompress(image));
    CurrentModuleEntry = nullptr;
    // Serves only as an address to recognise: the switch has to replace it as the current
    // descriptor.
    ModuleDescriptor before{};
    ModuleDescriptorSet(&before);
    ASSERT_EQ(PetWorldImageExpand(), 0);
    ASSERT_NE(CurrentModuleEntry, nullptr);
    EXPECT_STREQ(CurrentModuleEntry->name, "VOBIMAIN");
    EXPECT_NE(CurrentModule, &before) << "the module before never runs as the pet world's stage";
    CurrentModule = nullptr;
    unsigned char* area = ModuleArea();
    // The expanded image is left unchanged, with its size word still at offset 32.
    EXPECT_EQ(Bytes(area, area + image.size()), image);
    EXPECT_EQ(ModuleFilePointer, area);
    EXPECT_EQ(ModuleWorkPointer, area + 96);
    // The 70-byte image puts the work area at 96. Its 100 bytes end at 196, which is rounded up to
    // 224.
    EXPECT_EQ(PetWorldWorkEnd, area + 224);
}

TEST_F(PetWorldImageTest, PetWorldSwitchIsRefusedWhenTheImageCannotBeRead) {
    Bytes tooShort = Pattern(20);
    // The image itself fits; only the work size at offset 32 reaches past the module area.
    Bytes hugeWork = Pattern(64);
    demodata::Bytes size;
    demodata::PutLE32(size, 0x7FFFFFF0);
    std::copy(size.begin(), size.end(), hugeWork.begin() + 32);
    const Bytes good = PrsCompress(Pattern(64));
    const struct {
        const char* name;
        Bytes file;
        bool present;
    } cases[] = {
        {"missing", {}, false},
        {"truncated stream", Bytes(good.begin(), good.end() - 3), true},
        {"image without its work size", PrsCompress(tooShort), true},
        {"work area past the module area", PrsCompress(hugeWork), true},
        {"larger than the module area", Bytes(kModuleAreaSize + 4, 0xFF), true},
    };
    // Compared by address only, so its null prolog and epilog are never called.
    const ModuleEntry sentinel{"before", nullptr, nullptr};
    ModuleDescriptor before{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before, so that "missing" really finds none.
        std::remove((dir_ / "resource/gd_PC/VOBIMAIN.prs").c_str());
        if (c.present) Put("VOBIMAIN.prs", c.file);
        // Set again for every case, so each refusal is checked on its own: it must leave both the
        // entry and the descriptor alone.
        CurrentModuleEntry = &sentinel;
        ModuleDescriptorSet(&before);
        EXPECT_EQ(PetWorldImageExpand(), -1);
        EXPECT_EQ(CurrentModuleEntry, &sentinel);
        EXPECT_EQ(CurrentModule, &before);
    }
    // Both globals point at locals of this test and would dangle once it returns.
    CurrentModuleEntry = nullptr;
    CurrentModule = nullptr;
}
