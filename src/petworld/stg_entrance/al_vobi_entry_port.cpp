// An entry port "EntryPortExec" of the two-player and multiplayer creature
// selects: a frame per port that fades in after its turn, shows the creature
// its port has picked, and fades out when the menu closes.
#include "src/petworld/stg_entrance/al_vobi_select.h"

#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/petworld/menu/al_menu_draw.h"

#include <algorithm>

namespace {

// Each port is a task whose record holds its motion, its creature model and its place. PortExec
// advances the motion through AL_VobiEntryPortStep, which changes only the motion and returns
// flags; PortExec then acts on them by marking the menu busy, remaking or dropping the model, or
// ending the task. The port reads its pick from the shared menu work and clears the changed flag
// once it has used it.
constexpr const char* kSource = "Vobi/stg_entrance/al_vobi_entry";

struct EntryPort {
    VobiEntryPortMotion motion;
    Task* model;
    std::int32_t port;
    float x, y;
};

EntryPort* PortOf(Task* task) {
    return static_cast<EntryPort*>(task->work2);
}

void Refresh(EntryPort& p, VobiSelectMenuWork& menu) {
    auto& pick = menu.picks[p.port];
    // Called only while the port is fully open, so a pick made during the fade-in waits with its
    // flag set.
    if (!pick.changed) return;
    AL_VobiSelectDropModel(p.model);
    const float lower = AL_VobiSelectInKarate() ? 32.0f : 0.0f;
    p.model = AL_VobiSelectMakeModel(pick.record, p.x + 38.0f, p.y + 32.0f + lower, -31.0f, -910);
    pick.changed = 0;
}

void PortExec(Task* task) {
    EntryPort* p = PortOf(task);
    VobiSelectMenuWork* menu = VobiSelectMenu;
    // The menu can go before its ports do; a port without one ends itself.
    if (!p || !menu) {
        TaskSetDeleted(task);
        return;
    }
    const unsigned act = AL_VobiEntryPortStep(p->motion, menu->closing != 0);
    if (act & kVobiPortBusy) menu->busy = 1;
    if (act & kVobiPortRefresh) Refresh(*p, *menu);
    if (act & kVobiPortDropModel) AL_VobiSelectDropModel(p->model);
    if (act & kVobiPortGone) TaskSetDeleted(task);
}

// A flat frame that widens from its centre as it fades in.
void PortDisp(Task* task) {
    const EntryPort* p = PortOf(task);
    if (!p) return;
    const float a = std::clamp(p->motion.alpha, 0.0f, 1.0f);
    // Full alpha is 200, not 255. At half fade the frame has alpha 100 and reaches 27 pixels to
    // each side.
    const std::uint32_t colour = static_cast<std::uint32_t>(a * 200.0f) << 24 | 0x804020u;
    AL_MenuDrawRect(colour, p->x - 54.0f * a, p->y - 40.0f, p->x + 54.0f * a, p->y + 40.0f, 0.2f);
    AL_MenuDrawTexlistPicture(AL_MenuTexlist.entryPortPicture, p->x - 54.0f * a, p->y - 40.0f, p->x + 54.0f * a,
                              p->y + 40.0f, a, 0.25f);
}

void PortDestructor(Task* task) {
    // Covers a port that ends without its closing motion, as when the menu has gone.
    if (EntryPort* p = PortOf(task)) AL_VobiSelectDropModel(p->model);
}

} // namespace

VobiEntryPortMotion AL_VobiEntryPortFresh(int port) {
    VobiEntryPortMotion m{};
    // Ports open one after another: port 0 after 10 steps, port 3 after 40.
    m.counter = static_cast<std::int16_t>(10 + 10 * port);
    return m;
}

unsigned AL_VobiEntryPortStep(VobiEntryPortMotion& m, bool closing) {
    // The state test lets the 80-step closing wait start only once, though closing stays set.
    if (closing && m.state < 3) {
        m.state = 3;
        m.counter = 80;
    }
    // Only an open port and a finished one leave the menu free.
    const unsigned busy = m.state == 2 || m.state == 5 ? 0u : kVobiPortBusy;
    switch (m.state) {
    case 0:
        if (--m.counter <= 0) {
            m.counter = 0;
            m.state = 1;
        }
        break;
    case 1:
        m.alpha += 0.1f;
        if (m.alpha >= 1.0f) {
            m.alpha = 1.0f;
            m.state = 2;
        }
        break;
    case 2:
        return kVobiPortRefresh;
    case 3:
        if (--m.counter <= 0) {
            m.state = 4;
            // The model goes just before the frame starts to fade, as it has no fade of its own
            // here.
            return busy | kVobiPortDropModel;
        }
        break;
    case 4:
        m.alpha -= 0.1f;
        if (m.alpha < 0.0f) {
            m.alpha = 0.0f;
            m.state = 5;
        }
        break;
    case 5:
        return kVobiPortGone;
    default:
        break;
    }
    return busy;
}

Task* EntryPortCreate(int port, float x, float y) {
    // The port number later indexes the menu's picks without another check.
    if (port < 0 || port > 3) return nullptr;
    Task* task = TaskCreateWithWork(0, 3, PortExec, "EntryPortExec");
    if (!task) return nullptr;
    auto* p = static_cast<EntryPort*>(MemCallocTagged(1, sizeof(EntryPort), kSource, __LINE__));
    if (!p) {
        TaskDelete(task);
        return nullptr;
    }
    p->motion = AL_VobiEntryPortFresh(port);
    p->port = port;
    p->x = x;
    p->y = y;
    task->work2 = p;
    task->destructor = PortDestructor;
    task->displayAfterSorted = PortDisp;
    return task;
}
