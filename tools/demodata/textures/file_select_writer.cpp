// The file select's demo pictures and messages.
#include "tools/demodata/textures/file_select_writer.h"

#include "tools/demodata/dds_writer.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace demodata {

namespace {

// Draws the file select's words as blocks of pixel letters and writes them out in two forms. For
// the two archives, StripPicture walks the sprite numbers, takes the words from FileSelectLabel
// and the block width from FileSelectIsLabel, and FileMember adds the record. For languages 2 to
// 5, WriteFileSelectPictures draws the fixed word table straight onto a canvas and saves it as a
// single DDS. FileSelectMessagesAdd is independent of the drawing and can run before or after it.
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kBlock = 0xC0284878u;

// Starts fully clear, and Fill overwrites without blending, so a block goes down before its words.
// Whatever falls outside the canvas is dropped texel by texel.
struct FileCanvas {
    int width, height;
    std::vector<std::uint32_t> pixels;
    FileCanvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
    void Fill(int x0, int y0, int w, int h, std::uint32_t colour) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
    void Text(const std::string& text, int x, int y, int block) {
        for (char c : text) {
            if (c != ' ') {
                const char* rows = PixelFontRows(static_cast<unsigned char>(c));
                for (int r = 0; r < 5; ++r)
                    for (int col = 0; col < 3; ++col)
                        if (rows[r * 3 + col] == '1') Fill(x + col * block, y + r * block, block, block, kInk);
            }
            x += 4 * block;
        }
    }
    static int TextWidth(const std::string& text, int block) { return static_cast<int>(text.size()) * 4 * block - block; }
    Bytes Dds() const {
        DdsLayout layout;
        layout.width = static_cast<std::uint32_t>(width);
        layout.height = static_cast<std::uint32_t>(height);
        return DdsFile(layout, LittleEndianWords(pixels));
    }
};

// Stage sprites (language 0) by stage, as the screen's icon table names them.
constexpr int kStageSprites[][2] = {
    {3, 45},  {4, 65},  {5, 46},  {6, 67},  {7, 48},  {8, 64},  {9, 43},  {10, 44}, {11, 57}, {12, 63},
    {13, 41}, {14, 60}, {16, 42}, {17, 47}, {18, 58}, {21, 59}, {22, 55}, {23, 50}, {24, 53}, {25, 52},
    {26, 61}, {27, 62}, {28, 51}, {30, 56}, {31, 72}, {32, 54}, {34, 71}, {40, 70}, {43, 69}, {44, 68},
};

// The label kinds of a language picture, in strip order: the file, the last
// stage, the play time, the new file, all files used, the load question, yes,
// no, delete.
const char* const kLanguageLabels[4][9] = {
    {"FICHIER", "NIVEAU", "TEMPS", "NOUVEAU", "COMPLET", "CHARGER ?", "OUI", "NON", "EFFACER"},
    {"ARCHIVO", "NIVEL", "TIEMPO", "NUEVO", "LLENO", "CARGAR ?", "SI", "NO", "BORRAR"},
    {"DATEI", "LEVEL", "ZEIT", "NEU", "VOLL", "LADEN ?", "JA", "NEIN", "LOESCHEN"},
    {"FILE", "LIVELLO", "TEMPO", "NUOVO", "PIENO", "CARICA ?", "SI", "NO", "CANCELLA"},
};
// The screen cuts each label from the top-left of its 32-row strip, this wide
// and 16 rows high.
constexpr int kLanguageLabelWidths[9] = {64, 64, 64, 176, 176, 176, 43, 43, 96};
// Only the upper half of each 32-row strip is painted; the lower half stays clear.
constexpr int kLanguageLabelHeight = 16;

ReplacementPicture FileMember(const std::string& name, std::int32_t id, const FileCanvas& c) {
    ReplacementPicture p;
    p.record.picture = name;
    p.record.id = id;
    p.record.words[2] = 6;
    p.record.words[3] = static_cast<std::uint32_t>(c.width);
    p.record.words[4] = static_cast<std::uint32_t>(c.height);
    p.record.words[5] = static_cast<std::uint32_t>(c.width * c.height * 4);
    p.dds = c.Dds();
    return p;
}

} // namespace

// Affects only the block width in StripPicture. A sprite that has words but is missing here, such
// as a stage number, is drawn on an icon block of fixed width, so a new label has to be added both
// here and in FileSelectLabel.
bool FileSelectIsLabel(int sprite) {
    return (sprite >= 1 && sprite <= 9) || (sprite >= 14 && sprite <= 22) || sprite == 26 || sprite == 27 ||
           (sprite >= 110 && sprite <= 113);
}

