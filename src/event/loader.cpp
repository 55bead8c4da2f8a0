// The event loader: takes the next event of the story's list (or the debug
// selection's), counts it seen, plays a movie event at once, and otherwise
// reads and converts the event's whole file set in one step. Every file is
// read against the room of its buffer. The effect files may be missing (the
// event then has no cues); a scene, motion or texture file that is missing or
// does not fit fails the event (one log line), which then ends as if it had
// been played.
#include "src/event/loader.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/low_arena.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/console_conv.h"
#include "src/core/file_ctl.h"
#include "src/core/pad.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/event/event_draw.h"
#include "src/event/event_module.h"
#include "src/event/event_movie.h"
#include "src/event/event_timeline.h"
#include "src/event/event_scene.h"
#include "src/save/save_record.h"
#include "src/stage/story.h"
#include "src/text/ef_message.h"

#include <cstdio>
#include <cstring>

// The step EventFilesLoad resumes at on its next call: 0 and 1 choose the event, 2 counts it and
// plays a movie or waits, 3 reads the files. It returns to 0 whenever an event is finished with,
// loaded or not.
std::int32_t EventLoaderState;
std::int32_t EventChosen;
std::int32_t EventDebugCursor;
// State 2 adds one on each pass and moves on to the load once this exceeds 2, so from 0 the third
// pass moves on and the call after that reads the files.
std::int32_t EventPassCounter;
std::int32_t EventDebugUpgrades;
// Holds the converted texture-name list, which the scene file's texList points into. LoadAll
// allocates it and EventTeardown frees it, so the list must be released before this block goes.
unsigned char* EventWork;
// Points into EventMessageBuffer and owns nothing; null when the message file has no entry for the
// current event.
EventMessageEntry* EventMessage;
// EventCaptionBuild writes at most 255 bytes and a terminator, so this size and the 255 limits
// there must change together.
char EventCaptionText[256];
qzTexList EventEffectTexList;

namespace {
// "efftex_common", bound to the common effect kinds' lists.
const TexlistPair kCommonEffectPairs[] = {{"efftex_common", &EffCommonTexList}, {nullptr, nullptr}};
qzTexList* const* const kCommonEffectModels[] = {EffCommonTexLists, nullptr};
const TexlistPair* EventCommonEffectPairs() { return kCommonEffectPairs; }
qzTexList* const* const* EventCommonEffectModels() { return kCommonEffectModels; }
} // namespace

