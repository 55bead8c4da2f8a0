// The "ManTex" owners of the enemies' texture archives.
#include "src/enemy/enemy_tex.h"

#include "src/core/task.h"
#include "src/core/texture.h"

namespace {

void ManTexExec(Task*) {}

void ManTexRelease(Task* task) {
    auto* slot = static_cast<EnemyTexSlot*>(task->spare1.p);
    if (!slot || slot->owner != task) return;
    TexlistRelease(slot->list);
    slot->list = nullptr;
    slot->owner = nullptr;
}

} // namespace

int EnemyTexLoad(EnemyTexSlot* slot, const char* archive) {
    if (slot->owner) return 1;
    qzTexList* list = TexlistCreate(archive);
    if (!list) return 0;
    Task* task = TaskCreate(0, ManTexExec, "ManTex");
    if (!task) {
        TexlistRelease(list);
        return 0;
    }
    task->spare1.p = slot;
    task->destructor = ManTexRelease;
    slot->list = list;
    slot->owner = task;
    return 1;
}
