// Music, voices and jingles. Music volumes are tenths of a decibel made
// linear as 10^(v / 200) x 0.65. Track names are owned copies; a jingle is
// recognised by its name, not by which copy of it a caller holds.
#include "port/sound/adx.h"

#include "engine/IO/Path.h"
#include "engine/Sound/AdxStream.h"
#include "engine/Sound/SoundManager.h"
#include "platform/audio/adx_player.h"
#include "platform/audio/afs_archive.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/sound_links.h"
#include "port/sound/sound_system.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// Plays music on one stream and voice clips on memory players, with many calls only writing names,
// states, requests and clip numbers into the AdxWork record. AdxWorkCreate builds the record,
// AdxTaskLoopStep is run regularly to carry out what was written, and AdxTaskDestroy takes it all
// down. The stored name is the lasting track; an override, such as a jingle, plays in its place,
// and the stored track comes back through BgmPlay. BgmPlay and VoicePlay do nothing until the
// record exists.
AdxWorkRecord* AdxWork = nullptr;
std::uint8_t MusicEnabled = 1;
std::uint8_t VoicesEnabled = 1;
std::uint8_t VoiceArchiveLanguage = 255;
std::int32_t VoiceLastChannel = 0;
char StageMusicBuffer[kStageMusicBufferSize];

namespace {

// Partition 30 of the kit's file system: the voice archive.
platform::audio::AfsArchive g_voiceArchive;

constexpr int kMusicFloor = -960;

char* CopyName(const char* name) {
    if (!name) return nullptr;
    const std::size_t n = std::strlen(name) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, name, n);
    return copy;
}

void FreeName(char*& name) {
    std::free(name);
    name = nullptr;
}

bool SameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

bool DevicePresent() {
    const QXVSound* sound = QXVSound_GetInstance();
    return sound->started && sound->manager;
}

std::string MusicPath(const char* name) {
    return Magic::IO::Path::Normalize(std::string("./resource/") + QXVDataFolder() + "ADX/" + name);
}

bool HasStream() { return AdxWork && AdxWork->stream; }

// Status -1, 0 or 5 means the channel is free. Otherwise the class of the clip it holds decides
// who may cut in: class 2 gives way to 0, 1 and 2 but not 3, class 3 to 0, 1 and 3 but not 2,
// class 1 only to 0, and class 0 to none.
bool ChannelAdmits(const VoiceChannel& ch, int c) {
    if (ch.status == -1 || ch.status == 0 || ch.status == 5) return true;
    switch (ch.priority) {
    case 0: return false;
    case 1: return c == 0;
    case 2: return c == 0 || c == 1 || c == 2;
    case 3: return c == 0 || c == 1 || c == 3;
    default: return ch.priority > 3;
    }
}

// The archive is read whole from disk at once: there is no disc whose load
// status is polled (nor a disc warning to raise between polls).
void LoadVoiceArchive() {
    if (VoiceLanguage == VoiceArchiveLanguage) return;
    const std::string path = Magic::IO::Path::ToHost(std::string("./resource/") + QXVDataFolder() +
                                                      (VoiceLanguage == 0 ? "event_adx.afs" : "event_adx_e.afs"));
    std::string error;
    if (g_voiceArchive.OpenFile(path, &error)) {
        VoiceArchiveLanguage = VoiceLanguage;
    } else {
        // The archive of the other language is let go too: with the
        // language's own archive missing, clips play nothing.
        g_voiceArchive.Close();
        QXVLog("voice archive %s: %s", path.c_str(), error.c_str());
        VoiceArchiveLanguage = 255;
    }
}

// The override wins over the stored name. With a delay of 5, five calls count down and the sixth
// starts the track. With no name at all the state stays pending, so a name set later by BgmSetName
// starts without BgmPlay once any delay has run out.
void BgmStartPending() {
    AdxWorkRecord& w = *AdxWork;
    const bool isOverride = w.overrideName != nullptr;
    const char* name = isOverride ? w.overrideName : w.storedName;
    if (!name) return;
    if (w.delay > 0) {
        --w.delay;
        return;
    }
    w.state = kBgmPlaying;
    w.delay = 0;
    MusicStartFile(name);
    MusicPlay(0);
    FreeName(w.playingOverride);
    // An override now playing is remembered so a jingle can tell it is over;
    // the stored name stays for later.
    if (isOverride) {
        // The copy changes owner instead of being duplicated, and clearing the old field keeps it
        // from being freed twice or started again.
        w.playingOverride = w.overrideName;
        w.overrideName = nullptr;
    }
}

} // namespace

