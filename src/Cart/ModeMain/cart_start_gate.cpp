// The start and finish gate of the open courses ("GATE"): its count-down
// lamps while the karts are held, its check panel lit for a while after each
// new lap, its goal panel on the final lap and after the race. The panels
// change by relinking the gate's tree; the relinking works on the module's
// own copy of the tree, never on the data library's nodes.
#include "src/Cart/ModeMain/cart_objects.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/Cart/ModeMain/cart_gate.h"
#include "src/Cart/ModeMain/cart_kart_calls.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/data_library.h"
#include "src/core/task.h"

#include <cstring>

namespace {

constexpr int kGateNodesMax = 64;

// The copies: the gate tree's nodes, and the check and goal panels' roots.
struct GateCopy {
    qzObject* nodes;  // kGateNodesMax + 2 nodes from the game allocator
    int used;
    qzObject* parentLink;  // the node whose child is the start panel
    qzObject* siblingLink; // the node whose sibling is the start panel
    qzObject* panels[3];   // start, check, goal
    const qzObject* source; // the library's gate, which the patterns key on
};
GateCopy Gate;
std::int32_t PanelSetUpPending = 1;

// Copies the subtree below src (node, its children and its siblings) into the
// node block; null past the block's room.
qzObject* CopyTree(const qzObject* src, const qzObject* start, qzObject** startCopy) {
    if (!src) return nullptr;
    if (Gate.used >= kGateNodesMax) return nullptr;
    qzObject* node = &Gate.nodes[Gate.used++];
    std::memcpy(node, src, sizeof(qzObject));
    if (src == start) *startCopy = node;
    node->child = CopyTree(src->child.get(), start, startCopy);
    node->sibling = CopyTree(src->sibling.get(), start, startCopy);
    return node;
}

void FindLinks(qzObject* node, const qzObject* start) {
    for (; node; node = node->sibling.get()) {
        if (node->child.get() == start) Gate.parentLink = node;
        if (node->sibling.get() == start) Gate.siblingLink = node;
        FindLinks(node->child.get(), start);
    }
}

void SetPanel(qzObject* panel) {
    if (Gate.parentLink) Gate.parentLink->child = panel;
    if (Gate.siblingLink) Gate.siblingLink->sibling = panel;
}

const CartPatternTable* Patterns() { return static_cast<const CartPatternTable*>(DataLibGetSymbol("PlistTblData")); }

// Gate kind in the entity's action byte, the last highest lap in its index
// byte, its own frame counter in the counter word; p1 chooses the first kind,
// p3 is the banner timer.
void GateDisplay(Task* t) {
    const EntityData* e = t->entity;
    if (CartFarFromCamera(e->pos) || !Gate.nodes || !Gate.source) return;
    const int kind = e->action;
    const qzObject* source = Gate.source;
    const CartPatternTable* table = Patterns();
    if (kind <= 3) {
        SetPanel(Gate.panels[0]);
        static const int kMaterials[4][3] = {{69, 72, 41}, {69, 71, 41}, {69, 70, 41}, {73, 15, 15}};
        CartTexPattern(table, kMaterials[kind][0], source, 73);
        CartTexPattern(table, kMaterials[kind][1], source, 72);
        CartTexPattern(table, kMaterials[kind][2], source, 41);
    } else {
        const int which = kind <= 5 ? 1 : 2;
        SetPanel(Gate.panels[which]);
        const char* names[3] = {nullptr, "object_gate_chack_p_chack_p", "object_gate_goal_p_goal_p"};
        const auto* panel = static_cast<const qzObject*>(DataLibGetSymbol(names[which]));
        CartTexPattern(table, (kind & 1) ? 73 : 69, panel, 73);
        const int blink = (e->counter & 8) ? 13 : 14;
        CartTexPattern(table, blink, source, 72);
        CartTexPattern(table, blink, source, 41);
    }
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_course")));
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzObjectDrawCollected(&Gate.nodes[0]);
    qzMtxPop();
}

} // namespace

