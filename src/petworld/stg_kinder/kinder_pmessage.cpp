// The kindergarten's panel messages: placement by the descriptor's flags,
// lighting by the room's selection byte, drawing, and the panel's release.
#include "src/petworld/stg_kinder/kinder_pmessage.h"

#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/petworld/stg_kinder/kinder_messages.h"
#include "src/petworld/text/pet_messages.h"
#include "src/text/ef_message.h"

namespace {

// Shows one text panel as a task: creation builds the panel, works out scale and corner once and
// stores them, and the display draws from that record. The exec touches only the lit state, by
// comparing the watched byte with the record's value, and the display turns that into one of two
// colours. The destructor frees the panel together with the record.
void PMessageDisplay(Task* task) {
    const KinderPMessage* m = AL_KinderPMessageOf(task);
    if (!m || !m->panel) return;
    const std::uint32_t colour = m->lit ? m->litColour : m->colour;
    AL_KinderPanelDraw(m->panel, &colour, m->x, m->y, m->depth, m->scale, m->scale);
}

void PMessageRelease(Task* task) {
    auto* m = static_cast<KinderPMessage*>(task->work4);
    if (m) AL_KinderPanelFree(m->panel);
    KinderDelete(m);
    task->work4 = nullptr;
}

} // namespace

// The limit only reduces: a panel 400 wide with a limit of 200 gets 0.5, and a descriptor scale of
// 0.8 makes that 0.4; a panel narrower than the limit starts from 1. Under the shrink flag a scale
// of 0 counts as not given. Centring uses the scaled size, so at x 320 that panel starts at 240.
KinderPMessagePlace AL_KinderPMessagePlace(const KinderPMessageDesc& d, float w, float h) {
    float s = d.scale;
    if (d.flags & kKinderPMsgShrink) {
        s = d.widthLimit > w ? 1.0f : d.widthLimit / w;
        if (d.scale != 0.0f && d.scale != 1.0f) s *= d.scale;
    }
    if (d.flags & kKinderPMsgCentred) return {s, d.x - w / 2.0f * s, d.y - h / 2.0f * s + 2.0f};
    return {s, d.x, d.y};
}

Task* AL_KinderPMessageCreate(Task* parent, const KinderPMessageDesc& d) {
    Task* task = parent ? TaskCreateChild(0, AL_KinderPMessageExec, parent)
                        : TaskCreate(2, AL_KinderPMessageExec, "AL_KinderPMessageExec");
    if (!task) return nullptr;
    std::uint16_t w = 0, h = 0;
    EfMsgText* panel = (d.flags & kKinderPMsgLiteral) ? AL_CreateTextPanel(d.text ? d.text : "", &w, &h)
                                                      : AL_KinderMsgCompose(d.entry, d.file, &w, &h);
    if (!panel) {
        TaskDelete(task);
        return nullptr;
    }
    auto* m = KinderNew<KinderPMessage>();
    if (!m) {
        // The destructor is not set yet, so the panel has to be freed by hand here.
        AL_KinderPanelFree(panel);
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = m;
    task->displayAfterSorted = PMessageDisplay;
    task->destructor = PMessageRelease;
    m->panel = panel;
    if (d.flags & kKinderPMsgLit) {
        m->lighting = true;
        // The pointer is kept, not the byte, so the room's selection must outlive the message.
        m->selection = d.selection;
        m->lightValue = d.lightValue;
    }
    const KinderPMessagePlace at = AL_KinderPMessagePlace(d, w, h);
    m->scale = at.scale;
    m->x = at.x;
    m->y = at.y;
    m->depth = d.depth;
    m->colour = d.colour;
    m->litColour = d.litColour;
    m->width = w * at.scale;
    m->height = h * at.scale;
    return task;
}

void AL_KinderPMessageExec(Task* task) {
    if (StageFrozen) return;
    KinderPMessage* m = AL_KinderPMessageOf(task);
    if (!m || !m->lighting) return;
    // Both sides compare as signed bytes: a light value of 255 matches a selection of -1.
    const bool equal = m->selection && *m->selection == static_cast<std::int8_t>(m->lightValue);
    m->lit = equal;
}

KinderPMessage* AL_KinderPMessageOf(Task* task) {
    return task && task->destructor == PMessageRelease ? static_cast<KinderPMessage*>(task->work4) : nullptr;
}

void AL_KinderPanelDraw(const EfMsgText* panel, const std::uint32_t* colour, float x, float y, float,
                        float xScale, float yScale) {
    if (!panel || !panel->texture) return;
    const std::uint32_t c = colour ? *colour : panel->colour;
    EfMsgTextDrawAt(panel, &c, x, y, xScale, yScale);
}