// A track's position is its bit number in SoundLinks.heardFlags, so reordering or inserting names
// would attach existing marks to other tracks.
const char* const MusicTrackNames[kMusicTracks] = {
    "advsng_1.adx", "advsng_2.adx", "advsng_3.adx", "advsng_4.adx", "advsng_5.adx", "a_mine.adx", "boss_01.adx",
    "BOSS_02A.ADX", "BOSS_02B.ADX", "boss_03.adx", "boss_04.adx", "boss_05.adx", "boss_06.adx", "BOSS_07.ADX",
    "btl_ce.adx", "btl_hb.adx", "btl_ig.adx", "btl_mh.adx", "btl_opng.adx", "btl_pc.adx", "btl_rh.adx",
    "btl_sel.adx", "btl_so.adx", "btl_wb.adx", "btl_wj.adx", "vobi_g_bgm_d.adx", "vobi_g_bgm_h.adx",
    "vobi_g_bgm_n.adx", "vobi_g_born_c.adx", "vobi_g_born_d.adx", "vobi_g_born_d2.adx", "vobi_g_born_h.adx",
    "vobi_g_born_h2.adx", "vobi_g_born_hc.adx", "vobi_g_dance.adx", "vobi_g_dead.adx", "vobi_g_gate_open.adx",
    "vobi_g_new_garden.adx", "vobi_g_radicase1.adx", "vobi_g_radicase2.adx", "vobi_g_radicase3.adx",
    "vobi_g_radicase4.adx", "vobi_g_tv_cartoon.adx", "vobi_g_tv_drama.adx", "vobi_g_tv_sports.adx", "vobi_hall.adx",
    "VOBI_K_M.ADX", "vobi_k_m2.adx", "vobi_k_net_connect.adx", "vobi_k_net_fault.adx", "vobi_k_net_fine.adx",
    "vobi_k_sing_dark1.adx", "vobi_k_sing_dark2.adx", "vobi_k_sing_dark3.adx", "vobi_k_sing_hero1.adx",
    "vobi_k_sing_hero2.adx", "vobi_k_sing_hero3.adx", "vobi_l_m.adx", "vobi_new_garden.adx", "vobi_r_a.adx",
    "vobi_r_b.adx", "vobi_r_c.adx", "vobi_r_d.adx", "VOBI_R_E.ADX", "vobi_r_gate_open.adx", "vobi_r_h.adx",
    "vobi_r_item_get.adx", "vobi_r_j.adx", "continue.adx", "c_btl_ch.adx", "c_btl_cv.adx", "c_btl_dr.adx",
    "c_btl_gm.adx", "c_btl_ls.adx", "c_btl_sl.adx", "c_btl_wn.adx", "c_core_1.adx", "c_core_2.adx", "c_core_5.adx",
    "C_CORE_6.ADX", "c_escap1.adx", "c_escap2.adx", "c_escap3.adx", "c_gadget.adx", "c_wall.adx", "d_chambr.adx",
    "d_lagoon.adx", "e000_sng.adx", "E006_SNG.ADX", "e019_sng.adx", "E021_SNG.ADX", "E027_SNG.ADX", "E028_SNG.ADX",
    "E101_SNG.ADX", "E106_SNG.ADX", "E111_SNG.ADX", "E112_SNG.ADX", "E119_SNG.ADX", "e127_sng.adx", "E130_SNG.ADX",
    "E205_SNG.ADX", "e207_sng.adx", "E208_SNG.ADX", "E210_SN1.ADX", "E210_SN2.ADX", "e350_sng.adx", "e_engine.adx",
    "g_quart.adx", "f_chase.adx", "f_rush.adx", "g_fores.adx", "m_ridge.adx", "h_base.adx", "invncibl.adx",
    "item_get.adx", "i_gate.adx", "kart.adx", "l_colony.adx", "m_harb1.adx", "m_harb2.adx", "m_herd.adx",
    "m_space.adx", "m_street.adx", "one_up.adx", "p_cave.adx", "p_hill.adx", "p_lane.adx", "rndclear.adx",
    "r_hwy.adx", "speedup.adx", "s_hall.adx", "s_ocean.adx", "s_rail.adx", "t1_umbri.adx", "t1_vexon.adx",
    "T2_TOLVI.ADX", "T2_SORLA.ADX", "t3_gorva.adx", "T3_BRAWL.ADX", "T3_TOLVI.ADX", "T3_UMBRI.ADX", "T4_BRAWL.ADX",
    "T4_SORLA.ADX", "T4_VEXON.ADX", "t9_yuz.adx", "T9_GORVA.ADX", "T9_BRAWL.ADX", "T9_TOLVI.ADX", "T9_SORLA.ADX",
    "T9_UMBRI.ADX", "T9_VEXON.ADX", "timer.adx", "title.adx", "w_bed.adx", "w_canyon.adx", "w_jungl.adx",
};