namespace {

constexpr int kEventCount = 800;
constexpr int kSeenMax = 200;
constexpr int kSeenCounters = kEventFlagCount; // events 0 to 609
constexpr int kTypingSound = 0x801E;

// One line for a failed event: its number, then what failed.
void LoaderError(const char* format, int event, const char* name) {
    char why[96];
    std::snprintf(why, sizeof why, format, name);
    Magic::Base::Log(Magic::Base::kLogError, "event", "event %d not played: %s", event, why);
}

// The debug selection's events.
bool Exists(int e) {
    static const short kScenes[] = {0,   2,   3,   4,   5,   6,   11,  14,  15,  16,  17,  19,  21,  22,  24,
                                    25,  26,  27,  28,  100, 101, 102, 103, 105, 106, 107, 109, 111, 112, 113,
                                    116, 118, 119, 120, 122, 123, 124, 126, 127, 128, 129, 130, 131, 200, 201,
                                    203, 204, 205, 206, 207, 208, 210, 211, 350, 360, 361, 409, 411, 420, 428,
                                    429, 430, 499, 524, 532, 602, 609};
    for (short s : kScenes)
        if (s == e) return true;
    return false;
}

// The caption: text, x, typewriter state and panels.
struct CaptionState {
    // Points into the message buffer; null means there is no caption, and EventCaptionStep then
    // reports it finished at once.
    const char* text;
    std::int32_t x;
    // `state` is 0 to start, 1 to reveal one more unit, 2 to wait and 3 to wind down. `next` is
    // the state that follows the wait, and `units` is how much of the text is revealed so far.
    std::int32_t state, next, wait, units;
    struct Panel {
        std::int32_t countdown;
        EfMsgText* panel;
    } panels[8];
} g_caption;

// How many entries, counted from the start of the message buffer, are already in native byte
// order. It must go back to 0 with each newly read file, or the new entries would be taken as
// converted and left in file order.
std::size_t g_messagesConverted;

// Block B is used three times in one load: for the voice language's cues, as room for the
// textures, and finally for the scene and motion files. Each use overwrites the one before.
EventEffectBlock* BlockBEffects() { return reinterpret_cast<EventEffectBlock*>(EventBlockB()); }

// Turns an address from the file into one inside the message buffer: kEventLoadAddress + 0x40
// becomes the buffer's start + 0x40. Zero stays zero. The result is not range-checked here, so
// callers pass it through InMessages before reading.
std::uint32_t MessageAddress(std::uint32_t consoleAddress) {
    if (consoleAddress == 0) return 0;
    return platform::ToPtr32(EventMessageBuffer()) + (consoleAddress - kEventLoadAddress);
}
// True when `n` bytes from `address` lie wholly in the message buffer. The size is compared with
// the room left rather than added to the address, so a huge address or count cannot wrap round and
// pass.
bool InMessages(std::uint32_t address, std::size_t n) {
    const std::uint32_t begin = platform::ToPtr32(EventMessageBuffer());
    return address >= begin && address - begin <= kEventMessageSize && n <= kEventMessageSize - (address - begin);
}

bool CueEmpty(const char* name) { return name[0] == 0 || (name[0] == ' ' && name[1] == 0); }

void Name(char* out, std::size_t size, const char* format, int event) { std::snprintf(out, size, format, event); }

// The effect-data file of a language: "_j" for language 0, else its digit.
void EffectName(char* out, std::size_t size, int event, int language) {
    if (language == 0) std::snprintf(out, size, "e%04d_j.prs", event);
    else std::snprintf(out, size, "e%04d_%1d.prs", event, language);
}

bool ReadBlock(const char* name, EventEffectBlock* block) {
    std::size_t size = 0;
    return FileLoadPrsInto(name, block, kEffectBufferSize, &size) == 0;
}

// Step 3 of the load: everything, in order. False when a file is missing.
int LoadAll(int event) {
    char name[40];
    // Messages for the event's range.
    EventMessageFileName(event, TextLanguage, name, sizeof name);
    std::memset(EventMessageBuffer(), 0, kEventMessageSize);
    std::size_t size = 0;
    if (FileLoadPrsInto(name, EventMessageBuffer(), kEventMessageSize, &size) != 0) {
        // As a signed word this is -1 in either byte order, so the walk stops at the first entry.
        // The cleared buffer alone would not do: a zero entry reads as belonging to event 0.
        std::memset(EventMessageBuffer(), 0xFF, 4); // no entries: the end marker
    }
    EventMessagesLoaded();
    // Block A: cleared, the base file, then the text-language file over it.
    // Either file may be missing: without both the block stays clear, an
    // event without cues.
    EventEffectBlock* a = EventBlockA();
    // A row with frame 0 is free in the sound table, so clearing gives an empty table wherever the
    // files supply nothing.
    std::memset(a, 0, kEffectBufferSize);
    Name(name, sizeof name, "e%04d_0.prs", event);
    const bool base = ReadBlock(name, a);
    EffectName(name, sizeof name, event, TextLanguage);
    const bool text = ReadBlock(name, a);
    if (base || text) {
        // Conversion waits until both files are in, because the second is laid over the first
        // while both are still high byte first. Converting in between would mix byte orders in one
        // block.
        QXVSwapMarksClear();
        EventEffectBlockConvert(a);
        QXVSwapMarksClose();
    }
    if (VoiceLanguage != TextLanguage) {
        EventEffectBlock* b = BlockBEffects();
        std::memset(b, 0, kEffectBufferSize);
        EffectName(name, sizeof name, event, VoiceLanguage);
        const bool voices = ReadBlock(name, b);
        if (voices) {
            QXVSwapMarksClear();
            EventEffectBlockConvert(b);
            QXVSwapMarksClose();
        } else {
            // A failed read may leave part of a file behind. With the block cleared, the merge
            // below finds no voices to add but still removes those of the text language, so the
            // event plays without voices.
            std::memset(b, 0, kEffectBufferSize);
        }
        // Has to run before the texture load, which reuses block B and destroys these cues.
        const int dropped = EventVoicesMerge(a, b);
        if (dropped) Magic::Base::Log(Magic::Base::kLogError, "event", "event %d: %d voices found no free cue", event, dropped);
    }
    // The texture-name list.
    EventWork = static_cast<unsigned char*>(MemAllocTagged(kEventWorkSize, "..\\..\\src\\Event\\loader", 1198));
    // One retry, then -2. The caller treats every result other than 1 alike, as a failed event.
    if (!EventWork) {
        EventWork = static_cast<unsigned char*>(MemAllocTagged(kEventWorkSize, "..\\..\\src\\Event\\loader", 1202));
        if (!EventWork) {
            Magic::Base::Log(Magic::Base::kLogError, "event", "Can not Allocate\n");
            return -2;
        }
    }
    std::memset(EventWork, 0, kEventWorkSize);
    Name(name, sizeof name, "e%04dtexlist.prs", event);
    qzTexList* list = nullptr;
    if (FileLoadPrsInto(name, EventWork, kEventWorkSize, &size) != 0 || !(list = EventTexListConvert(EventWork, size))) {
        LoaderError("texture list %s missing or damaged", event, name);
        return 0;
    }
    Name(name, sizeof name, "e%04dtexture.prs", event);
    // Textures are loaded before the scene file because they use block B as their room, and the
    // scene is then read over it.
    if (TexlistLoadPath(name, list, EventBlockB(), kEventBlockSize) < 0) {
        LoaderError("textures %s missing", event, name);
        return 0;
    }
    // The scene file into block B, the motion file after it.
    Name(name, sizeof name, "e%04d.prs", event);
    std::size_t sceneSize = 0;
    if (FileLoadPrsInto(name, EventBlockB(), kEventBlockSize, &sceneSize) != 0) {
        LoaderError("scene file %s missing or too large", event, name);
        return 0;
    }
    // Rounds the scene size up to a multiple of 32 so that the motion data starts aligned: 1000
    // bytes put it at 1024, and 1024 stays 1024.
    const std::size_t motionAt = (sceneSize + 31) & ~std::size_t{31};
    Name(name, sizeof name, "e%04dmotion.bin", event);
    int motionSize = 0;
    // The position is tested first because rounding up can reach the end of the block, and the
    // subtraction for the remaining room would then wrap to a huge size.
    if (motionAt >= kEventBlockSize ||
        FileReadToBuffer(name, EventBlockB() + motionAt, kEventBlockSize - motionAt, &motionSize) != 0) {
        LoaderError("motion file %s missing or too large", event, name);
        return 0;
    }
    QXVSwapMarksForget(EventBlockB() + motionAt, static_cast<std::size_t>(motionSize));
    QXVSwapMarksClear();
    const bool scene = EventSceneConvert(EventBlockB(), sceneSize);
    QXVSwapMarksClose();
    // Relocation works through EventSceneFile, so it is tried only after the scene has converted.
    // On failure the pointer is cleared, which keeps EventTeardown from following texList in a
    // damaged scene.
    if (!scene || !EventMotionsRelocate(EventSceneFile, EventBlockB() + motionAt, static_cast<std::size_t>(motionSize))) {
        EventSceneFile = nullptr;
        LoaderError("scene or motion file damaged (%s)", event, name);
        return 0;
    }
    // EventTeardown finds the list again through this pointer in order to release its textures.
    EventSceneFile->texList = list;
    // Shared textures and the sound bank.
    TexlistLoad("eveff", &EventEffectTexList);
    // The common effect textures are looked up one folder above the event files. The folder is
    // switched back straight after, since the sound bank below is an event file again.
    QXVDataFolderSet("..");
    TexlistTableLoad(EventCommonEffectPairs(), EventCommonEffectModels());
    QXVDataFolderSet("EVENT");
    Name(name, sizeof name, "e%04d.mlt", event);
    SeLoadMltFolder(name);
    if (event == kStaffRollEvent && EventStaffRoll.setup) EventStaffRoll.setup(0);
    return 1;
}

} // namespace

