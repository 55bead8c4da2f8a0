// The front end's button help pictures, one a language for the pad and one
// for the keyboard ("menuButton<n>/menu_button_<n>.png", "menuButtonK<n>/
// ..."): 512 x 1024, the three help bands in rows 0, 60 and 120 (58 rows
// each) as the help drawer cuts them. Ours: a dark tag with the button and
// what it does.
#include "tools/demodata/textures/menu_button_writer.h"

#include "tools/demodata/demo_files.h"
#include "tools/demodata/picture_writer.h"
#include "tools/demodata/textures/menu_canvas.h"

namespace demodata {

namespace {

Bytes ButtonPicture(bool keyboard) {
    MenuCanvas c(512, 1024, 0x00000000u);
    const char* const pad[3] = {"A  OK", "B  BACK", "MOVE"};
    const char* const keys[3] = {"X  OK", "Z  BACK", "ARROWS  MOVE"};
    for (int i = 0; i < 3; ++i) {
        const std::string words = keyboard ? keys[i] : pad[i];
        const int width = MenuCanvas::TextWidth(words, 4) + 32;
        c.Fill(0, i * 60 + 6, width, 46, 0xC0202838u);
        c.Text(words, 16, i * 60 + 19, 4, 0xFFFFFFFFu);
    }
    return PngFile(c.pixels, 512, 1024);
}

} // namespace

bool WriteMenuButtonPictures(const std::string& qxv) {
    bool ok = true;
    for (int n = 0; ok && n < 6; ++n) {
        const std::string tail = std::to_string(n) + "/menu_button_" + std::to_string(n) + ".png";
        ok = WriteFile(qxv + "/menuButton" + tail, ButtonPicture(false)) &&
             WriteFile(qxv + "/menuButtonK" + tail, ButtonPicture(true));
    }
    return ok;
}

} // namespace demodata
