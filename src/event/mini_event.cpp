// Mini events inside stages: the data file, the message entry and the script
// read against their buffers (a missing or oversized file means no mini
// event, never the previous one), the characters posed in their part records
// and the camera motion played around the start record, and the task that
// runs the script's cues.
#include "src/event/mini_event.h"

#include "engine/Base/Log.h"
#include "platform/arena/low_arena.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "src/camera/camera.h"
#include "src/core/adx_task.h"
#include "src/core/camera_view.h"
#include "src/core/console_conv.h"
#include "src/core/fade.h"
#include "src/core/file_ctl.h"
#include "src/core/game_state.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/event/event_timeline.h"
#include "src/event/loader.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/stage/story.h"
#include "src/text/ef_message.h"

#include <cstdio>
#include <cstring>

// Loads a mini event's data, messages and script into fixed buffers, converts them in place from
// console form, then plays the script against a frame counter until the camera motion is over.
// MiniEventLoad calls MiniEventFilesLoad, then MiniEventBegin, which starts the task; each run of
// miniEventExec advances the frame and fires the cues it passes. MiniEventCameraDone, called by
// the camera or by the task itself, ends the event, and MiniEventEnd, the task's destructor, gives
// the characters back. All of them share MiniEvent and the buffers, so only one mini event can be
// held at a time.
MiniEventState MiniEvent;
std::uint8_t StageDisplayReady = 1;
MiniEventScript* MiniEventScriptData;

