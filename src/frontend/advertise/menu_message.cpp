// Menu message tables and the message cache. The tables are the message files
// "advmsg" of the current language, the pad set under "Message/" and the
// keyboard set under "MessageK/"; they are loaded on first use and again when
// the language or the input kind changes.
//
// Every panel made here is released: a cached one by its keepMessage task, a
// panel that found no free slot or whose task could not be made by a
// two-frame task of its own (or at once when even that fails), and the
// one-shot panels of the in-stage options, which run without the task
// passes, two frames after they were drawn.
#include "src/frontend/advertise/menu_message.h"

#include "port/app_shell.h"
#include "port/input_way.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/text/ef_message.h"
#include "src/text/message_file.h"

#include <cstring>

MenuMessageSlot MenuMessageCache[kMenuMessageCacheSlots] = {
#define FREE_SLOT {-1, nullptr}
    FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT,
    FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT,
    FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT,
    FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT, FREE_SLOT,
#undef FREE_SLOT
};
EfMsgText* MenuMessageLastPanel;
std::int32_t InStageOptions;

namespace {

// The slot byte of a keepMessage task that holds no cache slot.
constexpr std::uint8_t kNoSlot = 0xFF;

MessageTable* g_table;
std::int32_t g_count;
int g_tableLanguage = -1;
int g_tableInput = -1;

// One-shot panels of the in-stage options and the frame each was drawn in.
struct PendingPanel {
    EfMsgText* panel;
    std::uint32_t frame;
};
constexpr int kPendingPanels = 16;
PendingPanel g_pending[kPendingPanels];

MessageTable* Table() {
    const int input = InputWay[0] != 0 ? 1 : 0;
    // A missing or damaged table is remembered too, and tried again only after
    // the tables are freed or the language or input kind changes.
    if (g_tableLanguage == TextLanguage && g_tableInput == input) return g_table;
    MenuMessageTablesFree();
    g_tableLanguage = TextLanguage;
    g_tableInput = input;
    g_table = MessageLoadStageFile("advmsg", &g_count);
    return g_table;
}

bool Centred(const char* text) { return text && (text[0] == 7 || text[0] == 9); }

void Draw(const EfMsgText* panel, const char* text, const float* position, float scale) {
    if (!panel) return;
    EfMsgTextDrawAt(panel, nullptr, MenuMessageX(panel, text, position, scale), position[1], scale, scale);
}

// A keepMessage task for the panel; false (and nothing made) when it cannot be had.
bool Keep(EfMsgText* panel, int frames, std::uint8_t slot) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, KeepMessageExec, "keepMessage");
    if (!task) return false;
    if (!task->entity) {
        TaskDelete(task);
        return false;
    }
    task->destructor = KeepMessageDestructor;
    task->entity->action = static_cast<std::uint8_t>(frames);
    task->entity->index = slot;
    task->spare1.p = panel;
    return true;
}

// Hands a panel without a slot to a two-frame task, or releases it at once.
void KeepOrRelease(EfMsgText* panel) {
    if (panel && !Keep(panel, kMenuMessageOnceFrames, kNoSlot)) EfMsgPanelFree(panel);
}

void PendingRelease(bool all) {
    for (PendingPanel& p : g_pending) {
        if (!p.panel) continue;
        if (!all && FrameCounter - p.frame < static_cast<std::uint32_t>(kMenuMessageOnceFrames)) continue;
        if (MenuMessageLastPanel == p.panel) MenuMessageLastPanel = nullptr;
        EfMsgPanelFree(p.panel);
        p.panel = nullptr;
    }
}

void PendingAdd(EfMsgText* panel) {
    PendingRelease(false);
    for (PendingPanel& p : g_pending) {
        if (p.panel) continue;
        p = {panel, FrameCounter};
        return;
    }
    // Every place is taken within two frames: the oldest ones go now.
    PendingRelease(true);
    g_pending[0] = {panel, FrameCounter};
}

EfMsgText* DrawOnce(const char* text, EfMsgText* panel, const float* position, float scale, bool margin) {
    if (!panel) return nullptr;
    if (margin && Centred(text)) {
        const float x = position[0] - static_cast<float>((panel->width - panel->frameX) / 2);
        EfMsgTextDrawAt(panel, nullptr, x, position[1], scale, scale);
    } else {
        Draw(panel, text, position, scale);
    }
    MenuMessageLastPanel = panel;
    if (InStageOptions) PendingAdd(panel);
    else KeepOrRelease(panel);
    return panel;
}

} // namespace

