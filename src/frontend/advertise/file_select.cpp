// The file select screen (menu row 12, "fileSelectExec"): a side band, up to
// three file rows with a scroll, the new-file row, the message line and the
// confirmation window, all drawn from the work block the save-file select
// flow writes. The screen only animates and draws; it plays no sounds.
//
// Labels of text languages 2 to 5 are cut from the language's picture
// "filesave_0N": strips of 32 pixels down a 256 x 512 picture, one label a
// strip, in the order of the label kinds below.
#include "src/frontend/advertise/file_select.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texlist.h"
#include "port/app_shell.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_picture_list.h"
#include "src/frontend/menu_sprite_queue.h"

#include <cstdio>
#include <cstring>

FileSelectWork FileSelect;
FileSelectMotion FileSelectAnim;

namespace {

constexpr int kSpriteCount = 114;
constexpr FileSelectMotion kMotionDefaults = {0, 0, 0, 0.0f, 1.0f, 0.0f};
constexpr int kListSlide = 21;
constexpr float kDimValue = 0.5f;
constexpr float kBrightStep = 1.0f / 30.0f;
constexpr float kCardStep = 0.05f;
constexpr int kStageIconCount = 60;

// Sprite per stage 0 to 59; -1 none.
constexpr int kStageIcons[kStageIconCount] = {
    -1, -1, -1, 45, 65, 46, 67, 48, 64, 43, 44, 57, 63, 41, 60, -1, 42, 47, 58, -1,
    -1, 59, 55, 50, 53, 52, 61, 62, 51, -1, 56, 72, 54, -1, 71, 71, 71, 71, 71, -1,
    70, -1, -1, 69, 68, -1, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};
// The last character's icon by character 0 to 11.
constexpr int kCharacterIcons[12] = {32, 29, 33, 30, 34, 31, 33, 30, 32, 32, 29, 1};

// Frames in units of 7 pixels: file row, new-file row, window cursor.
struct FrameSize {
    int width, height;
};
constexpr FrameSize kFrames[3] = {{33, 11}, {33, 6}, {12, 4}};

// The label kinds of a language picture (strip index) and their widths. A
// file row's three lines stand 16 pixels apart: the last stage (its label and
// its icon on the first bar), the play time (its label and the time on the
// second) and the emblems (the emblem sprite and the count on the third); the
// row labels fit between the character icon and the bars, 16 rows high.
enum Label : int {
    kLabelFile,
    kLabelStage,
    kLabelTime,
    kLabelNewFile,
    kLabelAllUsed,
    kLabelLoadTitle,
    kLabelYes,
    kLabelNo,
    kLabelDelete,
};
constexpr float kLabelWidths[] = {64, 64, 64, 176, 176, 176, 43, 43, 96};
constexpr float kLabelHeight = 16.0f;
// The play time and the emblem count: the time's eight places (23 x scale
// apart) from x0 + 104 end on the bar's right end at x0 + 193, inside the row.
constexpr float kValueScale = 0.5f;
constexpr float kLabelStrip = 32.0f;
constexpr float kLanguagePicture[2] = {256.0f, 512.0f};

qzTexList* g_list;
bool g_listLoaded;
qzSpritePart* g_parts;
QXVTexBinding* g_language;
Task* g_task;
float g_colour = 1.0f;

// The constant colour of the next sprites: `value` under the card fade.
void Colour(float value) {
    g_colour = value * FileSelectAnim.card;
    for (float& c : ConstantColor) c = g_colour;
}

void SpriteAt(int sprite, float x, float y, float z, float scale, int flags) {
    if (sprite < 0 || sprite >= kSpriteCount) return;
    MenuPartQueue(g_list, g_parts, sprite, x, y, z, scale, scale, 0, flags);
}
void SpriteStretched(int sprite, float x, float y, float z, float scaleX, float scaleY) {
    if (sprite < 0 || sprite >= kSpriteCount) return;
    MenuPartQueue(g_list, g_parts, sprite, x, y, z, scaleX, scaleY, 0, 34);
}
void Bar(float x, float y, float z, float scaleX, float scaleY) { SpriteStretched(37, x, y, z, scaleX, scaleY); }
void UprightEdge(float x, float y, float z, float scaleX, float scaleY) {
    MenuPartQueue(g_list, g_parts, 25, x, y, z, scaleX, scaleY, 0x4000, 35);
}

// A nine-piece frame with its top-left corner at (x, y).
void RowFrame(int kind, float x, float y, float z) {
    const FrameSize& f = kFrames[kind];
    const float right = x + 9.0f + 7.0f * f.width;
    const float bottom = y + 9.0f + 7.0f * f.height;
    SpriteAt(24, x, y, z, 1.0f, 34);
    SpriteAt(24, right, y, z, 1.0f, 38);
    SpriteAt(24, x, bottom, z, 1.0f, 42);
    SpriteAt(24, right, bottom, z, 1.0f, 46);
    const float midX = (x + right) / 2.0f;
    const float midY = (y + bottom) / 2.0f;
    SpriteStretched(25, midX, y, z, static_cast<float>(f.width), 1.0f);
    SpriteStretched(25, midX, bottom, z, static_cast<float>(f.width), 1.0f);
    UprightEdge(x, midY, z, static_cast<float>(f.height), 1.0f);
    UprightEdge(right, midY, z, static_cast<float>(f.height), 1.0f);
}

// A label of the language picture centred on (x, y).
void LanguageLabel(Label label, float x, float y, float z) {
    if (!g_language) return;
    const float w = kLabelWidths[label];
    const float top = static_cast<float>(label) * kLabelStrip / kLanguagePicture[1];
    PictureListAdd(x - w / 2.0f, y - kLabelHeight / 2.0f, w, kLabelHeight, -1.0f / (z + 1.0f), g_language, 0.0f, top,
                   w / kLanguagePicture[0], top + kLabelHeight / kLanguagePicture[1]);
}

// A label in the current language: sprite `japanese` for language 0,
// `english` for 1 (none when negative), the language picture's label above.
void Label2(int japanese, int english, Label label, float x, float y, float z, float scale = 1.0f) {
    if (TextLanguage == 0) SpriteAt(japanese, x, y, z, scale, 34);
    else if (TextLanguage == 1) SpriteAt(english, x, y, z, scale, 34);
    else LanguageLabel(label, x, y, z);
}

bool Approach(float& value, float target, float step) {
    if (value == target) return false;
    if (value < target) value = value + step > target ? target : value + step;
    else value = value - step < target ? target : value - step;
    return true;
}

void Exec(Task*) {
    FileSelectWork& w = FileSelect;
    FileSelectMotion& m = FileSelectAnim;
    w.header.busy = 0;
    if (!w.header.active) {
        w.cardPanelOpen = 0;
        w.listValid = 0;
        w.windowOpen = 0;
        w.cardModelsShown = 0;
    }
    w.listSlideBusy = 0;
    if (w.listValid) {
        const int target = w.selectedSlot == 0 ? 480 : 160;
        if (m.listX != target) {
            if (m.listX < target) m.listX = m.listX + kListSlide > target ? target : m.listX + kListSlide;
            else m.listX = m.listX - kListSlide < target ? target : m.listX - kListSlide;
            w.listSlideBusy = 1;
        }
        MenuListView view{&m.scrollTop, &m.windowRow, w.cursor + (w.onNewRow ? 1 : 0), kFileSelectRows};
        MenuListStep(&view);
    }
    w.windowFadeBusy = Approach(m.brightness, (w.listActive || w.windowOpen) ? kDimValue : 1.0f, kBrightStep);
    w.fadeBusy = Approach(m.card, w.cardModelsShown ? 1.0f : 0.0f, kCardStep);
    w.header.busy = w.cardSlideBusy | w.listSlideBusy | w.windowFadeBusy | w.fadeBusy;
}

void FileRow(int i, const FileDirEntry& e, bool lit) {
    const FileSelectMotion& m = FileSelectAnim;
    const float x0 = static_cast<float>(m.listX - 90);
    const float y = 92.0f + 100.0f * i;
    constexpr float z = -6.0f;
    Colour(1.0f);
    Label2(14, 1, kLabelFile, x0, y, z);
    const float number[3] = {x0 + 50.0f, y, z};
    AdvShareNumberDraw(0, number, e.fileNumber, 0.75f);
    SpriteAt(kCharacterIcons[e.lastCharacter < 12 ? e.lastCharacter : 0], x0, y + 40.0f, z, 1.0f, 34);
    Label2(21, 8, kLabelStage, x0 + 56.0f, y + 24.0f, z);
    Label2(22, 9, kLabelTime, x0 + 56.0f, y + 40.0f, z);
    Colour(m.brightness);
    const float emblem[3] = {x0 + 56.0f, y + 56.0f, z};
    AdvSharePartDraw(emblem, 13, 1.0f);
    Colour(1.0f);
    for (int b = 0; b < 3; ++b) Bar(x0 + 141.0f, y + 24.0f + m.scrollOffset + 16.0f * b, z, 0.65f, 0.6f);
    const int icon = FileSelectStageIcon(e.lastStage, e.lastCharacter, TextLanguage);
    if (icon >= 0) SpriteAt(icon, x0 + 141.0f, y + 24.0f, z, 0.55f, 34);
    std::int32_t time[3];
    FileSelectShownTime(e, time);
    const float at[3] = {x0 + 104.0f, y + 40.0f, z};
    if (time[0] < 100) {
        const std::uint8_t shortTime[3] = {static_cast<std::uint8_t>(time[0]), static_cast<std::uint8_t>(time[1]),
                                           static_cast<std::uint8_t>(time[2])};
        AdvShareTimeDraw(at, shortTime, kValueScale);
    } else {
        AdvShareTimeDrawLong(at, time, kValueScale);
    }
    Colour(m.brightness);
    const float emblems[3] = {x0 + 104.0f, y + 56.0f, z};
    AdvShareNumberDraw(0, emblems, e.emblems, kValueScale);
    Colour(lit ? 1.0f : m.brightness);
    RowFrame(0, static_cast<float>(m.listX - 128), 78.0f + 100.0f * i, z);
}

void NewFileRow() {
    const FileSelectWork& w = FileSelect;
    const FileSelectMotion& m = FileSelectAnim;
    const float x0 = static_cast<float>(m.listX - 90);
    const float y = 122.0f + 100.0f * (w.count < 2 ? w.count : 2);
    constexpr float z = -6.0f;
    Colour(1.0f);
    if (w.canCreate) {
        if (TextLanguage == 0) {
            SpriteAt(17, x0, y, z, 1.0f, 34);
            SpriteAt(27, x0 + 56.0f, y, z, 1.0f, 34);
        } else {
            Label2(-1, 4, kLabelNewFile, x0 + 56.0f, y, z);
        }
    } else if (w.allUsed) {
        if (TextLanguage == 0) {
            SpriteAt(110, x0, y, z, 1.0f, 34);
            SpriteAt(111, x0 + 56.0f, y, z, 1.0f, 34);
        } else if (TextLanguage == 1) {
            SpriteStretched(112, x0, y, z, 1.02f, 1.02f);
            SpriteStretched(113, x0 + 56.0f, y, z, 1.07f, 1.07f);
        } else {
            LanguageLabel(kLabelAllUsed, x0 + 56.0f, y, z);
        }
    } else if (TextLanguage == 0) {
        SpriteAt(18, x0, y, z, 1.0f, 34);
        SpriteAt(26, x0 + 56.0f, y, z, 1.0f, 34);
    } else {
        SpriteAt(5, x0 + 56.0f, y, z, 1.0f, 34);
    }
    Colour(w.onNewRow && w.listActive ? 1.0f : m.brightness);
    RowFrame(1, static_cast<float>(m.listX - 128), y - 14.0f, z);
}

void Window() {
    const FileSelectWork& w = FileSelect;
    Colour(1.0f);
    SpriteAt(109, 320.0f, 240.0f, -3.0f, 1.2f, 34);
    constexpr float z = -2.0f;
    // The title agrees with the window's question: the load window asks to
    // load, the delete window to delete (or, for a defective file, to
    // format), so it is titled with the delete label, not the load title.
    if (w.windowKind == 0) Label2(19, 6, kLabelLoadTitle, 320.0f, 210.0f, z);
    else Label2(20, 7, kLabelDelete, 320.0f, 210.0f, z);
    if (w.windowKind == 0) {
        Label2(15, 2, kLabelYes, 220.0f, 260.0f, z);
        Label2(16, 3, kLabelNo, 320.0f, 260.0f, z);
        Label2(20, 7, kLabelDelete, 420.0f, 260.0f, z);
    } else {
        Label2(15, 2, kLabelYes, 260.0f, 250.0f, z);
        Label2(16, 3, kLabelNo, 380.0f, 250.0f, z);
    }
    float at[2];
    FileSelectWindowCursor(w.windowKind, w.windowCursor, at);
    RowFrame(2, at[0], at[1], z);
}

void Display(Task*) {
    const FileSelectWork& w = FileSelect;
    const FileSelectMotion& m = FileSelectAnim;
    if (w.listValid) {
        Colour(0.8f);
        const float bandX = static_cast<float>(m.listX - 5);
        SpriteAt(38, bandX, 96.0f, -7.0f, 1.0f, 34);
        for (int i = 0; i < 3; ++i) SpriteAt(39, bandX, 96.0f + 62.5f * (i + 1), -7.0f, 1.0f, 34);
        SpriteAt(40, bandX, 96.0f + 62.5f * 3 + 62.0f, -7.0f, 1.0f, 34);
        for (int i = 0; i < kFileSelectRows && m.scrollTop + i < w.count; ++i) {
            const int entry = m.scrollTop + i;
            if (entry < 0 || entry >= kFileSelectFiles) break;
            const bool lit = entry == w.cursor && w.listActive && !w.onNewRow;
            FileRow(i, w.entries[entry], lit);
        }
        if (FileSelectNewRowVisible(w.count, m.scrollTop)) NewFileRow();
    }
    if (w.messageId >= 0) {
        const float at[3] = {0.0f, 400.0f, -12.0f};
        MenuMessageDrawCached(w.messageId, at, 1.0f);
    }
    if (w.windowOpen) Window();
    for (float& c : ConstantColor) c = 0.0f;
}

void Destroy(Task*) {
    FileSelectFree();
    g_task = nullptr;
}

} // namespace