std::string FileSelectLabel(int sprite) {
    switch (sprite) {
    case 1: case 14: return "FILE";
    case 2: case 15: return "YES";
    case 3: case 16: return "NO";
    case 4: return "NEW FILE";
    case 5: return "NO NEW FILE";
    // Language 0 shows these rows as two halves, 56 pixels apart.
    case 17: return "NEW";
    case 18: return "NO NEW";
    case 26: case 27: return "FILE";
    case 6: case 19: return "LOAD THIS FILE?";
    case 7: case 20: return "DELETE";
    case 8: case 21: return "STAGE";
    case 9: case 22: return "TIME";
    case 110: case 112: return "ALL FILES";
    case 111: case 113: return "IN USE";
    case 49: case 82: case 66: case 99: return "KART";
    case 0: case 33: return "S";
    default: break;
    }
    // The switch above is tried first, so its cases win over this range. Otherwise the digit is
    // sprite - 28: 29 gives "C1" and 34 gives "C6".
    if (sprite >= 29 && sprite <= 34) return std::string{'C', static_cast<char>('0' + sprite - 28)};
    // Each stage sprite has a twin 33 further on: 45 and 78 both read "3". The table's sprites run
    // from 41 to 72 and the twins from 74 to 105, so no sprite matches two stages.
    for (const auto& s : kStageSprites)
        if (sprite == s[1] || sprite == s[1] + 33) return std::to_string(s[0]);
    return "";
}

// Assigns by index without growing the table, so at least 708 entries must exist. Its indices do
// not meet those of ExtrasMenuMessages, so the two can fill one table in either order.
void FileSelectMessagesAdd(MessageTexts& texts) {
    const auto centred = [](const char* s) { return std::optional<std::string>(std::string("\t") + s); };
    texts[23] = centred("Select a Memory Card.");
    texts[25] = centred("Select a file.");
    texts[27] = centred("Load a file.");
    texts[28] = centred("Do you want to delete this file?");
    texts[705] = centred("Maximum number of files exceeded.");
    texts[707] = centred("This file is defective. Do you want to format?");
}

namespace {

FileCanvas StripPicture(int t) {
    FileCanvas c(256, 16 * DEMO_MENU_STRIPS);
    for (int s = 0; s < DEMO_MENU_STRIPS; ++s) {
        const int sprite = t * DEMO_MENU_STRIPS + s;
        // The last picture may have strips beyond the part table; they stay clear.
        if (sprite >= DEMO_FILESELECT_PARTS) break;
        const std::string text = FileSelectLabel(sprite);
        // A label's block hugs its words and an icon is a block of its own
        // width, both in the strip's middle, which the part table's label and
        // icon parts cut; a strip without words is a block across (the bars,
        // the window).
        const int w = text.empty()             ? 248
                      : FileSelectIsLabel(sprite) ? FileCanvas::TextWidth(text, 2) + 2 * kFileLabelPad
                                                  : kFileIconBlock;
        // "FILE" is 30 wide, so its block is 36 and covers 110 to 145, with the letters from 113
        // to 142, kFileLabelPad on either side. At block 2 text widths are even, so the halving
        // loses nothing.
        c.Fill(128 - w / 2, s * 16 + 1, w, 14, kBlock);
        if (!text.empty()) c.Text(text, 128 - FileCanvas::TextWidth(text, 2) / 2, s * 16 + 3, 2);
    }
    return c;
}

} // namespace

// Draws through the same StripPicture as the archives, so these texels match what
// WriteFileSelectPictures packs.
std::vector<std::uint32_t> FileSelectStripTexels(int t) { return StripPicture(t).pixels; }

bool WriteFileSelectPictures(const std::string& root) {
    std::vector<ReplacementPicture> strips;
    for (int t = 0; t < DEMO_FILESELECT_PICTURES; ++t)
        strips.push_back(FileMember("fileselect_" + std::to_string(t), 9250 + t, StripPicture(t)));
    // Both archives get the same pictures under the same ids, from 9250 on.
    if (!WriteReplacementPak(root + "prs", "fileSelect", strips) ||
        !WriteReplacementPak(root + "prs", "fileSelect_e", strips))
        return false;
    // The word table starts at language 2, hence the - 2 below. Nine strips of 32 rows use 288 of
    // the 512 rows.
    for (int language = 2; language <= 5; ++language) {
        FileCanvas c(256, 512);
        for (int k = 0; k < 9; ++k) {
            const std::string text = kLanguageLabels[language - 2][k];
            const int w = kLanguageLabelWidths[k];
            c.Fill(0, k * 32, w, kLanguageLabelHeight, kBlock);
            // Centres the word in its cut width, not in the picture: "FICHIER" is 54 wide in 64
            // and starts at 5. A word wider than its column would lose its first texels at the
            // picture's left edge and run past the cut on the right, so a 43-wide label holds at
            // most five letters.
            c.Text(text, (w - FileCanvas::TextWidth(text, 2)) / 2, k * 32 + 3, 2);
        }
        char path[64];
        std::snprintf(path, sizeof path, "QXV/filesave_0%d/filesave_0%d.dds", language, language);
        if (!WriteFile(root + path, c.Dds())) return false;
    }
    return true;
}

} // namespace demodata
