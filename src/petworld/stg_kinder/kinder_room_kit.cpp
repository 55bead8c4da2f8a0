// The rooms' shared kit: texts of a room's file filled in by the room, the
// message window and its band, and the option menus with their input.
#include "src/petworld/stg_kinder/kinder_room_kit.h"

#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/format_text.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/stg_kinder/kinder_camera.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_pmessage.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/al_msg_str.h"
#include "src/petworld/text/al_msg_win.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"

#include <vector>

namespace {

// Rooms use this code to light a land and aim the camera, to fill in and queue message texts, and
// to build and drive option menus. A stage start keeps the land's lit mode in one static and the
// matching end puts it back, so one room must end before the next starts. For a menu the room owns
// one cursor byte: AL_KinderMenuInput writes it, and the buttons and labels are given its address
// to follow. Filled-in texts come back as strings, empty for a null text, which
// AL_KinderWinPutText then refuses.
constexpr std::uint32_t kConfirm = 0x4;
constexpr std::uint32_t kUp = 0x10;
constexpr std::uint32_t kDown = 0x20;

bool DoubleByte() {
    return TextLanguage == 0;
}

// Takes the slot by reference and clears it, so ending the same menu twice finds only nulls the
// second time.
void EndTask(Task*& task) {
    if (task) task->exec = TaskSetDeleted;
    task = nullptr;
}

// The land's lit mode before the current room's land lit it (one room at a
// time: the old room ends before the next one starts).
int SavedLitMode;

} // namespace

void AL_KinderLitLandStart(const char* land) {
    // Kept before the land is looked up, so the end has the right mode to put back even when the
    // land is missing.
    SavedLitMode = LandLitMode;
    if (const auto* table = static_cast<const LandTable*>(StageSymbol(land))) {
        LandDrawEnabled = 1;
        LandManagerWithLights(table);
    }
}

void AL_KinderLitLandEnd() {
    if (StageServicesCurrent && StageServicesCurrent->landManagerDelete)
        StageServicesCurrent->landManagerDelete();
    // Runs after the land is deleted, and also when there are no stage services to delete it with.
    LandLitMode = SavedLitMode;
}

void AL_KinderRoomStage(const char* land, float x, float y, float z) {
    AL_KinderLitLandStart(land);
    AL_KinderCamera = {true, {x, y, z}, 0, 0};
    // Takes the level just above the current top: with a top of 2 the room gets 3. The view is
    // filled in first, so the request function has the new position from its first call.
    CameraSetUserFunc(0, CameraGetTopLevel(0) + 1, AL_KinderCameraRequestFunc);
    AL_KinderSuspendPlayer();
    PadInputLive = 1;
}

void AL_KinderRoomStageEnd() {
    // Releases whatever level is on top now, so a room that stacked further levels has to release
    // them before it comes here.
    CameraReleaseLevel(0, CameraGetTopLevel(0));
    AL_KinderLitLandEnd();
}

// The count must not be negative, since it is cast to an unsigned size. "%d G" with one number
// gets 4 + 21 + 1 = 26 bytes.
std::string AL_KinderFormatNumbers(const char* text, const int* numbers, int count) {
    if (!text) return {};
    // Each "%d" may widen to eleven characters (and a width to nine more).
    std::vector<char> out(std::string(text).size() + 21u * static_cast<std::size_t>(count) + 1u);
    TextFormatNumbers(out.data(), static_cast<int>(out.size()), text, numbers, count);
    return out.data();
}

// A null name counts as an empty one. The "%s" itself leaves room to spare: "Hi %s" with "Momo"
// gets 5 + 4 + 1 = 10 bytes and needs 8.
std::string AL_KinderFormatName(const char* text, const char* name) {
    if (!text) return {};
    std::vector<char> out(std::string(text).size() + std::string(name ? name : "").size() + 1u);
    TextFormatOne(out.data(), static_cast<int>(out.size()), text, name ? name : "");
    return out.data();
}

bool AL_KinderMsgHas(const AL_MsgFile* file, int n) {
    const char* text = file ? AL_MsgFileText(file, n) : nullptr;
    return text && *text;
}

