// Writer of picture archives: replacement-picture archives of texture lists,
// the Now Loading archive with its placeholder art, and the demo set's
// texture lists.
#include "tools/demodata/textures/picture_pak_writer.h"

#include "engine/IO/Archive.h"
#include "tools/demodata/dds_writer.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/textures/console_texture_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

namespace demodata {

namespace {

// Colours are 0xAARRGGBB, so kClear is fully transparent and the other two are opaque.
constexpr std::uint32_t kClear = 0x00000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGrey = 0xFF606060u;

using Picture = std::vector<std::uint32_t>;

} // namespace

// Expects width * height pixels; the count is not checked here. Only the size is set, so every
// other field of the layout keeps its DdsLayout default.
Bytes DdsArgb(const std::vector<std::uint32_t>& pixels, std::uint32_t width, std::uint32_t height) {
    DdsLayout layout;
    layout.width = width;
    layout.height = height;
    return DdsFile(layout, LittleEndianWords(pixels));
}

namespace {

// Overwrites pixels without blending and clips each one to the picture, so callers may pass
// rectangles that run over an edge. The height is derived from the pixel count, so `width` must be
// the picture's true row length and not zero.
void FillRect(Picture& p, int width, int x0, int y0, int w, int h, std::uint32_t colour) {
    const int height = static_cast<int>(p.size()) / width;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && y >= 0 && x < width && y < height)
                p[static_cast<std::size_t>(y) * width + x] = colour;
}

// 5 x 7 block letters of the caption, one row a string.
struct Glyph {
    char letter;
    // Each row needs at least five characters, since DrawGlyph reads columns 0 to 4 unchecked; '#'
    // is a filled block and anything else is left untouched.
    const char* rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
};

// Draws the letter with its top left corner at (x0, y0), each '#' becoming a block x block square,
// so it covers 5 * block by 7 * block pixels. A character without a glyph draws nothing, which is
// how the space in "PRESS START" becomes a gap.
void DrawGlyph(Picture& p, int width, char letter, int x0, int y0, int block) {
    for (const Glyph& g : kGlyphs) {
        if (g.letter != letter) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g.rows[row][col] == '#')
                    FillRect(p, width, x0 + col * block, y0 + row * block, block, block, kWhite);
    }
}

// A folder that does not exist counts as success, because remove_all reports no error for it.
bool ForgetFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return !ec;
}

} // namespace

// The four white strips are one pixel thick and lie inside the picture, at row and column 0 and
// side - 1.
Bytes FramedPicture(std::uint32_t side, std::uint32_t colour) {
    Picture p(std::size_t{side} * side, colour);
    const int s = static_cast<int>(side);
    FillRect(p, s, 0, 0, s, 1, kWhite);
    FillRect(p, s, 0, s - 1, s, 1, kWhite);
    FillRect(p, s, 0, 0, 1, s, kWhite);
    FillRect(p, s, s - 1, 0, 1, s, kWhite);
    return DdsArgb(p, side, side);
}

bool WritePicturePak(const std::string& pakPath, const std::vector<PakMember>& members) {
    // The first member is read below to find the common folder, so an empty list has to be refused
    // here.
    if (members.empty()) return false;
    const std::string first = members[0].first;
    const std::string folder = first.substr(0, first.find('\\'));
    const std::filesystem::path staging = pakPath + ".staging";
    // Files left over from an interrupted run would otherwise be packed too, as the whole
    // directory is added below.
    ForgetFolder(staging);
    for (const PakMember& member : members) {
        std::string relative = member.first;
        // Member paths use backslashes, but staging needs real subfolders on platforms where a
        // backslash is an ordinary character in a file name.
        for (char& c : relative)
            if (c == '\\') c = '/';
        if (!WriteFile((staging / relative).string(), member.second)) {
            ForgetFolder(staging);
            return false;
        }
    }
    std::unique_ptr<Magic::IO::Archive> archive(Magic::IO::CreateArchive());
    bool ok = archive != nullptr;
    if (ok) {
        // Only this one folder is added, so a member staged under a different first folder would
        // not reach the archive.
        archive->AddDirectory((staging / folder).string().c_str(), Magic::IO::Archive::kRecurse);
        std::error_code ec;
        const std::filesystem::path target(pakPath);
        if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
        ok = archive->Save(pakPath.c_str());
    }
    // The cleanup stands first so that it runs even when saving failed. A staging folder that
    // cannot be removed also makes the result false, although the archive may already be written.
    return ForgetFolder(staging) && ok;
}

