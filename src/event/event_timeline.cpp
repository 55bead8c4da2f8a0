// The event cue timeline: the effect-data block's converter and the walk that
// fires, once a logic step, every cue the event clock has just passed.
#include "src/event/event_timeline.h"

#include "engine/Base/Log.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/adx_task.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/swap_once.h"
#include "src/event/event_effects.h"
#include "src/event/event_module.h"
#include "src/event/event_movie.h"
#include "src/event/event_scene.h"
#include "src/event/loader.h"
#include "src/text/ef_message.h"

#include <cstring>

// Turns the tables of an event's effect block into running effects. The block has to go through
// the converter first, because the tick reads its numbers directly. On each call the tick tests
// the cue rows against the interval between the clock's previous and current frame; those that
// fire either start something at once (a sound, sprite, effect or subtitle) or leave a state or
// target colour in EventTimeline. That shared state outlives the tick: colours creep towards their
// targets, light lanes keep their last key, and the overlay draw picks up the overlay and fog
// colours. The reset clears most of it, and voice cues go through a separate table that maps event
// and voice numbers to clips.
EventTimelineState EventTimeline;

// Swaps field by field because the rows mix 32-bit and 16-bit values, and each width needs its own
// swap. A field added to a row type must be added here too, at its exact width.
void EventEffectBlockConvert(EventEffectBlock* b) {
    for (EventSubtitleRow& r : b->subtitles) {
        SwapOnce32(&r.frame);
        SwapOnce32(&r.param);
    }
    for (EventSoundCue& c : b->sounds) {
        SwapOnce32(&c.frame);
        SwapOnce16(&c.voice);
        SwapOnce32(&c.word28);
        for (std::int32_t& w : c.words) SwapOnce32(&w);
    }
    for (EventScreenCue& c : b->screens) {
        SwapOnce32(&c.frame);
        SwapOnce32(&c.value);
        SwapOnce16(&c.fadeOut);
        SwapOnce16(&c.texture);
        SwapOnce32(&c.duration);
        SwapOnce16(&c.x);
        SwapOnce16(&c.y);
        SwapOnce32(&c.scaleX);
        SwapOnce32(&c.scaleY);
        for (std::int32_t& w : c.words) SwapOnce32(&w);
    }
    for (EventEffectCue& c : b->effects) {
        SwapOnce32(&c.frame);
        auto* words = reinterpret_cast<unsigned char*>(&c.scale);
        // The twelve words from scale onwards are taken as one 48-byte run, so the fields there
        // must stay contiguous and 32 bits wide.
        for (int i = 0; i < 12; ++i) SwapOnce32(words + 4 * i);
    }
    for (auto& lane : b->lights)
        for (EventLightKey& k : lane) {
            auto* words = reinterpret_cast<unsigned char*>(&k);
            for (int i = 0; i < 17; ++i) SwapOnce32(words + 4 * i);
        }
    for (EventBlareCue& c : b->blares) {
        SwapOnce32(&c.frame);
        SwapOnce32(&c.lifetime);
        SwapOnce32(&c.limit);
        for (std::int32_t& w : c.words) SwapOnce32(&w);
    }
    for (EventModelEffectCue& c : b->modelEffects) {
        auto* words = reinterpret_cast<unsigned char*>(&c);
        for (int i = 0; i < 16; ++i) {
            // Words 6 and 7 hold 16-bit fields, which are swapped singly after the loop; a 32-bit
            // swap would also exchange the two halves of each word.
            if (i == 6 || i == 7) continue;
            SwapOnce32(words + 4 * i);
        }
        SwapOnce16(&c.word18);
        SwapOnce16(&c.angleY);
        SwapOnce16(&c.angleX);
    }
    for (EventMovieCue& c : b->movies) {
        SwapOnce32(&c.frame);
        SwapOnce16(&c.x);
        SwapOnce16(&c.y);
        SwapOnce32(&c.depth);
        SwapOnce16(&c.word0E);
        for (std::int32_t& w : c.words) SwapOnce32(&w);
    }
}

