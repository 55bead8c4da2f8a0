// Event file sets for the demo data and the tests.
#include "tools/demodata/event_writer.h"

#include <bit>
#include <cstring>

namespace demodata {

namespace {

void Be32(Bytes& b, std::size_t o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[o + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
void Be16(Bytes& b, std::size_t o, std::uint32_t v) {
    b[o] = static_cast<unsigned char>(v >> 8);
    b[o + 1] = static_cast<unsigned char>(v);
}
void BeF(Bytes& b, std::size_t o, float v) { Be32(b, o, std::bit_cast<std::uint32_t>(v)); }
void Name(Bytes& b, std::size_t o, const std::string& s, std::size_t size) {
    for (std::size_t i = 0; i < s.size() && i < size; ++i) b[o + i] = static_cast<unsigned char>(s[i]);
}
std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }

constexpr std::size_t kSounds = 4 * 512, kScreens = 4 * 9728, kEffects = 4 * 10752, kLights = 4 * 39424;
constexpr std::size_t kBlares = 4 * 56832, kModels = 4 * 57856, kMovies = 4 * 58880, kBlock = 239616;

} // namespace

Bytes EventEffectBlock(const EventBlockPlan& plan) {
    Bytes b(kBlock, 0);
    // Every sound cue starts with nothing to do.
    for (int r = 0; r < 512; ++r) {
        const std::size_t o = kSounds + 72 * static_cast<std::size_t>(r);
        b[o + 4] = 0xFF;
        b[o + 5] = 0xFF;
        Be16(b, o + 6, 0xFFFF);
    }
    for (int r = 0; r < 64; ++r)
        for (int s = 0; s < 6; ++s) b[kBlares + 64 * static_cast<std::size_t>(r) + 8 + static_cast<std::size_t>(s)] = 0xFF;
    for (const auto& s : plan.subtitles) {
        Be32(b, 8 * static_cast<std::size_t>(s.row), U(s.frame));
        Be32(b, 8 * static_cast<std::size_t>(s.row) + 4, U(s.param));
    }
    for (const auto& s : plan.sounds) {
        const std::size_t o = kSounds + 72 * static_cast<std::size_t>(s.row);
        Be32(b, o, U(s.frame));
        b[o + 4] = static_cast<unsigned char>(s.se);
        b[o + 5] = static_cast<unsigned char>(s.staffRollSpeed);
        Be16(b, o + 6, U(s.voice));
        Name(b, o + 8, s.music, 16);
        Name(b, o + 0x18, s.jingle, 16);
    }
    for (const auto& s : plan.screens) {
        const std::size_t o = kScreens + 64 * static_cast<std::size_t>(s.row);
        Be32(b, o, U(s.frame));
        b[o + 4] = static_cast<unsigned char>(s.type);
        Be32(b, o + 8, s.value);
        Be16(b, o + 0x0E, U(s.texture));
        Be32(b, o + 0x10, U(s.duration));
        Be16(b, o + 0x14, U(s.x));
        Be16(b, o + 0x16, U(s.y));
        BeF(b, o + 0x18, s.scaleX);
        BeF(b, o + 0x1C, s.scaleY);
    }
    for (const auto& s : plan.effects) {
        const std::size_t o = kEffects + 56 * static_cast<std::size_t>(s.row);
        Be32(b, o, U(s.frame));
        b[o + 4] = static_cast<unsigned char>(s.kind);
        b[o + 5] = static_cast<unsigned char>(s.locator);
        BeF(b, o + 8, s.scale);
        for (int i = 0; i < 3; ++i) BeF(b, o + 0x0C + 4 * static_cast<std::size_t>(i), s.v[i]);
    }
    for (const auto& s : plan.lights) {
        const std::size_t o = kLights + (256 * static_cast<std::size_t>(s.lane) + static_cast<std::size_t>(s.row)) * 68;
        Be32(b, o, U(s.frame));
        Be32(b, o + 4, U(s.type));
        for (int i = 0; i < 10; ++i) BeF(b, o + 8 + 4 * static_cast<std::size_t>(i), s.params[i]);
    }
    for (const auto& s : plan.blares) {
        const std::size_t o = kBlares + 64 * static_cast<std::size_t>(s.row);
        Be32(b, o, U(s.frame));
        Be32(b, o + 4, U(s.lifetime));
        for (int i = 0; i < 6; ++i) b[o + 8 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(s.slots[i]);
        Be32(b, o + 0x10, U(s.limit));
    }
    for (const auto& s : plan.modelEffects) {
        const std::size_t o = kModels + 64 * static_cast<std::size_t>(s.row);
        for (int i = 0; i < 3; ++i) BeF(b, o + 4 * static_cast<std::size_t>(i), s.pos[i]);
        Be16(b, o + 0x1A, U(s.angleY));
        Be16(b, o + 0x1C, U(s.angleX));
        Be32(b, o + 0x20, U(s.frame));
        Be32(b, o + 0x24, U(s.spread));
        BeF(b, o + 0x28, s.speed);
        BeF(b, o + 0x2C, s.scale);
        Be32(b, o + 0x30, U(s.copies));
        Be32(b, o + 0x34, U(s.model));
        Be32(b, o + 0x38, U(s.trailKind));
        Be32(b, o + 0x3C, U(s.trailPeriod));
    }
    for (const auto& s : plan.movies) {
        const std::size_t o = kMovies + 64 * static_cast<std::size_t>(s.row);
        Be32(b, o, U(s.frame));
        Be16(b, o + 4, U(s.x));
        Be16(b, o + 6, U(s.y));
        BeF(b, o + 8, s.depth);
        b[o + 0x0C] = static_cast<unsigned char>(s.type);
        b[o + 0x0D] = static_cast<unsigned char>(s.param);
        Name(b, o + 0x10, s.name, 32);
    }
    return b;
}

Bytes EventMessageFile(const std::vector<EventMessagePlan>& entries) {
    // Entries (and the end marker), then each entry's lines, then the texts.
    std::size_t lines = 0;
    for (const auto& e : entries) lines += e.lines.size();
    const std::size_t linesAt = 12 * (entries.size() + 1);
    std::size_t textAt = linesAt + 8 * lines;
    Bytes b(textAt, 0);
    std::size_t line = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        Be32(b, 12 * i, U(e.event));
        Be32(b, 12 * i + 4, e.lines.empty() ? 0 : kEventFileAddress + static_cast<std::uint32_t>(linesAt + 8 * line));
        Be32(b, 12 * i + 8, static_cast<std::uint32_t>(e.lines.size()));
        for (const std::string& text : e.lines) {
            Be32(b, linesAt + 8 * line + 4, kEventFileAddress + static_cast<std::uint32_t>(b.size()));
            b.insert(b.end(), text.begin(), text.end());
            b.push_back(0);
            while (b.size() % 4) b.push_back(0);
            ++line;
        }
    }
    Be32(b, 12 * entries.size(), 0xFFFFFFFFu);
    (void)textAt;
    return b;
}

Bytes EventTexListFile(const std::vector<std::string>& names) {
    const std::size_t record = 4, entries = 12;
    Bytes b(entries + 12 * names.size(), 0);
    Be32(b, 0, U(record));
    Be32(b, record, U(entries));
    Be32(b, record + 4, static_cast<std::uint32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        Be32(b, entries + 12 * i, static_cast<std::uint32_t>(b.size()));
        Be32(b, entries + 12 * i + 8, 0xFFFFFFFFu);
        b.insert(b.end(), names[i].begin(), names[i].end());
        b.push_back(0);
        while (b.size() % 4) b.push_back(0);
    }
    return b;
}

Bytes EventSceneFile(const std::vector<int>& lengths, std::uint32_t cameraMotion) {
    const std::size_t n = lengths.size(); // scene records
    const std::size_t scenes = 44, steps = scenes + 32 * n, cameras = steps + 16 * n;
    Bytes b(cameras + 4 * n, 0);
    auto at = [](std::size_t o) { return kEventFileAddress + static_cast<std::uint32_t>(o); };
    Be32(b, 0, at(scenes));
    Be32(b, 8, static_cast<std::uint32_t>(n - 1));
    for (std::size_t s = 0; s < n; ++s) {
        const std::size_t o = scenes + 32 * s;
        if (s > 0) {
            Be32(b, o + 0x18, at(steps + 16 * s));
            if (cameraMotion) {
                Be32(b, o + 0x08, at(cameras + 4 * s));
                Be32(b, o + 0x0C, 1);
                Be32(b, cameras + 4 * s, cameraMotion);
            }
        }
        Be32(b, o + 0x1C, U(lengths[s]));
    }
    return b;
}

Bytes EventMotionFile(int motions, int frames) {
    // The index (entry 0 unused, the end entry), then 12-byte motions.
    const std::size_t index = 8 * (static_cast<std::size_t>(motions) + 2);
    Bytes b(index + 12 * static_cast<std::size_t>(motions), 0);
    for (int m = 0; m < motions; ++m) {
        const std::size_t at = index + 12 * static_cast<std::size_t>(m);
        Be32(b, 8 * static_cast<std::size_t>(m + 1), static_cast<std::uint32_t>(at));
        Be32(b, 8 * static_cast<std::size_t>(m + 1) + 4, 1);
        Be32(b, at + 4, U(frames));
    }
    return b;
}

} // namespace demodata
