// The PC help screens' demo pictures.
#include "tools/demodata/textures/help_screens_writer.h"

#include "tools/demodata/picture_writer.h"
#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdio>
#include <vector>

namespace demodata {

namespace {

// Draws the control maps, the how-to-play pages and the credits notice on MenuCanvas and saves
// them under the given root. WriteHelpScreenPictures loops over pad and keyboard, then over the
// languages, gathers the drawn files as archive members and writes one archive a folder. The
// notice goes out last as a loose DDS. A language is an index from 0 to 5 into kLanguageNames, and
// the same number goes into the file names.
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kGold = 0xFFFFEA00u;
constexpr std::uint32_t kPanel = 0xE0203050u;
constexpr std::uint32_t kKey = 0xFF5070A0u;
const char* const kLanguageNames[6] = {"JAPANESE", "ENGLISH", "FRENCH", "SPANISH", "GERMAN", "ITALIAN"};

// A map of the controls, 256 x 128 (drawn 576 x 288): a panel of labelled
// keys.
Bytes ControlMap(bool pad, int language) {
    MenuCanvas c(256, 128, kPanel);
    c.Centred(pad ? "PAD" : "KEYBOARD", 128, 6, 2, kGold);
    static const char* const kPadRows[] = {"A JUMP", "B ACTION", "X ACTION", "START PAUSE", "STICK MOVE"};
    static const char* const kKeyRows[] = {"Z JUMP", "X ACTION", "C ACTION", "ENTER PAUSE", "ARROWS MOVE"};
    for (int i = 0; i < 5; ++i) {
        c.Fill(24, 24 + i * 18, 12, 12, kKey);
        c.Text(pad ? kPadRows[i] : kKeyRows[i], 44, 26 + i * 18, 2, kInk);
    }
    c.Centred(kLanguageNames[language], 128, 116, 1, kInk);
    return c.Dds();
}

// The title, 512 x 64 PNG.
Bytes ControlTitle() {
    MenuCanvas c(512, 64, 0x00000000u);
    c.Text("CONTROLS", 16, 12, 8, kInk);
    // PngFile gets the bare texels, so the size given here must match the canvas.
    return PngFile(c.pixels, 512, 64);
}

// A how-to-play page, 128 x 128 of which the screen shows 120 x 90.
Bytes HowToPlayPage(int language, int page) {
    // Everything is laid out for the visible 120 x 90, so words centre on 60 rather than 64.
    MenuCanvas c(128, 128, 0xFF102040u);
    c.Fill(0, 0, 120, 14, 0xFF304878u);
    c.Text("HOW TO PLAY", 4, 4, 1, kGold);
    c.Centred("PAGE " + std::to_string(page), 60, 36, 2, kInk);
    c.Fill(20, 56, 80, 4, 0xFF6080C0u);
    // The marker slides along the 80-wide track. Multiplying before dividing keeps the steps: page
    // 1 gives 20, and page 23 gives 20 + 1760 / 23 = 96, where the 4-wide marker ends flush with
    // the track. The 23 must match the page loop in WriteHelpScreenPictures.
    c.Fill(20 + (page - 1) * 80 / 23, 52, 4, 12, kGold);
    c.Centred(kLanguageNames[language], 60, 76, 1, kInk);
    return c.Dds();
}

// The notice under the credits, 256 x 64.
Bytes Notice() {
    MenuCanvas c(256, 64, 0x00000000u);
    c.Centred("ZENTHRA PROJECT", 128, 14, 2, kInk);
    c.Centred("A GAME OF OUR OWN", 128, 38, 2, kInk);
    return c.Dds();
}

} // namespace

// The first failed write ends the run, and archives already written remain. Member names use
// backslashes and repeat the archive's own folder name, while paths on disk use slashes.
bool WriteHelpScreenPictures(const std::string& root) {
    const std::string qxv = root + "QXV/";
    for (const bool pad : {true, false}) {
        const std::string folder = pad ? "controlmap" : "controlmapK";
        std::vector<PakMember> members;
        for (int language = 0; language < 6; ++language)
            members.emplace_back(folder + "\\controlmap_" + std::to_string(language) + ".dds",
                                 ControlMap(pad, language));
        members.emplace_back(folder + "\\control_title.png", ControlTitle());
        if (!WritePicturePak(qxv + folder + ".pak", members)) return false;
    }
    for (int language = 0; language < 6; ++language) {
        const std::string folder = "howtoplay_jp" + std::to_string(language);
        std::vector<PakMember> members;
        for (int page = 1; page <= 23; ++page) {
            char name[32];
            std::snprintf(name, sizeof name, "\\pcmn_%02d.dds", page);
            members.emplace_back(folder + name, HowToPlayPage(language, page));
        }
        if (!WritePicturePak(qxv + folder + ".pak", members)) return false;
    }
    return WriteFile(root + "prs/alphaTitle/ZQ7B_copylight_jp.dds", Notice());
}

} // namespace demodata