EventEffectBlock* EventBlockA() {
    static auto* const block = static_cast<EventEffectBlock*>(platform::LowAllocAligned(kEffectBufferSize, 32));
    return block;
}

// Allocated on the first call and kept from then on. Entries store the addresses of their lines
// and texts as 32-bit words, so the buffer has to lie where ToPtr32 can express its address.
unsigned char* EventMessageBuffer() {
    static auto* const buffer = static_cast<unsigned char*>(platform::LowAllocAligned(kEventMessageSize, 32));
    return buffer;
}

// Messages are split into three files by event number: below 100 is H, 100 to 199 is D, the rest
// L. Event 150 in language 1 gives "evmesD1.prs".
void EventMessageFileName(int event, int language, char* out, std::size_t size) {
    const char range = event < 100 ? 'H' : event < 200 ? 'D' : 'L';
    std::snprintf(out, size, "evmes%c%1d.prs", range, language);
}

// Returns 1 when the entry belongs to `event`, 0 when it belongs to another, and -1 at the end
// marker or at damage, where a walk must stop. Call it on entries in order from the buffer's
// start: one that lies beyond the next unconverted entry is converted without being counted, and
// would be swapped again later.
int EventMessageEntryConvert(EventMessageEntry* entry, int event) {
    // This also ends a walk through a file that has no end marker, once the next entry would reach
    // past the buffer.
    if (!InMessages(platform::ToPtr32(entry), sizeof *entry)) return -1;
    // Entries are converted in order from the buffer's start, each once
    // whatever scope is open: a walk finds the first ones converted already.
    const std::size_t index =
        static_cast<std::size_t>(reinterpret_cast<unsigned char*>(entry) - EventMessageBuffer()) / sizeof *entry;
    if (index >= g_messagesConverted) {
        // The lines are 8-byte records of two words read in place: lines off
        // a word leave the entry as read and end the walk, as a damaged file.
        const std::uint32_t linesAt = ByteSwap32(entry->lines);
        // An end marker, with its negative event number, is exempt: its lines are not used, and it
        // ends the walk below anyway.
        if (linesAt % 4 != 0 && static_cast<std::int32_t>(ByteSwap32(static_cast<std::uint32_t>(entry->event))) >= 0) {
            Magic::Base::Log(Magic::Base::kLogError, "event", "message entry %zu: its lines at 0x%08X are not 4-byte aligned",
                             index, linesAt);
            return -1;
        }
        if (index == g_messagesConverted) ++g_messagesConverted;
        entry->event = static_cast<std::int32_t>(ByteSwap32(static_cast<std::uint32_t>(entry->event)));
        entry->count = static_cast<std::int32_t>(ByteSwap32(static_cast<std::uint32_t>(entry->count)));
        entry->lines = MessageAddress(ByteSwap32(entry->lines));
        if (entry->event < 0) return -1;
        // The count and the lines' address are taken once: the lines are
        // rewritten in place and a damaged file may lay them over the entry.
        std::int32_t count = entry->count;
        const std::uint32_t linesAddress = entry->lines;
        // Lines that do not fit in the buffer cost the entry its text but not its place: it can
        // still match its event, with a count of 0.
        if (count < 0 || !InMessages(linesAddress, sizeof(EventMessageLine) * static_cast<std::size_t>(count))) count = 0;
        auto* lines = reinterpret_cast<EventMessageLine*>(static_cast<std::uintptr_t>(linesAddress));
        for (int i = 0; i < count; ++i) {
            lines[i].kept = static_cast<std::int32_t>(ByteSwap32(static_cast<std::uint32_t>(lines[i].kept)));
            lines[i].text = MessageAddress(ByteSwap32(lines[i].text));
            // Zero lies outside the buffer, so EventMessageLineText later returns null for this
            // line.
            if (!InMessages(lines[i].text, 1)) lines[i].text = 0;
        }
        entry->count = count;
        entry->lines = linesAddress;
    }
    if (entry->event < 0) return -1;
    return entry->event == event ? 1 : 0;
}

