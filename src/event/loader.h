// The event loader: its fixed buffers (block B is in core), the event play
// list, the event message file and captions, mini events and the scene frame.
#pragma once
#include "src/core/event_block.h"
#include "src/core/game_state.h"
#include "src/event/event_timeline.h"

#include <cstddef>
#include <cstdint>

struct Task;
struct qzTexList;
// The task of a mini event (MiniEventLoad in stage/story.h starts it).
void miniEventExec(Task* task);
// The scene frame and the playing flag (EventSceneFrame, EventPlayingFlag)
// are state words in src/core/game_state.h.

// Effect block A: the effect-data block in the text language.
EventEffectBlock* EventBlockA();

// The event message file: 12-byte entries {event, lines, line count} ended by
// a negative event, lines of 8 bytes {kept, text}. Its pointers are console
// addresses of a file built for kEventLoadAddress, relocated into the
// message buffer (low arena).
constexpr std::size_t kEventMessageSize = 0x10000;
unsigned char* EventMessageBuffer();
struct EventMessageLine {
    std::int32_t kept;
    std::uint32_t text; // a 32-bit address once converted
};
struct EventMessageEntry {
    std::int32_t event;
    std::uint32_t lines; // EventMessageLine*, 32-bit
    std::int32_t count;
};
static_assert(sizeof(EventMessageEntry) == 12 && sizeof(EventMessageLine) == 8);
// The file name for an event's range and the text language.
void EventMessageFileName(int event, int language, char* out, std::size_t size);
// Converts `entry` and answers 1 when it is the event's, 0 when not, -1 at the
// end marker (or when the entry lies outside the message buffer, or its lines
// do not start on a 32-bit word: that entry is left as read, logged).
int EventMessageEntryConvert(EventMessageEntry* entry, int event);
// Called after new data is read into the message buffer: its entries are
// converted afresh.
void EventMessagesLoaded();
// The line texts of an entry (null for a line whose text is missing).
const char* EventMessageLineText(const EventMessageEntry* entry, int line);
// The current event's entry (null when it has none), found by EventCaptionFind.
extern EventMessageEntry* EventMessage;
EventMessageEntry* EventCaptionFind();
int EventCaptionStart();
int EventCaptionStep();
// The units the caption shows now (tests read it).
int EventCaptionUnitsShown();
// Frees the caption's panels and forgets it.
void EventCaptionClear();
// The caption's built text (at most 255 bytes and the zero).
extern char EventCaptionText[256];
// Builds the caption's first `units` units of `text` into `out` (255 bytes
// at most): 1 when the text ended before `units` units (the end reached).
// `lastIsCharacter` is 1 when the last unit shown is a character other than
// the two-byte space.
int EventCaptionBuild(const char* text, int units, char* out, int* lastIsCharacter);

// "eveff": the shared event effect textures (the debris models' list).
extern qzTexList EventEffectTexList;

// The event's texture-name list (12,288 bytes, from the game allocator).
constexpr std::size_t kEventWorkSize = 12288;
extern unsigned char* EventWork;
// Converts the texture-name list of `size` bytes at `work` (offsets from its
// start become addresses); null when a record or name lies outside it, or a
// record (the list, its entries) does not start on a 4-byte offset.
qzTexList* EventTexListConvert(unsigned char* work, std::size_t size);

// One loader step: -1 not yet, -2 out of memory or the event's files failed,
// else the event number (a movie event has been played already).
int EventFilesLoad();
extern std::int32_t EventLoaderState;
extern std::int32_t EventChosen;
extern std::int32_t EventDebugCursor;
// Debug play: 1 gives the thirty upgrade bytes, 0 clears them (X flips it).
extern std::int32_t EventDebugUpgrades;
extern std::int32_t EventPassCounter;
// The list entry as the loader takes it: 360 is always 361; 429 and 532 are
// 430 once the matching unlock is set.
int EventListAdjust(int event);
// The seen counter of an event (0 for numbers past the counters).
int EventSeenCount(int event);
void EventTeardown();

// Moves the voices of block B into block A: block A's own voices are dropped,
// cues left with nothing to do freed (frame 0), and each voice of block B
// takes the next free cue. Voices with no free cue left are dropped (logged);
// answers the number dropped.
int EventVoicesMerge(EventEffectBlock* a, const EventEffectBlock* b);
