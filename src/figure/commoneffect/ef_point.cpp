// What the effects' tasks and draws share: work blocks, the fog switch and
// the owner's model drawing. Where they sit on a character (the body, head
// and mouth points) is the player layer's (src/player/pl_points.cpp); the
// colour offset is a drawing service (src/effect/ef_drawservice.cpp).
#include "src/figure/commoneffect/commoneffect.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/figure/gorvak/gorvak.h"
#include "src/figure/vexon/vexon.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"

namespace {

const PlayerWork* WorkOf(int player) { return player >= 0 && player < 8 ? PlayerWorks[player] : nullptr; }

} // namespace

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

float EffectRandom() { return platform::crt::Rand01(); }
void EffectNoDestructor(Task*) {}