void EventMessagesLoaded() { g_messagesConverted = 0; }

// Gives null instead of text for a null entry, a line number out of range or a damaged address, so
// callers must test the result.
const char* EventMessageLineText(const EventMessageEntry* entry, int line) {
    if (!entry || line < 0 || line >= entry->count || !entry->lines) return nullptr;
    // Entries converted later may have rewritten this one's words where a
    // damaged file lays them over each other: the line and its text are
    // checked again where they are read.
    const std::uint32_t lineAt = entry->lines + static_cast<std::uint32_t>(line) * sizeof(EventMessageLine);
    if (!InMessages(lineAt, sizeof(EventMessageLine))) return nullptr;
    const auto* record = reinterpret_cast<const EventMessageLine*>(static_cast<std::uintptr_t>(lineAt));
    const std::uint32_t text = record->text;
    if (!InMessages(text, 1)) return nullptr;
    const std::size_t left = kEventMessageSize - (text - platform::ToPtr32(EventMessageBuffer()));
    // The terminator has to lie within the buffer, so that the text can be read as an ordinary C
    // string.
    if (left == 0 || !std::memchr(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(text)), 0, left)) return nullptr;
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(text));
}

// Walks from the first entry, converting as it goes, and stops at the first match.
// EventCaptionStart depends on the EventMessage set here.
EventMessageEntry* EventCaptionFind() {
    EventMessage = nullptr;
    auto* entry = reinterpret_cast<EventMessageEntry*>(EventMessageBuffer());
    for (;; ++entry) {
        const int r = EventMessageEntryConvert(entry, EventCurrent);
        if (r < 0) break;
        if (r == 1) {
            EventMessage = entry;
            break;
        }
    }
    return EventMessage;
}

