// The sound system: bank folders into slots, the tables each loader
// installs, pause and resume, reactivation and the output mode.
#include "tests/port/sound_rig.h"

#include "engine/Base/Log.h"
#include "platform/audio/cue_sheet.h"
#include "port/sound/adx.h"
#include "port/sound/sequence.h"
#include "port/sound/voice_layer.h"
#include "tools/demodata/sound_writer.h"

namespace {

using SoundSystemTest = soundrig::SoundRig;

// A bank with a single cue, which is enough for a slot's Count() to rise above 0, as LoadedSlots
// needs. Its only cue index is 0.
demodata::Bytes Bank() {
    return demodata::CueSheetBank({{demodata::SoundTone(440.0, 100, 1, 48000), 1, 48000, false}});
}

// Bit s stands for slot s, so one comparison also catches a bank that landed in a wrong slot:
// slots 0, 1 and 12 give 1 + 2 + 4096 = 4099.
int LoadedSlots() {
    int mask = 0;
    for (int s = 0; s < kVoiceLayerBanks; ++s)
        if (VoiceLayer->sheets[s]->Count() > 0) mask |= 1 << s;
    return mask;
}

// The state in which SoundReactivate leaves the pause in place; StateOther gives one in which it
// resumes.
int StateReactivateStage() { return 17; }
int StateOther() { return 6; }

TEST_F(SoundSystemTest, AFolderLoadsItsCsbFilesIntoTheSlotsTheirNamesGive) {
    dir.Write("resource/gd_PC/MLT/t/0.csb", Bank());
    dir.Write("resource/gd_PC/MLT/t/1.csb", Bank());
    // The slot comes from the digits at the start of the name, both of them here, and the letters
    // after them do not matter: this goes to slot 12.
    dir.Write("resource/gd_PC/MLT/t/12sfx.csb", Bank());
    dir.Write("resource/gd_PC/MLT/t/2.CSB", Bank()); // the comparison is case-sensitive
    dir.Write("resource/gd_PC/MLT/t/notes.txt", "text");
    dir.Write("resource/gd_PC/MLT/t/csb", Bank());   // too short a name
    SeLoadMltFolder("t.mlt");
    EXPECT_EQ(LoadedSlots(), (1 << 0) | (1 << 1) | (1 << 12));
    EXPECT_EQ(SequenceSize, 0u);
    // An event folder also brings its sequence; "e_test" does not.
    dir.Write("resource/gd_PC/MLT/e0102/e0102004000.mid", demodata::DemoSequence());
    SeLoadMltFolder("e0102.mlt");
    EXPECT_EQ(SequenceSize, demodata::DemoSequence().size());
    // Set back to 0 so that the size left by e0102 cannot be taken for a load from e_test.
    SequenceSize = 0;
    dir.Write("resource/gd_PC/MLT/e_test/e_test004000.mid", demodata::DemoSequence());
    SeLoadMltFolder("e_test.mlt");
    EXPECT_EQ(SequenceSize, 0u);
    // A missing folder loads nothing and leaves the slots as they were; it
    // is named once, however often it is asked for.
    const int warnings = Magic::Base::LogCount(Magic::Base::kLogWarning1);
    SeLoadMltFolder("none.mlt");
    EXPECT_EQ(LoadedSlots(), (1 << 0) | (1 << 1) | (1 << 12));
    SeLoadMltFolder("none.mlt");
    // Compared with the count taken beforehand, because earlier loads may have logged warnings
    // too. Two requests add one.
    EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogWarning1), warnings + 1);
    SeLoadMpbFolder("none.mpb");
    SeLoadMpbFolder("none.mpb");
    // The .mpb folder gets its own single warning although its stem, "none", was already reported
    // for the .mlt one.
    EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogWarning1), warnings + 2);
}

// No bank folder is written here, so the tables are installed even when there are no files to
// load. The loaders run one after another without a reset, so each block starts from the tables
// the previous one left.
TEST_F(SoundSystemTest, EachLoaderInstallsItsTables) {
    const SeBankTable* stage = &soundrig::g_table;
    SeLoadStageBank("stg00.mlt", stage);
    EXPECT_EQ(SeState->tables[4], &SeBank4Table);
    EXPECT_EQ(SeState->tables[5], stage);
    EXPECT_EQ(SeState->tables[7], &SeBank7Table);
    EXPECT_EQ(SeState->tables[0], &SeSystemTable) << "slots 0 to 3 untouched";
    EXPECT_EQ(VoiceLayer->enabled, 1);

    SeLoadEventBank("e0000.mlt");
    EXPECT_EQ(SeState->tables[0], &SeSystemTable);
    EXPECT_EQ(SeState->tables[5], &SeEventTable);
    // The stage loader had put SeBank4Table here, so null shows that the event loader empties the
    // slot and does not merely skip it.
    EXPECT_EQ(SeState->tables[4], nullptr);
    EXPECT_EQ(SeState->bankLoadMark, -1);

    SeLoadMenuBank();
    EXPECT_EQ(SeState->tables[5], &SeMenuTable);
    // The rig's setup put SeCommonTable in slot 1. It is gone by this point, which makes its
    // return after SeLoadBankWithDefaults a real check.
    EXPECT_EQ(SeState->tables[1], nullptr);

    SeLoadBankWithDefaults("stg00.mlt", stage);
    EXPECT_EQ(SeState->tables[1], &SeCommonTable);
    EXPECT_EQ(SeState->tables[4], &SeBank4Table);
    EXPECT_EQ(SeState->tables[5], stage);

    SeBanksClear();
    for (const SeBankTable* t : SeState->tables) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(VoiceLayer->enabled, 0) << "left disabled";
}