bool AL_KinderWinPutText(AL_MsgWin* win, const std::string& text) {
    return !text.empty() && AL_MsgWinPutStr(text.c_str(), win, DoubleByte());
}

// Unlike AL_KinderWinPutText, this passes an empty message on to the window; only a missing file
// or text is refused here. AL_KinderMsgHas tells the two cases apart.
bool AL_KinderWinPut(AL_MsgWin* win, const AL_MsgFile* file, int n) {
    const char* text = file ? AL_MsgFileText(file, n) : nullptr;
    return text && AL_MsgWinPutStr(text, win, DoubleByte());
}

void AL_KinderWinOpen(AL_MsgWin* win, float x, float y, float width, float height, float depth) {
    AL_MsgWinInit(win);
    win->x = x;
    win->y = y;
    win->width = width;
    win->height = height;
    win->depth = depth;
    AL_MsgWinShow(win);
}

void AL_KinderWinReset(AL_MsgWin* win) {
    // Copied before the release, because the placement is read back from it afterwards. Of the
    // room's other settings only the mark colour is put back.
    const AL_MsgWin was = *win;
    AL_MsgWinRelease(win);
    AL_KinderWinOpen(win, was.x, was.y, was.width, was.height, was.depth);
    win->markColour = was.markColour;
}

void AL_KinderWinBand() {
    const float w = ScreenWidth, h = ScreenHeight;
    // How much wider than 4:3 the screen is. At 1280 by 720 it is 2 / 1.5 = 1.333, so the band
    // runs from about -106.7 to 746.7 and still reaches both edges. A height of 0 counts as 4:3.
    const float wide = h > 0.0f ? (w / 640.0f) / (h / 480.0f) : 1.0f;
    AL_KinderDrawQuad(0x00000080u, -320.0f * (wide - 1.0f), 640.0f + 320.0f * (wide - 1.0f), 368.0f, 438.0f,
                      -1.0f);
}

void AL_KinderTextAt(const char* text, float x, float y, float width, float size, int flags,
                     std::uint32_t rgba, float depth, float squeeze) {
    if (!text || !*text || size <= 0.0f) return;
    const float scale = size / 24.0f;
    AL_MsgText t{};
    // The layout works in unscaled units, so the wrap width is divided by the scale: size 12 and
    // width 200 give scale 0.5 and a wrap at 400, which is 200 once drawn.
    if (!AL_MsgTextCreateStr(text, DoubleByte(), &t, static_cast<int>(width / scale))) {
        AL_MsgTextFree(&t);
        return;
    }
    for (int g = 0; g < t.count; ++g)
        t.glyphs[g].colour = rgba;
    const float w = static_cast<float>(t.width) * scale, h = static_cast<float>(t.height) * scale;
    float xScale = scale;
    float drawnWidth = w;
    // Only the x scale shrinks; the height stays. A text 300 wide at scale 0.5 with a squeeze of
    // 240 is drawn at x scale 0.4, and the alignment below uses the 240.
    if (squeeze > 0.0f && w >= squeeze && w > 0.0f) {
        xScale = scale * squeeze / w;
        drawnWidth = squeeze;
    }
    if (flags & kKinderTextCentreX)
        x -= drawnWidth / 2.0f;
    else if (flags & kKinderTextRight)
        x -= drawnWidth;
    if (flags & kKinderTextCentreY)
        y -= h / 2.0f;
    else if (flags & kKinderTextBottom)
        y -= h;
    AL_MsgTextDrawPart(-1, &t, x, y, depth, 9999.0f, 0.0f, xScale, scale);
    AL_MsgTextFree(&t);
}

// Writes over the label slots without ending the tasks in them, so a scrolling list calls
// AL_KinderMenuDeleteLabels first.
void AL_KinderMenuLabels(Task* parent, const KinderMenuLayout& l, const char* const* texts, int count,
                         const std::int8_t* cursor, KinderMenuTasks* out) {
    for (int i = 0; i < count && i < kKinderMenuMax; ++i) {
        KinderPMessageDesc d;
        d.flags = kKinderPMsgLit | kKinderPMsgCentred | kKinderPMsgLiteral | kKinderPMsgShrink;
        d.lightValue = static_cast<std::uint8_t>(i);
        d.selection = cursor;
        d.colour = 0xFF000000u;
        d.litColour = 0xFFFFFFFFu;
        d.x = l.labelX;
        d.y = l.labelY + l.step * static_cast<float>(i);
        d.depth = l.labelDepth;
        d.widthLimit = l.labelWidth;
        d.text = texts[i];
        out->labels[i] = texts[i] ? AL_KinderPMessageCreate(parent, d) : nullptr;
    }
}

