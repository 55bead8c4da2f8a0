// The walker stages' background machinery.
#include "src/stage_kit/final_base/walker_bg.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/final_base/light_spot.h"
#include "src/world/land.h"

namespace {

// Animates and draws the walker stages' background from a game frame count passed in by the
// caller. Small functions without state turn that count into texture frames, motion frames, bulb
// levels and lamp colours, and the draw functions call them, so the same count gives the same
// picture. Where an element has a zone mask, it is tested before a matrix is pushed, and a pop
// follows only a push that succeeded. The light spot works differently: it writes its own
// triangles and changes global fog, blend and control flags, which it sets again at its end.
constexpr std::uint32_t kTankTint = 0x80FFFFFFu;
constexpr std::uint32_t kBeamTint = 0x60606060u;
constexpr float kBeamRadius = 300.0f;
constexpr float kBeamRowX = 31.0f;
constexpr float kBulbStepX = 7.5f;
constexpr float kBulbStepY = 7.5f;
constexpr std::uint32_t kSpotBits = 0x2400u;
// Source 4 and destination 1 (additive), and source 4 with destination 5
// (the normal alpha blending).
constexpr std::uint32_t kBlendAdditive = 0x84000000u;

qzChunkModel* ModelOf(const qzObject* node) {
    return node ? static_cast<qzChunkModel*>(static_cast<void*>(node->model.get())) : nullptr;
}

// The first model of a tree (depth first).
bool PushPlace(const WalkerPlace& place) {
    // False means nothing is left on the matrix stack, so a caller must pop only after true.
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, place.at.x, place.at.y, place.at.z);
    if (place.turnY) qzMtxRotYOrTop(nullptr, place.turnY);
    return true;
}

void SetMaterialBlend(std::uint32_t bits) {
    // Only the blend field is replaced; the material's other attribute bits survive. Without a
    // current material nothing happens.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

// Expects 0 <= n < 60. The two ramps meet at full level: n = 14 gives 255 * 14 / 14 and n = 15
// gives 255 * 44 / 44, both 255, and n = 59 gives 0.
int Fade(int n) { return n < 15 ? 255 * n / 14 : 255 * (59 - n) / 44; }

std::uint32_t Channel(std::uint32_t c, int shift) { return c >> shift & 0xFFu; }

// The wheel's colour of hue h (0 <= h < 360, a multiple of 4).
constexpr std::uint32_t Hue(int h) {
    // Each 60 degree sector holds one channel at 255, one at 0 and moves the third. Hue 64 is
    // sector 1 with f = 4, so up is 17, down is 238 and the colour is 0xFFEEFF00.
    const int sector = h / 60;
    const int f = h % 60;
    const std::uint32_t up = static_cast<std::uint32_t>(255 * f / 60);
    const std::uint32_t down = 255u - up;
    std::uint32_t r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = 255, g = up; break;
    case 1: r = down, g = 255; break;
    case 2: g = 255, b = up; break;
    case 3: g = down, b = 255; break;
    case 4: r = up, b = 255; break;
    default: r = 255, b = down; break;
    }
    return 0xFF000000u | r << 16 | g << 8 | b;
}

template <int... I> constexpr auto WheelOf(std::integer_sequence<int, I...>) {
    // The pack expands to Hue(0), Hue(4) and so on up to Hue(356), so the table is built at
    // compile time.
    return std::array<std::uint32_t, sizeof...(I)>{Hue(I * 4)...};
}
constexpr auto kWheel = WheelOf(std::make_integer_sequence<int, kWalkerWheelEntries>{});

} // namespace

std::uint32_t WalkerColourWheelEntry(int i) {
    const int k = i % kWalkerWheelEntries;
    // The remainder keeps the sign of i, so a negative one is moved up: i = -1 reads entry 89.
    return kWheel[static_cast<std::size_t>(k < 0 ? k + kWalkerWheelEntries : k)];
}

// --- Counters ---