Magic::Sound::AdxStream* MusicStream(int slot) {
    if (slot < 0 || slot >= QXVSound::kStreamSlots) return nullptr;
    return QXVSound_GetInstance()->streams[0][slot];
}

// A null name makes a stream with no file, for MusicStartFile to fill later. The slot is
// overwritten without looking, so a used slot must go through MusicDestroy first.
Magic::Sound::AdxStream* MusicOpen(const char* name, int slot) {
    if (slot < 0 || slot >= QXVSound::kStreamSlots || !DevicePresent()) return nullptr;
    QXVSound* sound = QXVSound_GetInstance();
    Magic::Sound::AdxStream* stream =
        name ? sound->manager->CreateStreamFromFile(MusicPath(name).c_str(), nullptr) : sound->manager->CreateStream();
    sound->streams[0][slot] = stream;
    return stream;
}

void MusicStartFile(const char* name) {
    if (Magic::Sound::AdxStream* s = MusicStream(0); s && name) s->OpenFile(MusicPath(name).c_str(), nullptr, true);
}

void MusicPlay(int slot) {
    if (Magic::Sound::AdxStream* s = MusicStream(slot)) {
        s->Play(0);
        // The stream gets the same level as from MusicSetVolume(0), but musicVolume keeps its last
        // value, and the fades step from that field.
        s->SetVolume(0.65f);
    }
}

void MusicStop(int slot) {
    if (Magic::Sound::AdxStream* s = MusicStream(slot)) s->Stop();
}

void MusicClose(int slot) {
    if (Magic::Sound::AdxStream* s = MusicStream(slot)) s->Close();
}

void MusicDestroy(int slot) {
    Magic::Sound::AdxStream* s = MusicStream(slot);
    if (!s) return;
    MusicClose(slot);
    if (DevicePresent()) {
        QXVSound* sound = QXVSound_GetInstance();
        sound->manager->DestroyStream(s);
        sound->streams[0][slot] = nullptr;
    }
}

// After clamping to -960..0, a value of -55 gives 10^-0.275 x 0.65, about 0.345. Without a stream
// musicVolume is not updated either.
void MusicSetVolume(int tenthsDb) {
    Magic::Sound::AdxStream* s = MusicStream(0);
    if (!s) return;
    if (tenthsDb < kMusicFloor) tenthsDb = kMusicFloor;
    if (tenthsDb > 0) tenthsDb = 0;
    QXVSound_GetInstance()->musicVolume = tenthsDb;
    s->SetVolume(static_cast<float>(std::pow(10.0, tenthsDb / 200.0) * 0.65));
}

// Folds the engine's codes into those tested here: 2 and 3 count as busy, while -1, 0 and 5 count
// as not playing. Engine codes 4 and 6 both become 3.
int MusicStatus(int engineStatus) {
    switch (engineStatus) {
    case -1: return -1;
    case 0:
    case 1:
    case 2: return 0;
    case 3: return 2;
    case 4: return 3;
    case 5: return 5;
    case 6: return 3;
    default: return -1;
    }
}

int BgmGetStatus() {
    Magic::Sound::AdxStream* s = MusicStream(0);
    return s ? MusicStatus(s->GetStatus()) : -1;
}

