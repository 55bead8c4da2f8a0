// The race entrance's texture lists: the panel pieces, the plate labels, the
// titles and icons, the rival portraits and the course maps, drawn as the
// entrance's own sprite rows cut them (ours: plain pieces tinted as they are
// drawn, words in block letters).
#include "tools/demodata/textures/entrance_lists_writer.h"

#include "src/petworld/stg_entrance/al_entrance_sprite_rows.h"
#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

namespace {

// Global texture ids of the entrance's pictures.
constexpr std::int32_t kFirstId = 47500;

Bytes Draw(const EntrancePicture& p) {
    MenuCanvas c(p.width, p.height, p.fill);
    if (p.border) {
        c.Fill(0, 0, p.width, 2, p.border);
        c.Fill(0, p.height - 2, p.width, 2, p.border);
        c.Fill(0, 0, 2, p.height, p.border);
        c.Fill(p.width - 2, 0, 2, p.height, p.border);
    }
    if (p.words) {
        const std::string words = p.words;
        int block = p.height >= 32 ? 4 : 2;
        while (block > 1 && MenuCanvas::TextWidth(words, block) > p.width - 4) --block;
        c.Centred(words, p.width / 2, (p.height - 5 * block) / 2, block, p.ink);
    }
    return c.Dds();
}

ReplacementPicture Picture(const std::string& name, std::int32_t id, const EntrancePicture& p) {
    InfRecord r;
    r.picture = name;
    r.id = id;
    r.words[2] = 6;
    r.words[3] = p.width;
    r.words[4] = p.height;
    r.words[5] = static_cast<std::uint32_t>(p.width) * p.height * 4;
    return {r, Draw(p), {}};
}

bool WriteList(const std::string& prs, const std::string& list, const std::vector<EntrancePicture>& pictures,
               std::int32_t& id) {
    std::vector<ReplacementPicture> out;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        out.push_back(Picture(list + "_" + std::to_string(i), id++, pictures[i]));
    return WriteReplacementPak(prs, list, out);
}

} // namespace

bool WriteEntranceLists(const std::string& prs) {
    std::int32_t id = kFirstId;
    bool ok = true;
    const std::vector<EntrancePicture> panel(std::begin(kEntrancePanelPictures), std::end(kEntrancePanelPictures));
    for (const char* list : {"AL_TEX_ENT_COMMON_JP", "AL_TEX_ENT_COMMON_EN"}) ok = ok && WriteList(prs, list, panel, id);
    // The labels: white words on a clear ground, two sprites a picture.
    std::vector<EntrancePicture> labels;
    for (const char* words : kEntranceLabelWords) labels.push_back({256, 32, 0x00000000u, 0, 0xFFFFFFFFu, words});
    for (const char* list : {"AL_ENT_CHAR_J_TEX", "AL_ENT_CHAR_E_TEX"}) ok = ok && WriteList(prs, list, labels, id);
    // The icons: a coloured tile and its letter; the titles: dark words.
    std::vector<EntrancePicture> titles;
    for (const EntranceTitleDef& d : kEntranceTitleDefs) {
        if (EntranceTitleIsIcon(d.row)) titles.push_back({32, 32, d.fill, 0xFFFFFFFFu, 0xFFFFFFFFu, d.words});
        else titles.push_back({256, 32, 0x00000000u, 0, 0xFF203050u, d.words});
    }
    for (const char* list : {"AL_ENT_TITLE_J_TEX", "AL_ENT_TITLE_E_TEX"}) ok = ok && WriteList(prs, list, titles, id);
    // The rivals: a face tile of its own colour and number.
    static const char* const kNumbers[kEntranceRivalPortraits] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",
                                                                  "8",  "9",  "10", "11", "12", "D1", "D2",
                                                                  "D3", "D4", "H1", "H2", "H3", "H4"};
    std::vector<EntrancePicture> rivals;
    for (int i = 0; i < kEntranceRivalPortraits; ++i) {
        const std::uint32_t fill = 0xFF000000u | static_cast<std::uint32_t>((60 + 37 * i) % 200 + 40) << 16 |
                                   static_cast<std::uint32_t>((140 + 53 * i) % 200 + 40) << 8 |
                                   static_cast<std::uint32_t>((90 + 71 * i) % 200 + 40);
        rivals.push_back({64, 64, fill, 0xFFFFFFFFu, 0xFFFFFFFFu, kNumbers[i]});
    }
    ok = ok && WriteList(prs, "AL_ENT_RIVAL_TEX", rivals, id);
    // The maps of the ten course kinds on a green ground; the background.
    static const char* const kKinds[kEntranceMapRows - 1] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    std::vector<EntrancePicture> maps;
    for (const char* kind : kKinds) maps.push_back({64, 64, 0x00000000u, 0xFFF0E8C0u, 0xFFF0E8C0u, kind});
    maps.push_back({64, 64, 0xFF3C7A3Cu, 0xFF204020u, 0, nullptr});
    ok = ok && WriteList(prs, "AL_RACE_MAP_TEX", maps, id);
    return ok;
}

} // namespace demodata
