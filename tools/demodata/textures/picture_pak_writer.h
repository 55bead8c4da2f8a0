// Picture archives (.pak) of the PC port: archives of picture files made
// with the engine's archive writer, the per-list replacement archives
// "prs\<name>.pak" (a ".inf" description member and one ".dds" picture per
// texture), and the Now Loading pictures with their placeholder art.
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace demodata {

// One file of an archive: its member path ("folder\\file") and bytes.
using PakMember = std::pair<std::string, Bytes>;

// Writes an archive of the members through the engine's writer (the members
// are staged on disk beside `pakPath`, then removed). Every member path must
// begin with the same folder name. False on failure.
bool WritePicturePak(const std::string& pakPath, const std::vector<PakMember>& members);

// One 60-byte ".inf" record: picture name (up to 28 bytes, terminated when
// shorter), global texture id, and the first seven description words.
struct InfRecord {
    std::string picture;
    std::int32_t id = -1;
    std::uint32_t words[7] = {};
};
Bytes InfFile(const std::vector<InfRecord>& records);

// A replacement picture of a list: its record and its DDS file, plus the
// keyboard variant ("<picture>K.dds") when not empty.
struct ReplacementPicture {
    InfRecord record;
    Bytes dds;
    Bytes keyboardDds;
};
// "<prsFolder>/<list>.pak" with "<list>\<list>.inf" and the pictures.
bool WriteReplacementPak(const std::string& prsFolder, const std::string& list,
                         const std::vector<ReplacementPicture>& pictures);

// An A8R8G8B8 DDS picture of the pixels (0xAARRGGBB, top row first).
Bytes DdsArgb(const std::vector<std::uint32_t>& pixels, std::uint32_t width, std::uint32_t height);
// A DDS picture of `side` x `side` in one colour with a lighter frame.
Bytes FramedPicture(std::uint32_t side, std::uint32_t colour);

// Placeholder art of the Now Loading screen: a 256 x 256 grid of 4 x 4 icon
// cells (a ring of dots, one lit, turning from cell to cell) and a 256 x 64
// caption of block letters. Both A8R8G8B8 DDS files.
Bytes NowLoadingIconGrid();
Bytes NowLoadingCaption(int language);
// The press-start picture shown over demo play: 256 x 32, "PRESS START" in
// block letters (A8R8G8B8 DDS).
Bytes PressStartCaption();
// A square placeholder logo: `text` in block letters (A to Z as the caption
// font has them) centred over a plain shape (0 a bar, 1 two rules, 2 a
// block) on `background`.
Bytes LogoPicture(std::uint32_t side, const char* text, std::uint32_t background, int shape);
// "<qxvFolder>/NowLoading.pak": "NowLoading\LOAD_text_<n>.dds" for the six
// languages and "NowLoading\LOAD.dds".
bool WriteNowLoadingPak(const std::string& qxvFolder);

// The demo set's replacement pictures and console texture archive: the list
// "DEMOTEX" in "prs\DEMOTEX.pak" (with a keyboard variant of "matome01"), the
// press-start list "PRESSSTART" in "prs\PRESSSTART.pak", and
// the compressed console archive "DEMOGVM.PRS"; under `dataFolder` (gd_PC/).
bool WriteDemoTextures(const std::string& dataFolder);

} // namespace demodata
