// Where the shared effects sit on a character: the body, head and mouth
// points that each family's drawing records among its work's node points,
// looked up by character id (each family numbers its nodes its own way);
// and what the effects' tasks and draws share: work blocks, the fog switch,
// the colour offset and the owner's model drawing.
#include "src/figure/commoneffect/commoneffect.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/figure/gorvak/gorvak.h"
#include "src/figure/vexon/vexon.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/effect/line3d.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"
#include "src/core/task.h"

namespace {

// Node point (and direction) slots per character id 0 to 7: body, head with
// its direction. The mouth is taken at the head: no family records a mouth
// node of its own.
struct NodeSlots {
    int body;
    int head;
    int headAxis;
};
constexpr NodeSlots kSlots[8] = {
    {4, 6, 8}, // lead hero: point A (the body node), head
    {4, 6, 8}, // rival hero
    {4, 6, 8}, // the fox on foot: laid out as the speed characters
    {4, 4, 4}, // the villain on foot: only the head is recorded
    {5, 6, 6}, // treasure hunters
    {5, 6, 6},
    {3, 3, 3}, // walkers: the upper body stands for the head
    {3, 3, 3},
};

const PlayerWork* WorkOf(int player) { return player >= 0 && player < 8 ? PlayerWorks[player] : nullptr; }

const NodeSlots& SlotsOf(const PlayerWork* w) {
    const int c = w->characterId;
    return kSlots[c >= 0 && c < 8 ? c : 0];
}

} // namespace

void PlayerBodyPoint(int player, qzVector* out) {
    const PlayerWork* w = WorkOf(player);
    *out = w ? w->nodePoints[SlotsOf(w).body] : qzVector{0.0f, 0.0f, 0.0f};
}

void PlayerHeadPoint(int player, qzVector* out, qzVector* direction) {
    const PlayerWork* w = WorkOf(player);
    *out = w ? w->nodePoints[SlotsOf(w).head] : qzVector{0.0f, 0.0f, 0.0f};
    if (direction) *direction = w ? w->nodeAxes[SlotsOf(w).headAxis] : qzVector{0.0f, 0.0f, 0.0f};
}

void PlayerMouthPoint(int player, qzVector* out, qzVector* direction) { PlayerHeadPoint(player, out, direction); }

void PlayerLimbPoint(int player, int limb, qzVector* out) {
    const PlayerWork* w = WorkOf(player);
    *out = w ? w->nodePoints[limb ? 3 : 2] : qzVector{0.0f, 0.0f, 0.0f};
}

void EffectFogOff() {
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
}

void EffectFogRestore() {
    if (!FogSuppressed) QXVFogSet(FogOnFlag ? qzFog.mode : 0, qzFog.near, qzFog.far, qzFog.colour);
}

Task* EffectTaskCreate(int level, void (*exec)(Task*), const char* name, unsigned size, const char* source, int line) {
    Task* task = TaskCreate(level, exec, name);
    if (!task) return nullptr;
    task->work2 = MemCallocTagged(1, size, source, line);
    if (!task->work2) {
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

namespace {
float g_savedColour[4];
std::uint32_t g_savedFlags;
constexpr std::uint32_t kColourAdds = 0x20;

// The character's own pictures, kept in each family's part of the work.
qzTexList* CharacterPictures(const PlayerWork* w) {
    switch (w->characterId) {
    case 0:
    case 1: return reinterpret_cast<const VexonWork*>(w)->texList;
    case 3: return reinterpret_cast<const GorvakWork*>(w)->texList;
    case 4:
    case 5: return reinterpret_cast<const BrawlkinWork*>(w)->texList;
    case 6:
    case 7: return reinterpret_cast<const WalkerWork*>(w)->texList;
    default: return nullptr;
    }
}
} // namespace

void EffectColourOffsetBegin(float a, float r, float g, float b) {
    for (int i = 0; i < 4; ++i) g_savedColour[i] = ConstantColor[i];
    g_savedFlags = qzControlFlags;
    ConstantColorSet(a, r, g, b);
    qzControlFlags |= kColourAdds;
}

void EffectColourOffsetEnd() {
    ConstantColorSet(g_savedColour[0], g_savedColour[1], g_savedColour[2], g_savedColour[3]);
    qzControlFlags = g_savedFlags;
}

void OwnerModelDraw(int owner, int model, float alphaOffset, float c) {
    const PlayerWork* w = WorkOf(owner);
    if (!w || model < 0 || model >= kPlayerModelSlots || !PlayerModelTable[model].object) return;
    if (qzTexList* pictures = CharacterPictures(w)) qzTexListSetCurrent(pictures);
    EffectFogOff();
    EffectColourOffsetBegin(alphaOffset, c, c, c);
    qzObjectDraw(PlayerModelTable[model].object);
    EffectColourOffsetEnd();
    EffectFogRestore();
}

float EffectRandom() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }
void EffectNoDestructor(Task*) {}

// Where hit and miss effects start on a character; the walkers keep it in a
// lower slot of their own node numbering.
void PlayerGetEffectPoint(int player, qzVector* out) {
    const PlayerWork* w = WorkOf(player);
    if (!w) {
        *out = {0.0f, 0.0f, 0.0f};
        return;
    }
    *out = w->nodePoints[w->characterId == 6 || w->characterId == 7 ? 4 : 6];
}