int CartGatePanelSetUp() {
    return CartGatePanelSetUpFrom(static_cast<const qzObject*>(DataLibGetSymbol("object_gate_gate_gate")),
                                  static_cast<const qzObject*>(DataLibGetSymbol("object_gate_gate_start_p")),
                                  static_cast<const qzObject*>(DataLibGetSymbol("object_gate_goal_p_goal_p")),
                                  static_cast<const qzObject*>(DataLibGetSymbol("object_gate_chack_p_chack_p")));
}

int CartGatePanelSetUpFrom(const qzObject* gate, const qzObject* start, const qzObject* goal, const qzObject* check) {
    CartGatePanelRelease();
    PanelSetUpPending = 0;
    if (!gate || !start || !goal || !check) return 0;
    Gate.nodes = static_cast<qzObject*>(MemCallocTagged(kGateNodesMax + 2, sizeof(qzObject), "cartStartGoal", 1));
    if (!Gate.nodes) return 0;
    Gate.source = gate;
    qzObject* startCopy = nullptr;
    CopyTree(gate, start, &startCopy);
    if (!startCopy) {
        CartGatePanelRelease();
        return 0;
    }
    FindLinks(&Gate.nodes[0], startCopy);
    // The goal and check panels stand in the start panel's place: they take its sibling.
    qzObject* goalCopy = &Gate.nodes[kGateNodesMax];
    qzObject* checkCopy = &Gate.nodes[kGateNodesMax + 1];
    std::memcpy(goalCopy, goal, sizeof(qzObject));
    std::memcpy(checkCopy, check, sizeof(qzObject));
    goalCopy->sibling = startCopy->sibling.get();
    checkCopy->sibling = startCopy->sibling.get();
    Gate.panels[0] = startCopy;
    Gate.panels[1] = checkCopy;
    Gate.panels[2] = goalCopy;
    return 1;
}

void CartGatePanelRelease() {
    if (Gate.nodes) MemFreeTagged(Gate.nodes, "cartStartGoal", 2);
    Gate = {};
    PanelSetUpPending = 1;
}

const qzObject* CartGateTree(int kind) {
    if (!Gate.nodes) return nullptr;
    SetPanel(Gate.panels[kind <= 3 ? 0 : kind <= 5 ? 1 : 2]);
    return &Gate.nodes[0];
}

int CartGateKindOfP1(float p1) {
    if (p1 < 1.0f) return 0;
    if (p1 < 2.0f) return 4;
    return 6;
}

void CartGateStep(Task* t) {
    EntityData* e = t->entity;
    ++e->counter;
    if (CartHoldStart) {
        const int kind = 3 - CartCountdownNumber;
        if (kind != e->action) SePlay(CartCountdownNumber == 0 ? 0x19 : 0x18, t);
        e->action = static_cast<std::uint8_t>(kind);
        e->scale.z = 600.0f;
        e->index = static_cast<std::uint8_t>(CartHighestLap());
    } else if (CartRaceOver) {
        e->action = 7;
    } else {
        e->scale.z -= 1.0f;
        const int lap = CartHighestLap();
        if (e->scale.z < 0.0f) e->action = lap == 2 ? 6 : 4;
        if (static_cast<std::uint8_t>(lap) != e->index) {
            e->action = 5;
            e->scale.z = 600.0f;
        }
        e->index = static_cast<std::uint8_t>(lap);
    }
}

void CartGateExec(Task* t) {
    EntityData* e = t->entity;
    if (!e || CartFarFromAllCameras(e->pos)) return;
    if (e->mode == 0) {
        if (PanelSetUpPending) CartGatePanelSetUp();
        e->mode = 1;
        e->action = static_cast<std::uint8_t>(CartGateKindOfP1(e->scale.x));
        t->display = GateDisplay;
        t->destructor = [](Task*) { CartGatePanelRelease(); };
        return;
    }
    CartGateStep(t);
}
