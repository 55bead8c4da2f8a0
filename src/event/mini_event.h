// Mini events: short scenes played inside a running stage on a frame clock,
// with a script of subtitles, sounds, voices, music, jingles, screen fades and
// vibration. The stage flow loads one (MiniEventLoad in stage/story.h, which
// also starts it) and the camera ends it when its motion has run.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "platform/arena/ptr32.h"

#include <cstddef>
#include <cstdint>

struct Task;
struct qzMotion;
struct qzObject;

// The script file: 32 subtitle rows, 64 sound cues, the start record.
constexpr int kMiniSubtitleRows = 32;
constexpr int kMiniSoundCues = 64;
constexpr std::size_t kMiniScriptSize = 12288;
struct MiniSoundCue {
    std::int32_t frame;
    std::int8_t fade; // 1 fade in from black, 2 fade out
    std::int8_t se[2];
    std::int8_t pad;
    std::int16_t voice;
    char music[16];  // "" or " " none; "-" the stage's own music
    char jingle[16]; // "" or " " none
    std::int8_t pad2[2];
    std::int32_t vibration;
    std::int32_t word30;
    std::int32_t spare[6];
};
static_assert(sizeof(MiniSoundCue) == 76);
struct MiniEventScript {
    std::int32_t subtitles[kMiniSubtitleRows][2]; // frame, display time
    MiniSoundCue sounds[kMiniSoundCues];
    float startPos[3];
    std::int32_t startAng[3];
    std::int32_t cameraWord;
};

// The mini event's data file header (console data, its pointers relocated
// into the mini-event buffer, built for console address 0x816DFE60).
constexpr std::uint32_t kMiniEventLoadAddress = 0x816DFE60u;
constexpr std::size_t kMiniEventBufferSize = 0x40000;

// The data file's part record of a character: a camera motion, then four
// groups of {object tree, motion, shape motion} the character wears.
struct MiniEventPart {
    Ptr32<qzMotion> camera;
    struct Group {
        Ptr32<qzObject> object;
        Ptr32<qzMotion> motion;
        Ptr32<qzMotion> shapeMotion;
    } groups[4];
};
static_assert(sizeof(MiniEventPart) == 52);
constexpr int kMiniEventCharacters = 9;
struct MiniEventData {
    std::uint32_t mask; // bit i: character i takes part
    Ptr32<qzMotion> camera;
    Ptr32<MiniEventPart> parts[kMiniEventCharacters];
};
static_assert(sizeof(MiniEventData) == 44);

// A position and rotation kept while a mini event moves a player.
struct MiniEventPlace {
    qzVector pos;
    qzAngle3 rot;
};

struct MiniEventState {
    std::int32_t number;     // 0 when none is loaded
    float length;            // the camera motion's frames
    float frame, previous;
    std::int32_t fadeState;  // 0 to 4
    Task* task;
    const MiniEventData* data;
    std::uint8_t cameraRunning; // the camera motion ends the mini event
    MiniEventPlace participants[kMiniEventCharacters]; // by character, from slot i
    MiniEventPlace cameraEnd[8];                       // by player slot
};
extern MiniEventState MiniEvent;
// The stage flow's display-ready byte: cleared while a mini event runs, set
// again when it ends and when the event module is freed.
extern std::uint8_t StageDisplayReady;
extern MiniEventScript* MiniEventScriptData;
void miniEventExec(Task* task);

// The pulsed or plain vibration of a cue's command (n > 0): below 10,000,000
// a pulse with (n mod 100, (n mod 10,000) / 100, n / 1,000,000,
// (n mod 1,000,000) / 10,000); else, of n mod 10,000,000, a plain vibration
// with (n / 1,000,000, (n mod 1,000,000) / 10,000, (n mod 10,000) / 100,
// n mod 100). `pulse` says which; the four arguments go to `args`.
void MiniEventVibrationDecode(std::int32_t n, bool* pulse, int args[4]);
// The music a cue's 16-character name asks for: null for none ("" or " "),
// the stage's own music for "-", else the name copied into `out` (17 bytes).
const char* MiniEventMusicName(const char* cue, char* out);
// Runs the cue's sounds, music, jingle, fade request and vibration.
void MiniEventCueRun(const MiniSoundCue& cue);
// Loads mini event `number`'s data, messages and script: false (and no mini
// event) when a file is missing, too large or damaged.
bool MiniEventFilesLoad(int number);
// Poses the taking-part characters (creating those nobody plays), starts the
// camera motion on camera 0 and moves every player to the start record;
// -1 when the task cannot be made.
int MiniEventBegin();
void MiniEventEnd(Task* task);
void MiniEventCameraDone(int camera);
// The 96-byte status record, cleared by game start.
void MiniEventStateClear();