Bytes InfFile(const std::vector<InfRecord>& records) {
    Bytes out;
    for (const InfRecord& r : records) {
        // Zero filling ends and pads shorter names. A name of 28 characters or more fills the
        // field with no terminator, and the excess is cut off.
        char name[28] = {};
        std::memcpy(name, r.picture.data(), r.picture.size() < sizeof name ? r.picture.size() : sizeof name);
        out.insert(out.end(), name, name + sizeof name);
        PutLE32(out, static_cast<std::uint32_t>(r.id));
        for (std::uint32_t w : r.words)
            PutLE32(out, w);
    }
    return out;
}

// Records and picture members are gathered in one pass, so the records follow the order of
// `pictures`. A keyboard variant adds a member but no record of its own.
bool WriteReplacementPak(const std::string& prsFolder, const std::string& list,
                         const std::vector<ReplacementPicture>& pictures) {
    std::vector<InfRecord> records;
    std::vector<PakMember> members;
    for (const ReplacementPicture& p : pictures) {
        records.push_back(p.record);
        members.emplace_back(list + "\\" + p.record.picture + ".dds", p.dds);
        if (!p.keyboardDds.empty())
            members.emplace_back(list + "\\" + p.record.picture + "K.dds", p.keyboardDds);
    }
    // Goes in last, once all records are known, but at the front. With no pictures there is still
    // one member, an empty description file, so WritePicturePak does not refuse the list.
    members.insert(members.begin(), PakMember(list + "\\" + list + ".inf", InfFile(records)));
    return WritePicturePak(prsFolder + "/" + list + ".pak", members);
}

Bytes NowLoadingIconGrid() {
    constexpr int kSide = 256, kCell = 64, kDots = 8;
    Picture p(kSide * kSide, kClear);
    for (int cell = 0; cell < 16; ++cell) {
        // Cells run left to right, then down: cell 5 is column 1, row 1, with its centre at (96,
        // 96).
        const int cx = (cell % 4) * kCell + kCell / 2, cy = (cell / 4) * kCell + kCell / 2;
        for (int dot = 0; dot < kDots; ++dot) {
            const double angle = dot * 2.0 * 3.14159265358979 / kDots;
            // The 3 subtracted centres the 6-pixel dot on the ring. Dot 0 of cell 0 covers x 49 to
            // 54, and the ring reaches about 23 pixels from the centre, inside the 64-pixel cell.
            const int x = cx + static_cast<int>(std::lround(20.0 * std::cos(angle))) - 3;
            const int y = cy + static_cast<int>(std::lround(20.0 * std::sin(angle))) - 3;
            // The lit dot advances by one per cell, so the 16 cells show two full turns of the
            // eight dots. As y grows downwards, it moves clockwise.
            FillRect(p, kSide, x, y, 6, 6, dot == cell % kDots ? kWhite : kGrey);
        }
    }
    return DdsArgb(p, kSide, kSide);
}

// Letters advance by 24 pixels, five blocks plus a one-block gap, so the last one ends at x 171,
// clear of the squares that start at 184. Language 5 draws six squares, the last ending at x 239.
Bytes NowLoadingCaption(int language) {
    constexpr int kWidth = 256, kHeight = 64, kBlock = 4;
    Picture p(kWidth * kHeight, kClear);
    const char* text = "LOADING";
    for (int i = 0; text[i]; ++i)
        DrawGlyph(p, kWidth, text[i], 8 + i * 6 * kBlock, 18, kBlock);
    // One small square per language number, so the six captions differ.
    for (int i = 0; i <= language; ++i)
        FillRect(p, kWidth, 184 + i * 10, 42, 6, 4, kGrey);
    return DdsArgb(p, kWidth, kHeight);
}

Bytes PressStartCaption() {
    // Eleven characters at an 18-pixel advance cover x 29 to 223, roughly centred in the 256
    // pixels.
    constexpr int kWidth = 256, kHeight = 32, kBlock = 3;
    Picture p(kWidth * kHeight, kClear);
    const char* text = "PRESS START";
    for (int i = 0; text[i]; ++i)
        DrawGlyph(p, kWidth, text[i], 29 + i * 6 * kBlock, 5, kBlock);
    return DdsArgb(p, kWidth, kHeight);
}