namespace {

std::uint8_t g_status[96];
EventMessageEntry* g_entry;
// The part records as the player layer takes them.
EventAttachmentRecord g_parts[kMiniEventCharacters];
// Where the camera motion plays around: the start record's position.
qzVector g_start;

// Allocated on the first call and kept, so each load reuses the same address. It comes from the
// low arena because the file's pointer fields stay 32 bits wide after conversion.
unsigned char* DataBuffer() {
    static auto* const buffer = static_cast<unsigned char*>(platform::LowAllocAligned(kMiniEventBufferSize, 32));
    return buffer;
}
MiniEventScript* Script() {
    static auto* const script = static_cast<MiniEventScript*>(platform::LowAllocAligned(kMiniScriptSize, 32));
    return script;
}

bool NameEmpty(const char* name) { return name[0] == 0 || (name[0] == ' ' && name[1] == 0); }

// A full 16-character name has no terminating zero in the cue, so the scan stops at 16 and `out`
// needs room for 17 bytes.
void CueName(const char* name, char* out) {
    std::size_t n = 0;
    while (n < 16 && name[n]) ++n;
    std::memcpy(out, name, n);
    out[n] = 0;
}

// A pointer field of the data file made an address in the buffer: false
// when the record it leads to (`n` bytes) does not lie inside the file.
bool Link(void* field, std::size_t size, std::size_t n) {
    ConvPointer(field, nullptr);
    const std::uint32_t v = LoadU32(field);
    // A null field passes, so callers must test the pointer before following it.
    if (v == 0) return true;
    const std::uint32_t begin = platform::ToPtr32(DataBuffer());
    // The order of the tests keeps the unsigned subtractions from wrapping: v is first known to be
    // at or past the start, then its offset to be within the size. With a 1000-byte file and a
    // 52-byte record, offset 948 passes (52 left) and 952 fails (48 left).
    return v >= begin && v - begin <= size && n <= size - (v - begin) && v % 4 == 0;
}

bool MotionConvert(Ptr32<qzMotion>* field, std::size_t size) {
    if (!Link(field, size, sizeof(qzMotion))) return false;
    if (qzMotion* m = field->get()) {
        ConvMotionHeader(m);
        ConvMotionData(m);
    }
    return true;
}

bool PartConvert(MiniEventPart* part, std::size_t size) {
    if (!MotionConvert(&part->camera, size)) return false;
    for (MiniEventPart::Group& g : part->groups) {
        if (!Link(&g.object, size, sizeof(qzObject))) return false;
        if (g.object && !ConvChunkObjectTree(g.object.get(), nullptr, size)) return false;
        if (!MotionConvert(&g.motion, size) || !MotionConvert(&g.shapeMotion, size)) return false;
    }
    return true;
}

// The data file converted in place: its mask, the camera motion and each
// character's part record. False when a record lies outside the file or the
// camera motion is missing.
bool DataConvert(std::size_t size) {
    if (size < sizeof(MiniEventData)) return false;
    auto* d = reinterpret_cast<MiniEventData*>(DataBuffer());
    QXVSwapMarksClear();
    ConvBlockSet(DataBuffer(), size, kMiniEventLoadAddress);
    SwapOnce32(&d->mask);
    // Link lets a null pointer through, so the camera is tested here: MiniEventFilesLoad reads its
    // frame count without a check of its own.
    bool ok = MotionConvert(&d->camera, size) && d->camera;
    // A failure only ends the loop; with no early return here, the conversion block is reset and
    // the swap marks are closed on both outcomes.
    for (int i = 0; ok && i < kMiniEventCharacters; ++i) {
        ok = Link(&d->parts[i], size, sizeof(MiniEventPart));
        if (ok && d->parts[i]) ok = PartConvert(d->parts[i].get(), size);
    }
    ConvBlockSet(nullptr, 0, 0);
    QXVSwapMarksClose();
    return ok;
}

// Single-byte fields and the two names have no byte order to convert, and the spare words are left
// as read.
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

// For example 2031545 is a pulse with (45, 15, 2, 3), while 12031545 loses its leading 1 and is a
// plain vibration with (2, 3, 15, 45). Zero or less would take the pulse branch, so
// MiniEventCueRun tests for a positive value first.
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

// The result may point into `out`, so it lasts only as long as the caller's buffer; for "-" it is
// StageMusicBuffer itself.
const char* MiniEventMusicName(const char* cue, char* out) {
    if (NameEmpty(cue)) return nullptr;
    CueName(cue, out);
    return std::strcmp(out, "-") == 0 ? StageMusicBuffer : out;
}

void MiniEventCueRun(const MiniSoundCue& c) {
    for (std::int8_t se : c.se)
        if (se >= 0) SePlay(se);
    if (c.voice >= 0) {
        // Voices are numbered in blocks of 1000 per mini event: voice 5 of event 12 asks for
        // 12005. A negative clip plays nothing.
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
    // Only a request: miniEventExec runs the cues before its fade switch, so it is taken up in the
    // same run and replaces a fade still under way.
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
    // The former mini event's state goes first, so a failed load leaves no number, data or script
    // behind. This also wipes the task pointer and the saved places, so the former event's task
    // must have ended before this call.
    MiniEvent = {};
    g_entry = nullptr;
    MiniEventScriptData = nullptr;
    if (AdxWork && AdxWork->state == kBgmPlaying) MusicStop(0);
    QXVDataFolderSet("EVENT");
    char name[32];
    std::snprintf(name, sizeof name, "me%04d.prs", number);
    std::size_t size = 0;
    bool ok = FileLoadPrsInto(name, DataBuffer(), kMiniEventBufferSize, &size) == 0 && DataConvert(size);
    if (ok) {
        EventMessageFileName(number, TextLanguage, name, sizeof name);
        std::memset(EventMessageBuffer(), 0, kEventMessageSize);
        // A missing message file is not a failure. Four 0xFF bytes make the first entry's event
        // -1, the end marker, so the search below stops at once and the event plays without
        // subtitles.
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
        // A script file shorter than the buffer is followed by zeros, not by the rest of the
        // script loaded before.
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
    MiniEvent.data = reinterpret_cast<const MiniEventData*>(DataBuffer());
    MiniEvent.length = static_cast<float>(MiniEvent.data->camera->frameCount);
    for (int i = 0; i < kMiniEventCharacters; ++i) {
        g_parts[i] = {};
        if (const MiniEventPart* part = MiniEvent.data->parts[i].get()) {
            for (int k = 0; k < 4; ++k)
                g_parts[i].slots[k] = {part->groups[k].object.get(), part->groups[k].motion.get(),
                                       part->groups[k].shapeMotion.get()};
        }
    }
    return true;
}

void miniEventExec(Task*) {
    const MiniEventScript* s = MiniEventScriptData;
    if (!s) return;
    MiniEvent.previous = MiniEvent.frame;
    MiniEvent.frame += 1.0f;
    // The frame stops at length - 1. With a length of 120 it runs up to 119 and stays there, and
    // from the next run on `previous` equals it.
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
    // The attachments the players wear play on the mini event's clock.
    EventSceneFrame = cur;
    // Without a camera to play the motion (no camera task), the motion's
    // last frame ends the mini event itself.
    if (!MiniEvent.cameraRunning && cur >= MiniEvent.length - 1.0f) MiniEventCameraDone(0);
    // Cues set 1 or 2. State 1 turns the screen black at once, 2 changes nothing yet; from the
    // next run on, 3 and 4 call the fade in or out once per run until it reports its end and the
    // state returns to 0.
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
    const MiniEventData* d = MiniEvent.data;
    const MiniEventScript* s = MiniEventScriptData;
    for (int i = 0; d && i < kMiniEventCharacters; ++i) {
        if (!(d->mask & (1u << i))) continue;
        // The place is saved before the event takes the character over. Nine characters can take
        // part but only eight player slots are used, so character 8 has no place to save.
        if (i < 8 && PlayerEntities[i]) MiniEvent.participants[i] = {PlayerEntities[i]->pos, PlayerEntities[i]->rot};
        PlayerTakeForEvent(i, d->parts[i] ? &g_parts[i] : nullptr);
    }
    MiniEvent.cameraRunning = 0;
    if (d && s && d->camera && CameraViews[0]) {
        // Levels above 13 are released from the top down, and the top is asked for again after
        // each release.
        for (int top = CameraGetTopLevel(0); top > 13; top = CameraGetTopLevel(0)) CameraReleaseLevel(0, top);
        g_start = {s->startPos[0], s->startPos[1], s->startPos[2]};
        CameraMotionRecord record{};
        record.step = 1.0f;
        record.angleY = s->cameraWord;
        record.motion = d->camera.get();
        // The record holds a pointer, not a copy, so the position is kept in g_start, which
        // outlives this function.
        record.offset = &g_start;
        record.flags = 0x60;
        record.endCallback = MiniEventCameraDone;
        CameraSetMotion(0, &record);
        MiniEvent.cameraRunning = 1;
    }
    for (int n = 0; n < 8; ++n) {
        EntityData* e = PlayerEntities[n];
        if (!e) continue;
        // Despite its name this holds the place before the move to the start record, so it must be
        // saved before the lines below overwrite it. MiniEventCameraDone puts the player back
        // there.
        MiniEvent.cameraEnd[n] = {e->pos, e->rot};
        if (!s) continue;
        e->rot = {s->startAng[0], s->startAng[1], s->startAng[2]};
        PlayerSetPosition(n, s->startPos[0], s->startPos[1], s->startPos[2]);
    }
    MiniEvent.frame = MiniEvent.previous = 0;
    MiniEvent.fadeState = 0;
    // Two words of the status record to -1 and two of its bytes to 0; the
    // record's layout is not given, so the first two words and the two bytes
    // after them are taken.
    StoreU32(g_status + 0, 0xFFFFFFFFu);
    StoreU32(g_status + 4, 0xFFFFFFFFu);
    g_status[8] = g_status[9] = 0;
    StageDisplayReady = 0;
    return 0;
}

void MiniEventCameraDone(int) {
    // MiniEventEnd clears the task pointer, so a call that comes after it does nothing.
    if (!MiniEvent.task) return;
    TaskSetDeleted(MiniEvent.task);
    for (int n = 0; n < 8; ++n) {
        EntityData* e = PlayerEntities[n];
        if (!e) continue;
        const MiniEventPlace& p = MiniEvent.cameraEnd[n];
        e->rot = p.rot;
        PlayerSetPosition(n, p.pos.x, p.pos.y, p.pos.z);
    }
}

void MiniEventEnd(Task*) {
    const MiniEventData* d = MiniEvent.data;
    // Goes by the same mask as MiniEventBegin, so the characters taken there are the ones
    // released. The data buffer must therefore still hold this event's file.
    for (int i = 0; d && i < kMiniEventCharacters; ++i) {
        if (!(d->mask & (1u << i))) continue;
        PlayerReleaseFromEvent(i);
        if (i < 8 && PlayerEntities[i]) {
            const MiniEventPlace& p = MiniEvent.participants[i];
            PlayerEntities[i]->pos = p.pos;
            PlayerEntities[i]->rot = p.rot;
        }
    }
    VibrationStopAll();
    MiniEventStarted = 0;
    StageDisplayReady = 1;
    MiniEvent.task = nullptr;
    MiniEvent.cameraRunning = 0;
}

void MiniEventStateClear() { std::memset(g_status, 0, sizeof g_status); }

// --- The stage flow's calls ---

void MiniEventStateReset() { MiniEventStateClear(); }

void MiniEventLoad(int number) {
    if (MiniEventFilesLoad(number)) MiniEventBegin();
}
