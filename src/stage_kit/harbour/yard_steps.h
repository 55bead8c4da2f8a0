// The load and release steps that the stages placing other stages' objects
// share: the yard's battle stages 15 and 51 differ only in their file and
// symbol names, which a YardStage row gives; stage 55 takes the placement,
// camera, message and release steps that match its own.
#pragma once

struct ObjectList;
struct Task;
struct TexlistPair;
struct qzTexList;

// A yard stage's names and tables.
struct YardStage {
    const char* land;         // the data library's land table
    const char* landTextures; // the data library's land texture list
    // The stage's texture table and its model groups; the land list goes
    // into row `landRow` of the table (-1: none) or, with `landInGroup`,
    // into the slot that ends the first model group, so that its entries
    // are bound from the table's archives. That group holds more effect
    // lists than the land's fixed slot 15 allows for, so the land goes after
    // them instead of over one of them.
    TexlistPair* textures;
    int landRow;
    bool landInGroup;
    TexlistPair* background; // its list holds the sky's textures, then the sea's
    const ObjectList* list;
    const char* sky; // the sky object and the sea model
    const char* sea;
    const char* fog;
    const char* messages;
    const char* hints;
};

// The model groups the stages' texture tables bind: the effect lists and,
// in the slot that ends the first group, `land` when not null.
void YardFirstGroupSet(qzTexList* land);
qzTexList* const* const* YardModelGroups();

// --- Load steps ---
void YardBgmStart();
void YardLandAndTextures(const YardStage& stage);
void YardPlacementLoad(const ObjectList* list);
// The placement of a stage whose files are one named pair, without the
// two-player or mode variants the default loader tries first; then the list.
void YardPlacementLoadPair(const ObjectList* list, const char* sName, const char* uName);
// The pair loader it calls (the placement layer's; a test may record it).
extern void* (*YardPairLoader)(int minimumCount, const char* sName, const char* uName);
void YardCamerasParticles();
// "BgExec" with the stage's sky and sea, drawn by `sky` and `sea`.
void YardBackground(const YardStage& stage, void (*sky)(Task*), void (*sea)(Task*));
void YardKillZones();
void YardHooks();
void YardFog(const YardStage& stage);
// The stage's messages, the hint file when none is loaded, the message and
// trail hooks.
void YardMessages(const char* messages, const char* hints);
// Player 1's damage smoke; player 2's too while player 2 is in play.
void YardBrokenSmoke();
void YardSoundBank();

// --- Release steps ---
void YardMessagesFree();
void YardFogFree();
void YardHooksFree();
// The particle task, then both texture tables.
void YardTexturesFree(const YardStage& stage);
void YardTablesFree(const TexlistPair* textures, const TexlistPair* background);
// The set-object task, the placement data, the land manager.
void YardPlacementFree();
void YardSeaFree();
