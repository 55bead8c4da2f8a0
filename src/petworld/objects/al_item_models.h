// The placeholder models kept with the garden items' code: fruit by kind,
// seeds by kind (a seed drawn larger is the sprout of its tree), the planted
// trees' young, adult and withered forms by tree kind, and the gardens' own
// trees. Made by the program as plain shapes, built on first use and kept for
// the program's life.
//
// Every tree has one layout: a trunk node with a model, its child the crown
// with a model, and the crown's child and its two siblings the three fruit
// slots, which have no model. A planted tree's three forms have the same
// vertex counts, so they blend into each other.
#pragma once

struct qzChunkModel;
struct qzObject;

inline constexpr int kFruitModelKinds = 24;
inline constexpr int kSeedModelKinds = 7;
inline constexpr int kPlantedTreeKinds = 7; // tree kinds 1 to 7

enum : int {
    kTreeYoung = 0,
    kTreeAdult = 1,
    kTreeWithered = 2,
};

// Null outside the kinds (or when memory ran out).
const qzObject* AL_FruitModel(int kind);
const qzChunkModel* AL_SeedModel(int kind);
const qzObject* AL_PlantedTreeModel(int treeKind, int form);
// The own tree of garden 1 (neutral), 2 (hero) or 3 (dark); the dark
// garden's tree has a second object drawn after it (`second`).
const qzObject* AL_GardenTreeModel(int garden, bool second);