namespace {

// The table in use: the library's once looked up (null rows: not yet, or the
// library has none), or one a caller put in its place.
struct VoiceTable {
    const EventVoicePair* rows;
    std::size_t count;
    bool fromLibrary;
} g_voices;

void VoiceTableForget() {
    // A table put in place by a caller stays; only one found in the library is dropped, so that
    // the next lookup fetches it again.
    if (g_voices.fromLibrary) g_voices = {};
}
// The comma expression makes the registration run during static initialisation; the bool exists
// only to carry it.
const bool g_voiceForgetRegistered = (DataLibraryForgetRegister(VoiceTableForget), true);

const VoiceTable& Voices() {
    // A failed lookup leaves rows null, so it is tried again on every call until the library has
    // the table.
    if (!g_voices.rows) {
        const auto* rows = static_cast<const EventVoicePair*>(DataLibGetSymbol(kEventVoiceTableName));
        // The count is only an upper bound taken from the room left in the library; the row
        // numbered -1 normally ends the search earlier.
        if (rows) g_voices = {rows, DataLibRoom(rows) / sizeof(EventVoicePair), true};
    }
    return g_voices;
}

} // namespace

// Passing null rows empties the table, and the next lookup then turns to the library again.
void EventVoiceTableUse(const EventVoicePair* rows, std::size_t count) {
    g_voices = {rows, rows ? count : 0, false};
}

// Searches linearly and returns the first match, so of two rows with the same number the earlier
// wins. Returns -1 when there is none.
int EventVoiceClip(int number) {
    const VoiceTable& table = Voices();
    for (std::size_t i = 0; i < table.count && table.rows[i].number != -1; ++i)
        if (table.rows[i].number == number) return table.rows[i].clip;
    return -1;
}

void EventVoicePlay(int voice) {
    // Voice numbers are local to an event: voice 34 of event 12 is looked up as 12034. A number
    // without a row plays nothing.
    const int clip = EventVoiceClip(voice + EventCurrent * 1000);
    if (clip >= 0) VoicePlay(2, clip);
}

// The interval is open at the start and closed at the end, so consecutive steps share no frame. A
// cue at 30 fires on the step from 29 to 30 and not on the one from 30 to 31; if the clock stands
// still, nothing fires.
bool EventCueFires(float frame, float previous, float current) { return previous < frame && frame <= current; }

// Moves each of the four 8-bit channels by at most 3 towards its target, clamped so that it never
// overshoots. A channel going from 0 to 255 takes 85 calls.
std::uint32_t EventColourStep(std::uint32_t colour, std::uint32_t target) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int c = static_cast<int>((colour >> shift) & 0xFF);
        const int t = static_cast<int>((target >> shift) & 0xFF);
        if (c < t) c = c + 3 < t ? c + 3 : t;
        else if (c > t) c = c - 3 > t ? c - 3 : t;
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

void EventLaneInterpolate(EventLightLane* lane, const EventLightKey* keys, float frame) {
    const EventLightKey* first = nullptr;
    const EventLightKey* second = nullptr;
    for (int i = 0; i < kLightKeys; ++i) {
        const EventLightKey& k = keys[i];
        const float f = static_cast<float>(k.frame);
        // Takes the latest key at or before the frame; keys with frame 0 are left out. On equal
        // frames the strict comparison keeps the earlier row.
        if (k.frame != 0 && f <= frame && (!first || k.frame > first->frame)) first = &k;
        // Takes the nearest key still ahead; frames from 0x7000 up do not count as a target to
        // blend towards.
        if (k.frame < 0x7000 && f > frame && (!second || k.frame < second->frame)) second = &k;
    }
    // Without a key on both sides the lane keeps the parameters it has, for example after the last
    // key.
    if (!first || !second) return;
    const float span = static_cast<float>(second->frame - first->frame);
    const float t = span == 0.0f ? 0.0f : (frame - static_cast<float>(first->frame)) / span;
    // With keys at 100 and 200 and the frame at 150, t is 0.5, so a parameter going from 10 to 20
    // becomes 15.
    for (int p = 0; p < 10; ++p) lane->params[p] = first->params[p] + t * (second->params[p] - first->params[p]);
}

EventStaffRollHooks EventStaffRoll;