TEST_F(SoundSystemTest, CharacterBanksAreNotLoadedInThePetWorldAndTheKartStages) {
    // Static, so the lambda can use them without a capture and their addresses stay valid after it
    // returns. Only the addresses are compared, so empty tables will do.
    static const SeBankTable se{}, voice{};
    SoundLinks.characterSoundBanks = [](int, const SeBankTable** s, const SeBankTable** v) {
        *s = &se;
        *v = &voice;
    };
    struct Case {
        int stage;
        bool loads;
    };
    // The cases sit on the edges of the ranges: 69 loads and 70 does not, 79 does not and 80 does,
    // 89 loads and 90 does not.
    for (const Case& c : {Case{10, true}, Case{69, true}, Case{70, false}, Case{79, false}, Case{80, true},
                          Case{89, true}, Case{90, false}}) {
        // Empties the slots between cases; otherwise the tables installed for stage 69 would still
        // be there when stage 70 expects none.
        SeBanksReset();
        soundrig::g_stage = static_cast<std::int16_t>(c.stage);
        SeLoadCharacterBanks();
        EXPECT_EQ(SeState->tables[2] == &se, c.loads) << c.stage;
        EXPECT_EQ(SeState->tables[3] == &voice, c.loads) << c.stage;
    }
}

TEST_F(SoundSystemTest, PauseMutesEffectsAndReactivationWaitsOutThePauseMenu) {
    const int v = SePlayLoop(3, nullptr, -10);
    SeUpdate();
    SoundPauseAll();
    EXPECT_EQ(SoundPaused, 1);
    // The muted volume replaces the loop's own, which is -10 / 256, about -0.039, and comes back
    // once SoundReactivate resumes.
    EXPECT_FLOAT_EQ(VoiceLayer->requests[v].volume, -0.5f);
    SoundLinks.stageGameState = StateReactivateStage;
    SoundReactivate();
    EXPECT_EQ(SoundPaused, 1) << "the pause menu keeps everything paused";
    SoundLinks.stageGameState = StateOther;
    SoundReactivate();
    EXPECT_EQ(SoundPaused, 0);
    EXPECT_FLOAT_EQ(VoiceLayer->requests[v].volume, -10.0f / 256.0f);
}

TEST_F(SoundSystemTest, AReservedVoiceResumesWherePausedOrStartsAgain) {
    // The file name puts the bank in slot 5, the bank number that the rig's entries carry, so the
    // loop below has a real cue to play.
    dir.Write("resource/gd_PC/MLT/t/5.csb", Bank());
    SeLoadMltFolder("t.mlt");
    soundrig::g_entries[20].flags = kSeEntryReserved;
    // Entry 20 would ask for cue 20, but the bank holds just one cue, at index 0.
    soundrig::g_entries[20].cue = 0;
    const int v = SePlayLoop(20, nullptr, 0);
    // Reserved entries get voices from 38 up. The assertion ends the test here if none was given,
    // before v is used as an index.
    ASSERT_GE(v, 38);
    SeUpdate();
    SoundPauseAll();
    EXPECT_TRUE(VoiceLayer->players[v]->IsPaused());
    SoundResumeAll();
    EXPECT_FALSE(VoiceLayer->players[v]->IsPaused());
    EXPECT_EQ(VoiceLayer->requests[v].changes & kVoiceChangePlay, 0) << "resumed, not restarted";
    // A player that is not paused (its sound ended) starts its cue again.
    VoiceLayer->players[v]->Stop();
    SeResumeAll();
    // Masked to the play bit, since other request bits may be set along with it.
    EXPECT_EQ(VoiceLayer->requests[v].changes & kVoiceChangePlay, kVoiceChangePlay);
}

TEST_F(SoundSystemTest, MonoCentresEveryVoiceAndLowersTheMusic) {
    SoundToggleOutputMode();
    EXPECT_EQ(SoundMono, 1);
    EXPECT_EQ(VoiceLayer->mono, 1);
    // Ten units along -x from camera 0, which is at the origin facing +z. The same point is panned
    // in both modes, 0 in mono and 126 in stereo, so the difference comes from the mode alone.
    const float at[3] = {-10, 0, 0};
    EXPECT_EQ(SePositionPan(at), 0);
    SoundToggleOutputMode();
    EXPECT_EQ(SoundMono, 0);
    EXPECT_EQ(VoiceLayer->mono, 0);
    EXPECT_EQ(SePositionPan(at), 126);
}

} // namespace
