// Event file sets for the demo data and the tests.
#include "tools/demodata/event_writer.h"

#include "tools/demodata/chunk_model_writer.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace demodata {

namespace {

// Builds the event files as byte images: the effect block, message file, texture-name list, scene
// file and motion file, and the data file of a mini event. The simpler builders work out their
// table offsets first, size a zeroed buffer and store big-endian fields by offset, so whatever is
// not written stays zero. The demo scene and the mini event instead grow a SceneImage block by
// block, noting offsets and storing them as console addresses or as offsets from the file start.
// The scene file refers to motions by index, so the motion file has to be laid out in the same
// order.
void Be32(Bytes& b, std::size_t o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[o + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
// Keeps the low 16 bits, so -1 passed through U is stored as 0xFFFF.
void Be16(Bytes& b, std::size_t o, std::uint32_t v) {
    b[o] = static_cast<unsigned char>(v >> 8);
    b[o + 1] = static_cast<unsigned char>(v);
}
void BeF(Bytes& b, std::size_t o, float v) { Be32(b, o, std::bit_cast<std::uint32_t>(v)); }
// Copies at most `size` bytes and adds no terminator. A shorter name is ended by the zeros already
// in the buffer; one that fills the field has no zero after it.
void Name(Bytes& b, std::size_t o, const std::string& s, std::size_t size) {
    for (std::size_t i = 0; i < s.size() && i < size; ++i) b[o + i] = static_cast<unsigned char>(s[i]);
}
std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }

// Byte offsets of the tables, which lie back to back. Subtitles start at 0 with room for 256 rows
// of 8 bytes, so sounds start at 2048; 512 sound rows of 72 bytes then end at 38912 = 4 * 9728,
// where the screens start. A row number past its table's end would land in the next table.
constexpr std::size_t kSounds = 4 * 512, kScreens = 4 * 9728, kEffects = 4 * 10752, kLights = 4 * 39424;
constexpr std::size_t kBlares = 4 * 56832, kModels = 4 * 57856, kMovies = 4 * 58880, kBlock = 239616;

} // namespace

Bytes EventEffectBlock(const EventBlockPlan& plan) {
    Bytes b(kBlock, 0);
    // Every sound cue starts with nothing to do.
    for (int r = 0; r < 512; ++r) {
        // These are the bytes a plan's default of -1 gives, so an unplanned row and a planned row
        // left at its defaults agree in these fields. The loop must run before the plans are
        // written, or it would wipe their cues.
        const std::size_t o = kSounds + 72 * static_cast<std::size_t>(r);
        b[o + 4] = 0xFF;
        b[o + 5] = 0xFF;
        Be16(b, o + 6, 0xFFFF);
    }
    // The six slot bytes of a blare row also mean none at 0xFF, since 0 is a real slot.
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
        // Fade, texture and position are 16-bit fields; a negative x or y keeps its two's
        // complement form.
        Be16(b, o + 0x0C, U(s.fadeOut));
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
        // Each lane owns 256 consecutive rows, so lane 1, row 2 is row 258, at 258 * 68 = 17544
        // bytes into the table. The ten parameters end at byte 48 of the 68; the rest stays zero.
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
        // Unlike the other tables, this row starts with the position and holds its frame at 0x20.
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
        // The name field is 32 bytes here, twice the length of the sound names.
        Name(b, o + 0x10, s.name, 32);
    }
    return b;
}

