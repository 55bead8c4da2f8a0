// The machine interior the walker stages draw around their land: animated
// wall panels, glowing tanks, spinning machinery, beams and wave rings posed
// by their motions, colour-wheel lamp rings, chase and running lights, and
// the soft light spot on the floor under player 1. Every element is drawn
// only while the land view bits share a bit with its zone mask. Stage 35 and
// stage 36 draw their own lists of these elements from their own data.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "platform/arena/ptr32.h"

struct LightSpotRecord;
struct MeshFrameAnim;
struct qzChunkModel;
struct qzMotion;
struct qzObject;
struct qzTexList;

// --- Counters of the game frame count ---

// The panel texture frame: (count / 2) mod 8 folded as 0 1 2 3 4 3 2 1.
int WalkerPanelFrame(std::uint32_t count);
// The poison texture frame: (count / 2) mod 13.
int WalkerPoisonFrame(std::uint32_t count);
// A beam's motion frame: the 100-frame motion run at 0.375 frames a game
// frame, the three copies (phase 0 to 2) 53.33 game frames apart.
inline constexpr int kWalkerBeamPhases = 3;
float WalkerBeamFrame(std::uint32_t count, int phase);
// A wave ring's motion frame: (count mod 200) / 2.
float WalkerWaveFrame(std::uint32_t count);

// A bulb n frames into its 60 lit frames: 255 n / 14 while n < 15, then
// 255 (59 - n) / 44; -1 outside 0 <= n < 60 (not lit).
int WalkerBulbLevel(int n);
// Chase lights: in the 120-frame cycle step j (0 to 5) lights bulbs j and
// 5 - j of each row during cycle frames [12j, 12j + 60); the step's level or
// -1.
inline constexpr int kWalkerChaseRows = 4;
inline constexpr int kWalkerChaseColumns = 6;
int WalkerChaseLevel(std::uint32_t count, int step);
// Running lights: a string of n bulbs runs a 12n + 48 frame cycle; bulb i is
// lit during cycle frames [12i, 12i + 60). Its level or -1.
int WalkerRunningLevel(std::uint32_t count, int bulbs, int bulb);
// ARGB (b, b, 0.3 b, 0.3 b) and (b, b, 0, 0.25 b).
std::uint32_t WalkerChaseColour(int b);
std::uint32_t WalkerRunningColour(int b);

// The colour wheel: 90 packed colours (opaque, full saturation) 4 degrees of
// hue apart, read between entries by linear interpolation; any hue wraps.
inline constexpr int kWalkerWheelEntries = 90;
// Entry i (taken mod 90): the colour of hue 4i degrees.
std::uint32_t WalkerColourWheelEntry(int i);
std::uint32_t WalkerColourWheel(float degrees);

// A lamp ring: |count| / 10 lamps (at most 18) 1820 angle units apart,
// running one way for a positive count, the other for a negative one.
inline constexpr int kWalkerRingLampsMax = 18;
inline constexpr std::int32_t kWalkerLampStep = 1820;
int WalkerRingLamps(int count);
// Lamp k of a ring at game frame `frame`: its colour (opaque) and the
// brightness (0 to 1) of its pulse.
struct WalkerLamp {
    std::uint32_t colour;
    float brightness;
};
WalkerLamp WalkerRingLamp(int count, int lamp, std::uint32_t frame);
// The second pass of a ring: the lamps' colours weighted by their brightness
// and averaged, alpha one tenth of the summed brightness (at most 1).
std::uint32_t WalkerRingMeanColour(int count, std::uint32_t frame);

// The light spot's alpha: int(level x 255) clamped to 0..255.
int WalkerSpotAlpha(float level);
// The spot: 32 triangles about the centre, the rim an ellipse of half axes
// 13.5 (x) and 15 (z) every 2048 angle units.
inline constexpr int kWalkerSpotTriangles = 32;
inline constexpr float kWalkerSpotHalfX = 13.5f;
inline constexpr float kWalkerSpotHalfZ = 15.0f;
inline constexpr std::uint32_t kWalkerSpotRim = 0x0080FFFFu;

// --- Drawing ---

// A place of a posed or placed element with the zone mask it is drawn under.
struct WalkerPlace {
    qzVector at;
    std::int32_t turnY;
    std::uint32_t mask;
};


// Pushes the node's place: its translation, then Z, Y (plus `spinY`), X.
bool WalkerPushNode(const qzObject* node, std::int32_t spinY = 0);

// The wall panels: child i of `root` (in sibling order, at most `count`)
// drawn while `bits` meet masks[i], its first material's texture the panel
// frame, its mesh animation (anims[i] when the table has one) applied at
// 2 x count.
void WalkerPanelsDraw(const qzObject* root, const std::uint32_t* masks, int count,
                      const Ptr32<const MeshFrameAnim>* anims, std::uint32_t bits, std::uint32_t frame);
// The tanks: child i drawn under masks[i] with the poison frame, glowing
// with tint 0x80FFFFFF.
void WalkerTanksDraw(const qzObject* root, const std::uint32_t* masks, int count, std::uint32_t bits,
                     std::uint32_t frame);
// Spinning machinery: the first children of `root` in groups of `sizes[g]`,
// each turning about Y at speeds[g] angle units a frame from its own angle,
// under masks[g]; the children after the last group are not drawn.
void WalkerMachineryDraw(const qzObject* root, const int* sizes, const std::int32_t* speeds,
                         const std::uint32_t* masks, int groups, std::uint32_t bits, std::uint32_t frame);
// The beams at each place: two rows (x -31 and +31) of two beams (the second
// turned half round), each at the three beam frames, glowing 0x60606060.
void WalkerBeamsDraw(const qzObject* beam, const qzMotion* motion, const WalkerPlace* places, int count,
                     std::uint32_t bits, std::uint32_t frame);
// The wave rings at each place at the wave frame, glowing 0x60606060.
void WalkerWavesDraw(const qzObject* wave, const qzMotion* motion, const WalkerPlace* places, int count,
                     std::uint32_t bits, std::uint32_t frame);
// Chase lights: four rows of six bulbs at each place.
void WalkerChaseDraw(qzChunkModel* bulb, const WalkerPlace* places, int count, std::uint32_t bits,
                     std::uint32_t frame);
// Running lights: child s of `strings` (a string) holds its bulbs as its
// children, each glowing with its own model; lengths[s] bulbs are counted.
void WalkerRunningDraw(const qzObject* strings, const int* lengths, int count, std::uint32_t frame);
// A lamp ring of `lampCount` (signed) at `place`: the lamps posed by their
// motion in their colours, then the ring's fixed lamps in the mean colour.
void WalkerRingDraw(const qzObject* lamp, const qzMotion* motion, qzChunkModel* fixed, int lampCount,
                    const WalkerPlace& place, std::uint32_t bits, std::uint32_t frame);
// The light spot of the record at brightness `level` with the second texture
// of `list`: fog off, additive, drawn on the floor turned by the record's
// tilts and pulled along gravity; then the normal blend and fog again.
void WalkerSpotDraw(const LightSpotRecord* spot, float level, qzTexList* list);
