// The options and TV setting screens' demo pictures and messages.
#include "tools/demodata/textures/options_writer.h"

#include "tools/demodata/demo_files.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace demodata {

namespace {

constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kLitInk = 0xFFFFE040u;
constexpr std::int32_t kFirstId = 8600; // to 8616; no other demo picture uses these ids

using OptionsCanvas = MenuCanvas;

ReplacementPicture OptionsMember(const std::string& name, std::int32_t id, const OptionsCanvas& c) {
    ReplacementPicture p;
    p.record.picture = name;
    p.record.id = id;
    p.record.words[2] = 6;
    p.record.words[3] = static_cast<std::uint32_t>(c.width);
    p.record.words[4] = static_cast<std::uint32_t>(c.height);
    p.record.words[5] = static_cast<std::uint32_t>(c.width * c.height * 4);
    p.dds = DdsArgb(c.pixels, static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height));
    return p;
}

// The menu characters of the second ring, by entry.
const char* const kMenuCharacters[DEMO_OPTIONS_MENU_ENTRIES] = {
    "DEFAULT", "UMBRIX", "SORLA", "GORVAK", "ORLEN", "SECRETARY", "GARDEN", "YUZ", "KITSO", "BRAWLKIN", "VEXON"};
// The part of each entry under the cursor; the other is 11 below it.
constexpr int kMenuEntryParts[DEMO_OPTIONS_MENU_ENTRIES] = {62, 69, 68, 65, 67, 70, 64, 63, 72, 66, 71};

// The title band's parts.
constexpr int kTitleFirst = 73;
constexpr int kTitleSecond = 74;

bool WriteOptionsList(const std::string& prs) {
    std::vector<ReplacementPicture> pictures;
    for (int t = 0; t * DEMO_MENU_STRIPS < DEMO_OPTIONS_PARTS; ++t) {
        OptionsCanvas c(256, 16 * DEMO_MENU_STRIPS);
        for (int s = 0; s < DEMO_MENU_STRIPS; ++s) {
            const int part = t * DEMO_MENU_STRIPS + s;
            if (part >= DEMO_OPTIONS_PARTS) break;
            const std::string label = OptionsPartLabel(part);
            const int y = s * 16;
            const bool plate = part == 41 || part == 42 || part == 30;
            // The ring's plates (41, 42) are cut from the strip's middle 128
            // texels; the voices' back plate (30) is the whole strip.
            if (plate && part == 30) c.Fill(2, y + 1, 252, 14, 0xC0203860u);
            else if (plate) c.Fill(66, y + 1, 124, 14, part == 41 ? 0xC0A06020u : 0xC0203860u);
            if (part == kTitleFirst || part == kTitleSecond) {
                // The title band's two words, drawn side by side: the first
                // ends at its strip's right edge, the second starts at its
                // strip's left edge, so they read as one title.
                const int x = part == kTitleFirst ? 252 - OptionsCanvas::TextWidth(label, 2) : 4;
                c.Text(label, x, y + 3, 2, kLitInk);
            } else if (!label.empty()) {
                const bool lit = (part % 2 == 1 && part < 16) || part >= 62;
                c.Centred(label, 128, y + 3, 2, lit && !plate ? kLitInk : kInk);
            }
        }
        pictures.push_back(OptionsMember("options_" + std::to_string(t), kFirstId + t, c));
    }
    return WriteReplacementPak(prs, "options", pictures);
}

bool WriteTvSettingList(const std::string& prs) {
    std::vector<ReplacementPicture> pictures;
    // The background: four tiles of 256 and four of 128, dark with a grid.
    for (int i = 0; i < 8; ++i) {
        const int side = i < 4 ? 256 : 128;
        OptionsCanvas tile(side, side, 0xFF101828u);
        for (int k = 0; k < side; k += 32) {
            tile.Fill(0, k, side, 1, 0xFF283850u);
            tile.Fill(k, 0, 1, side, 0xFF283850u);
        }
        pictures.push_back(OptionsMember("tvsetting_back_" + std::to_string(i), kFirstId + 8 + i, tile));
    }
    // The sheet: frames and faces 128 x 32 two to a row, then five digits of 32.
    OptionsCanvas sheet(256, 256);
    const char* const faces[3] = {"TEST", "60 HZ", "50 HZ"};
    for (int part = 0; part < 8; ++part) {
        const int x = (part % 2) * 128, y = (part / 2) * 32;
        if (part < 2) {
            const std::uint32_t frame = part == 0 ? 0xFFFFE040u : 0xFF8090A0u;
            sheet.Fill(x, y, 128, 2, frame);
            sheet.Fill(x, y + 30, 128, 2, frame);
            sheet.Fill(x, y, 2, 32, frame);
            sheet.Fill(x + 126, y, 2, 32, frame);
        } else {
            const bool lit = part < 5;
            sheet.Fill(x + 4, y + 4, 120, 24, lit ? 0xE0604010u : 0xE0203048u);
            sheet.Centred(faces[lit ? part - 2 : part - 5], x + 64, y + 9, 3, lit ? kLitInk : kInk);
        }
    }
    for (int d = 0; d < 5; ++d) sheet.Text(std::string(1, static_cast<char>('0' + d)), d * 32 + 10, 134, 4, kInk);
    pictures.push_back(OptionsMember("tvsetting_sheet", kFirstId + 16, sheet));
    return WriteReplacementPak(prs, "tvSetting", pictures);
}