Bytes EventMessageFile(const std::vector<EventMessagePlan>& entries) {
    // Entries (and the end marker), then each entry's lines, then the texts.
    std::size_t lines = 0;
    for (const auto& e : entries) lines += e.lines.size();
    // The extra entry is room for the end marker. Two entries with three lines in all put the
    // lines at 36 and the first text at 36 + 24 = 60.
    const std::size_t linesAt = 12 * (entries.size() + 1);
    std::size_t textAt = linesAt + 8 * lines;
    Bytes b(textAt, 0);
    std::size_t line = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        Be32(b, 12 * i, U(e.event));
        // `line` counts over all entries, so at this point it is the index of this entry's first
        // line. An entry without lines gets address 0, not the address of the next entry's lines.
        Be32(b, 12 * i + 4, e.lines.empty() ? 0 : kEventFileAddress + static_cast<std::uint32_t>(linesAt + 8 * line));
        Be32(b, 12 * i + 8, static_cast<std::uint32_t>(e.lines.size()));
        for (const std::string& text : e.lines) {
            // The text is about to be appended, so the present size is its offset; taking it after
            // the insert would point past the text. The first word of the line record stays zero.
            Be32(b, linesAt + 8 * line + 4, kEventFileAddress + static_cast<std::uint32_t>(b.size()));
            b.insert(b.end(), text.begin(), text.end());
            // The terminator goes in before the padding, so a text of four characters takes eight
            // bytes and each text starts on a multiple of four.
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
    // A word at 0 points to the list record at 4, which holds the entries' offset and their count.
    // The names follow the 12-byte entries: with two names the first one starts at 12 + 24 = 36.
    const std::size_t record = 4, entries = 12;
    Bytes b(entries + 12 * names.size(), 0);
    Be32(b, 0, U(record));
    Be32(b, record, U(entries));
    Be32(b, record + 4, static_cast<std::uint32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Must be read before the name is appended, as the current end of the file is where the
        // name will start.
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
    // Header, scene records, one 16-byte step list per scene, then one camera word per scene.
    // Three lengths give scenes at 44, steps at 140, cameras at 188 and a file of 200 bytes.
    const std::size_t scenes = 44, steps = scenes + 32 * n, cameras = steps + 16 * n;
    Bytes b(cameras + 4 * n, 0);
    auto at = [](std::size_t o) { return kEventFileAddress + static_cast<std::uint32_t>(o); };
    Be32(b, 0, at(scenes));
    // The count leaves out scene 0, so `lengths` must hold at least one entry; with none, n - 1
    // would wrap.
    Be32(b, 8, static_cast<std::uint32_t>(n - 1));
    for (std::size_t s = 0; s < n; ++s) {
        const std::size_t o = scenes + 32 * s;
        if (s > 0) {
            // Points at 16 zero bytes, which make the empty step list. Scene 0 keeps address 0
            // here, and its own step and camera space is unused.
            Be32(b, o + 0x18, at(steps + 16 * s));
            // With no camera motion both the camera address and the camera count stay zero.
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
        // Motion m sits at index entry m + 1, because entry 0 is unused. Its first word, the key
        // table, stays zero, which leaves the motion without keys.
        Be32(b, 8 * static_cast<std::size_t>(m + 1), static_cast<std::uint32_t>(at));
        Be32(b, 8 * static_cast<std::size_t>(m + 1) + 4, 1);
        Be32(b, at + 4, U(frames));
    }
    return b;
}

} // namespace demodata

namespace demodata {

namespace {

// A console image grown by appending, fields high byte first.
class SceneImage {
public:
    // Appends a zeroed block, rounded up to four bytes (6 becomes 8), and returns its offset.
    // Callers keep offsets and not pointers, because a later Reserve may move the bytes. Reserving
    // 0 bytes returns the offset the next block will get.
    std::size_t Reserve(std::size_t n) {
        const std::size_t at = bytes.size();
        bytes.resize(at + ((n + 3) & ~std::size_t{3}), 0);
        return at;
    }
    // The console address the file is built for.
    std::uint32_t At(std::size_t offset) const { return base + static_cast<std::uint32_t>(offset); }
    // These write into space already reserved; they never grow the image.
    void W32(std::size_t at, std::uint32_t v) { Be32(bytes, at, v); }
    void W16(std::size_t at, std::uint32_t v) { Be16(bytes, at, v); }
    void F(std::size_t at, float v) { BeF(bytes, at, v); }
    Bytes bytes;
    // Has to be set before the first call to At, since addresses already stored are not changed
    // afterwards.
    std::uint32_t base = kEventFileAddress;
};

// A one-node chunk tree of a box at `pos`; the scene file's addresses.
std::size_t PutBox(SceneImage& img, const float half[3], const float pos[3], std::uint32_t colour) {
    ChunkModelWords cube = ChunkCube(1.0f, 0, colour, colour);
    // Stretch the unit cube's positions (the first three floats of each
    // six-float vertex) to the box.
    for (std::size_t v = 0; v < 24; ++v)
        for (int c = 0; c < 3; ++c) {
            float f;
            // The cube keeps its floats as raw words after two leading words, so the bits are
            // copied out, scaled and copied back. Only the three position words of a vertex
            // change.
            std::uint32_t& w = cube.vertices[2 + 6 * v + static_cast<std::size_t>(c)];
            std::memcpy(&f, &w, 4);
            f *= half[c];
            std::memcpy(&w, &f, 4);
        }
    // All four blocks are reserved before any is filled, so each one's address is known when the
    // record pointing to it is written.
    const std::size_t node = img.Reserve(52);
    const std::size_t model = img.Reserve(24);
    const std::size_t vertices = img.Reserve(4 * cube.vertices.size());
    // Polygon data is 16-bit; an odd count is padded to a whole word by Reserve.
    const std::size_t polygons = img.Reserve(2 * cube.polygons.size());
    for (std::size_t i = 0; i < cube.vertices.size(); ++i) img.W32(vertices + 4 * i, cube.vertices[i]);
    for (std::size_t i = 0; i < cube.polygons.size(); ++i) img.W16(polygons + 2 * i, cube.polygons[i]);
    img.W32(model, img.At(vertices));
    img.W32(model + 4, img.At(polygons));
    // The bounding radius is the distance from the centre to a corner: half sizes 6, 6, 6 give
    // about 10.39.
    img.F(model + 20, std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]));
    img.W32(node + 4, img.At(model));
    for (int k = 0; k < 3; ++k) img.F(node + 8 + 4 * static_cast<std::size_t>(k), pos[k]);
    // Scale must be set to 1, as the reserved zeros would shrink the box to nothing. The last two
    // words stay zero, so the tree ends at this node.
    for (int k = 0; k < 3; ++k) img.F(node + 32 + 4 * static_cast<std::size_t>(k), 1.0f);
    return node;
}

// A motion keyed at its first and last frame: a position channel and, as the
// second channel, angles (`camera` false) or a target (true, with roll and
// field of view left to the camera's defaults).
struct MotionPlan {
    int frames;
    float from[3], to[3];
    // Angles are kept as 32-bit values, so a turn of 0x20000 is not cut off at 16 bits. They are
    // read only when `camera` is false, the targets only when it is true.
    std::int32_t angFrom[3], angTo[3];
    bool camera;
    float targetFrom[3], targetTo[3];
};

std::size_t PutMotion(SceneImage& img, const MotionPlan& m) {
    const std::size_t record = img.Reserve(12);
    // The table holds one key pointer per channel, then one key count per channel. A camera has
    // four channels, but only two are filled; the zero pointers and counts of the others leave
    // them without keys.
    const unsigned channels = m.camera ? 4 : 2;
    const std::size_t table = img.Reserve(8 * channels);
    const std::size_t pos = img.Reserve(32), second = img.Reserve(32);
    // Keys count frames from 0, so 40 frames end at key frame 39; a length of 1 or less puts both
    // keys at frame 0.
    const std::uint32_t last = static_cast<std::uint32_t>(m.frames > 1 ? m.frames - 1 : 0);
    for (int k = 0; k < 2; ++k) {
        // A key is 16 bytes, its frame and three values, so two keys fill the 32 bytes reserved.
        const std::size_t o = 16 * static_cast<std::size_t>(k);
        img.W32(pos + o, k ? last : 0);
        img.W32(second + o, k ? last : 0);
        for (int c = 0; c < 3; ++c) {
            const std::size_t at = o + 4 + 4 * static_cast<std::size_t>(c);
            img.F(pos + at, k ? m.to[c] : m.from[c]);
            if (m.camera) img.F(second + at, k ? m.targetTo[c] : m.targetFrom[c]);
            else img.W32(second + at, static_cast<std::uint32_t>(k ? m.angTo[c] : m.angFrom[c]));
        }
    }
    // Plain offsets from the start of the motion file, not console addresses; PutMotionInFile
    // stores addresses here instead.
    img.W32(table, static_cast<std::uint32_t>(pos));
    img.W32(table + 4, static_cast<std::uint32_t>(second));
    img.W32(table + 4 * channels, 2);
    img.W32(table + 4 * channels + 4, 2);
    img.W32(record, static_cast<std::uint32_t>(table));
    img.W32(record + 4, U(m.frames));
    // This word must agree with the channel count after it: 0x1C1 has four bits set and 0x3 has
    // two.
    img.W16(record + 8, m.camera ? 0x1C1 : 0x3);
    img.W16(record + 10, channels);
    return record;
}

// The same motion held inside a file of console addresses: its key arrays,
// one node record, then the motion record right after it (the record whose
// first word is the node record's address ends the node walk), padded so the
// walk reads a whole record there.
std::size_t PutMotionInFile(SceneImage& img, const MotionPlan& m) {
    const unsigned channels = m.camera ? 4 : 2;
    const std::size_t pos = img.Reserve(32), second = img.Reserve(32);
    const std::uint32_t last = static_cast<std::uint32_t>(m.frames > 1 ? m.frames - 1 : 0);
    for (int k = 0; k < 2; ++k) {
        const std::size_t o = 16 * static_cast<std::size_t>(k);
        img.W32(pos + o, k ? last : 0);
        img.W32(second + o, k ? last : 0);
        for (int c = 0; c < 3; ++c) {
            const std::size_t at = o + 4 + 4 * static_cast<std::size_t>(c);
            img.F(pos + at, k ? m.to[c] : m.from[c]);
            if (m.camera) img.F(second + at, k ? m.targetTo[c] : m.targetFrom[c]);
            else img.W32(second + at, static_cast<std::uint32_t>(k ? m.angTo[c] : m.angFrom[c]));
        }
    }
    const std::size_t node = img.Reserve(8 * channels);
    img.W32(node, img.At(pos));
    img.W32(node + 4, img.At(second));
    img.W32(node + 4 * channels, 2);
    img.W32(node + 4 * channels + 4, 2);
    // No block may be reserved between the node and this record, because the walk depends on their
    // being adjacent.
    const std::size_t record = img.Reserve(8 * channels);
    img.W32(record, img.At(node));
    img.W32(record + 4, U(m.frames));
    img.W16(record + 8, m.camera ? 0x1C1 : 0x3);
    img.W16(record + 10, channels);
    return record;
}

} // namespace

// Builds the scene image first, with motions named by index, then the motion image that gives
// those indices their meaning. `lengths` needs at least the entry for scene 0.
EventSceneFiles EventDemoScene(const std::vector<int>& lengths, const std::vector<std::pair<int, int>>& textures,
                               std::uint32_t accent) {
    const std::size_t n = lengths.size(); // scene records
    const std::uint32_t played = static_cast<std::uint32_t>(n - 1);
    // The shared motions are made as long as the longest entry, so that they last through every
    // played scene.
    int longest = 1;
    for (int l : lengths) longest = l > longest ? l : longest;
    // Motion indices: a camera per played scene, then the walk, the lamp's
    // spin, the locator and the hop.
    const std::uint32_t walk = played + 1, spin = played + 2, locator = played + 3, hop = played + 4;

    SceneImage img;
    // The header must be the first block, since the writes below address it by fixed offsets from
    // 0.
    img.Reserve(44);
    auto at = [](std::size_t o) { return kEventFileAddress + static_cast<std::uint32_t>(o); };
    const std::size_t scenes = img.Reserve(32 * n);
    img.W32(0, at(scenes));
    img.W32(8, played);
    img.W32(40, 1); // shadow textures
    // Texture list (names filled by the loader) and the size table.
    const std::size_t list = img.Reserve(8), names = img.Reserve(12 * textures.size());
    const std::size_t sizes = img.Reserve(4 * textures.size());
    img.W32(list, at(names));
    img.W32(list + 4, static_cast<std::uint32_t>(textures.size()));
    for (std::size_t i = 0; i < textures.size(); ++i) {
        img.W32(names + 12 * i + 8, 0xFFFFFFFFu);
        img.W16(sizes + 4 * i, U(textures[i].first));
        img.W16(sizes + 4 * i + 2, U(textures[i].second));
    }
    img.W32(4, at(list));
    img.W32(12, at(sizes));
    // One shadow plane: the ground's top, at half strength.
    const std::size_t planes = img.Reserve(136), corners = img.Reserve(4 * 48);
    img.W32(planes, 1);
    img.W32(planes + 4, 50);
    img.W32(planes + 132, at(corners));
    // The ground box is centred at y = -1 with half height 1, so its top is at 0. The plane lies
    // 0.1 above that and stops 10 units short of the ground's edges.
    const float square[4][3] = {{-150, 0.1f, -150}, {-150, 0.1f, 150}, {150, 0.1f, -150}, {150, 0.1f, 150}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) img.F(corners + 12 * static_cast<std::size_t>(c) + 4 * static_cast<std::size_t>(k), square[c][k]);
    img.W32(16, at(planes));

    // Scene 0: the ground.
    const float groundHalf[3] = {160, 1, 160}, groundAt[3] = {0, -1, 0};
    const std::size_t ground = PutBox(img, groundHalf, groundAt, 0xFF2E5A2Eu);
    const std::size_t groundEntity = img.Reserve(44);
    img.W32(groundEntity, at(ground));
    for (int k = 0; k < 3; ++k) img.F(groundEntity + 0x18 + 4 * static_cast<std::size_t>(k), groundAt[k]);
    img.W32(scenes, at(groundEntity));
    img.W32(scenes + 4, 1);
    img.W32(scenes + 0x1C, U(lengths[0]));

    // The played scenes share their models.
    const float heroHalf[3] = {6, 6, 6}, origin[3] = {0, 0, 0};
    const std::size_t hero = PutBox(img, heroHalf, origin, accent);
    const float pillarHalf[3] = {5, 25, 5}, pillarAt[3] = {-40, 25, -40};
    const std::size_t pillar = PutBox(img, pillarHalf, pillarAt, 0xFFB0B0B8u);
    const float lampHalf[3] = {4, 4, 4};
    const std::size_t lamp = PutBox(img, lampHalf, origin, 0xFFF0D040u);
    const float hopHalf[3] = {3, 3, 3};
    const std::size_t hopper = PutBox(img, hopHalf, origin, 0xFFF0F0F0u);
    // Two words: the walking cube as slot 0, and a second one left zero.
    const std::size_t blares = img.Reserve(8);
    img.W32(blares, at(hero));
    img.W32(20, at(blares));

    struct EntityPlan {
        std::size_t tree;
        std::uint32_t motion;
        // 0 means no shadow model; it can't be a real tree, as the header occupies offset 0.
        std::size_t shadow;
        float pos[3];
        std::uint32_t flags, layer;
    };
    const EntityPlan entities[4] = {
        {hero, walk, hero, {0, 6, 0}, 0x80, 1},
        {pillar, 0, 0, {-40, 25, -40}, 0x2, 2},
        {lamp, spin, 0, {40, 15, -30}, 0x4 | 0x8, 3},
        {hero, spin, 0, {0, 0, 0}, 0x40, 4},
    };
    // Each played scene holds its own records: the motion indices in them
    // become addresses once per record.
    for (std::size_t s = 1; s < n; ++s) {
        const std::size_t entityArray = img.Reserve(44 * 4);
        for (std::size_t e = 0; e < 4; ++e) {
            const std::size_t o = entityArray + 44 * e;
            img.W32(o, at(entities[e].tree));
            img.W32(o + 4, entities[e].motion);
            // The test is needed because `at` would turn offset 0 into the non-zero address of the
            // header.
            if (entities[e].shadow) img.W32(o + 0x10, at(entities[e].shadow));
            for (int k = 0; k < 3; ++k) img.F(o + 0x18 + 4 * static_cast<std::size_t>(k), entities[e].pos[k]);
            img.W32(o + 0x24, entities[e].flags);
            img.W32(o + 0x28, entities[e].layer);
        }
        // One step entry: the model, the address of its motion list, and two words of 1. The
        // motion list is the hop's index followed by a zero word.
        const std::size_t steps = img.Reserve(8), stepList = img.Reserve(16);
        img.W32(steps, hop);
        img.W32(stepList, at(hopper));
        img.W32(stepList + 4, at(steps));
        img.W32(stepList + 8, 1);
        img.W32(stepList + 12, 1);
        const std::size_t o = scenes + 32 * s;
        const std::size_t camera = img.Reserve(4), locators = img.Reserve(4);
        // Scene s uses motion s, which holds only while the camera plans are added first and in
        // scene order below.
        img.W32(camera, static_cast<std::uint32_t>(s));
        img.W32(locators, locator);
        img.W32(o, at(entityArray));
        img.W32(o + 0x04, 4);
        img.W32(o + 0x08, at(camera));
        img.W32(o + 0x0C, 1);
        img.W32(o + 0x10, at(locators));
        img.W32(o + 0x14, 1);
        img.W32(o + 0x18, at(stepList));
        img.W32(o + 0x1C, U(lengths[s]));
    }

    // The motion file: the index, then the motions (offsets from its start).
    const std::uint32_t motions = hop;
    SceneImage m;
    m.Reserve(8 * (motions + 2));
    std::vector<MotionPlan> plans;
    for (std::size_t s = 1; s < n; ++s) {
        // Alternate scenes mirror the sweep: scene 1 goes from x = -30 to 90, scene 2 from 30 to
        // -90.
        const float side = s % 2 ? 1.0f : -1.0f;
        plans.push_back({lengths[s], {-30 * side, 45, 170}, {90 * side, 60, 130}, {}, {}, true, {0, 12, 0}, {0, 18, 0}});
    }
    // The order of these four must match walk, spin, locator and hop above, or the entities would
    // play one another's motions.
    plans.push_back({longest, {-70, 6, 20}, {70, 6, -10}, {0, 0, 0}, {0, 0x20000, 0}, false, {}, {}});
    plans.push_back({longest, {40, 15, -30}, {40, 15, -30}, {0, 0, 0}, {0x10000, 0x30000, 0}, false, {}, {}});
    plans.push_back({longest, {-20, 20, 10}, {20, 40, 10}, {0, 0, 0}, {0, 0, 0}, false, {}, {}});
    plans.push_back({40, {0, 3, 45}, {0, 3, 45}, {0, 0, 0}, {0, 0x10000, 0}, false, {}, {}});
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const std::size_t record = PutMotion(m, plans[i]);
        // Plan i is motion i + 1, which keeps entry 0 free for entities without a motion, such as
        // the pillar.
        m.W32(8 * (i + 1), static_cast<std::uint32_t>(record));
        m.W32(8 * (i + 1) + 4, 1);
    }
    return {img.bytes, m.bytes};
}