// A larger cue value gives a slower roll: 10 gives 22560 / 6000 = 3.76 and 20 gives 1.88. Zero
// keeps the current speed and also avoids the division by zero.
float EventStaffRollSpeed(int speed, float current) {
    if (speed == 0) return current;
    return 22560.0f / (static_cast<float>(speed) * 600.0f);
}

void EventTimelineReset() {
    EventTimeline.overlay = EventTimeline.overlayTarget = 0;
    EventTimeline.fog = EventTimeline.fogTarget = 0;
    EventTimeline.flareOn = 0;
    EventGlowsClear();
    for (EventBlareSlot& s : EventTimeline.blares) s = {};
    // Lanes return to type 1 only when the event number has changed, so resetting within the same
    // event keeps their lights.
    if (EventCurrent != EventTimeline.laneEvent) {
        for (EventLightLane& lane : EventTimeline.lanes) lane.type = 1;
        EventTimeline.laneEvent = EventCurrent;
    }
    LogicStepsThisFrame = 1;
}

namespace {

// A single space counts as empty as well as a zero-length name.
bool NameEmpty(const char* name) { return name[0] == 0 || (name[0] == ' ' && name[1] == 0); }

// Copies a cue's name of `size` characters, terminated whatever the data.
void CueName(const char* name, std::size_t size, char* out) {
    // The scan stops at size because a name filling its whole field has no terminator. The output
    // needs size + 1 bytes.
    std::size_t n = 0;
    while (n < size && name[n]) ++n;
    std::memcpy(out, name, n);
    out[n] = 0;
}

void SoundCueRun(const EventSoundCue& c) {
    // Negative numbers mean no sound here and for the voice and roll speed below; 0 is a valid
    // value.
    if (c.se >= 0) SePlay(c.se);
    if (c.staffRollSpeed >= 0 && EventCurrent == kStaffRollEvent && EventStaffRoll.start) {
        EventStaffRoll.start();
        if (EventStaffRoll.speed) *EventStaffRoll.speed = EventStaffRollSpeed(c.staffRollSpeed, *EventStaffRoll.speed);
    }
    if (c.voice >= 0) EventVoicePlay(c.voice);
    if (!NameEmpty(c.music)) {
        char name[17];
        CueName(c.music, sizeof c.music, name);
        // The name "-" plays no track but sets the running music to fade out.
        if (std::strcmp(name, "-") == 0) {
            if (AdxWork) AdxWork->state = kBgmFadingOut;
        } else {
            BgmSetName(name);
            BgmPlay();
        }
    }
    if (!NameEmpty(c.jingle)) {
        char name[17];
        CueName(c.jingle, sizeof c.jingle, name);
        JinglePlay(name);
    }
}

} // namespace

