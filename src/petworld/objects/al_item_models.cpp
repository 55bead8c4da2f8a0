// The garden items' placeholder models: turned shapes of our own colours.
#include "src/petworld/objects/al_item_models.h"

#include "graphics/model/qz_object.h"
#include "src/petworld/kit/al_shape_models.h"

namespace {

// Fruit colours by kind (ARGB): the gardens' own three, then the planted
// trees' seven, then the bought and brought kinds.
constexpr unsigned kFruitColours[kFruitModelKinds] = {
    0xFFE8C040u, 0xFFF0F0A0u, 0xFF8040A0u, 0xFFE04030u, 0xFFF08020u, 0xFFF8F0F0u, 0xFF402840u, 0xFF60C040u,
    0xFFD060A0u, 0xFF4080E0u, 0xFFE0B0E0u, 0xFFF8D800u, 0xFF80E0E0u, 0xFFC0A060u, 0xFFA0D060u, 0xFF6060C0u,
    0xFFD08040u, 0xFF60A0A0u, 0xFFA04060u, 0xFF909090u, 0xFFF0A0A0u, 0xFFF0A0A0u, 0xFFA0C0F0u, 0xFFC0F0A0u,
};
constexpr unsigned kSeedColours[kSeedModelKinds] = {0xFF806040u, 0xFF907050u, 0xFF705030u, 0xFFA08060u,
                                               0xFF604830u, 0xFF8A6A3Au, 0xFF7A5A4Au};

struct TreeLook {
    float height;      // trunk height
    float trunkRadius;
    float crownRadius;
    unsigned trunk, crown;
};

struct FruitModels {
    const qzObject* byKind[kFruitModelKinds];
};
struct SeedModels {
    const qzChunkModel* byKind[kSeedModelKinds];
};
// Both arrays start at 0 while tree kinds and gardens count from 1, so the lookups below subtract
// 1.
struct TreeModels {
    const qzObject* planted[kPlantedTreeKinds][3];
    const qzObject* garden[3];
    const qzObject* darkSecond;
};

FruitModels MakeFruit() {
    FruitModels m{};
    for (int k = 0; k < kFruitModelKinds; ++k) {
        // Kinds 20 and 21 share one model.
        if (k == 21) {
            // Kinds are built in rising order, so the model of kind 20 is already there to share.
            m.byKind[k] = m.byKind[20];
            continue;
        }
        const AL_TurnedShape shape{-1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.1f, 6, 10, kFruitColours[k]};
        m.byKind[k] = AL_MakeNode(AL_MakeTurnedModel(shape), 0.0f, 0.0f, 0.0f);
    }
    return m;
}

SeedModels MakeSeeds() {
    SeedModels m{};
    for (int k = 0; k < kSeedModelKinds; ++k) {
        const AL_TurnedShape shape{0.0f, 1.0f, 0.0f, 1.0f, 0.45f, 0.3f, 4, 8, kSeedColours[k]};
        m.byKind[k] = AL_MakeTurnedModel(shape);
    }
    return m;
}

// Trunk, crown and the crown's three fruit slots spread about it.
const qzObject* MakeTree(const TreeLook& look) {
    // The last two counts, 4 and 8 here and 6 and 10 for the crown, are the same for every look.
    // Making them depend on size would give a planted tree's forms different vertex counts and
    // break the blend between them.
    const AL_TurnedShape trunk{0.0f, look.height, 0.0f, 0.5f, look.trunkRadius, 0.4f, 4, 8, look.trunk};
    const float crownHeight = look.crownRadius * 1.6f;
    const AL_TurnedShape crown{0.0f, crownHeight, 0.0f, 1.0f, look.crownRadius, 0.2f, 6, 10, look.crown};
    qzObject* root = AL_MakeNode(AL_MakeTurnedColourModel(trunk), 0.0f, 0.0f, 0.0f);
    // The crown node sits at 0.8 of the trunk's height, so the two overlap: an adult trunk of 18
    // puts it at 14.4.
    qzObject* top = AL_MakeNode(AL_MakeTurnedColourModel(crown), 0.0f, look.height * 0.8f, 0.0f);
    const float r = look.crownRadius * 0.8f;
    const float y = crownHeight * 0.35f;
    // Slot positions are relative to the crown, whose children they become. For an adult crown of
    // radius 9, r is 7.2 and y is 5.04, which puts the first slot at (7.2, 5.04, 2.16).
    qzObject* slots[3] = {AL_MakeNode(nullptr, r, y, 0.3f * r), AL_MakeNode(nullptr, -0.6f * r, y * 1.2f, 0.7f * r),
                          AL_MakeNode(nullptr, -0.2f * r, y * 0.9f, -r)};
    // Nothing is linked until every part exists, so a caller gets a whole tree or null and can
    // walk to the three slots without testing each link.
    if (!root || !root->model || !top || !top->model || !slots[0] || !slots[1] || !slots[2]) return nullptr;
    root->child = top;
    top->child = slots[0];
    slots[0]->sibling = slots[1];
    slots[1]->sibling = slots[2];
    return root;
}

TreeModels MakeTrees() {
    TreeModels m{};
    for (int k = 0; k < kPlantedTreeKinds; ++k) {
        // Skips the gardens' own three fruit colours and keeps two bits of each channel. Tree kind
        // 1 has fruit 0xFFE04030, so the tint is 0x00200030 and the young crown 0xFF80D060 becomes
        // 0xFFA0D070. The mask leaves alpha alone; withered crowns take no tint.
        const unsigned tint = kFruitColours[k + 3] & 0x00303030u;
        m.planted[k][kTreeYoung] = MakeTree({5.0f, 0.4f, 2.5f, 0xFF907040u, 0xFF80D060u | tint});
        m.planted[k][kTreeAdult] = MakeTree({18.0f, 1.8f, 9.0f, 0xFF705030u, 0xFF40A040u | tint});
        m.planted[k][kTreeWithered] = MakeTree({18.0f, 1.8f, 9.0f, 0xFF504030u, 0xFF806040u});
    }
    m.garden[0] = MakeTree({20.0f, 2.0f, 10.0f, 0xFF705030u, 0xFF30A030u});
    m.garden[1] = MakeTree({20.0f, 2.0f, 10.0f, 0xFF806040u, 0xFF60C0E0u});
    m.garden[2] = MakeTree({20.0f, 2.0f, 10.0f, 0xFF403030u, 0xFF603070u});
    m.darkSecond = AL_MakeNode(AL_MakeBoxModel(3.0f, 0.6f, 3.0f, 0xFF302028u), 0.0f, 0.0f, 0.0f);
    return m;
}

// The local static builds the whole set on the first call. A model that could not be made then
// stays null, as the set is not built again.
const FruitModels& Fruit() {
    static const FruitModels models = MakeFruit();
    return models;
}
const SeedModels& Seeds() {
    static const SeedModels models = MakeSeeds();
    return models;
}
const TreeModels& Trees() {
    static const TreeModels models = MakeTrees();
    return models;
}

} // namespace

const qzObject* AL_FruitModel(int kind) {
    return kind >= 0 && kind < kFruitModelKinds ? Fruit().byKind[kind] : nullptr;
}

const qzChunkModel* AL_SeedModel(int kind) {
    return kind >= 0 && kind < kSeedModelKinds ? Seeds().byKind[kind] : nullptr;
}

const qzObject* AL_PlantedTreeModel(int treeKind, int form) {
    // Kind 1 in adult form reads planted[0][1]. The range test comes first, so a wrong number does
    // not build the set.
    if (treeKind < 1 || treeKind > kPlantedTreeKinds || form < kTreeYoung || form > kTreeWithered) return nullptr;
    return Trees().planted[treeKind - 1][form];
}

const qzObject* AL_GardenTreeModel(int garden, bool second) {
    if (garden < 1 || garden > 3) return nullptr;
    // Gardens 1 and 2 answer null here, so a caller can ask for the second object in whichever
    // garden it is.
    if (second) return garden == 3 ? Trees().darkSecond : nullptr;
    return Trees().garden[garden - 1];
}