// `character` picks both a bit in the first word and an address slot from offset 8: character 2
// sets the value 4 and uses offset 16. The 44-byte header has room for characters 0 to 8.
Bytes MiniEventDataFile(int frames, int character) {
    SceneImage img;
    img.base = kMiniEventFileAddress;
    img.Reserve(44);
    img.W32(0, 1u << character); // the one character that takes part
    // This file holds its motions itself and by address, hence PutMotionInFile and no motion
    // index.
    const std::size_t camera =
        PutMotionInFile(img, {frames, {-45, 22, 55}, {45, 16, 55}, {}, {}, true, {0, 8, 0}, {0, 8, 0}});
    img.W32(4, img.At(camera));
    // What the character wears: a gold box bobbing and turning over his head.
    const float half[3] = {2.5f, 2.5f, 2.5f}, origin[3] = {0, 0, 0};
    const std::size_t box = PutBox(img, half, origin, 0xFF20C0F0u);
    const std::size_t bob =
        PutMotionInFile(img, {frames, {0, 16, 0}, {0, 20, 0}, {0, 0, 0}, {0, 0x20000, 0}, false, {}, {}});
    // The part record ties the box to its motion; the words not set here stay zero.
    const std::size_t part = img.Reserve(52);
    img.W32(part + 4, img.At(box));
    img.W32(part + 8, img.At(bob));
    img.W32(8 + 4 * static_cast<std::size_t>(character), img.At(part));
    return img.bytes;
}

} // namespace demodata