bool AdxWorkCreate() {
    if (AdxWork) return true;
    // Zeroed memory gives null names, no request and no delay. It is matched by std::free in
    // AdxTaskDestroy, which runs no destructors, so the players must be deleted separately.
    AdxWork = static_cast<AdxWorkRecord*>(std::calloc(1, sizeof(AdxWorkRecord)));
    if (!AdxWork) return false;
    AdxWorkRecord& w = *AdxWork;
    LoadVoiceArchive();
    // Each channel's player decodes ADX and AHX itself and keeps its own
    // buffers, so no work buffers are handed over; the output runs at its
    // own rate (no server frequency to set).
    for (VoiceChannel& ch : w.channels) ch.player = new platform::audio::AdxPlayer;
    // Null when sound is not started: the record still exists and takes voice clips, but the Bgm
    // calls guarded by HasStream then do nothing.
    w.stream = MusicOpen(nullptr, 0);
    w.streamStatus = -1;
    if (w.stream) {
        w.targetVolume = SoundMono == 1 ? -55 : 0;
        MusicSetVolume(w.targetVolume);
    }
    for (VoiceChannel& ch : w.channels)
        if (ch.player) ch.player->SetOutVol(0);
    w.state = kBgmStartPending;
    for (VoiceChannel& ch : w.channels) {
        ch.state = 1;
        // Set to -1 because the zeroed 0 would be a valid clip number and start a voice at once.
        ch.requestedClip = -1;
        ch.status = -1;
    }
    return true;
}

void AdxTaskLoopStep() {
    if (!AdxWork) return;
    AdxWorkRecord& w = *AdxWork;
    // A request waits while a start is pending or the music is paused, so a fade cannot overwrite
    // that state and lose the start.
    if (w.stream && w.request && w.state != kBgmStartPending && w.state != kBgmPaused) {
        w.state = static_cast<std::int8_t>(w.request);
        w.request = 0;
    }
    QXVSound* sound = QXVSound_GetInstance();
    switch (w.state) {
    case kBgmStartPending: BgmStartPending(); break;
    case kBgmFadingIn: {
        // From the floor up to 0, the climb of 8 a step takes 120 steps; the last one lands
        // exactly on the target.
        const int v = (DevicePresent() ? sound->musicVolume : -999) + 8;
        if (v < w.targetVolume) {
            MusicSetVolume(v);
        } else {
            MusicSetVolume(w.targetVolume);
            w.state = kBgmPlaying;
        }
        break;
    }
    case kBgmFadingOut:
        // From 0 the level reaches -960 after 120 steps, and the next step stops the stream.
        // BgmStop leaves the state alone, so the stop repeats until another call changes it.
        if (sound->musicVolume <= kMusicFloor) BgmStop();
        else MusicSetVolume(sound->musicVolume - 8);
        break;
    default: break;
    }
    if (w.stream) {
        const int status = w.stream->GetStatus();
        // Keeps -1 until the stream first reports something other than stopped, so "not yet
        // started" stays distinct from "stopped".
        if (!(status == Magic::Sound::kStreamStopped && w.streamStatus == -1)) w.streamStatus = status;
    }
    for (VoiceChannel& ch : w.channels) {
        // Paused channels have state 4 and are skipped, so their clip request waits for
        // VoiceResume or a new VoicePlay.
        if (!ch.player || ch.state != 1) continue;
        if (ch.requestedClip >= 0) {
            std::size_t size = 0;
            const std::uint8_t* clip = g_voiceArchive.Entry(ch.requestedClip, &size);
            // A clip the archive does not hold (no archive, or a number past
            // its end, as on the demo data) plays nothing and reports
            // nothing, as a missing archive does: started, the player would
            // raise the stream error warning over play.
            if (clip) ch.player->StartMemory(clip, size, false);
            else ch.player->Stop();
            ch.requestedClip = -1;
        }
        const int status = ch.player->GetStatus();
        if (!(status == 0 && ch.status == -1)) ch.status = status;
        ch.player->SetOutVol(0);
    }
}

void AdxTaskDestroy() {
    if (!AdxWork) return;
    AdxWorkRecord& w = *AdxWork;
    MusicStop(0);
    FreeName(w.storedName);
    FreeName(w.overrideName);
    FreeName(w.playingOverride);
    MusicDestroy(0);
    // This has to come before the record is freed, as VoiceStop finds the players through it. The
    // voice archive stays open, and the next AdxWorkCreate uses it again if the language is the
    // same.
    VoiceStopAll();
    for (VoiceChannel& ch : w.channels) {
        if (ch.player) ch.player->Stop();
        delete ch.player;
        ch.player = nullptr;
    }
    std::free(AdxWork);
    AdxWork = nullptr;
}

