// The event cue timeline: the effect-data block of an event (fixed tables of
// cues, high byte first in the file, converted in place) and the per-step
// walk that fires every cue whose frame the event clock has just passed.
#pragma once
#include <cstddef>
#include <cstdint>

// The block's bytes at the start of its 393,216-byte buffer.
constexpr std::size_t kEffectBlockBytes = 239616;
constexpr std::size_t kEffectBufferSize = 393216;

constexpr int kSubtitleRows = 256;
struct EventSubtitleRow {
    std::int32_t frame; // -1: the caption
    std::int32_t param; // display time, or the caption's x
};
constexpr int kSoundCues = 512;
struct EventSoundCue {
    std::int32_t frame; // 0: a free row
    std::int8_t se;
    std::int8_t staffRollSpeed;
    std::int16_t voice;
    char music[16];  // "" or " " none, "-" stops the music
    char jingle[16]; // "" or " " none
    std::int32_t word28;
    std::int32_t words[7];
};
constexpr int kScreenCues = 64;
struct EventScreenCue {
    std::int32_t frame;
    std::int8_t type; // 1 to 6
    std::int8_t pad[3];
    std::uint32_t value;
    std::uint16_t fadeOut;
    std::int16_t texture;
    std::int32_t duration;
    std::int16_t x, y;
    float scaleX, scaleY;
    std::int32_t words[8];
};
constexpr int kEffectCues = 2048;
struct EventEffectCue {
    std::int32_t frame;
    std::int8_t kind;    // 1 to 18
    std::int8_t locator; // into the current scene's locators
    std::int8_t pad[2];
    float scale;         // glows: the texture index
    float velocity[3];   // glows: pattern, id, size
    std::int32_t words[8];
};
constexpr int kLightLanes = 4;
constexpr int kLightKeys = 256;
struct EventLightKey {
    std::int32_t frame;
    std::int32_t type; // 1 set, 2 interpolate
    float params[10];  // direction, colour, ambient intensity, ambient colour
    std::int32_t words[5];
};
constexpr int kBlareCues = 64;
struct EventBlareCue {
    std::int32_t frame;
    std::int32_t lifetime;
    std::int8_t slots[6];
    std::int8_t pad[2];
    std::int32_t limit;
    std::int32_t words[11];
};
constexpr int kModelEffectCues = 64;
struct EventModelEffectCue {
    float pos[3];
    float accel[3];
    std::int16_t word18;
    std::int16_t angleY, angleX; // degrees
    std::int16_t pad;
    std::int32_t frame;
    std::int32_t spread;
    float speed;
    float scale;
    std::int32_t copies;
    std::int32_t model;      // 0 to 2
    std::int32_t trailKind;
    std::int32_t trailPeriod;
};
constexpr int kMovieCues = 64;
struct EventMovieCue {
    std::int32_t frame;
    std::int16_t x, y;
    float depth;
    std::int8_t type; // 1 to 6
    std::int8_t param;
    std::int16_t word0E;
    char name[32];
    std::int32_t words[4];
};

struct EventEffectBlock {
    EventSubtitleRow subtitles[kSubtitleRows];
    EventSoundCue sounds[kSoundCues];
    EventScreenCue screens[kScreenCues];
    EventEffectCue effects[kEffectCues];
    EventLightKey lights[kLightLanes][kLightKeys];
    EventBlareCue blares[kBlareCues];
    EventModelEffectCue modelEffects[kModelEffectCues];
    EventMovieCue movies[kMovieCues];
};
static_assert(sizeof(EventSoundCue) == 72 && sizeof(EventScreenCue) == 64 && sizeof(EventEffectCue) == 56);
static_assert(sizeof(EventLightKey) == 68 && sizeof(EventBlareCue) == 64 && sizeof(EventModelEffectCue) == 64);
static_assert(sizeof(EventMovieCue) == 64 && sizeof(EventEffectBlock) == kEffectBlockBytes);
static_assert(offsetof(EventEffectBlock, sounds) == 4 * 512 && offsetof(EventEffectBlock, screens) == 4 * 9728);
static_assert(offsetof(EventEffectBlock, effects) == 4 * 10752 && offsetof(EventEffectBlock, lights) == 4 * 39424);
static_assert(offsetof(EventEffectBlock, blares) == 4 * 56832 && offsetof(EventEffectBlock, modelEffects) == 4 * 57856);
static_assert(offsetof(EventEffectBlock, movies) == 4 * 58880);

// Converts a freshly expanded block in place (each field once per scope).
void EventEffectBlockConvert(EventEffectBlock* block);

// True when a cue at `frame` fires between the clock's previous and current
// frames (previous < frame <= current).
bool EventCueFires(float frame, float previous, float current);

// Timeline state.
struct EventLightLane {
    std::int32_t type;
    float params[10];
};
struct EventBlareSlot {
    std::int32_t active, lifetime, limit, count;
};
constexpr int kBlareSlots = 64;
struct EventTimelineState {
    std::uint32_t overlay, overlayTarget; // ARGB
    std::uint32_t fog, fogTarget;
    EventLightLane lanes[kLightLanes];
    EventBlareSlot blares[kBlareSlots];
    std::int32_t laneEvent; // the event of the last lane reset
    std::int32_t flareOn;
};
extern EventTimelineState EventTimeline;

void EventTimelineReset();
void EventTimelineTick();
// Moves each 8-bit channel of `colour` toward `target` by at most 3.
std::uint32_t EventColourStep(std::uint32_t colour, std::uint32_t target);
// Lane interpolation at `frame` over the lane's keys (type 2 lanes).
void EventLaneInterpolate(EventLightLane* lane, const EventLightKey* keys, float frame);
// The staff roll's scroll speed for a cue's speed byte: 22560 / (speed x 600)
// units a frame; a speed of 0 keeps `current`.
float EventStaffRollSpeed(int speed, float current);
// Event 210 carries the staff roll, which belongs to the front end: it
// registers its set-up, start, free and scroll speed here (all null until
// then, and the event plays without a roll). The loader sets the roll up
// (type 0) when it loads event 210, a sound cue with a staff-roll speed of 0
// or more starts it, and the teardown frees it.
inline constexpr int kStaffRollEvent = 210;
struct EventStaffRollHooks {
    void (*setup)(int type);
    void (*start)();
    void (*free)();
    float* speed;
};
extern EventStaffRollHooks EventStaffRoll;
// The message-window text's drop for subtitles, and the window type.
constexpr float kSubtitleDrop = 30.0f;

// The voice table: {voice number, clip id} pairs ended by number -1, the clip
// a file of the voice archive. A voice number is a cue's voice + event x 1000
// (a mini event's number in place of the event). The program's table is the
// data library's export kEventVoiceTableName, found on first use and
// forgotten when the library goes; rows are read no further than the
// library's end, whatever its end row.
struct EventVoicePair {
    std::int32_t number;
    std::int32_t clip;
};
inline constexpr char kEventVoiceTableName[] = "event_voice_table";
// Uses `rows` (at most `count` of them) in place of the library's table; null
// goes back to the library's.
void EventVoiceTableUse(const EventVoicePair* rows, std::size_t count);
// The clip of a voice number; -1 when the table lacks it.
int EventVoiceClip(int number);
// Queues the event's voice `voice` with priority 2; nothing when not in the table.
void EventVoicePlay(int voice);

// The screen overlay colour over the whole screen, side-bar areas included.
void EventOverlayDraw();
