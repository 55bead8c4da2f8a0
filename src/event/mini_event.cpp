// Mini events inside stages: the data file, the message entry and the script
// read against their buffers (a missing or oversized file means no mini
// event, never the previous one), and the task that runs the script's cues.
#include "src/event/mini_event.h"

#include "engine/Base/Log.h"
#include "platform/arena/low_arena.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/adx_task.h"
#include "src/core/fade.h"
#include "src/core/file_ctl.h"
#include "src/core/game_state.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/event/event_timeline.h"
#include "src/event/loader.h"
#include "src/stage/story.h"
#include "src/text/ef_message.h"

#include <cstdio>
#include <cstring>

MiniEventState MiniEvent;
MiniEventScript* MiniEventScriptData;

namespace {

std::uint8_t g_status[96];
EventMessageEntry* g_entry;

unsigned char* DataBuffer() {
    static auto* const buffer = static_cast<unsigned char*>(platform::LowAllocAligned(kMiniEventBufferSize, 32));
    return buffer;
}
MiniEventScript* Script() {
    static auto* const script = static_cast<MiniEventScript*>(platform::LowAllocAligned(kMiniScriptSize, 32));
    return script;
}

bool NameEmpty(const char* name) { return name[0] == 0 || (name[0] == ' ' && name[1] == 0); }

void CueName(const char* name, char* out) {
    std::size_t n = 0;
    while (n < 16 && name[n]) ++n;
    std::memcpy(out, name, n);
    out[n] = 0;
}

// The camera motion's frame count from the data file's header: word 1 is
// the motion's console address; its second word the frames.
bool LengthOf(const unsigned char* data, std::size_t size, float* length) {
    if (size < 44) return false;
    const std::uint32_t at = LoadBE32(data + 4);
    if (at < kMiniEventLoadAddress || at - kMiniEventLoadAddress > size - 12) return false;
    *length = static_cast<float>(LoadBE32(data + (at - kMiniEventLoadAddress) + 4));
    return true;
}

void ScriptConvert(MiniEventScript* s) {
    for (auto& row : s->subtitles) {
        SwapOnce32(&row[0]);
        SwapOnce32(&row[1]);
    }
    for (MiniSoundCue& c : s->sounds) {
        SwapOnce32(&c.frame);
        SwapOnce16(&c.voice);
        SwapOnce32(&c.vibration);
        SwapOnce32(&c.word30);
    }
    for (float& f : s->startPos) SwapOnce32(&f);
    for (std::int32_t& a : s->startAng) SwapOnce32(&a);
    SwapOnce32(&s->cameraWord);
}

} // namespace

void MiniEventVibrationDecode(std::int32_t n, bool* pulse, int args[4]) {
    if (n < 10000000) {
        *pulse = true;
        args[0] = n % 100;
        args[1] = (n % 10000) / 100;
        args[2] = n / 1000000;
        args[3] = (n % 1000000) / 10000;
        return;
    }
    n %= 10000000;
    *pulse = false;
    args[0] = n / 1000000;
    args[1] = (n % 1000000) / 10000;
    args[2] = (n % 10000) / 100;
    args[3] = n % 100;
}

const char* MiniEventMusicName(const char* cue, char* out) {
    if (NameEmpty(cue)) return nullptr;
    CueName(cue, out);
    return std::strcmp(out, "-") == 0 ? StageMusicBuffer : out;
}

void MiniEventCueRun(const MiniSoundCue& c) {
    for (std::int8_t se : c.se)
        if (se >= 0) SePlay(se);
    if (c.voice >= 0) {
        const int clip = EventVoiceClip(c.voice + MiniEvent.number * 1000);
        if (clip >= 0) VoicePlay(2, clip);
    }
    char name[17];
    if (const char* music = MiniEventMusicName(c.music, name)) {
        BgmSetName(music);
        BgmPlay();
    }
    if (!NameEmpty(c.jingle)) {
        CueName(c.jingle, name);
        JinglePlay(name);
    }
    if (c.fade > 0) MiniEvent.fadeState = c.fade;
    if (c.vibration > 0) {
        bool pulse = false;
        int a[4];
        MiniEventVibrationDecode(c.vibration, &pulse, a);
        if (pulse) VibrationStartPulse(a[0], a[1], a[2], a[3]);
        else VibrationStart(a[0], a[1], a[2], a[3]);
    }
}

