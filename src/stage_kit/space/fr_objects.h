// The space-run objects of stages 30 and 40 (stage 40 places its copies of
// most of them; stage 43 borrows the platform exec): the rails, the rocks and
// meteor falls, the floating platform, the signs, lamps and sound markers.
#pragma once
#include <cstdint>

struct PathRecord;
struct Task;
struct qzVector;
struct qzAngle3;

// The curved rails "GLIND", "GLIND_B" and the straight rail "GLINDRB".
void ObjectFrGlind(Task* task);
void ObjectFrGlindB(Task* task);
void ObjectGlindRb(Task* task);
// The curved rail's path from its template moved to P and turned by R; the
// straight rail's from template k (0 to 2). Null when memory is short.
PathRecord* GlindRailPathBuild(const qzVector* position, const qzAngle3* rotation);
PathRecord* GlindRbPathBuild(const qzVector* position, const qzAngle3* rotation, int k);
void GlindRailPathFree(PathRecord* path);
void GlindRbPathFree(PathRecord* path);
// The straight rail's template index of its first parameter.
int GlindRbTemplateIndex(float parameter);
// The angle-branch fix-up of the curved rail for point i: a jump of more
// than 0x3000 in the first or the third angle from the point before switches
// the branch, which then holds for the following points.
struct GlindBranch {
    bool f1;
    bool f2;
    std::int32_t prevA;
    std::int32_t prevC;
};
void GlindBranchStep(GlindBranch* branch, int i, std::int32_t* a, std::int32_t* c);
// The same path built from any template, with the angle-branch fix-up of
// the curved rail when `fixBranch` is set.
PathRecord* GlindPathFromTemplate(const PathRecord* templ, const qzVector* position, const qzAngle3* rotation,
                                  bool fixBranch, const char* file, int line);

// Meteors: placed ones, and the falls the background task throws.
void ObjectMeteoMove(Task* task);
void ObjectMeteoSet(Task* task);
void MeteoMoveExec(Task* task);
void ObjectMeteoFall_stg30(Task* task);
void MeteoFall30Move(Task* task);
// The flame colour of a meteor fall at `age` of `life` frames.
std::uint32_t MeteoFallFlameColour(int age, int life);

// The floating platform "FRSTAGE" and its exec (clip, then land active
// while a player is within 80).
void ObjectFrStage(Task* task);
void StagePlatformExec(Task* task);

// Signs, lamps and sound markers.
void ObjectSignEnd(Task* task);
void ObjectSignEndE(Task* task);
void ObjectSignTrick(Task* task);
void ObjectSignShip(Task* task);
void ObjectFrArrow(Task* task);
void ObjectLightBar(Task* task);
void ObjectRingKaz(Task* task);
void ObjectSeTunnel(Task* task);
void ObjectFrPic(Task* task);
void SignEndExec(Task* task);
void RingKazExec(Task* task);
void SeTunnelExec(Task* task);
void LightBarExec(Task* task);
// The chase light of "LIGHTBAR" at `frame`: the lamp w that fades with f
// and the lit lamp n.
struct LightBarChase {
    int w;
    int n;
    float f;
};
LightBarChase LightBarChaseAt(std::uint32_t frame);
