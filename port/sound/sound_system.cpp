// The sound system: start-up and shutdown of the effect side, the bank
// loaders that fill the table slots from MLT and MPB folders, pause and
// resume of all sound, and the mono/stereo output option.
#include "port/sound.h"

#include "engine/Base/Log.h"
#include "engine/IO/Directory.h"
#include "engine/IO/Path.h"
#include "engine/Sound/AdxStream.h"
#include "platform/audio/adx_player.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/cue_sheet.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "port/sound/adx.h"
#include "port/sound/sequence.h"
#include "port/sound/sound_links.h"
#include "port/sound/sound_system.h"
#include "port/sound/voice_layer.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

// Starts and stops the effect side, swaps its banks, and silences or restores it as a whole. The
// bank loaders share one shape: Begin clears the pause flag and turns the voice layer's control
// pass off, voices are stopped and freed, a folder of CSB files is loaded where one is named,
// table slots are filled, and the pass is turned on again. SeState holds the slots, and the voices
// that pause and resume read back, so SoundStartup has to run first; SetTable does nothing without
// it.
std::uint8_t SoundPaused;
std::uint8_t SoundMono;

namespace {

constexpr int kPauseMenuState = 17;

void ControlPass(bool on) {
    if (VoiceLayer) VoiceLayer->enabled = on ? 1 : 0;
}

// A caller has to turn the pass on when done. SeBanksClear does not, so after it the pass stays
// off until a loader or SoundStartup enables it.
void Begin() {
    SoundPaused = 0;
    ControlPass(false);
}

void LevelControlClear() {
    if (!SeState || !(SeState->levelFlags & 1)) return;
    SeState->resumeLevel = SeState->pauseLevel = 0;
    if (VoiceLayer) VoiceLayer->level = 0.0f;
    SeState->levelFlags &= static_cast<std::uint8_t>(~3u);
}

void SetTable(int slot, const SeBankTable* table) {
    if (SeState) SeState->tables[slot] = table;
}

void MarkLoaded() {
    if (SeState) SeState->bankLoadMark = -1;
}

void ClearSlots4To7() {
    for (int s = 4; s < 8; ++s) SetTable(s, nullptr);
}

// Cuts the last four characters: menu.mlt becomes menu, and a name of four or fewer becomes empty.
std::string Base(const char* name) {
    const std::size_t n = std::strlen(name);
    return std::string(name, n > 4 ? n - 4 : 0);
}

bool EndsCsb(const std::string& file) { return file.size() > 3 && file.compare(file.size() - 3, 3, "csb") == 0; }

// Loads every CSB file of the folder `folder` (under `root`) into its slot.
bool LoadCsbFolder(const std::string& root, const std::string& relative) {
    const std::string search = Magic::IO::Path::Normalize(root + relative);
    const int attributes = Magic::IO::GetAttributes(search);
    // False means no such folder; an empty folder still counts as loaded.
    if (attributes < 0 || !(attributes & Magic::IO::kAttributeDirectory)) return false;
    Magic::IO::FolderListing listing;
    Magic::IO::ListFolder(search, &listing);
    for (const Magic::IO::FileInfo& file : listing.files) {
        if (!EndsCsb(file.name)) continue;
        // The file name is the slot number: 12.csb goes to slot 12, and a name without leading
        // digits to slot 0.
        const int slot = std::atoi(file.name.substr(0, file.name.size() - 4).c_str());
        VoiceLayerLoadCsb((relative + "/" + file.name).c_str(), slot);
    }
    return true;
}

// A bank folder the data lacks is named once, however often a stage asks
// for it: the game goes on without those sounds.
void ReportMissingFolder(const std::string& relative) {
    static std::set<std::string> reported;
    if (reported.insert(relative).second)
        Magic::Base::Log(Magic::Base::kLogWarning1, "Sound", "Open CSB files error. %s is missing", relative.c_str());
}

// Reads the byte as signed, then maps it from 0 to just below 1: 0x80 gives 0, 0 gives 0.5 and
// 0x7F gives 255 / 256.
float KitLevel(std::uint8_t level) { return (static_cast<std::int8_t>(level) + 128) / 256.0f; }

bool IsSystemId(std::int32_t id) {
    const std::int32_t low = id & 0xFFFF;
    return low == 0x8000 || low == 0x8001 || low == 0x8002;
}

// Stores the target, and applies it at once just when the music status is 2 or 3 and stream 0
// exists.
void SetMusicTarget(int target) {
    if (AdxWork) AdxWork->targetVolume = target;
    const int status = BgmGetStatus();
    if ((status == 2 || status == 3) && MusicStream(0)) MusicSetVolume(target);
}

} // namespace