// The shape is drawn before the text because FillRect overwrites. A `shape` outside 0 to 2 leaves
// the plain background.
Bytes LogoPicture(std::uint32_t side, const char* text, std::uint32_t background, int shape) {
    const int s = static_cast<int>(side);
    Picture p(std::size_t{side} * side, background);
    // A plain shape behind the letters: a bar, a frame or a block.
    if (shape == 0) FillRect(p, s, 0, s / 2 - s / 8, s, s / 4, kGrey);
    if (shape == 1) {
        FillRect(p, s, s / 16, s / 16, s - s / 8, s / 32, kWhite);
        FillRect(p, s, s / 16, s - s / 16 - s / 32, s - s / 8, s / 32, kWhite);
    }
    if (shape == 2) FillRect(p, s, s / 4, s / 8, s / 2, s / 4, kGrey);
    const int length = static_cast<int>(std::strlen(text));
    // Picks the largest whole block size that fits the text with a small margin: four letters on a
    // side of 256 give 256 / 26 = 9, a text width of 23 * 9 = 207 and x0 = 24. The minimum of 1
    // keeps very long texts drawing, with the overflow clipped.
    const int block = std::max(1, s / (length * 6 + 2));
    const int x0 = (s - (length * 6 - 1) * block) / 2;
    for (int i = 0; i < length; ++i) DrawGlyph(p, s, text[i], x0 + i * 6 * block, s / 2 - 7 * block / 2, block);
    return DdsArgb(p, side, side);
}

bool WriteNowLoadingPak(const std::string& qxvFolder) {
    std::vector<PakMember> members;
    for (int language = 0; language < 6; ++language)
        members.emplace_back("NowLoading\\LOAD_text_" + std::to_string(language) + ".dds",
                             NowLoadingCaption(language));
    members.emplace_back("NowLoading\\LOAD.dds", NowLoadingIconGrid());
    return WritePicturePak(qxvFolder + "/NowLoading.pak", members);
}

// `dataFolder` must end with a separator, because names are appended to it directly. The first
// failure stops the work and leaves the files already written in place.
bool WriteDemoTextures(const std::string& dataFolder) {
    // Description words: format code, 0, kind, width, height, size, flags.
    const auto record = [](const char* picture, std::int32_t id, std::uint32_t side) {
        InfRecord r;
        r.picture = picture;
        r.id = id;
        r.words[2] = 6;
        r.words[3] = r.words[4] = side;
        // Four bytes per pixel, so a side of 32 gives 4096.
        r.words[5] = side * side * 4;
        return r;
    };
    const std::vector<ReplacementPicture> pictures = {
        {record("demo_panel", 9000, 32), FramedPicture(32, 0xFF2060C0u), {}},
        {record("matome01", 9001, 32), FramedPicture(32, 0xFF20A040u), FramedPicture(32, 0xFFC08020u)},
    };
    if (!WriteReplacementPak(dataFolder + "prs", "DEMOTEX", pictures)) return false;
    InfRecord pressStart = record("pressstart", 9002, 256);
    // The helper assumes a square picture, so the height and byte size are replaced for this 256 x
    // 32 one.
    pressStart.words[4] = 32;
    pressStart.words[5] = 256 * 32 * 4;
    if (!WriteReplacementPak(dataFolder + "prs", "PRESSSTART", {{pressStart, PressStartCaption(), {}}})) return false;

    // The console fallback: two textures in the two commonest console formats.
    constexpr int kSide = 16;
    Picture checker(kSide * kSide);
    std::vector<std::uint8_t> stripes(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Squares of 4 x 4 pixels alternate, starting dark at the top left; pixel (4, 0) is
            // the first light one.
            checker[y * kSide + x] = ((x / 4 + y / 4) & 1) ? 0xFFE0E0E0u : 0xFF303030u;
            // The row number serves as the palette index, so the 16 rows use each 4-bit value
            // once.
            stripes[y * kSide + x] = static_cast<std::uint8_t>(y);
        }
    ConsoleTexture rgb;
    rgb.format = kGvrRgb5a3;
    rgb.width = rgb.height = kSide;
    rgb.texels = EncodeRgb5a3(checker, kSide, kSide);
    rgb.globalIndex = 9100;
    ConsoleTexture ci4;
    ci4.format = kGvrCi4;
    ci4.flags = kGvrFlagPalette;
    ci4.width = ci4.height = kSide;
    ci4.texels = EncodeCi4(stripes, kSide, kSide);
    ci4.globalIndex = 9101;
    const Bytes archive =
        ConsoleTextureArchive({rgb, ci4}, kArchiveNames | kArchiveFormats | kArchiveIndices);
    return WriteFile(dataFolder + "DEMOGVM.PRS", PrsCompress(archive));
}

} // namespace demodata