int WalkerPanelFrame(std::uint32_t count) {
    // The fold leaves out a second 0 and 4, so the frames swing back and forth without a pause at
    // either end. The cycle lasts 16 game frames; count 10 gives index 5, frame 3.
    static constexpr int kFold[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    return kFold[count / 2u % 8u];
}

int WalkerPoisonFrame(std::uint32_t count) { return static_cast<int>(count / 2u % 13u); }

// The sum is wrapped at 100 after the phase is added: count 240 with phase 1 is 90 + 20, so frame
// 10. Working in double keeps the fraction exact for large counts.
float WalkerBeamFrame(std::uint32_t count, int phase) {
    // 53.33 game frames are 20 motion frames.
    return static_cast<float>(std::fmod(static_cast<double>(count) * 0.375 + 20.0 * phase, 100.0));
}

// Dividing as a float keeps the half frames; the last value before the wrap is 99.5.
float WalkerWaveFrame(std::uint32_t count) { return static_cast<float>(count % 200u) / 2.0f; }

int WalkerBulbLevel(int n) { return n < 0 || n >= 60 ? -1 : Fade(n); }

int WalkerChaseLevel(std::uint32_t count, int step) {
    // The cast to int comes before the subtraction, so a step whose turn has not come gives a
    // negative number and -1. Count 130 is cycle frame 10: step 0 is lit, step 1 gets -2 and is
    // dark.
    return WalkerBulbLevel(static_cast<int>(count % 120u) - 12 * step);
}

int WalkerRunningLevel(std::uint32_t count, int bulbs, int bulb) {
    // Also keeps the modulus below from being zero, which -4 bulbs would give.
    if (bulbs <= 0) return -1;
    // Equals 12 * (bulbs - 1) + 60, so the last bulb finishes fading just as the cycle restarts.
    // Five bulbs give 108 frames, with bulb 4 lit from 48 to 107.
    const auto cycle = static_cast<std::uint32_t>(12 * bulbs + 48);
    return WalkerBulbLevel(static_cast<int>(count % cycle) - 12 * bulb);
}

std::uint32_t WalkerChaseColour(int b) {
    const auto c = static_cast<std::uint32_t>(b);
    const auto k = static_cast<std::uint32_t>(0.3f * static_cast<float>(b));
    // Expects b in 0 to 255, since a larger value would spill into the next channel. For 255 the
    // result is 0xFFFF4C4C.
    return c << 24 | c << 16 | k << 8 | k;
}

std::uint32_t WalkerRunningColour(int b) {
    const auto c = static_cast<std::uint32_t>(b);
    return c << 24 | c << 16 | static_cast<std::uint32_t>(0.25f * static_cast<float>(b));
}

std::uint32_t WalkerColourWheel(float degrees) {
    double h = std::fmod(static_cast<double>(degrees), 360.0);
    // fmod keeps the sign, so -10 degrees becomes 350, which reads halfway between entries 87 and
    // 88.
    if (h < 0.0) h += 360.0;
    const double at = h / 4.0;
    // A tiny negative hue can round to exactly 360 after the addition; the modulus then gives
    // entry 0 instead of 90.
    const int i = static_cast<int>(at) % kWalkerWheelEntries;
    const double t = at - std::floor(at);
    const std::uint32_t a = WalkerColourWheelEntry(i);
    const std::uint32_t b = WalkerColourWheelEntry(i + 1);
    std::uint32_t out = 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
        // The difference is taken in double because a falling channel makes it negative, which
        // would wrap in unsigned arithmetic.
        const double v = Channel(a, shift) + (static_cast<double>(Channel(b, shift)) - Channel(a, shift)) * t;
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

int WalkerRingLamps(int count) {
    // Division drops the remainder: a count of -47 gives 4 lamps, and any count from -9 to 9 gives
    // none.
    const int n = (count < 0 ? -count : count) / 10;
    return n > kWalkerRingLampsMax ? kWalkerRingLampsMax : n;
}

WalkerLamp WalkerRingLamp(int count, int lamp, std::uint32_t frame) {
    const int lamps = WalkerRingLamps(count);
    // Guards the division by lamps below; the result is black with no brightness.
    if (lamps == 0) return {0xFF000000u, 0.0f};
    const int way = count < 0 ? -1 : 1;
    // The hue turns 4 degrees a frame; the lamps share the wheel evenly.
    const double hue = way * static_cast<double>(frame % 90u) * 4.0 + 360.0 * lamp / lamps;
    // One pulse every 60 frames, each lamp a step of the ring later.
    const std::int32_t phase = static_cast<std::int32_t>(frame % 60u * 65536u / 60u) - kWalkerLampStep * lamp;
    return {WalkerColourWheel(static_cast<float>(hue)), 0.5f + 0.5f * qzSinAng(phase)};
}

std::uint32_t WalkerRingMeanColour(int count, std::uint32_t frame) {
    const int lamps = WalkerRingLamps(count);
    if (lamps == 0) return 0;
    double sum[3] = {0.0, 0.0, 0.0};
    double bright = 0.0;
    for (int k = 0; k < lamps; ++k) {
        const WalkerLamp l = WalkerRingLamp(count, k, frame);
        // The shift runs 16, 8, 0, so sum holds red, green and blue in that order.
        for (int c = 0; c < 3; ++c) sum[c] += Channel(l.colour, 16 - 8 * c) * static_cast<double>(l.brightness);
        bright += l.brightness;
    }
    const double alpha = bright / 10.0 > 1.0 ? 1.0 : bright / 10.0;
    std::uint32_t out = static_cast<std::uint32_t>(alpha * 255.0) << 24;
    // Divides by the number of lamps, not by the summed brightness, so dim lamps darken the colour
    // as well as lowering the alpha. Four lamps at 0.5 give half the plain average, with alpha
    // 0.2.
    for (int c = 0; c < 3; ++c) out |= static_cast<std::uint32_t>(sum[c] / lamps) << (16 - 8 * c);
    return out;
}

int WalkerSpotAlpha(float level) {
    const float v = level * 255.0f;
    // Written as a negated test so that NaN also gives 0 and does not reach the cast.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<int>(v);
}

// --- Drawing ---

bool WalkerPushNode(const qzObject* node, std::int32_t spinY) {
    if (!node || !qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    if (node->ang[2]) qzMtxRotZOrTop(nullptr, node->ang[2]);
    // The spin is added to the node's own angle and the sum is tested, so a spin that cancels the
    // angle needs no rotation.
    if (const std::int32_t y = node->ang[1] + spinY) qzMtxRotYOrTop(nullptr, y);
    if (node->ang[0]) qzMtxRotXOrTop(nullptr, node->ang[0]);
    return true;
}

void WalkerPanelsDraw(const qzObject* root, const std::uint32_t* masks, int count,
                      const Ptr32<const MeshFrameAnim>* anims, std::uint32_t bits, std::uint32_t frame) {
    if (!root) return;
    const int p = WalkerPanelFrame(frame);
    int i = 0;
    // The index advances together with the sibling even when a child is skipped, which keeps masks
    // and animations matched to their children.
    for (const qzObject* node = root->child.get(); node && i < count; node = node->sibling.get(), ++i) {
        if (!(bits & masks[i])) continue;
        qzChunkModel* model = ModelOf(node);
        // The model is tested before the push, so skipping a child without one leaves the matrix
        // stack balanced.
        if (!model || !WalkerPushNode(node)) continue;
        ChunkModelSetTexture(model, static_cast<unsigned>(p));
        if (anims && anims[i]) MeshFrameAnimApply(model, static_cast<int>(2u * frame), anims[i].get());
        qzChunkModelDrawCached(model);
        qzMtxPop();
    }
}

void WalkerTanksDraw(const qzObject* root, const std::uint32_t* masks, int count, std::uint32_t bits,
                     std::uint32_t frame) {
    if (!root) return;
    const int q = WalkerPoisonFrame(frame);
    int i = 0;
    for (const qzObject* node = root->child.get(); node && i < count; node = node->sibling.get(), ++i) {
        if (!(bits & masks[i])) continue;
        qzChunkModel* model = ModelOf(node);
        if (!model || !WalkerPushNode(node)) continue;
        ChunkModelSetTexture(model, static_cast<unsigned>(q));
        DrawChunkModelAddTinted(kTankTint, model);
        qzMtxPop();
    }
}

void WalkerMachineryDraw(const qzObject* root, const int* sizes, const std::int32_t* speeds,
                         const std::uint32_t* masks, int groups, std::uint32_t bits, std::uint32_t frame) {
    if (!root) return;
    const qzObject* node = root->child.get();
    for (int g = 0; g < groups; ++g) {
        // The node carries on from group to group, so a hidden group must still be walked past.
        // With sizes 2 and 3, the second group is children 2 to 4.
        for (int k = 0; k < sizes[g] && node; ++k, node = node->sibling.get()) {
            if (!(bits & masks[g])) continue;
            qzChunkModel* model = ModelOf(node);
            // Multiplied unsigned so that overflow wraps by 2^32, a whole number of 65536-unit
            // turns, and the rotation does not jump.
            const auto spin = static_cast<std::int32_t>(static_cast<std::uint32_t>(speeds[g]) * frame);
            if (!model || !WalkerPushNode(node, spin)) continue;
            qzChunkModelDrawCached(model);
            qzMtxPop();
        }
    }
}

void WalkerBeamsDraw(const qzObject* beam, const qzMotion* motion, const WalkerPlace* places, int count,
                     std::uint32_t bits, std::uint32_t frame) {
    if (!beam || !motion) return;
    // Written into the model itself, so the new radius remains after the call.
    if (qzChunkModel* model = ObjectFirstModel(beam)) model->radius = kBeamRadius;
    for (int i = 0; i < count; ++i) {
        // The mask is tested first, so a hidden place pushes nothing and needs no pop.
        if (!(bits & places[i].mask) || !PushPlace(places[i])) continue;
        for (const float x : {-kBeamRowX, kBeamRowX}) {
            for (const std::int32_t turn : {0, 0x8000}) {
                if (!qzMtxPush()) continue;
                qzMtxTranslateOrTop(nullptr, x, 0.0f, 0.0f);
                if (turn) qzMtxRotYOrTop(nullptr, turn);
                for (int phase = 0; phase < kWalkerBeamPhases; ++phase)
                    DrawObjectMotionTinted(kBeamTint, beam, motion, WalkerBeamFrame(frame, phase));
                qzMtxPop();
            }
        }
        qzMtxPop();
    }
}

void WalkerWavesDraw(const qzObject* wave, const qzMotion* motion, const WalkerPlace* places, int count,
                     std::uint32_t bits, std::uint32_t frame) {
    if (!wave || !motion) return;
    for (int i = 0; i < count; ++i) {
        if (!(bits & places[i].mask) || !PushPlace(places[i])) continue;
        DrawObjectMotionTinted(kBeamTint, wave, motion, WalkerWaveFrame(frame));
        qzMtxPop();
    }
}

void WalkerChaseDraw(qzChunkModel* bulb, const WalkerPlace* places, int count, std::uint32_t bits,
                     std::uint32_t frame) {
    if (!bulb) return;
    for (int i = 0; i < count; ++i) {
        if (!(bits & places[i].mask) || !PushPlace(places[i])) continue;
        for (int step = 0; step < kWalkerChaseColumns; ++step) {
            const int b = WalkerChaseLevel(frame, step);
            if (b < 0) continue;
            for (int row = 0; row < kWalkerChaseRows; ++row) {
                // Steps run from the outer columns inwards and then out again: step 0 lights
                // columns 0 and 5, step 2 and step 3 both light 2 and 3. During cycle frames 36 to
                // 83 the middle columns are therefore drawn twice, at two levels.
                for (const int column : {step, kWalkerChaseColumns - 1 - step}) {
                    if (!qzMtxPush()) continue;
                    // Subtracting 2.5 centres the six columns on the place, from -18.75 to 18.75;
                    // the rows go down from it.
                    qzMtxTranslateOrTop(nullptr, (static_cast<float>(column) - 2.5f) * kBulbStepX,
                                        -static_cast<float>(row) * kBulbStepY, 0.0f);
                    DrawChunkModelAddTinted(WalkerChaseColour(b), bulb);
                    qzMtxPop();
                }
            }
        }
        qzMtxPop();
    }
}

void WalkerRunningDraw(const qzObject* strings, const int* lengths, int count, std::uint32_t frame) {
    if (!strings) return;
    int s = 0;
    for (const qzObject* string = strings->child.get(); string && s < count; string = string->sibling.get(), ++s) {
        if (!WalkerPushNode(string)) continue;
        int i = 0;
        for (const qzObject* node = string->child.get(); node && i < lengths[s]; node = node->sibling.get(), ++i) {
            // The cycle is timed by lengths[s], not by the children found, so a string with fewer
            // children still waits out its full cycle.
            const int b = WalkerRunningLevel(frame, lengths[s], i);
            if (b < 0 || !WalkerPushNode(node)) continue;
            DrawChunkModelAddTinted(WalkerRunningColour(b), ModelOf(node));
            qzMtxPop();
        }
        qzMtxPop();
    }
}

void WalkerRingDraw(const qzObject* lamp, const qzMotion* motion, qzChunkModel* fixed, int lampCount,
                    const WalkerPlace& place, std::uint32_t bits, std::uint32_t frame) {
    if (!(bits & place.mask)) return;
    const int lamps = WalkerRingLamps(lampCount);
    const std::int32_t way = lampCount < 0 ? -1 : 1;
    if (lamps == 0 || !PushPlace(place)) return;
    // Falls back to 1 so that the last frame index, frames - 1, is 0 when there are no frames.
    const float frames = motion && motion->frameCount > 0 ? static_cast<float>(motion->frameCount) : 1.0f;
    for (int k = 0; k < lamps; ++k) {
        const WalkerLamp l = WalkerRingLamp(lampCount, k, frame);
        if (!qzMtxPush()) continue;
        qzMtxRotZOrTop(nullptr, way * kWalkerLampStep * k);
        const auto a = static_cast<std::uint32_t>(l.brightness * 255.0f);
        // The brightness drives both the glow and the pose: it replaces the colour's opaque alpha
        // and picks the motion frame, from 0 at dark to the last frame at full.
        if (lamp && motion) DrawObjectMotionTinted(a << 24 | (l.colour & 0xFFFFFFu), lamp, motion, l.brightness * (frames - 1.0f));
        qzMtxPop();
    }
    const std::uint32_t mean = WalkerRingMeanColour(lampCount, frame);
    // These lamps sit at the same angles as the first pass but share one colour, so the ring glows
    // evenly. Without a fixed model the loop does not run.
    for (int k = 0; fixed && k < lamps; ++k) {
        if (!qzMtxPush()) continue;
        qzMtxRotZOrTop(nullptr, way * kWalkerLampStep * k);
        DrawChunkModelAddTinted(mean, fixed);
        qzMtxPop();
    }
    qzMtxPop();
}

void WalkerSpotDraw(const LightSpotRecord* spot, float level, qzTexList* list) {
    if (!spot) return;
    const auto alpha = static_cast<std::uint32_t>(WalkerSpotAlpha(level));
    // Fog, blend and control bits are global state. They are put back after the push block, so a
    // failed push still restores them.
    FogOnFlag = 0;
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    SetMaterialBlend(kBlendAdditive);
    qzControlFlags |= kSpotBits;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, spot->x + GravityDirection.x, spot->height + GravityDirection.y,
                            spot->z + GravityDirection.z);
        if (spot->tiltZ) qzMtxRotZOrTop(nullptr, spot->tiltZ);
        if (spot->tiltX) qzMtxRotXOrTop(nullptr, spot->tiltX);
        // Picture 1 is the one selected, so the list needs at least two; otherwise the spot is
        // drawn in plain colour.
        const bool textured = list && list->textures && list->count > 1;
        if (textured) {
            qzTexListSetCurrent(list);
            qzTextureSetCurrent(1);
        }
        BillboardStateSet(textured ? 1 : 0);
        struct Vertex {
            qzVector pos;
            std::uint32_t colour;
            float s, t;
        };
        const int stride = QXVDeclStride();
        // The vertex must match the current declaration: when its stride is too small for the
        // whole struct, the texture coordinates at the end are left off.
        const std::size_t bytes = stride >= static_cast<int>(sizeof(Vertex)) ? sizeof(Vertex) : offsetof(Vertex, s);
        auto put = [&](float x, float z, std::uint32_t colour) {
            // Texture coordinates come from the world x and z, so the picture stays fixed to the
            // floor while the spot moves over it, and advances by one every 5 units.
            Vertex v{{x, 0.0f, z}, colour, (spot->x + x) * 0.2f, (spot->z + z) * 0.2f};
            qzVector view;
            // The matrix on top of the stack is applied here, so the stream receives points that
            // are already transformed.
            qzPointTransformTop(&v.pos, &view);
            v.pos = view;
            // A vertex that would run past the end of the stream is dropped.
            if (QXVImmStream.buffer && QXVImmStream.write + static_cast<std::int32_t>(bytes) <= kQXVImmStreamBytes) {
                std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &v, bytes);
                QXVImmStream.write += static_cast<std::int32_t>(bytes);
            }
        };
        const std::uint32_t centre = alpha << 24 | 0xFFFFFFu;
        QXVPrimBegin(kPrimTriangles, 3 * kWalkerSpotTriangles);
        for (int i = 0; i < kWalkerSpotTriangles; ++i) {
            // 32 steps of 2048 make 65536, one full turn, so the last triangle closes on the
            // first.
            const std::int32_t a = 2048 * i, b = 2048 * (i + 1);
            // The centre carries the spot's alpha and the rim colour has alpha 0, so the light
            // fades out towards the edge.
            put(0.0f, 0.0f, centre);
            put(kWalkerSpotHalfX * qzSinAng(a), kWalkerSpotHalfZ * qzCosAng(a), kWalkerSpotRim);
            put(kWalkerSpotHalfX * qzSinAng(b), kWalkerSpotHalfZ * qzCosAng(b), kWalkerSpotRim);
        }
        QXVPrimEnd();
        qzMtxPop();
    }
    // Sets the normal blend outright, and fog on below, without saving what was there; a caller
    // that had other settings must set them again.
    SetMaterialBlend(kMaterialBlendAlpha);
    qzControlFlags &= ~kSpotBits;
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
}