// Turns the file's offsets into 32-bit addresses in place and returns the list, which stays inside
// `work`. The first word is the offset of the list record. Run it once on freshly read bytes: a
// second run would take the addresses for offsets. Null means damage, and the block may by then be
// partly rewritten.
qzTexList* EventTexListConvert(unsigned char* work, std::size_t size) {
    if (!work || size < 4) return nullptr;
    const std::uint32_t base = platform::ToPtr32(work);
    const std::uint32_t at = LoadBE32(work);
    // The list record and its entries are words read in place: whole inside
    // the file and on 4-byte offsets (the block itself starts on 16 bytes).
    if (size < sizeof(qzTexList) || at > size - sizeof(qzTexList)) return nullptr;
    if (at % 4 != 0) {
        Magic::Base::Log(Magic::Base::kLogError, "event", "texture-name list record at offset 0x%X is not 4-byte aligned", at);
        return nullptr;
    }
    auto* list = reinterpret_cast<qzTexList*>(work + at);
    const std::uint32_t entries = LoadBE32(&list->textures), count = LoadBE32(&list->count);
    // Dividing the room left by the entry size avoids a product that could overflow. With entries
    // at offset 100 of a 1000-byte file, the count may be at most 900 / sizeof(qzTexName).
    if (entries > size || count > (size - entries) / sizeof(qzTexName)) return nullptr;
    if (entries % 4 != 0) {
        Magic::Base::Log(Magic::Base::kLogError, "event", "texture-name list entries at offset 0x%X are not 4-byte aligned",
                         entries);
        return nullptr;
    }
    StoreU32(work, base + at);
    list->textures.raw = base + entries;
    list->count = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        qzTexName& entry = list->textures.get()[i];
        const std::uint32_t name = ByteSwap32(entry.name.raw);
        // Each name must start inside the file and also end there.
        if (name >= size || !std::memchr(work + name, 0, size - name)) return nullptr;
        entry.name.raw = base + name;
    }
    return list;
}

// Replaces an event by its variant: 429 and 532 become 430 once their own unlock is set, and 360
// becomes 361 in every case. None of the results is itself replaced, so EventFilesLoad can apply
// this to the same list entry on each call.
int EventListAdjust(int event) {
    if (event == 429 && SaveRecordData[kSaveRecordUnlocks + 7]) return 430;
    if (event == 532 && SaveRecordData[kSaveRecordUnlocks + 6]) return 430;
    if (event == 360) return 361;
    return event;
}

