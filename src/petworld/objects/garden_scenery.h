// The gardens' placed scenery: plants, fences, graves, a stump, a hoe, grass,
// a skull and the hero garden's pillars, flower beds and tower. Each is one
// object tree of the garden's data (some with a second drawn under it),
// some with collision; all are entered from the gardens' object lists.
#pragma once

struct Task;
struct EntityData;

// The object-list entry of each scenery row.
void AL_SceneryPlantA(Task* task);
void AL_SceneryPlantB(Task* task);
void AL_SceneryPlantC00(Task* task);
void AL_SceneryPlantC01(Task* task);
void AL_SceneryPlantC02(Task* task);
void AL_SceneryFenceL(Task* task);
void AL_SceneryFenceM(Task* task);
void AL_SceneryFenceS(Task* task);
void AL_SceneryHakaA(Task* task);
void AL_SceneryHakaB(Task* task);
void AL_SceneryKirikabu(Task* task);
void AL_SceneryKuwaA(Task* task);
void AL_SceneryDarkKusaB(Task* task);
void AL_SceneryDarkKusaC(Task* task);
void AL_SceneryDarkKusaD(Task* task);
void AL_ScenerySkull(Task* task);
void AL_SceneryHasira(Task* task);
void AL_SceneryHasiraKake(Task* task);
void AL_SceneryHanaAka(Task* task);
void AL_SceneryHanaMura(Task* task);
void AL_SceneryHeroKusaA(Task* task);
void AL_SceneryHeroKusaB(Task* task);
void AL_SceneryHeroKusaC(Task* task);
void AL_SceneryTower(Task* task);

// The scenery's display: the second object (when there is one) 0.1 below the
// placement, the object one unit below it, turned by the placement's
// rotations and scaled by its scale x + 1 on every axis.
void AL_SceneryDisplay(Task* task);
// The hero garden's rows use the same display under their own name.
void AL_HeroSceneryDisp(Task* task);
// The destructor: clears the two object pointers (work slots 3 and 4) and the
// row kept in the first spare word.
void AL_SceneryDestructor(Task* task);
// Applies onto the matrix stack's top what the display does before drawing
// the object (after the second one when `withSecond`).
void AL_SceneryObjectMatrix(const EntityData* entity, bool withSecond);