void EventTimelineTick() {
    const EventEffectBlock* b = EventBlockA();
    const float prev = EventClock.previous, cur = EventClock.frame;
    // Subtitles: line i uses row i, for as many lines as there are rows.
    if (EventMessage) {
        const int lines = EventMessage->count < kSubtitleRows ? EventMessage->count : kSubtitleRows;
        for (int i = 0; i < lines; ++i) {
            const EventSubtitleRow& r = b->subtitles[i];
            // A row with frame -1 is unused.
            if (r.frame == -1 || !EventCueFires(static_cast<float>(r.frame), prev, cur)) continue;
            const char* text = EventMessageLineText(EventMessage, i);
            if (!text) continue;
            Task* window = EfMsgWndOpenSimple(2, text, r.param, TextLanguage);
            if (window && window->work2) {
                auto* w = static_cast<EfMsgWindow*>(window->work2);
                w->text.y = static_cast<std::uint16_t>(w->text.y + static_cast<int>(kSubtitleDrop));
                w->text.shadowColour = 0;
            }
        }
    }
    for (const EventSoundCue& c : b->sounds)
        if (c.frame != 0 && EventCueFires(static_cast<float>(c.frame), prev, cur)) SoundCueRun(c);
    for (const EventScreenCue& c : b->screens) {
        if (!EventCueFires(static_cast<float>(c.frame), prev, cur)) continue;
        switch (c.type) {
        // Types 1 and 6 set only the target, so the colour fades there over the following ticks;
        // types 2 and 5 set colour and target together, which changes it at once and stops a
        // running fade.
        case 1: EventTimeline.overlayTarget = c.value; break;
        case 2: EventTimeline.overlay = EventTimeline.overlayTarget = c.value; break;
        case 3:
        case 4: EventSpriteStart(EventSpriteOf(c)); break;
        case 5: EventTimeline.fog = EventTimeline.fogTarget = c.value; break;
        case 6: EventTimeline.fogTarget = c.value; break;
        default: break;
        }
    }
    // The effects the cues start read the current player's view: player 1's.
    CameraViewIndex = 0;
    for (const EventEffectCue& c : b->effects)
        if (EventCueFires(static_cast<float>(c.frame), prev, cur)) EventEffectCueRun(c);
    for (int l = 0; l < kLightLanes; ++l) {
        EventLightLane& lane = EventTimeline.lanes[l];
        for (const EventLightKey& k : b->lights[l]) {
            if (!EventCueFires(static_cast<float>(k.frame), prev, cur)) continue;
            std::memcpy(lane.params, k.params, sizeof lane.params);
            lane.type = k.type;
            // Only the first matching row of a lane is taken, even if one step passes several
            // keys.
            break;
        }
        // The type persists from the last key fired, so a type 2 lane is blended again on every
        // tick, replacing the parameters just copied whenever keys exist on both sides.
        if (lane.type == 2) EventLaneInterpolate(&lane, b->lights[l], cur);
    }
    for (const EventBlareCue& c : b->blares) {
        if (!EventCueFires(static_cast<float>(c.frame), prev, cur)) continue;
        for (std::int8_t slot : c.slots) {
            // The 64 slots: an index past them is skipped.
            if (slot < 0 || slot >= kBlareSlots) continue;
            // Overwrites the whole slot, so a cue for a slot already in use starts it afresh.
            EventTimeline.blares[slot] = {1, c.lifetime, c.limit, 0};
        }
    }
    for (const EventModelEffectCue& c : b->modelEffects)
        if (EventCueFires(static_cast<float>(c.frame), prev, cur)) EventDebrisStart(EventDebrisSpawnOf(c));
    EventMovieCuesRun(b, prev, cur);
    // Step request: confirm asks for the scene's next step.
    if (EventClock.stepIndex >= 0 && !EventClock.stepRequest && (GamePads[0].pressed & 0x04) && EventSceneFile) {
        const EventScene& scene = EventSceneFile->scenes.get()[EventClock.scene];
        // Scene 0 may have no step lists, hence the null check; only the first list's count is
        // looked at.
        if (scene.steps && scene.steps->count > 0) {
            EventClock.stepRequest = 1;
            EventClock.stepTime = 0;
        }
    }
    // Runs after the cues, so a target set on this tick already moves the colour by one step.
    EventTimeline.overlay = EventColourStep(EventTimeline.overlay, EventTimeline.overlayTarget);
    EventTimeline.fog = EventColourStep(EventTimeline.fog, EventTimeline.fogTarget);
}

void EventOverlayDraw() {
    // The fog cues' colour reaches the fog here (while averaging is on).
    qzFogColorAverage(EventTimeline.fog, EventTimeline.fog, EventTimeline.fog);
    const std::uint32_t colour = EventTimeline.overlay;
    const std::uint32_t alpha = colour >> 24;
    if (alpha == 0) return;
    const float w = ScreenWidth, h = ScreenHeight;
    const float aspect = h > 0 ? (w / 640.0f) / (h / 480.0f) : 1.0f;
    // Moves the left edge outwards on wide screens: 1280 by 720 gives an aspect of 1.333 and an
    // edge near -106.7, while a 4:3 screen leaves it at 0.
    const float x0 = -320.0f * (aspect - 1.0f);
    const float corners[4][2] = {{x0, 0.0f}, {x0, h}, {w, 0.0f}, {w, h}};
    qzScreenVertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {corners[i][0], corners[i][1], 0.999f, colour};
    // The old blend bits are cleared first, otherwise they would mix with the alpha setting.
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    qzTexPolyListDrawEx(alpha != 255 ? 1 : 0, 4, quad);
}
