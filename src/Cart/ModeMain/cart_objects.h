// The kart race's placed objects (the kart object list's rows): the race
// set-up marker, the start/goal gate with its count-down lamps, the dash and
// jump panels, the kart rings and their line spawner, the item balloon, the
// decorations (airships, posters, road lines), the invincibility aura, and
// the texture-pattern and texture-scroll services they draw with. The three
// placement parameters sit in the entity's scale (p1, p2, p3).
#pragma once
#include "graphics/math/qz_matrix.h"
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzTexList;
struct Task;
struct qzObject;
struct CartCarWork;
struct CartPosterEntry;

// "PlistTblData" as the data library lays it out: rows {model, entry count,
// entries}, ended by a row without a model. An entry points at a material's
// texture word and its texture coordinates in the model's data.
struct CartPatternEntry {
    std::int32_t id;
    Ptr32<std::uint16_t> texWord; // top two bits are flags
    Ptr32<std::int16_t> uv;       // u, v
    std::int16_t baseU, baseV;
};
static_assert(sizeof(CartPatternEntry) == 16);
struct CartPatternRow {
    Ptr32<qzObject> model;
    std::int32_t count;
    Ptr32<CartPatternEntry> entries;
};
static_assert(sizeof(CartPatternRow) == 12);
using CartPatternTable = CartPatternRow;

// Every material entry of the model with id m takes texture number t, its
// two flag bits kept. Rows are read no further than the table's room.
void CartTexPattern(const CartPatternTable* table, int t, const qzObject* model, int m);
// Texture coordinates of the model's material entries with id 66 = base + (du, dv).
void CartUvScroll(const CartPatternTable* table, const qzObject* model, int du, int dv);
// Poster variants 0-3: the texture of material 39 of "object_poster_body_body".
inline constexpr int kCartPosterTextures[4] = {12, 39, 67, 68};
void CartPosterDraw(const CartPosterEntry* entry, int variant);

// The placed objects common step: 1 when the object is gone (clipped); the
// first frame it stays, mode 1 and the display installed.
int CartObjectClip(Task* task, void (*display)(Task*));

// A panel's hits: every racer among the partners is launched along u turned
// by the panel's yaw; a player's kart vibrates and, while the cool-down is
// out, plays its kind's panel sound and starts it again at 30. The count launched.
int CartPanelHits(Task* task, const qzVector& u, float* coolDown);

// The kart object list's rows.
void CartRestartObjExec(Task* task);
void CartGateExec(Task* task);
void CartDashPanelExec(Task* task);
void CartJumpPanelExec(Task* task);
void CartRingExec(Task* task);
void CartGRingExec(Task* task);
void CartBalloonExec(Task* task);
// The balloon's alpha: 1.0 until popped (mode 4), then (60 - timer) / 60.
float CartBalloonAlpha(int mode, int timer);
void CartHikousenExec(Task* task);
void CartKanbanExec(Task* task);
void CartKakusiExec(Task* task);

// --- The start/goal gate ---
// Display kinds: 0-2 count-down lamps, 3 start, 4 check panel off, 5 check
// panel lit, 6 goal panel off, 7 goal panel lit.
int CartGateKindOfP1(float p1);
// The gate's step: the kind while held, after the race, and in the race
// (banner timer in p3, last highest lap in the entity's counter word).
void CartGateStep(Task* task);
// Finds the start panel's links in the gate tree and gives the goal and check
// panels the start panel's sibling, in the module's own copies of the trees.
// 1 when the gate and its three panels were found.
int CartGatePanelSetUp();
// The same from the four trees given (the library's gate, its start panel,
// the goal and the check panels); none of them is changed.
int CartGatePanelSetUpFrom(const qzObject* gate, const qzObject* start, const qzObject* goal, const qzObject* check);
void CartGatePanelRelease();
// The gate tree as drawn (the module's copy), with the panel of the kind linked in.
const qzObject* CartGateTree(int kind);

// --- Rings and balloons ---
inline constexpr int kCartBalloonBonus[3] = {5, 10, 20};
// The rings and boost charge a balloon of `type` gives: k = the frame counter
// mod 3, r = the random draw (0-3) for the other types; -1 rings: invincibility.
struct CartBalloonGift {
    int rings;
    int charge;
};
CartBalloonGift CartBalloonGiftOf(int type, int k, int r);
// A ring created by "G RING" at a point.
Task* CartRingCreate(const qzVector& at);

// The kart kind's sound: entry 0 the panel sound, 1 the boost sound (a
// player's kart only).
inline constexpr std::int8_t kCartKindSounds[8][2] = {{8, 9}, {6, 7}, {0, 1}, {4, 5}, {8, 9}, {10, 11}, {2, 3}, {6, 7}};
void CartKindSound(const CartCarWork* work, int which);
// The invincibility aura over the kart while its invincible flag is set.
void CartMutekiCreate(Task* kart);
// The module's aura pictures ("cartMuteki"): the glow's picture, then the
// eight sparks' (null while not loaded). Loaded with the race, released with
// it; the aura's list and the spark lists are one picture of it each.
extern qzTexList* CartMutekiTexList;
inline constexpr int kCartMutekiSparkLists = 8;
inline constexpr float kCartMutekiScale = 3.0f;
// The list of the aura (null while the pictures are not loaded).
qzTexList* CartMutekiAuraList();
// The spark list for a spark's frame byte: its bits 0-2 choose one of eight.
qzTexList* CartMutekiSparkList(std::uint8_t frame);
void CartMutekiDisplay(Task* t);
void CartAuraSparkDisplay(Task* t);
