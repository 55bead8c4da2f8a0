// The characters on foot's loader and file release, run from each family's
// record (see foot_loader.h).
#include "src/figure/foot_loader.h"

#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/figure/character_task.h"
#include "src/figure/lives_icon.h"
#include "src/hud/action_window.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_motion.h"
#include "src/player/player.h"

#include <algorithm>

// Builds a character on foot from its family's record and later gives its files back. Both
// functions reach the texture list and archives through the family's files callback, so the
// release works on the same pointers the load filled. They also cast work4 to PlayerWork, which is
// why a family's work must begin with that head.
void FootLoad(const FootFamily& family, int player) {
    Task* task = CharacterTaskCreate(family.exec, family.taskName, family.workSize, player, family.character,
                                     family.kind);
    if (!task) return;
    auto* head = static_cast<PlayerWork*>(task->work4);
    head->motion.requestedEntry = 0;
    head->motion.table = family.motions;
    CollisionShape shapes[kFootShapesMax];
    const int count = std::min(family.shapeCount, kFootShapesMax);
    std::copy_n(family.shapes, count, shapes);
    // The radius is read from the work, so the physics data must already be there; writing to the
    // local copy leaves the family's const shapes unchanged.
    shapes[0].a = head->physics.radius;
    CollisionInit(task, shapes, count, 0);
    const FootFileSlots files = family.files(task->work4);
    *files.texList = TexlistCreate(family.texList);
    if (qzTexList* icon = LivesIconTexList(family.livesIcon)) qzTexListLoad(icon);
    *files.modelArchive = LoadPlayerModelFile(family.modelFile);
    *files.motionArchive = LoadPlayerMotionFile(family.motionFile);
    // Needs the motion table and the requested row 0 set above.
    PlayerMotionControl(&head->motion);
    if (family.setUp) family.setUp(task, player);
    PlayerWindowCreate(player);
    task->destructor = family.destructor;
    task->display = family.display;
    task->displayShadow = family.displayShadow;
}

void FootRelease(Task* task, const FootFamily& family) {
    if (!task->work4) return;
    const FootFileSlots files = family.files(task->work4);
    TexlistRelease(*files.texList);
    *files.texList = nullptr;
    // Takes the addresses of the archive pointers, not their values.
    CharacterRelease(task, static_cast<PlayerWork*>(task->work4), files.modelArchive, files.motionArchive);
}