void SoundStartup() {
    if (!SeState) SeState = static_cast<SeStateRecord*>(MemCallocTagged(1, sizeof(SeStateRecord), "sound", __LINE__));
    // Needed when the record was kept from an earlier start; a fresh one is already zero.
    if (SeState) std::memset(SeState, 0, sizeof *SeState);
    VoiceLayerConstruct();
    VoiceLayerInit();
    SequenceBufferCreate();
    SeBanksReset();
    ControlPass(true);
}

void SoundShutdown() {
    SeStopAll();
    VoiceLayerShutdown();
    VoiceLayerReleaseBanks();
    VoiceLayerDelete();
    SequenceBufferFree();
    if (SeState) MemFreeTagged(SeState, "sound", __LINE__);
    SeState = nullptr;
}

void SeLoadMltFolder(const char* name) {
    SeStopAll();
    if (!name) return;
    const std::string base = Base(name);
    const std::string relative = "MLT/" + base;
    // A base such as e0012 also loads MLT/e0012/e0012004000.mid; e_test does not match and leaves
    // the sequence buffer as it was.
    if (base.size() >= 2 && (base[0] == 'e' || base[0] == 'E') && base[1] == '0')
        SequenceLoad((relative + "/" + base + "004000.mid").c_str());
    if (!LoadCsbFolder(std::string("./resource/") + QXVDataFolder(), relative)) ReportMissingFolder(relative);
}

void SeLoadMpbFolder(const char* name) {
    if (!name) return;
    const std::string relative = "MPB/" + Base(name);
    if (!LoadCsbFolder("./resource/gd_PC/", relative)) ReportMissingFolder(relative);
}

void SeLoadStageBank(const char* name, const SeBankTable* table) {
    Begin();
    // Slots 0 to 3 keep their tables; with a null name, 4 to 7 stay empty.
    ClearSlots4To7();
    SeVoicesReset();
    if (name) {
        SeLoadMltFolder(name);
        SetTable(4, &SeBank4Table);
        SetTable(7, &SeBank7Table);
        SetTable(5, table);
    }
    ControlPass(true);
}

void SeLoadStageBankEx(const char* name, const SeBankTable* table, int option) {
    SeLoadStageBank(name, table);
    // SeLoadStageBank has just turned the pass on, so it goes off again while slot 3 changes.
    ControlPass(false);
    const int character = SoundLinks.playerCharacter ? SoundLinks.playerCharacter() : -1;
    if (character >= 0 && SoundLinks.characterVoiceBanks) SetTable(3, SoundLinks.characterVoiceBanks(character, option));
    MarkLoaded();
    ControlPass(true);
}

void SeLoadEventBank(const char* name) {
    Begin();
    SeStopAll();
    LevelControlClear();
    ClearSlots4To7();
    SeVoicesReset();
    if (name) {
        if (name[0] == 'e') {
            SeLoadMltFolder("e_test.mlt");
            SetTable(0, &SeSystemTable);
        }
        SeLoadMltFolder(name);
        SetTable(5, &SeEventTable);
    }
    MarkLoaded();
    ControlPass(true);
}

void SeLoadBankWithDefaults(const char* name, const SeBankTable* table) {
    Begin();
    SeStopAll();
    SeStopAll();
    LevelControlClear();
    // Empties all eight slots, so 0 and 1 have to be filled again below; SeLoadStageBank leaves
    // those two in place.
    SeBanksReset();
    if (name) {
        SeLoadMltFolder(name);
        SetTable(5, table);
        SetTable(0, &SeSystemTable);
        SetTable(1, &SeCommonTable);
        SetTable(4, &SeBank4Table);
        SetTable(7, &SeBank7Table);
    }
    MarkLoaded();
    ControlPass(true);
}

void SeLoadCharacterBanks() {
    const int stage = SoundStageNumber();
    // Stages 70 to 79 and from 90 up return before anything is touched, keeping the banks in use.
    if (stage >= 90 || (stage >= 70 && stage <= 79)) return;
    Begin();
    // Must precede the SetTable calls, since it empties the slots; it also stops all sounds.
    SeBanksClear();
    const SeBankTable* se = nullptr;
    const SeBankTable* voice = nullptr;
    const int character = SoundLinks.playerCharacter ? SoundLinks.playerCharacter() : -1;
    if (SoundLinks.characterSoundBanks) SoundLinks.characterSoundBanks(character, &se, &voice);
    SetTable(2, se);
    SetTable(3, voice);
    SetTable(0, &SeSystemTable);
    SetTable(1, &SeCommonTable);
    MarkLoaded();
    ControlPass(true);
}

void SeLoadMenuBank() {
    Begin();
    SeStopAll();
    LevelControlClear();
    SeBanksReset();
    SeLoadMltFolder("menu.mlt");
    SetTable(0, &SeSystemTable);
    SetTable(5, &SeMenuTable);
    MarkLoaded();
    ControlPass(true);
}

void SeBanksClear() {
    Begin();
    SeStopAll();
    LevelControlClear();
    SeBanksReset();
}

