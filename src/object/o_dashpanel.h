// The dash panel "KASOKU" and the jump launcher "BIGJUMP" (object-list entry
// functions).
#pragma once

struct Task;
struct qzObject;
struct qzTexList;
struct MeshFrameAnim;

// The launchers' models: the panel's two parts, the launcher, and the object
// its moving land is made from (with that model's radius); null models are
// not drawn, and without a land object the launcher has no land.
struct LauncherModelSet {
    void* panel[2];
    qzTexList* panelTexList;
    void* launcher;
    qzTexList* launcherTexList;
    const qzObject* landTemplate;
    float landRadius;
    // The texture animations of the panel's arrow mesh (panel[1]) and of the
    // launcher; null is none.
    const MeshFrameAnim* panelAnim;
    const MeshFrameAnim* launcherAnim;
};
extern LauncherModelSet LauncherModels;

void ObjectDashPanel(Task* task);
void ObjectJumpLauncher(Task* task);
// How near a player must be for the launcher to push it: the land radius + 32.
float JumpLauncherReach();
