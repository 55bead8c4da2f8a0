// The demo set's events: 361, 50, 0 and 100, and the second story's events
// between its stages and its mini events, each a short placeholder scene.
#include "tools/demodata/textures/demo_events_writer.h"

#include "tools/demodata/event_writer.h"
#include "tools/demodata/movie_writer.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/textures/console_texture_writer.h"
#include "tools/demodata/textures/movie_model_writer.h"

#include <cmath>
#include <cstdio>

namespace demodata {

namespace {

bool Put(const std::string& folder, const std::string& name, const Bytes& bytes) {
    return WriteFile(folder + "EVENT/" + name, bytes);
}

std::string Name(const char* format, int n) {
    char text[40];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The event's textures: a 4 x 4 swatch in the event's colour, a round glow
// fading out from its centre and a framed banner for the screen sprite.
constexpr int kGlowSide = 16, kBannerWidth = 64, kBannerHeight = 16;

Bytes Archive(std::uint16_t texel, std::int32_t index) {
    ConsoleTexture swatch;
    swatch.format = kGvrRgb5a3;
    swatch.width = swatch.height = 4;
    for (int i = 0; i < 16; ++i) PutBE16(swatch.texels, texel);
    swatch.globalIndex = index;
    std::vector<std::uint32_t> glow(kGlowSide * kGlowSide);
    for (int y = 0; y < kGlowSide; ++y)
        for (int x = 0; x < kGlowSide; ++x) {
            const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / 8.0f;
            const int a = d >= 1.0f ? 0 : static_cast<int>(255.0f * (1.0f - d));
            glow[static_cast<std::size_t>(y * kGlowSide + x)] = static_cast<std::uint32_t>(a) << 24 | 0xFFF0B0u;
        }
    ConsoleTexture round;
    round.format = kGvrRgb5a3;
    round.width = round.height = kGlowSide;
    round.texels = EncodeRgb5a3(glow, kGlowSide, kGlowSide);
    round.globalIndex = index + 1000;
    std::vector<std::uint32_t> banner(kBannerWidth * kBannerHeight);
    for (int y = 0; y < kBannerHeight; ++y)
        for (int x = 0; x < kBannerWidth; ++x) {
            const bool edge = x < 2 || y < 2 || x >= kBannerWidth - 2 || y >= kBannerHeight - 2;
            banner[static_cast<std::size_t>(y * kBannerWidth + x)] = edge ? 0xFFF0F0F0u : 0xC0304090u;
        }
    ConsoleTexture framed;
    framed.format = kGvrRgb5a3;
    framed.width = kBannerWidth;
    framed.height = kBannerHeight;
    framed.texels = EncodeRgb5a3(banner, kBannerWidth, kBannerHeight);
    framed.globalIndex = index + 2000;
    return ConsoleTextureArchive({swatch, round, framed}, kArchiveIndices);
}

// Cues of every kind the timeline reads, spread over the event's frames:
// a subtitle per line, sounds, music, every screen cue type, every effect
// kind at the locator (the flare on and off, a glow added and removed), a
// light lane that interpolates, a blare, debris models and movie pauses.
EventBlockPlan Cues(int length, int lines) {
    EventBlockPlan s;
    for (int i = 0; i < lines; ++i) s.subtitles.push_back({i, 10 + 30 * i, 40});
    s.sounds.push_back({0, 4, 0, -1, -1, "", ""});
    // Voice 1 halfway: the data library's voice table gives each demo event's
    // voice 1 a clip of the voice archive.
    s.sounds.push_back({1, length / 2, -1, -1, 1, "", ""});
    s.sounds.push_back({2, length - 8, -1, -1, -1, "-", ""});
    // Black at once, then fading in; fog colour from the start, then a fade
    // of the fog; a banner fading in and one without.
    s.screens.push_back({0, 1, 2, 0xFF000000u});
    s.screens.push_back({1, 2, 1, 0x00000000u});
    s.screens.push_back({2, 1, 5, 0x00203040u});
    s.screens.push_back({3, length / 3, 3, 0x80FFFFFFu, 2, 60, -64, 150, 2.0f, 2.0f, 1});
    s.screens.push_back({4, length / 3 + 70, 4, 0x80FFFFFFu, 2, 20, -100, -180, 1.0f, 1.0f});
    s.screens.push_back({5, length / 2, 6, 0x00405060u});
    EventLightPlan a{0, 0, 1, 2, {0, -1, -1, 1, 1, 1, 0.5f, 0.6f, 0.6f, 0.7f}};
    EventLightPlan b{0, 1, length, 2, {1, -1, 0, 1, 0.8f, 0.6f, 0.4f, 0.5f, 0.5f, 0.6f}};
    EventLightPlan c{1, 0, 1, 1, {0, -1, 1, 0.4f, 0.4f, 0.6f, 0, 0, 0, 0}};
    s.lights = {a, b, c};
    EventBlarePlan blare{0, length / 4, 20, 2};
    blare.slots[0] = 0;
    s.blares.push_back(blare);
    // Effect kinds 1 to 16 one after another, the flare point on (8) and off
    // (9) a while later, a glow (17: texture 1, pattern 10, id 3, size 3)
    // and its removal (18).
    int row = 0;
    for (int kind = 1; kind <= 16; ++kind) {
        if (kind == 8 || kind == 9) continue;
        s.effects.push_back({row++, 12 + 4 * kind, kind, 0, 1.0f, {0.0f, 0.5f, 0.0f}});
    }
    s.effects.push_back({row++, 16, 8, 0});
    s.effects.push_back({row++, length / 2, 9, 0});
    s.effects.push_back({row++, 8, 17, 0, 1.0f, {10.0f, 3.0f, 3.0f}});
    s.effects.push_back({row++, length - 20, 18, 0, 1.0f, {0.0f, 3.0f, 0.0f}});
    EventModelEffectPlan debris{0, length / 5, 0, 3};
    debris.pos[1] = 20.0f;
    debris.speed = 2.0f;
    debris.spread = 0x2000;
    debris.trailKind = 1;
    debris.trailPeriod = 10;
    s.modelEffects.push_back(debris);
    EventModelEffectPlan planks{1, length / 5 + 30, 1, 2};
    planks.pos[1] = 10.0f;
    planks.angleY = 45;
    planks.angleX = 30;
    planks.spread = 0x1000;
    s.modelEffects.push_back(planks);
    s.modelEffects.back().pos[0] = 20.0f;
    // A pause and a resume of the running movie (none runs in these events).
    s.movies.push_back({0, length / 2, 5, 0, 0, 0, 0.0f, ""});
    s.movies.push_back({1, length / 2 + 2, 6, 0, 0, 0, 0.0f, ""});
    return s;
}

// Each event's swatch colour (RGB555 with the opaque bit) and scene accent.
struct EventLook {
    int event;
    std::uint16_t colour;
    std::uint32_t accent;
};
constexpr EventLook kLooks[] = {
    {361, 0xFC00, 0xFFD04030u},
    {50, 0x83E0, 0xFF3060E0u},
    {0, 0x801F, 0xFF40C0B0u},
    {100, 0xFFE0, 0xFFC08030u},
};

// The second story's scenes between its stages (its events 101 to 154 and
// its closing event 131), in the story's order, with their lines; the
// movies 409, 411 and 524 of its later steps come after them.
struct StoryEvent {
    int event;
    std::vector<std::string> lines;
};
const std::vector<StoryEvent>& SecondStoryEvents() {
    static const std::vector<StoryEvent> events = {
        {101, {"Out of the prison.", "Something big is on its way."}},
        {102, {"The guard robot is down."}},
        {103, {"To the lagoon."}},
        {150, {"The pieces are found.", "On to the desert."}},
        {105, {"The sands are crossed."}},
        {106, {"A road into the city."}},
        {107, {"The city is behind us."}},
        {151, {"Into the ruins."}},
        {109, {"The ruins are quiet."}},
        {152, {"A base in the mountains."}},
        {111, {"The base is open."}},
        {112, {"Up to the summit."}},
        {113, {"The summit is reached."}},
        {116, {"The hound is beaten."}},
        {118, {"A hidden way down."}},
        {119, {"The trail goes on."}},
        {153, {"A race ahead."}},
        {120, {"The road is clear."}},
        {154, {"To the track."}},
        {122, {"The track is won."}},
        {123, {"Something stirs below."}},
        {124, {"The golem falls."}},
        {126, {"A long climb."}},
        {127, {"The tower waits."}},
        {128, {"Into the stars."}},
        {129, {"The stars are behind us."}},
        {130, {"One last race."}},
        {131, {"It is over.", "Home at last."}},
    };
    return events;
}

// The mini events of the second story's stages that have a scene here, by
// (event, character): the mountain's with Umbrix and the hunters' battle's
// with Sorla; each has a line in the story's message file.
struct MiniEventPlan {
    int event, character;
    const char* line;
};
constexpr MiniEventPlan kSecondStoryMiniEvents[] = {
    {121, 1, "Up the mountain."},
    {125, 5, "He is here already."},
};
// The second story's mini events at the start of its stages (the desert 21,
// the quarters 26, the colony 27, the vault hall 8, SkyHound's arena 62 and
// the heroes' battle 19), each with its line.
const std::vector<StoryEvent>& SecondStoryMiniEvents() {
    static const std::vector<StoryEvent> events = {
        {104, {"Sand as far as the eye can see."}}, {108, {"Keep to the shadows."}},
        {110, {"The colony is dark."}},             {114, {"The vault lies below."}},
        {115, {"Something circles overhead."}},     {117, {"He is waiting for me."}},
    };
    return events;
}

// A scene colour for each event not in the table above: hue steps over the
// event number so that neighbouring events differ.
EventLook LookOf(int event) {
    for (const EventLook& l : kLooks)
        if (l.event == event) return l;
    const int step = event % 6;
    constexpr std::uint16_t kColours[] = {0xFC00, 0x83E0, 0x801F, 0xFFE0, 0xFC1F, 0x83FF};
    constexpr std::uint32_t kAccents[] = {0xFFD04030u, 0xFF3060E0u, 0xFF40C0B0u,
                                          0xFFC08030u, 0xFFB040C0u, 0xFF40B0D0u};
    return {event, kColours[step], kAccents[step]};
}

bool EventSet(const std::string& folder, int event, const std::vector<int>& lengths, int lines) {
    const Bytes block = PrsCompress(EventEffectBlock(Cues(lengths[0], lines)));
    const EventLook look = LookOf(event);
    const std::uint16_t colour = look.colour;
    const std::uint32_t accent = look.accent;
    const EventSceneFiles scene =
        EventDemoScene(lengths, {{4, 4}, {kGlowSide, kGlowSide}, {kBannerWidth, kBannerHeight}}, accent);
    return Put(folder, Name("e%04d_0.prs", event), block) && Put(folder, Name("e%04d_j.prs", event), block) &&
           Put(folder, Name("e%04dtexlist.prs", event), PrsCompress(EventTexListFile({"evtex", "evglow", "evbanner"}))) &&
           Put(folder, Name("e%04dtexture.prs", event), PrsCompress(Archive(colour, 3000 + event))) &&
           Put(folder, Name("e%04d.prs", event), PrsCompress(scene.scene)) &&
           Put(folder, Name("e%04dmotion.bin", event), scene.motions);
}

// The mini event's script: a subtitle, black at once then a fade in, a
// pulsed vibration and the stage's own music back near the end.
Bytes MiniScript() {
    Bytes b(12288, 0);
    auto be32 = [&b](std::size_t o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[o + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    be32(0, 10);
    be32(4, 60);
    for (int r = 0; r < 64; ++r) {
        const std::size_t o = 0x100 + 76 * static_cast<std::size_t>(r);
        b[o + 5] = b[o + 6] = 0xFF;
        b[o + 8] = b[o + 9] = 0xFF;
    }
    be32(0x100, 1);
    b[0x104] = 1;
    be32(0x100 + 76, 20);
    be32(0x100 + 76 + 0x2C, 2030204);
    be32(0x100 + 152, 100);
    b[0x100 + 152 + 0x0A] = '-';
    return b;
}

} // namespace

bool WriteDemoEvents(const std::string& dataFolder) {
    // 361 the attract event; 0 and 100 the first steps of the first two
    // stories, which a new player starts; 50 the first story's event after
    // stage 03.
    bool ok = EventSet(dataFolder, 361, {240, 120, 120}, 2) && EventSet(dataFolder, 50, {180, 180}, 3) &&
              EventSet(dataFolder, 0, {200, 160}, 2) && EventSet(dataFolder, 100, {200, 160}, 2);
    // The second story's later scenes are short: two shots of two seconds
    // and one.
    std::vector<EventMessagePlan> secondStory = {{100, {"A signal from the north.", "Let us see who sent it."}}};
    for (const StoryEvent& e : SecondStoryEvents()) {
        ok = ok && EventSet(dataFolder, e.event, {120, 60}, static_cast<int>(e.lines.size()));
        secondStory.push_back({e.event, e.lines});
    }
    for (const MiniEventPlan& m : kSecondStoryMiniEvents) secondStory.push_back({m.event, {m.line}});
    // The second story's mini events: the demo camera sweep of 120 frames
    // and the mini script, their lines beside the story's events.
    for (const StoryEvent& e : SecondStoryMiniEvents()) {
        secondStory.push_back({e.event, e.lines});
        ok = ok && Put(dataFolder, Name("me%04d.prs", e.event), PrsCompress(MiniEventDataFile(120)));
        for (int language = 0; language < 6 && ok; ++language) {
            char script[24];
            std::snprintf(script, sizeof script, "me%04d_%1d.scr", e.event, language);
            ok = Put(dataFolder, script, MiniScript());
        }
    }
    for (int language = 0; language < 6 && ok; ++language) {
        ok = Put(dataFolder, Name("evmesL%1d.prs", language),
                 PrsCompress(EventMessageFile({{361, {"The island wakes.", "Someone is coming."}}}))) &&
             Put(dataFolder, Name("evmesH%1d.prs", language),
                 PrsCompress(EventMessageFile({{0, {"A quiet morning on the island.", "Time to head out!"}},
                                               {8, {"Into the jungle!"}},
                                               {50, {"The jungle is behind us.", "Where now?", "Follow the river."}}}))) &&
             Put(dataFolder, Name("evmesD%1d.prs", language),
                 PrsCompress(EventMessageFile(secondStory)));
        ok = ok && Put(dataFolder, Name("me0008_%1d.scr", language), MiniScript());
        for (const MiniEventPlan& m : kSecondStoryMiniEvents) {
            char name[32];
            std::snprintf(name, sizeof name, "me%04d_%1d.scr", m.event, language);
            ok = ok && Put(dataFolder, name, MiniScript());
        }
    }
    // The movie event 409 of the first story, two seconds of the demo movie.
    ok = ok && WriteMovie(dataFolder + "e0409_m.sfd", 2 * kMovieRate) && WriteMovieModel(dataFolder);
    // The movie events 411 (both stories) and 524 (the second story, before
    // the golem), two seconds each.
    ok = ok && WriteMovie(dataFolder + "e0411_m.sfd", 2 * kMovieRate) &&
         WriteMovie(dataFolder + "e0524_m.sfd", 2 * kMovieRate);
    // The bonus video of the main menu's help panel, Japanese and the rest.
    ok = ok && WriteMovie(dataFolder + "interview_jp.sfd", 2 * kMovieRate) &&
         WriteMovie(dataFolder + "interview.sfd", 2 * kMovieRate);
    // Mini event 8 (stage 03, character 0): its camera motion of 120 frames.
    ok = ok && Put(dataFolder, "me0008.prs", PrsCompress(MiniEventDataFile(120)));
    // The second story's mini events: 120 frames each, its character posed.
    for (const MiniEventPlan& m : kSecondStoryMiniEvents)
        ok = ok && Put(dataFolder, Name("me%04d.prs", m.event), PrsCompress(MiniEventDataFile(120, m.character)));
    return ok;
}

} // namespace demodata