void BgmSetName(const char* name) {
    if (!HasStream()) return;
    FreeName(AdxWork->storedName);
    AdxWork->storedName = CopyName(name);
}

void BgmPlay() {
    if (!HasStream()) return;
    BgmMarkHeard(nullptr);
    if (!MusicEnabled) return;
    const int status = BgmGetStatus();
    if (status == 2 || status == 3) MusicStop(0);
    if (AdxWork->storedName) {
        AdxWork->state = kBgmStartPending;
        AdxWork->delay = 5;
    }
}

void BgmChange(const char* name) {
    if (!HasStream()) return;
    if (SameName(AdxWork->storedName, name)) return;
    BgmSetName(name);
    BgmPlay();
}

// Posts an override: the stored name is kept for BgmPlay to return to, and unlike BgmPlay this
// marks nothing as heard.
void BgmPlayNow(const char* name) {
    if (!HasStream() || !MusicEnabled) return;
    const int status = BgmGetStatus();
    if (status == 2 || status == 3) BgmStop();
    FreeName(AdxWork->overrideName);
    AdxWork->overrideName = CopyName(name);
    AdxWork->state = kBgmStartPending;
    AdxWork->delay = 5;
}

void BgmStop() {
    if (HasStream()) MusicStop(0);
}

void BgmPause() {
    if (!HasStream()) return;
    // BgmResume sets the state to playing, which would lose a start still pending, so the track is
    // started first and then paused.
    if (AdxWork->state == kBgmStartPending && (AdxWork->overrideName || AdxWork->storedName)) {
        AdxWork->delay = 0;
        BgmStartPending();
    }
    if (AdxWork->state == kBgmPlaying) {
        if (Magic::Sound::AdxStream* s = MusicStream(0)) s->Pause();
        if (Magic::Sound::AdxStream* s = MusicStream(1)) s->Pause();
        AdxWork->state = kBgmPaused;
    }
}

// Meant to follow a pause: the state becomes playing whatever it was, which would discard a
// pending start or a running fade.
void BgmResume() {
    if (!HasStream()) return;
    AdxWork->stream->Resume();
    AdxWork->state = kBgmPlaying;
}

void MusicVoicePause() {
    if (!HasStream()) return;
    if (AdxWork->state == kBgmStartPending && (AdxWork->overrideName || AdxWork->storedName)) {
        AdxWork->delay = 0;
        BgmStartPending();
    }
    // Unlike BgmPause this pauses in any state, so a fade under way ends with the resume, at the
    // level it had reached.
    AdxWork->stream->Pause();
    AdxWork->state = kBgmPaused;
    VoicePause();
}

void MusicVoiceResume() {
    if (!HasStream()) return;
    AdxWork->stream->Resume();
    AdxWork->state = kBgmPlaying;
    VoiceResume();
}

void BgmFadeIn(int target) {
    if (!AdxWork) return;
    if (AdxWork->stream) MusicSetVolume(-999);
    AdxWork->request = kBgmFadingIn;
    AdxWork->targetVolume = (target < 0 ? target : 0) - (SoundMono == 1 ? 55 : 0);
    // In these states the level goes straight to the target, so the queued fade has nothing left
    // to climb and ends in its first step.
    if ((AdxWork->state == kBgmStartPending || AdxWork->state == kBgmPlaying) && AdxWork->stream)
        MusicSetVolume(AdxWork->targetVolume);
}

void BgmFadeOut() {
    if (AdxWork) AdxWork->request = kBgmFadingOut;
}

void BgmRestore() {
    if (!HasStream()) return;
    FreeName(AdxWork->playingOverride);
    BgmPlay();
}

void BgmSetStageMusic(const char* name) {
    if (SoundLinks.miniEventDue && SoundLinks.miniEventDue()) {
        std::strncpy(StageMusicBuffer, name ? name : "", kStageMusicBufferSize - 1);
        // strncpy adds no terminator when the name fills the space it is given, so one is set by
        // hand.
        StageMusicBuffer[kStageMusicBufferSize - 1] = 0;
        return;
    }
    BgmSetName(name);
    BgmPlay();
}