void SeLoadMpbBank(const char* name, const SeBankTable* table) {
    Begin();
    SeStopAll();
    // Frees the voices but not the slots, so the tables outside slot 5 remain.
    SeVoicesReset();
    if (name) {
        SeLoadMpbFolder(name);
        SetTable(5, table);
    }
    ControlPass(true);
}

void SoundPauseAll() {
    SoundPaused = 1;
    BgmPause();
    VoicePause();
    SePauseAll();
}

void SoundResumeAll() {
    SoundPaused = 0;
    if (AdxWork && AdxWork->stream) {
        if (Magic::Sound::AdxStream* s = MusicStream(0)) s->Resume();
        AdxWork->state = kBgmPlaying;
    }
    VoiceResume();
    SeResumeAll();
}

void SoundReactivate() {
    // While the pause menu is open nothing resumes; with a PC option screen up, just music stream
    // 1 does.
    if (SoundLinks.stageGameState && SoundLinks.stageGameState() == kPauseMenuState) return;
    if (!SoundLinks.pcMenuActive || *SoundLinks.pcMenuActive == 0) {
        SoundResumeAll();
        return;
    }
    if (Magic::Sound::AdxStream* s = MusicStream(1)) s->Resume();
    if (AdxWork) AdxWork->state = kBgmPlaying;
}

void SePauseAll() {
    if (!SeState) return;
    if ((SeState->levelFlags & 3) == 3 && VoiceLayer) VoiceLayer->level = KitLevel(SeState->pauseLevel);
    // Mutes in the voice layer and leaves appliedVolume alone, because SeResumeAll restores from
    // it. System ids are not muted.
    for (int i = 0; i <= 37; ++i) {
        const SeVoice& v = SeState->voices[i];
        if (v.id != -1 && !IsSystemId(v.id)) VoiceLayerSetVolume(i, -128);
    }
    if (!VoiceLayer) return;
    // Voices 38 to 42 are paused at their players instead of muted, so SeResumeAll can let them go
    // on from there.
    for (int i = 38; i <= 42; ++i)
        if (platform::audio::CuePlayer* player = VoiceLayer->players[i]) {
            player->Pause(true);
            player->Update();
        }
}

void SeResumeAll() {
    if (!SeState) return;
    if ((SeState->levelFlags & 3) == 3 && VoiceLayer) VoiceLayer->level = KitLevel(SeState->resumeLevel);
    for (int i = 0; i <= 37; ++i) {
        const SeVoice& v = SeState->voices[i];
        if (v.id != -1 && !IsSystemId(v.id)) VoiceLayerSetVolume(i, v.appliedVolume);
    }
    if (!VoiceLayer) return;
    for (int i = 38; i <= 42; ++i) {
        const SeVoice& v = SeState->voices[i];
        platform::audio::CuePlayer* player = VoiceLayer->players[i];
        if (v.id == -1 || !player) continue;
        // A player still paused simply goes on. One that is not paused is keyed on again from its
        // bank and cue, unless kSeWaitKitEnd is set, in which case it is left alone.
        if (player->IsPaused()) {
            player->Pause(false);
            player->Update();
        } else if (!(v.flags & kSeWaitKitEnd)) {
            VoiceLayerKeyOn(i, static_cast<std::int8_t>(v.bank), v.cue);
        }
    }
}

// The options screen sets SoundMono itself and applies it with
// SoundApplyOutputMode, so nothing on the program's path flips the mode here;
// the toggle stays for a caller that wants the pans dropped at once.
void SoundToggleOutputMode() {
    const bool toMono = SoundMono == 0;
    platform::audio::AdxSetMonoOutput(toMono);
    // Pans are dropped when going to mono; on the way back to stereo no pan is restored here.
    if (toMono)
        for (int v = 0; v < kVoiceLayerVoices; ++v) VoiceLayerPanNow(v, 0.0f);
    if (VoiceLayer) VoiceLayer->mono = toMono ? 1 : 0;
    SoundMono = toMono ? 1 : 0;
    SetMusicTarget(toMono ? -55 : 0);
}

void SoundApplyOutputMode() {
    platform::audio::AdxSetMonoOutput(SoundMono == 1);
    SetMusicTarget(SoundMono == 1 ? -55 : 0);
}

SoundEnvironmentRecord SoundEnvironment = {0x81, 0, 1.0f / 256.0f};

bool SoundEnvironmentSet(int environment, float level) {
    SoundEnvironment.environment = static_cast<std::uint8_t>(environment);
    SoundEnvironment.level = level;
    // Sets bit 0 and clears bit 1, keeping the others: 0x83 becomes 0x81.
    SoundEnvironment.flags = static_cast<std::uint8_t>((SoundEnvironment.flags | 1) & ~2);
    // Bit 7 of environment turns the reverb off: 0x80 passes false, 0x05 true. The record is
    // already updated, whatever this returns.
    return platform::audio::OutputReverbSet((environment & 0x80) == 0, level);
}