bool MiniEventFilesLoad(int number) {
    MiniEvent = {};
    g_entry = nullptr;
    MiniEventScriptData = nullptr;
    if (AdxWork && AdxWork->state == kBgmPlaying) MusicStop(0);
    QXVDataFolderSet("EVENT");
    char name[32];
    std::snprintf(name, sizeof name, "me%04d.prs", number);
    std::size_t size = 0;
    float length = 0;
    bool ok = FileLoadPrsInto(name, DataBuffer(), kMiniEventBufferSize, &size) == 0 && LengthOf(DataBuffer(), size, &length);
    if (ok) {
        EventMessageFileName(number, TextLanguage, name, sizeof name);
        std::memset(EventMessageBuffer(), 0, kEventMessageSize);
        if (FileLoadPrsInto(name, EventMessageBuffer(), kEventMessageSize, &size) != 0)
            std::memset(EventMessageBuffer(), 0xFF, 4);
        EventMessagesLoaded();
        for (auto* e = reinterpret_cast<EventMessageEntry*>(EventMessageBuffer());; ++e) {
            const int r = EventMessageEntryConvert(e, number);
            if (r < 0) break;
            if (r == 1) {
                g_entry = e;
                break;
            }
        }
        std::memset(Script(), 0, kMiniScriptSize);
        std::snprintf(name, sizeof name, "me%04d_%1d.scr", number, TextLanguage);
        int read = 0;
        ok = FileReadToBuffer(name, Script(), kMiniScriptSize, &read) == 0;
        if (ok) {
            QXVSwapMarksClear();
            ScriptConvert(Script());
            QXVSwapMarksClose();
        }
    }
    QXVDataFolderSet("..");
    if (!ok) {
        Magic::Base::Log(Magic::Base::kLogError, "event", "mini event %d: files missing or damaged", number);
        return false;
    }
    MiniEventScriptData = Script();
    MiniEvent.number = number;
    MiniEvent.length = length;
    return true;
}

void miniEventExec(Task*) {
    const MiniEventScript* s = MiniEventScriptData;
    if (!s) return;
    MiniEvent.previous = MiniEvent.frame;
    MiniEvent.frame += 1.0f;
    if (MiniEvent.frame > MiniEvent.length - 1.0f) MiniEvent.frame = MiniEvent.length - 1.0f;
    const float prev = MiniEvent.previous, cur = MiniEvent.frame;
    // Line i uses row i, for as many lines as there are rows.
    if (g_entry) {
        const int lines = g_entry->count < kMiniSubtitleRows ? g_entry->count : kMiniSubtitleRows;
        for (int i = 0; i < lines; ++i) {
            if (!EventCueFires(static_cast<float>(s->subtitles[i][0]), prev, cur)) continue;
            const char* text = EventMessageLineText(g_entry, i);
            Task* window = text ? EfMsgWndOpenSimple(1, text, s->subtitles[i][1], TextLanguage) : nullptr;
            if (window && window->work2) {
                auto* w = static_cast<EfMsgWindow*>(window->work2);
                w->text.y = static_cast<std::uint16_t>(w->text.y + 30);
                w->text.shadowColour = 0;
            }
        }
    }
    for (const MiniSoundCue& c : s->sounds)
        if (EventCueFires(static_cast<float>(c.frame), prev, cur)) MiniEventCueRun(c);
    // The camera motion is not started here (the players' event mode is not
    // built): its end, the motion's last frame, ends the mini event.
    if (cur >= MiniEvent.length - 1.0f) MiniEventCameraDone(0);
    switch (MiniEvent.fadeState) {
    case 1:
        FadeColour = kFadeOpaqueBlack;
        MiniEvent.fadeState = 3;
        break;
    case 2:
        MiniEvent.fadeState = 4;
        break;
    case 3:
        if (ScreenFadeIn()) MiniEvent.fadeState = 0;
        break;
    case 4:
        if (ScreenFadeOut()) MiniEvent.fadeState = 0;
        break;
    default:
        break;
    }
}

int MiniEventBegin() {
    Task* task = TaskCreate(2, miniEventExec, "miniEventExec");
    if (!task) return -1;
    task->entity = TaskAllocEntityData();
    task->destructor = MiniEventEnd;
    MiniEvent.task = task;
    MiniEventStarted = 1;
    MiniEvent.frame = MiniEvent.previous = 0;
    MiniEvent.fadeState = 0;
    return 0;
}

void MiniEventCameraDone(int) {
    if (MiniEvent.task) TaskSetDeleted(MiniEvent.task);
}

void MiniEventEnd(Task*) {
    VibrationStopAll();
    MiniEventStarted = 0;
    MiniEvent.task = nullptr;
}

void MiniEventStateClear() { std::memset(g_status, 0, sizeof g_status); }

// --- The stage flow's calls ---

void MiniEventStateReset() { MiniEventStateClear(); }

void MiniEventLoad(int number) {
    if (MiniEventFilesLoad(number)) MiniEventBegin();
}