namespace {

int Upper(int c) { return c >= 0x61 ? c - 0x20 : c; }

bool SameWithoutCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (Upper(static_cast<unsigned char>(*a)) != Upper(static_cast<unsigned char>(*b))) return false;
        if (!*a) return true;
    }
}

} // namespace

void BgmMarkHeard(const char* name) {
    if (!name) name = AdxWork ? AdxWork->storedName : nullptr;
    if (!name || !SoundLinks.heardFlags) return;
    for (int i = 0; i < kMusicTracks; ++i)
        if (SameWithoutCase(name, MusicTrackNames[i])) {
            SoundLinks.heardFlags[i >> 3] |= static_cast<std::uint8_t>(1u << (i & 7));
            return;
        }
}

// The result is the masked bit, so test it only against zero: "boss_04.adx" is track 10, bit 2 of
// byte 1, and gives 4. Unlike in BgmMarkHeard, the case must match the table.
int BgmWasHeard(const char* name) {
    if (!name || !SoundLinks.heardFlags) return 0;
    for (int i = 0; i < kMusicTracks; ++i)
        if (std::strcmp(name, MusicTrackNames[i]) == 0) return SoundLinks.heardFlags[i >> 3] & (1u << (i & 7));
    return 0;
}

// True means the jingle is over. A silent stream still gives false while the jingle waits as the
// override for its start, and a busy one gives true once another track is what is playing. A busy
// stream in a pending, paused or fading state gives false.
bool JingleStep(const char* name) {
    const int status = BgmGetStatus();
    if (!AdxWork) return true;
    if (status == -1 || status == 0 || status == 5) return !SameName(AdxWork->overrideName, name);
    if (status == 2 || status == 3) {
        if (AdxWork->state == kBgmPlaying) return !SameName(AdxWork->playingOverride, name);
    }
    return false;
}

// A jingle still waiting is discarded before it starts. If neither name matches, nothing is
// touched, so another override is not cut short.
void JingleEnd(const char* name) {
    if (!AdxWork) return;
    if (SameName(AdxWork->playingOverride, name)) {
        BgmPlay();
    } else if (SameName(AdxWork->overrideName, name)) {
        FreeName(AdxWork->overrideName);
        BgmPlay();
    }
}

// This only posts the clip; AdxTaskLoopStep starts it. Until then the channel's status is the old
// one, so a further call may replace the clip.
int VoicePlay(int priorityClass, int clip) {
    if (!VoicesEnabled || !AdxWork) return -1;
    for (int k = 0; k < 3; ++k) {
        // Only channels 0 and 1 take turns: after 0 the tries are 1, 0 and 1 again, so the last
        // repeats the first and -1 means both refused.
        VoiceLastChannel = (VoiceLastChannel + 1) % 2;
        VoiceChannel& ch = AdxWork->channels[VoiceLastChannel];
        if (ChannelAdmits(ch, priorityClass)) {
            ch.requestedClip = clip;
            ch.state = 1;
            ch.priority = static_cast<std::int8_t>(priorityClass);
            return VoiceLastChannel;
        }
    }
    return -1;
}

int VoicePlayNormal(int clip) { return VoicePlay(2, clip); }

void VoiceStop(int channel) {
    if (!AdxWork || channel < 0 || channel > 2) return;
    platform::audio::AdxPlayer* player = AdxWork->channels[channel].player;
    if (player && player->GetStatus() != platform::audio::AdxPlayer::kStop) player->Stop();
}

void VoiceStopAll() {
    for (int c = 0; c < 3; ++c) VoiceStop(c);
}

void VoicePause() {
    if (!AdxWork) return;
    for (VoiceChannel& ch : AdxWork->channels)
        if (ch.player) {
            ch.player->Pause(true);
            ch.state = 4;
        }
}

void VoiceResume() {
    if (!AdxWork) return;
    for (VoiceChannel& ch : AdxWork->channels)
        if (ch.player) {
            ch.player->Pause(false);
            // State 1 lets AdxTaskLoopStep serve the channel again, including a clip posted before
            // the pause.
            ch.state = 1;
        }
}