// The languages above 1: the title band ("QXV/titlemenu/title_N.dds", its
// words in rows 0.41 to 0.479) and the choices' label strips
// ("QXV/optionmenu_0N/optionmenu_0N.dds", 256 x 32 a choice part).
bool WriteOptionsLanguagePictures(const std::string& qxv) {
    static const char* const kTags[4] = {"FR", "ES", "DE", "IT"};
    for (int language = 2; language <= 5; ++language) {
        const std::string tag = kTags[language - 2];
        OptionsCanvas title(512, 512);
        title.Centred("OPTIONS " + tag, 256, 214, 4, kLitInk);
        const std::string n = std::to_string(language);
        if (!WriteFile(qxv + "/titlemenu/title_" + n + ".dds",
                       DdsArgb(title.pixels, static_cast<std::uint32_t>(title.width),
                               static_cast<std::uint32_t>(title.height))))
            return false;
        OptionsCanvas labels(256, 32 * 16);
        for (int part = 0; part < 16; ++part)
            labels.Centred(OptionsPartLabel(part) + " " + tag, 128, part * 32 + 9, 3, part % 2 ? kLitInk : kInk);
        if (!WriteFile(qxv + "/optionmenu_0" + n + "/optionmenu_0" + n + ".dds",
                       DdsArgb(labels.pixels, static_cast<std::uint32_t>(labels.width),
                               static_cast<std::uint32_t>(labels.height))))
            return false;
    }
    return true;
}

} // namespace

std::string OptionsPartLabel(int part) {
    static const char* const kChoices[16] = {"STEREO", "STEREO", "MONO",     "MONO",     "ON",    "ON",
                                             "OFF",    "OFF",    "JAPANESE", "JAPANESE", "ENGLISH", "ENGLISH",
                                             "KEEP",   "KEEP",   "RESET",    "RESET"};
    if (part >= 0 && part < 16) return kChoices[part];
    switch (part) {
    case 29: return "VOICES";
    case 31: return "VOICES";
    case 43: return "SAVE DATA";
    case 45: return "VIBRATION";
    case 47: return "RECORDS";
    case 48: return "LANGUAGE";
    case 49: return "SOUND";
    case 50: return "MENU";
    case 73: return "OPTIONS";
    case 74: return "AND SETTINGS";
    default: break;
    }
    for (int e = 0; e < DEMO_OPTIONS_MENU_ENTRIES; ++e) {
        if (part == kMenuEntryParts[e] || part == kMenuEntryParts[e] - 11) return kMenuCharacters[e];
    }
    return "";
}

void OptionsMenuMessages(MessageTexts& texts) {
    const auto centred = [&texts](int index, const char* text) {
        if (index >= 0 && index < static_cast<int>(texts.size())) texts[index] = std::string("\t") + text;
    };
    // The items' descriptions.
    centred(673, "Clear the two-player records.");
    centred(34, "Choose, make or delete a save file.");
    centred(32, "Turn the pad's vibration on or off.");
    centred(31, "Stereo or mono sound.");
    centred(33, "The language of the voices.");
    centred(35, "The picture behind the menus.");
    // The panels' descriptions, by the value chosen.
    centred(37, "Sound comes out in stereo.");
    centred(38, "Sound comes out in mono.");
    centred(39, "The pad vibrates.");
    centred(40, "The pad does not vibrate.");
    centred(41, "The voices speak English.");
    centred(42, "The voices speak Japanese.");
    centred(51, "Turn the ring to choose.");
    centred(674, "Keep or reset the two-player records.");
    // The display rate: the test, 60 Hz and 50 Hz.
    centred(56, "A test: does your television show 60 Hz?");
    centred(57, "A test picture is shown for five seconds.");
    centred(60, "For televisions that show 60 Hz.");
    centred(61, "60 Hz display.");
    centred(62, "A 60 Hz television is needed.");
    centred(58, "Shows on every television.");
    centred(59, "50 Hz display.");
}

bool WriteOptionsPictures(const std::string& root) {
    return WriteOptionsList(root + "prs") && WriteTvSettingList(root + "prs") &&
           WriteOptionsLanguagePictures(root + "QXV");
}

} // namespace demodata