int EventSeenCount(int event) { return event >= 0 && event < kSeenCounters ? EventFlags[event] : 0; }

// Swaps the voices of `a` for those of `b` in two passes: the first strips every voice from `a`,
// the second puts each voice of `b` in a free row of its own. Returns the number of voices that
// found no row.
int EventVoicesMerge(EventEffectBlock* a, const EventEffectBlock* b) {
    for (EventSoundCue& cue : a->sounds) {
        if (cue.voice < 0) continue;
        cue.voice = -1;
        // A row whose voice was its only content becomes free for the second pass. One that also
        // has a sound, music, jingle or staff-roll speed keeps its frame and loses just the voice.
        if (cue.se < 0 && cue.staffRollSpeed < 0 && CueEmpty(cue.music) && CueEmpty(cue.jingle)) cue.frame = 0;
    }
    int next = 0, dropped = 0;
    for (const EventSoundCue& voice : b->sounds) {
        // Frame 0 marks a free row, so such a voice could not be stored. This also skips the rows
        // of a cleared block, whose voice number reads as 0.
        if (voice.voice < 0 || voice.frame == 0) continue;
        while (next < kSoundCues && a->sounds[next].frame != 0) ++next;
        if (next == kSoundCues) {
            ++dropped;
            continue;
        }
        EventSoundCue& cue = a->sounds[next];
        std::memset(&cue, 0, sizeof cue);
        // Zero would count as a real sound number and as a staff-roll speed that starts the roll,
        // so both need -1. The cleared music and jingle names already mean none.
        cue.se = -1;
        cue.staffRollSpeed = -1;
        cue.frame = voice.frame;
        cue.voice = voice.voice;
    }
    return dropped;
}

// Called repeatedly until it gives something other than -1, which means still working. -2 means
// there was no event or it failed; any other value is the number of the event loaded or played.
// The data folder is EVENT during the call and ".." again on return, so the cases must leave by
// break.
int EventFilesLoad() {
    QXVDataFolderSet("EVENT");
    if (EventListIndex >= 0 && EventListIndex < 4) EventPlayList[EventListIndex] = EventListAdjust(EventPlayList[EventListIndex]);
    int result = -1;
    switch (EventLoaderState) {
    case 0:
        EventLoaderState = 1;
        [[fallthrough]];
    case 1:
        if (EventStoryPlay()) {
            // The chosen event is counted (and a movie played) in this same
            // step.
            EventChosen = EventListIndex < 4 ? EventPlayList[EventListIndex] : -1;
            ++EventListIndex;
            EventLoaderState = 2;
        } else {
            // The flag is toggled after it has been copied into ProgressBlock, so a press shows
            // there from the next pass.
            for (int i = 0; i < 30; ++i) ProgressBlock[i] = EventDebugUpgrades ? 1 : 0;
            if (GamePads[0].pressed & 0x400) EventDebugUpgrades ^= 1;
            int count = 0;
            for (int e = 0; e < kEventCount; ++e) count += Exists(e) ? 1 : 0;
            const std::uint32_t press = GamePads[0].pressed;
            if (press & 0x10) --EventDebugCursor;
            if (press & 0x20) ++EventDebugCursor;
            if (press & 0x40) EventDebugCursor -= 25;
            if (press & 0x80) EventDebugCursor += 25;
            // Steps of 25 can overshoot either end: from 10, a step back gives -15, which becomes
            // 0.
            if (EventDebugCursor < 0) EventDebugCursor = 0;
            if (EventDebugCursor > count - 1) EventDebugCursor = count - 1;
            // The cursor counts only listed events, not event numbers. With the cursor at 2 the
            // choice is event 3, because the list begins 0, 2, 3.
            for (int e = 0, n = 0; e < kEventCount; ++e) {
                if (!Exists(e)) continue;
                if (n++ == EventDebugCursor) EventChosen = e;
            }
            if (press & 0x04) {
                EventPassCounter = 0;
                EventLoaderState = 2;
            }
            break;
        }
        [[fallthrough]];
    case 2:
        // The bounds keep -1 and numbers past the last counter from touching memory outside
        // EventFlags, and a count stops rising at 200.
        if (EventChosen >= 0 && EventChosen < kSeenCounters && EventFlags[EventChosen] < kSeenMax) ++EventFlags[EventChosen];
        // Events from 400 up are movies and need no file set, so they finish here without reaching
        // state 3. A negative choice also ends here, with nothing played.
        if (EventChosen >= 400 || EventChosen < 0) {
            char name[24];
            Name(name, sizeof name, "e%04d_m.sfd", EventChosen);
            if (EventChosen >= 400) {
                MovieOnPlane = EventStoryPlay() && EventChosen == 409 ? 1 : 0;
                MoviePlayBlocking(name);
            }
            EventLoaderState = 0;
            result = EventChosen < 0 ? -2 : EventChosen;
            break;
        }
        if (++EventPassCounter > 2) EventLoaderState = 3;
        break;
    case 3: {
        const int loaded = LoadAll(EventChosen);
        EventLoaderState = 0;
        if (loaded == 1) {
            result = EventChosen;
        } else {
            result = -2;
        }
        break;
    }
    default:
        break;
    }
    QXVDataFolderSet("..");
    return result;
}