// Clears `out` without ending anything, so a menu still alive in it must be deleted first. Entries
// past kKinderMenuMax are dropped, and the cursor byte must outlive the buttons, which read it
// each time they step.
void AL_KinderMenuCreate(Task* parent, const KinderMenuLayout& l, const char* const* texts, int count,
                         const std::int8_t* cursor, std::uint32_t grey, KinderMenuTasks* out) {
    *out = {};
    out->count = count < kKinderMenuMax ? count : kKinderMenuMax;
    const KinderDecoration decoration = {5, l.decorationColour, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, true};
    if (l.panel.width > 0.0f) out->panel = AL_KinderPanelCreate(parent, l.panel, decoration);
    const KinderSelection source = {l.highlight, cursor};
    for (int i = 0; i < out->count; ++i) {
        const KinderWindowRect r = {l.buttonX,     l.buttonY + l.step * static_cast<float>(i),
                                    l.buttonDepth, l.buttonColour,
                                    l.buttonWidth, l.buttonHeight};
        out->buttons[i] = AL_KinderButtonCreate(parent, i, r, &source);
    }
    AL_KinderMenuLabels(parent, l, texts, out->count, cursor, out);
    for (int i = 0; i < out->count; ++i) {
        if (!(grey & (1u << i))) continue;
        // Both colours change, so the label stays grey under the cursor too. A grey of 5 (bits 0
        // and 2) marks the first and third labels. This is looks only: the cursor still stops
        // there and confirm still answers.
        if (KinderPMessage* m = AL_KinderPMessageOf(out->labels[i])) m->colour = m->litColour = 0xFF808080u;
    }
}

void AL_KinderMenuDeleteLabels(KinderMenuTasks* menu) {
    for (Task*& label : menu->labels)
        EndTask(label);
}

void AL_KinderMenuDelete(KinderMenuTasks* menu) {
    EndTask(menu->panel);
    for (Task*& button : menu->buttons)
        EndTask(button);
    AL_KinderMenuDeleteLabels(menu);
    menu->count = 0;
}

// Movement is handled before confirm, so a frame with both answers with the entry just reached;
// the caller reads the answer from the cursor. Confirm wins over cancel. With 4 entries and the
// cursor on 1, a cancel moves it to 3 and a second one answers.
KinderMenuResult AL_KinderMenuInput(std::int8_t* cursor, int count, std::uint32_t cancel) {
    if (*cursor < 0) *cursor = 0;
    const std::uint32_t menu = AL_KinderMenuPress();
    const std::uint32_t pressed = AL_KinderPressed();
    KinderMenuResult result = kKinderMenuNone;
    if ((menu & kUp) && *cursor > 0) {
        --*cursor;
        SePlay(kKinderSeCursor);
        result = kKinderMenuMoved;
    } else if ((menu & kDown) && *cursor < count - 1) {
        ++*cursor;
        SePlay(kKinderSeCursor);
        result = kKinderMenuMoved;
    }
    if (pressed & kConfirm) {
        SePlay(kKinderSeConfirm);
        return kKinderMenuAnswered;
    }
    if (pressed & cancel) {
        SePlay(kKinderSeCancel);
        if (*cursor == count - 1) return kKinderMenuAnswered;
        *cursor = static_cast<std::int8_t>(count - 1);
        return kKinderMenuMoved;
    }
    return result;
}

// Without a pad source nothing counts as pressed, so a menu simply waits.
std::uint32_t AL_KinderPressed() {
    return PadSource[0] ? PadSource[0]->pressed : 0u;
}
std::uint32_t AL_KinderHeld() {
    return PadSource[0] ? PadSource[0]->held : 0u;
}
std::uint32_t AL_KinderMenuPress() {
    return MenuPress[0];
}
