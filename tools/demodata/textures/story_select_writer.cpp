// The story select's demo data: messages and pictures.
#include "tools/demodata/textures/story_select_writer.h"

#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <vector>

namespace demodata {

namespace {

constexpr std::uint32_t kInk = 0xFFFFFFFFu;
// The frame's corner in the cards' picture (texels; the part table in the
// data library cuts the same rectangle).
constexpr int kFrameCornerTop = DEMO_STORYMAIN_FRAME_TOP;
constexpr int kFrameCornerWidth = DEMO_STORYMAIN_FRAME_WIDTH;
constexpr int kFrameCornerHeight = DEMO_STORYMAIN_FRAME_HEIGHT;
constexpr int kFrameEdge = 3;
constexpr std::uint32_t kFrameInk = 0xFFFFD040u;

using StoryCanvas = MenuCanvas;

ReplacementPicture StoryMember(const std::string& name, std::int32_t id, const StoryCanvas& c) {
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

// The label of strip part p (parts 1 to 3 and 7 to 44).
std::string StripLabel(int part) {
    if (part >= 7 && part <= 40) return "EPISODE " + std::to_string(part < 22 ? part - 6 : part < 37 ? part - 21 : part - 36);
    if (part == 41) return "V";
    if (part == 42) return "STORY";
    if (part == 43) return "SELECT";
    return "";
}

bool WriteStoryMainList(const std::string& prs) {
    std::vector<ReplacementPicture> members;
    for (int t = 0; t < 2; ++t) {
        StoryCanvas strips(256, 16 * DEMO_STORYMAIN_STRIPS);
        for (int s = 0; s < DEMO_STORYMAIN_STRIPS; ++s) {
            const int part = t * DEMO_STORYMAIN_STRIPS + s;
            const int y = s * 16;
            if (part == 1) {
                strips.Fill(0, y, 256, 16, 0x80FFE040u);
                continue;
            }
            const std::string label = StripLabel(part);
            // The title band's parts are drawn side by side: its first word
            // ends at its strip's right edge, so the two read as one title.
            const int x = part == 42 ? 252 - StoryCanvas::TextWidth(label, 2) : 4;
            if (!label.empty()) strips.Text(label, x, y + 3, 2, kInk);
        }
        members.push_back(StoryMember("storymain_strips" + std::to_string(t), 9300 + t, strips));
    }
    // The three story cards, side by side in one picture.
    StoryCanvas cards(256, 256);
    const std::uint32_t colours[3] = {0xE0304890u, 0xE0903048u, 0xE0489030u};
    for (int k = 0; k < 3; ++k) {
        cards.Fill(k * 85, 0, 80, 120, colours[k]);
        cards.Text(std::to_string(k + 1), k * 85 + 30, 40, 8, kInk);
    }
    // The selection frame's top-left quarter (part 0, drawn 87 x 127 and
    // mirrored into the other three corners): an edge along the top and one
    // down the left, in the picture's free rows below the cards. Each edge
    // runs a texel past the part, so that the filtered texture shows no seam
    // where two mirrored quarters meet.
    cards.Fill(0, kFrameCornerTop, kFrameCornerWidth + 1, kFrameEdge, kFrameInk);
    cards.Fill(0, kFrameCornerTop, kFrameEdge, kFrameCornerHeight + 1, kFrameInk);
    members.push_back(StoryMember("storymain_cards", 9302, cards));
    return WriteReplacementPak(prs, "storyMain", members);
}

// Each synopsis picture: a plain picture of 128 x 128 for 4:3 windows, and
// the two halves of the wide one, each drawn from its top-left 0.625 x 0.703.
bool WriteSynopsisPictures(const std::string& qxv) {
    const char* const names[] = {"arasujiVexon",   "arasujiUmbrix", "arasujiKitso", "arasujiGorvak",
                                 "arasujiBrawlkin", "arasujiSorla",  "arasujiYuz"};
    std::uint32_t shade = 0xFF203040u;
    for (const char* name : names) {
        StoryCanvas plain(128, 128, shade);
        plain.Fill(16, 16, 96, 96, shade + 0x00101010u);
        if (!WriteFile(qxv + "/arasuji/" + name + ".dds", plain.Dds())) return false;
        for (int half = 0; half < 2; ++half) {
            StoryCanvas wide(128, 128);
            wide.Fill(0, 0, 80, 90, shade);
            wide.Fill(half ? 0 : 16, 16, 64, 58, shade + 0x00101010u);
            const std::string file = std::string(name) + (half ? "1280_1.dds" : "1280.dds");
            if (!WriteFile(qxv + "/arasuji/" + file, wide.Dds())) return false;
        }
        shade += 0x00080808u;
    }
    return true;
}

// The title bands of languages 2 to 5: 256 x 256 pictures whose top 0.0684
// (17 rows) hold the words; the band is drawn 468 x 32.
bool WriteStoryTitleBands(const std::string& qxv) {
    for (int language = 2; language <= 5; ++language) {
        StoryCanvas band(256, 256);
        band.Fill(0, 0, 256, 17, 0xC0203880u);
        band.Text("STORY", 4, 3, 2, kInk);
        if (!WriteFile(qxv + "/titlemenu/title_" + std::to_string(language) + ".dds", band.Dds())) return false;
    }
    return true;
}

} // namespace

void StorySelectMessages(MessageTexts& texts) {
    const auto centred = [](const std::string& s) { return std::optional<std::string>("\t" + s); };
    const char* const stories[3] = {"The first story", "The second story", "The last story"};
    for (int k = 0; k < 3; ++k) texts[64 + k] = stories[k];
    texts[74] = centred("Choose a story.");
    texts[75] = centred("Choose where to begin.");
    for (int j = 0; j < 15; ++j) {
        texts[190 + j] = "Episode " + std::to_string(j + 1);
        texts[205 + j] = "Episode " + std::to_string(j + 1);
    }
    for (int j = 0; j < 4; ++j) texts[220 + j] = "Episode " + std::to_string(j + 1);
    const char* const synopsis[kSynopsisMessages] = {
        "The first story so far.",  "And the journey goes on.", "The second story so far.",
        "And the chase goes on.",   "The last story so far.",   "And the end draws near.",
    };
    for (int i = 0; i < kSynopsisMessages; ++i) texts[kSynopsisFirstMessage + i] = synopsis[i];
}

bool WriteStorySelectPictures(const std::string& root) {
    return WriteStoryMainList(root + "prs") && WriteSynopsisPictures(root + "QXV") &&
           WriteStoryTitleBands(root + "QXV");
}

} // namespace demodata