float MenuMessageX(const EfMsgText* panel, const char* text, const float* position, float scale) {
    return Centred(text) ? 320.0f - panel->width * scale * 0.5f : position[0];
}

void MenuMessageTablesFree() {
    if (g_table) MessageTableFree(g_table);
    g_table = nullptr;
    g_count = 0;
    g_tableLanguage = -1;
    g_tableInput = -1;
}

void MenuMessageCacheClear() {
    for (MenuMessageSlot& s : MenuMessageCache) s = {-1, nullptr};
}

// Releases the in-stage one-shot panels whose two frames are over; with
// `all`, every one (the in-stage options closing).
void MenuMessageInStageRelease(bool all) { PendingRelease(all); }

const char* MenuMessageText(int index) {
    if (TextLanguage > 5 || index < 0) return nullptr;
    MessageTable* table = Table();
    if (!table || index >= g_count) return nullptr;
    return table[index];
}

int MenuMessageLines(int index) {
    const char* text = MenuMessageText(index);
    int lines = 0;
    for (; text && *text; ++text)
        if (*text == 10) ++lines;
    return lines;
}

EfMsgText* MenuMessagePanel(int index) {
    const char* text = MenuMessageText(index);
    if (!text) return nullptr;
    return EfMsgPanelCreate(text, TextLanguage, -1, -1);
}

void MenuMessageDrawCached(int index, const float* position, float scale) {
    const char* text = MenuMessageText(index);
    for (const MenuMessageSlot& s : MenuMessageCache)
        if (s.index == index && s.panel) {
            Draw(s.panel, text, position, scale);
            return;
        }
    EfMsgText* panel = MenuMessagePanel(index);
    if (!panel) return;
    int slot = -1;
    for (int i = 0; i < kMenuMessageCacheSlots; ++i)
        if (MenuMessageCache[i].index == -1) {
            slot = i;
            break;
        }
    Draw(panel, text, position, scale);
    if (slot < 0) {
        KeepOrRelease(panel);
        return;
    }
    MenuMessageCache[slot] = {index, panel};
    if (!Keep(panel, kMenuMessageKeepFrames, static_cast<std::uint8_t>(slot))) {
        MenuMessageCache[slot] = {-1, nullptr};
        EfMsgPanelFree(panel);
    }
}

EfMsgText* MenuMessageDrawOnce(int index, const float* position, float scale) {
    const char* text = MenuMessageText(index);
    if (!text) return nullptr;
    return DrawOnce(text, EfMsgPanelCreate(text, TextLanguage, -1, -1), position, scale, false);
}

EfMsgText* MenuTextDrawOnce(const char* text, const float* position, float scale) {
    if (!text) return nullptr;
    return DrawOnce(text, EfMsgPanelCreate(text, TextLanguage, -1, -1), position, scale, false);
}

EfMsgText* MenuTextDrawOnceMargin(const char* text, const float* position, float scale) {
    if (!text) return nullptr;
    return DrawOnce(text, EfMsgPanelCreate(text, TextLanguage, -1, -1), position, scale, true);
}

EfMsgText* MenuMissionPromptDraw(const float* position, float scale) {
    const char* text = MenuMessageText(77);
    if (!text) return nullptr;
    EfMsgText* panel = EfMsgPanelCreate(text, TextLanguage, -1, -1);
    if (panel) panel->colour = 0x800000FFu;
    // A centred prompt about the screen's centre, as the table's other texts:
    // the map gives it the band's left edge (x 0), so centring about the given
    // x would put half of it off the screen.
    return DrawOnce(text, panel, position, scale, false);
}

void MenuPanelDraw(const EfMsgText* panel, const float* position, float scale) {
    if (panel) EfMsgTextDrawAt(panel, nullptr, position[0], position[1], scale, scale);
}

void KeepMessageExec(Task* task) {
    auto left = static_cast<std::int8_t>(task->entity->action);
    left = static_cast<std::int8_t>(left - 1);
    task->entity->action = static_cast<std::uint8_t>(left);
    if (left <= 0) TaskDelete(task);
}

void KeepMessageDestructor(Task* task) {
    auto* panel = static_cast<EfMsgText*>(task->spare1.p);
    if (!panel) return;
    EfMsgPanelFree(panel);
    task->spare1.p = nullptr;
    const int slot = task->entity ? task->entity->index : kNoSlot;
    if (slot < kMenuMessageCacheSlots && MenuMessageCache[slot].panel == panel) MenuMessageCache[slot] = {-1, nullptr};
}