// Rebuilds the first `units` units of the text into `out`, which needs 256 bytes. A unit is a byte
// 7, a line break or a two-byte character. Returns 1 once the text runs out before the units do:
// two characters give 0 for 2 units and 1 for 3. `lastIsCharacter` is 1 only if the last unit was
// a character other than 0x81 0x40, the full-width space in Shift-JIS, so spaces and breaks make
// no typing sound.
int EventCaptionBuild(const char* text, int units, char* out, int* lastIsCharacter) {
    int o = 0, i = 0, shown = 0;
    *lastIsCharacter = 0;
    while (shown < units && text[i] != 0) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        ++shown;
        // Uses up a unit but writes nothing, which makes it a pause in the typing.
        if (c == 7) {
            *lastIsCharacter = 0;
            ++i;
        } else if (c == 10) {
            if (o < 255) out[o++] = '\n';
            *lastIsCharacter = 0;
            ++i;
        } else {
            // A two-byte character: a lead byte at the very end copies alone.
            const bool pair = text[i + 1] != 0;
            // A character that does not fit is dropped whole, so the buffer cannot end in half of
            // one. It still counts as shown, which lets the caption run to its end.
            if (o + (pair ? 2 : 1) <= 255) {
                out[o++] = static_cast<char>(c);
                if (pair) out[o++] = text[i + 1];
            }
            *lastIsCharacter = !(c == 0x81 && pair && static_cast<unsigned char>(text[i + 1]) == 0x40) ? 1 : 0;
            i += pair ? 2 : 1;
        }
    }
    out[o] = 0;
    // The end is reached by a step that finds no unit left to show: that step
    // shows the whole text again and types nothing.
    if (shown < units) {
        *lastIsCharacter = 0;
        return 1;
    }
    return 0;
}

namespace {

void CaptionShow() {
    float x = static_cast<float>(g_caption.x) + 40.0f, y = 208.0f, scale = 1.0f;
    const float w = ScreenWidth, h = ScreenHeight;
    // Tells wide screens from narrow ones: 1280 x 720 gives 1.78 and takes the larger layout, 640
    // x 480 gives 1.33 and keeps the 40-unit shift. The height test avoids a division by zero.
    if (h > 0 && w / h > 1.6f) {
        x = static_cast<float>(g_caption.x);
        y = 201.6f;
        scale = 1.2f;
    }
    EfMsgText* panel = EfMsgPanelCreate(EventCaptionText, TextLanguage, 0, 0);
    if (!panel) return;
    // The casts drop fractions, so the wide layout's 201.6 is stored as 201.
    panel->x = static_cast<std::uint16_t>(x);
    panel->y = static_cast<std::uint16_t>(y);
    panel->scaleX = panel->scaleY = scale;
    for (auto& slot : g_caption.panels) {
        if (slot.panel) continue;
        slot.panel = panel;
        slot.countdown = 3;
        return;
    }
    // With no free slot nothing would own the panel, so it is freed at once.
    EfMsgPanelFree(panel);
}

void CaptionPanelsTick() {
    for (auto& slot : g_caption.panels) {
        if (!slot.panel) continue;
        // A new panel starts at 3, so the third tick frees it.
        if (--slot.countdown <= 0) {
            EfMsgPanelFree(slot.panel);
            slot.panel = nullptr;
        }
    }
}

} // namespace