int FileSelectStageIcon(int stage, int character, int language) {
    int sprite = -1;
    if (stage >= 0 && stage < kStageIconCount) sprite = kStageIcons[stage];
    else if (stage == 70) sprite = character == 5 ? 66 : 49;
    if (sprite < 0) return -1;
    return language != 0 ? sprite + 33 : sprite;
}

void FileSelectShownTime(const FileDirEntry& entry, std::int32_t out[3]) {
    if (entry.hours >= 1000) {
        out[0] = 999;
        out[1] = 59;
        out[2] = 59;
        return;
    }
    out[0] = entry.hours;
    out[1] = entry.minutes;
    out[2] = entry.seconds;
}

void FileSelectWindowCursor(int kind, int cursor, float out[2]) {
    if (kind == 0) {
        out[0] = 175.0f + 100.0f * static_cast<float>(cursor);
        out[1] = 240.0f;
    } else {
        out[0] = cursor == 0 ? 210.0f : 333.0f;
        out[1] = 230.0f;
    }
}

int FileSelectNewRowVisible(int count, int scrollTop) {
    return count - scrollTop == 2 || count == 0 || (count == 1 && scrollTop == 0) || (count == 10 && scrollTop > 7);
}

void FileSelectLoad() {
    if (FileSelect.header.loaded) return;
    g_list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_fileSelect"));
    g_listLoaded = g_list && TexlistLoad(TextLanguage == 0 ? "fileSelect" : "fileSelect_e", g_list) == 1;
    if (TextLanguage >= 2 && TextLanguage <= 5) {
        char path[64];
        std::snprintf(path, sizeof path, "\\QXV\\filesave_0%d\\filesave_0%d.dds", TextLanguage, TextLanguage);
        g_language = QXVTextureLoadFile(path);
    }
    FileSelect.header.loaded = 1;
}

void FileSelectFree() {
    if (!FileSelect.header.loaded) return;
    if (g_listLoaded) qzTexListRelease(g_list);
    g_listLoaded = false;
    if (g_language) QXVPictureRelease(g_language);
    g_language = nullptr;
    FileSelect.header.loaded = 0;
}

void FileSelectTaskCreate() {
    g_task = MenuScreenTaskCreate(kRowFileSelect, &FileSelect.header, sizeof FileSelect, Exec, Display, Destroy,
                                  "fileSelectExec");
    FileSelectAnim = kMotionDefaults;
    FileSelect.messageId = -1;
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("_fileSelectPvr"));
    if (g_parts) MenuPartsCentre(g_parts, kSpriteCount);
}

int SaveDataTaskAlive() { return g_task ? 1 : 0; }
