// The "ManTex" owners of the enemies' texture archives.
#include "src/enemy/enemy_tex.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/core/texture.h"

#include <cstdio>

namespace {

void ManTexExec(Task*) {}

void ManTexRelease(Task* task) {
    auto* slot = static_cast<EnemyTexSlot*>(task->spare1.p);
    if (!slot || slot->owner != task) return;
    TexlistRelease(slot->list);
    slot->list = nullptr;
    slot->owner = nullptr;
}

// A list of one named entry in one block of the game allocator (its 32-bit
// fields point inside it); TexlistRelease gives back its texture and the block.
struct PictureList {
    qzTexList list;
    qzTexName entry;
    char name[32];
};

int OwnerCreate(EnemyTexSlot* slot, qzTexList* list) {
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

} // namespace

int EnemyTexLoad(EnemyTexSlot* slot, const char* archive) {
    if (slot->owner) return 1;
    qzTexList* list = TexlistCreate(archive);
    if (!list) return 0;
    return OwnerCreate(slot, list);
}

int EnemyTexLoadPicture(EnemyTexSlot* slot, const char* picture) {
    if (slot->owner) return 1;
    auto* p = static_cast<PictureList*>(MemCallocTagged(1, sizeof(PictureList), "texture", __LINE__));
    if (!p) return 0;
    std::snprintf(p->name, sizeof p->name, "%s", picture);
    p->entry.name = p->name;
    p->entry.texture.raw = 0xFFFFFFFFu; // no global texture id
    p->list.textures = &p->entry;
    p->list.count = 1;
    qzTexListLoad(&p->list);
    return OwnerCreate(slot, &p->list);
}