int EventCaptionUnitsShown() { return g_caption.units; }

// Returns 1 when there is a caption to type. The state is zeroed without freeing panels, so any
// still held must go through EventCaptionClear first.
int EventCaptionStart() {
    g_caption = {};
    const EventEffectBlock* a = EventBlockA();
    // Message line i is paired with subtitle row i, so lines beyond the table's last row have no
    // row to look at.
    const int lines = EventMessage ? (EventMessage->count < kSubtitleRows ? EventMessage->count : kSubtitleRows) : 0;
    for (int i = 0; i < lines; ++i) {
        if (a->subtitles[i].frame != -1) continue;
        g_caption.text = EventMessageLineText(EventMessage, i);
        g_caption.x = a->subtitles[i].param;
        break;
    }
    return g_caption.text ? 1 : 0;
}

// Advances the caption by one step and returns 1 when it is over or when there was none.
int EventCaptionStep() {
    if (!g_caption.text) return 1;
    switch (g_caption.state) {
    case 0:
        g_caption.wait = 0;
        g_caption.next = 1;
        g_caption.state = 1;
        [[fallthrough]];
    case 1: {
        ++g_caption.units;
        int character = 0;
        // `next` stays 1 until the build reports the end of the text; the wait then leads to state
        // 3 instead of another unit.
        if (EventCaptionBuild(g_caption.text, g_caption.units, EventCaptionText, &character)) g_caption.next = 3;
        if (character) SePlay(kTypingSound);
        CaptionShow();
        // Six calls count this down, a seventh changes the state and the eighth reveals the next
        // unit, so typing advances once every eight calls.
        g_caption.wait = 6;
        g_caption.state = 2;
        break;
    }
    case 2:
        if (g_caption.wait != 0) {
            --g_caption.wait;
        } else {
            g_caption.state = g_caption.next;
            if (g_caption.state == 3) g_caption.wait = 0;
        }
        CaptionShow();
        break;
    case 3: {
        CaptionPanelsTick();
        // `wait` now counts up from 0: six calls return 0 and the seventh ends the caption. Panels
        // are gone by the third of them.
        const bool done = g_caption.wait >= 6;
        ++g_caption.wait;
        if (done) return 1;
        break;
    }
    default:
        break;
    }
    return 0;
}

// Frees the panels before their pointers are wiped. It may be called with no caption running, or
// twice.
void EventCaptionClear() {
    for (auto& slot : g_caption.panels) {
        if (slot.panel) EfMsgPanelFree(slot.panel);
        slot.panel = nullptr;
    }
    g_caption = {};
}

// Undoes the load and whatever the event started. The null checks on the window task and EventWork
// let it run after a load that stopped early.
void EventTeardown() {
    EventBlaresDelete();
    EventShadowTexturesRelease();
    EventDeformerFree();
    if (EventCurrent == kStaffRollEvent && EventStaffRoll.free) EventStaffRoll.free();
    EventCaptionClear();
    MovieTasksStop();
    if (MessageWindowTask) {
        TaskDelete(MessageWindowTask);
        MessageWindowTask = nullptr;
    }
    VoiceStopAll();
    // The music keeps playing after these four events; after the others it stops.
    if (EventCurrent != 28 && EventCurrent != 208 && EventCurrent != 210 && EventCurrent != 211) BgmStop();
    if (EventWork) {
        // The list's memory is part of EventWork, so its textures are released before that block
        // is freed.
        if (EventSceneFile && EventSceneFile->texList) qzTexListRelease(EventSceneFile->texList);
        MemFreeTagged(EventWork, "..\\..\\src\\Event\\newevent", 1896);
        EventWork = nullptr;
    }
    // The scene lives in block B, which is not freed here, so only the pointer is dropped.
    EventSceneFile = nullptr;
    qzTexListRelease(&EventEffectTexList);
    TexlistTableFree(EventCommonEffectPairs(), EventCommonEffectModels());
}
