// The demo set's events 361 and 50.
#include "tools/demodata/textures/demo_events_writer.h"

#include "tools/demodata/event_writer.h"
#include "tools/demodata/movie_writer.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/textures/console_texture_writer.h"
#include "tools/demodata/textures/movie_model_writer.h"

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

// One 4 x 4 texture of one colour (RGB5A3, opaque).
Bytes Archive(std::uint16_t texel, std::int32_t index) {
    ConsoleTexture t;
    t.format = kGvrRgb5a3;
    t.width = t.height = 4;
    for (int i = 0; i < 16; ++i) PutBE16(t.texels, texel);
    t.globalIndex = index;
    return ConsoleTextureArchive({t}, kArchiveIndices);
}

// Cues of every kind the timeline reads, spread over the event's frames:
// a subtitle per line, sounds, music, screen colours, a light lane that
// interpolates, a blare, a model effect and an effect cue.
EventBlockPlan Cues(int length, int lines) {
    EventBlockPlan s;
    for (int i = 0; i < lines; ++i) s.subtitles.push_back({i, 10 + 30 * i, 40});
    s.sounds.push_back({0, 4, 0, -1, -1, "", ""});
    s.sounds.push_back({1, length / 2, -1, -1, 1, "", ""});
    s.sounds.push_back({2, length - 8, -1, -1, -1, "-", ""});
    // Black at once, then fading in; fog colour from the start.
    s.screens.push_back({0, 1, 2, 0xFF000000u});
    s.screens.push_back({1, 2, 1, 0x00000000u});
    s.screens.push_back({2, 1, 5, 0x00203040u});
    s.screens.push_back({3, length / 3, 3, 0x80FFFFFFu, 0, 30, 0, 0});
    EventLightPlan a{0, 0, 1, 2, {0, -1, -1, 1, 1, 1, 0.5f, 0.6f, 0.6f, 0.7f}};
    EventLightPlan b{0, 1, length, 2, {1, -1, 0, 1, 0.8f, 0.6f, 0.4f, 0.5f, 0.5f, 0.6f}};
    s.lights = {a, b};
    EventBlarePlan blare{0, length / 4, 20, 2};
    blare.slots[0] = 0;
    s.blares.push_back(blare);
    s.effects.push_back({0, length / 5, 1, 0});
    s.modelEffects.push_back({0, length / 5, 0, 3});
    return s;
}

bool EventSet(const std::string& folder, int event, const std::vector<int>& lengths, int lines) {
    const Bytes block = PrsCompress(EventEffectBlock(Cues(lengths[0], lines)));
    const std::uint16_t colour = event == 361 ? 0xFC00 : 0x83E0;
    return Put(folder, Name("e%04d_0.prs", event), block) && Put(folder, Name("e%04d_j.prs", event), block) &&
           Put(folder, Name("e%04dtexlist.prs", event), PrsCompress(EventTexListFile({"evtex"}))) &&
           Put(folder, Name("e%04dtexture.prs", event), PrsCompress(Archive(colour, 3000 + event))) &&
           Put(folder, Name("e%04d.prs", event), PrsCompress(EventSceneFile(lengths, 1))) &&
           Put(folder, Name("e%04dmotion.bin", event), EventMotionFile(1, lengths[1]));
}

constexpr std::uint32_t kMiniAddress = 0x816DFE60u;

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
    bool ok = EventSet(dataFolder, 361, {240, 120, 120}, 2) && EventSet(dataFolder, 50, {180, 180}, 3);
    for (int language = 0; language < 6 && ok; ++language) {
        ok = Put(dataFolder, Name("evmesL%1d.prs", language),
                 PrsCompress(EventMessageFile({{361, {"The island wakes.", "Someone is coming."}}}))) &&
             Put(dataFolder, Name("evmesH%1d.prs", language),
                 PrsCompress(EventMessageFile({{8, {"Into the jungle!"}},
                                               {50, {"The jungle is behind us.", "Where now?", "Follow the river."}}})));
        ok = ok && Put(dataFolder, Name("me0008_%1d.scr", language), MiniScript());
    }
    // The movie event 409 of the first story, two seconds of the demo movie.
    ok = ok && WriteMovie(dataFolder + "e0409_m.sfd", 2 * kMovieRate) && WriteMovieModel(dataFolder);
    // The bonus video of the main menu's help panel, Japanese and the rest.
    ok = ok && WriteMovie(dataFolder + "interview_jp.sfd", 2 * kMovieRate) &&
         WriteMovie(dataFolder + "interview.sfd", 2 * kMovieRate);
    // Mini event 8 (stage 03, character 0): its camera motion of 120 frames.
    return ok && Put(dataFolder, "me0008.prs",
                     PrsCompress(BigEndianWords({1, kMiniAddress + 44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120, 0})));
}

} // namespace demodata
