// The common particle kinds: their kind records and templates, the update
// rules they name, one spawner each with its random start values, and the
// event effect table. Kinds are rows of one table so that a kind's values
// are read in one place; the spawners differ only in their random rows.
#include "src/effect/ef_particle.h"

#include "src/effect/ef_lensf.h"
#include "src/effect/ef_wphole.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/player/player.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// ---------------------------------------------------------------- texture lists

// The lists and their names live in the program image: their 32-bit fields
// point at them.
qzTexName g_dustNames[8] = {{"dust01", 0, nullptr}, {"dust02", 0, nullptr}, {"dust03", 0, nullptr},
                            {"dust04", 0, nullptr}, {"dust05", 0, nullptr}, {"dust06", 0, nullptr},
                            {"dust07", 0, nullptr}, {"dust08", 0, nullptr}};
qzTexName g_kiranNames[4] = {
    {"kiran01", 0, nullptr}, {"kiran02", 0, nullptr}, {"kiran03", 0, nullptr}, {"kiran04", 0, nullptr}};
qzTexName g_ringNames[8] = {{"ring01", 0, nullptr}, {"ring02", 0, nullptr}, {"ring03", 0, nullptr},
                            {"ring04", 0, nullptr}, {"ring05", 0, nullptr}, {"ring06", 0, nullptr},
                            {"ring07", 0, nullptr}, {"ring08", 0, nullptr}};
qzTexName g_dirtNames[1] = {{"tsuchi_yama", 0, nullptr}};
qzTexName g_bombNames[12] = {{"bomb03", 0, nullptr}, {"bomb04", 0, nullptr}, {"bomb05", 0, nullptr},
                             {"bomb06", 0, nullptr}, {"bomb07", 0, nullptr}, {"bomb08", 0, nullptr},
                             {"bomb09", 0, nullptr}, {"bomb10", 0, nullptr}, {"bomb11", 0, nullptr},
                             {"bomb12", 0, nullptr}, {"bomb13", 0, nullptr}, {"bomb14", 0, nullptr}};
qzTexName g_thrustNames[8] = {{"roketthrust01", 0, nullptr}, {"roketthrust02", 0, nullptr},
                              {"roketthrust03", 0, nullptr}, {"roketthrust04", 0, nullptr},
                              {"roketthrust05", 0, nullptr}, {"roketthrust06", 0, nullptr},
                              {"roketthrust07", 0, nullptr}, {"roketthrust08", 0, nullptr}};
qzTexName g_snowNames[8] = {{"snowp01", 0, nullptr}, {"snowp02", 0, nullptr}, {"snowp03", 0, nullptr},
                            {"snowp04", 0, nullptr}, {"snowp05", 0, nullptr}, {"snowp06", 0, nullptr},
                            {"snowp07", 0, nullptr}, {"snowp08", 0, nullptr}};
qzTexName g_splashNames[8] = {{"splash_a01", 0, nullptr}, {"splash_a02", 0, nullptr}, {"splash_a03", 0, nullptr},
                              {"splash_a04", 0, nullptr}, {"splash_a05", 0, nullptr}, {"splash_a06", 0, nullptr},
                              {"splash_a07", 0, nullptr}, {"splash_a08", 0, nullptr}};
qzTexName g_flameNames[10] = {{"flame01", 0, nullptr}, {"flame02", 0, nullptr}, {"flame03", 0, nullptr},
                              {"flame04", 0, nullptr}, {"flame05", 0, nullptr}, {"flame06", 0, nullptr},
                              {"flame07", 0, nullptr}, {"flame08", 0, nullptr}, {"flame09", 0, nullptr},
                              {"flame10", 0, nullptr}};
qzTexName g_sikakeNames[1] = {{"sikake_37_32", 0, nullptr}};
// Four kinds show one picture each from this list, entries 4 to 7, so the order of the names
// matters to the kind table.
qzTexName g_noteNames[8] = {{"eff_melody00", 0, nullptr}, {"eff_melody01", 0, nullptr},
                            {"eff_melody02", 0, nullptr}, {"eff_melody03", 0, nullptr},
                            {"eff_melody04", 0, nullptr}, {"eff_melody05", 0, nullptr},
                            {"eff_onpu0", 0, nullptr},    {"eff_onpu1", 0, nullptr}};
qzTexName g_expNames[8] = {{"exp01", 0, nullptr}, {"exp02", 0, nullptr}, {"exp03", 0, nullptr},
                           {"exp04", 0, nullptr}, {"exp05", 0, nullptr}, {"exp06", 0, nullptr},
                           {"exp07", 0, nullptr}, {"exp08", 0, nullptr}};
qzTexName g_waterNames[8] = {{"water01", 0, nullptr}, {"water02", 0, nullptr}, {"water03", 0, nullptr},
                             {"water04", 0, nullptr}, {"water05", 0, nullptr}, {"water06", 0, nullptr},
                             {"water07", 0, nullptr}, {"water08", 0, nullptr}};

// No kind row uses this list; it is published as EffSparkTexList.
qzTexName g_sparkNames[1] = {{"p_exp", 0, nullptr}};

// The counts here are written by hand and have to match the name arrays above, and a kind row's
// end must not exceed its list's count.
qzTexList g_dust = {g_dustNames, 8};
qzTexList g_kiran = {g_kiranNames, 4};
qzTexList g_ring = {g_ringNames, 8};
qzTexList g_dirt = {g_dirtNames, 1};
qzTexList g_bomb = {g_bombNames, 12};
qzTexList g_thrust = {g_thrustNames, 8};
qzTexList g_snow = {g_snowNames, 8};
qzTexList g_splash = {g_splashNames, 8};
qzTexList g_flame = {g_flameNames, 10};
qzTexList g_sikake = {g_sikakeNames, 1};
qzTexList g_note = {g_noteNames, 8};
qzTexList g_exp = {g_expNames, 8};
qzTexList g_water = {g_waterNames, 8};

// Fills in the names alone and leaves the other fields zeroed.
std::array<qzTexName, kEffCommonPictures> CommonArchiveEntries() {
    std::array<qzTexName, kEffCommonPictures> entries{};
    for (int i = 0; i < kEffCommonPictures; ++i) entries[i].name = kEffCommonTexNames[i];
    return entries;
}
std::array<qzTexName, kEffCommonPictures> g_commonArchiveNames = CommonArchiveEntries();

// ---------------------------------------------------------------- update rules

using platform::crt::Rand01;

// These accessors name the five anim slots that MakeDesc fills. The first is an integer and the
// rest are floats, so both sides must change together.
std::uint32_t EndFrame(const ParticleDesc* d) { return d->anim[0].u; }
float FrameStep(const ParticleDesc* d) { return d->anim[1].f; }
float Damping(const ParticleDesc* d) { return d->anim[2].f; }
float YAccel(const ParticleDesc* d) { return d->anim[3].f; }
float ScaleStep(const ParticleDesc* d) { return d->anim[4].f; }

// The end is exclusive and the fraction is dropped: with an end of 8, frame 7.9 still plays and
// 8.0 is past. A frame of -1 wraps to 65535 in 16 bits and so also counts as past the end.
bool PastEnd(const ParticleDesc* d, float frame) {
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(frame)) >= EndFrame(d);
}

std::uint32_t Alpha(const ParticleRecord* p) { return p->colour >> 24; }
// Replaces the top byte and keeps red, green and blue; a has to be within 0 to 255, since higher
// bits are shifted out.
void AlphaSet(ParticleRecord* p, std::uint32_t a) { p->colour = (p->colour & 0x00FFFFFFu) | (a << 24); }

// work[0] to work[2] hold the velocity and work[3] the spin in angle units. The position moves by
// the old velocity before that is damped.
void MoveAndDamp(const ParticleDesc* d, ParticleRecord* p) {
    p->angle += p->work[3].i;
    p->size += ScaleStep(d);
    p->pos.x += p->work[0].f;
    p->pos.y += p->work[1].f;
    p->pos.z += p->work[2].f;
    p->work[0].f *= Damping(d);
    p->work[2].f *= Damping(d);
    // The acceleration is added after damping, so the vertical speed settles at acceleration / (1
    // - damping): 0.0065 / 0.07, about 0.093 a step, for the first dust row.
    p->work[1].f = p->work[1].f * Damping(d) + YAccel(d);
}

void StandardStep(const ParticleDesc* d, ParticleRecord* p) {
    MoveAndDamp(d, p);
    p->frame += FrameStep(d);
}

// Returns 0 once the last picture has played. Twelve pictures at 0.3 a step last about 40 updates
// when started at frame 0.
int UpdatePlain(ParticleDesc* d, ParticleRecord* p) {
    StandardStep(d, p);
    return !PastEnd(d, p->frame);
}

int UpdateFade(ParticleDesc* d, ParticleRecord* p) {
    StandardStep(d, p);
    if (PastEnd(d, p->frame)) {
        // Holds the last picture while the particle fades. Stepping back to end - 1 also spaces
        // the halvings: at 0.11 a step it takes ten updates to pass the end again, so alpha goes
        // 255, 127, 63 and on to 0 at ten-update intervals. The end must be at least 1, as the
        // subtraction is unsigned.
        p->frame = static_cast<float>(EndFrame(d) - 1);
        AlphaSet(p, Alpha(p) >> 1);
    }
    return Alpha(p) > 0;
}

// Moves like MoveAndDamp, but the acceleration acts along the negated GravityDirection instead of
// along y. With a direction of (0, -1, 0) the two give the same result.
int UpdateGravityDirection(ParticleDesc* d, ParticleRecord* p) {
    p->angle += p->work[3].i;
    p->size += ScaleStep(d);
    p->pos.x += p->work[0].f;
    p->pos.y += p->work[1].f;
    p->pos.z += p->work[2].f;
    const float k = Damping(d), a = YAccel(d);
    p->work[0].f = p->work[0].f * k - GravityDirection.x * a;
    p->work[1].f = p->work[1].f * k - GravityDirection.y * a;
    p->work[2].f = p->work[2].f * k - GravityDirection.z * a;
    p->frame += FrameStep(d);
    return !PastEnd(d, p->frame);
}

int UpdateNote(ParticleDesc* d, ParticleRecord* p) {
    MoveAndDamp(d, p);
    // The new frame is stored only while it is inside the range, so the last picture stays up
    // during the fade. For a range of 4 to 5 and a step of 1, frame 4 is held and fading starts on
    // the first update.
    const float next = p->frame + FrameStep(d);
    if (!PastEnd(d, next)) {
        p->frame = next;
        return 1;
    }
    // Tested before subtracting, so the unsigned alpha cannot wrap below 0. From 255 it falls by 2
    // for 123 updates to 9, and the next update ends the particle.
    if (Alpha(p) <= 9 || p->size < 0.0f) return 0;
    AlphaSet(p, Alpha(p) - 2);
    return 1;
}

float Length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// The floor rules: slowing into a band above the floor, then sliding on it.
void FloorSkim(ParticleRecord* p, float band, float yFactor, float keep) {
    // The floor height travels in depthOffset. The rows that use these rules therefore leave
    // kParticleDepthOffset out of their blend, and their spawners pass the floor as the extra
    // value.
    const float floor = p->depthOffset;
    float& vx = p->work[0].f;
    float& vy = p->work[1].f;
    float& vz = p->work[2].f;
    // Only a falling particle is slowed. The test also holds below the floor, so this step and the
    // one after it can both run in the same update.
    if (vy < 0.0f && p->pos.y - floor < band) {
        const float before = Length3(vx, vy, vz);
        vy *= yFactor;
        const float after = Length3(vx, vy, vz);
        if (after > 0.0f) {
            // Rescales the velocity so that its length is the old speed times keep, which turns
            // part of the fall into sideways motion. With factors 0.94 and 0.99, (3, -4, 0)
            // becomes about (3.09, -3.87, 0), and the speed goes from 5 to 4.95.
            const float k = before * keep / after;
            vx *= k;
            vy *= k;
            vz *= k;
        }
    }
    if (floor > p->pos.y) {
        // The full speed, fall included, is taken before vy is cleared and then given to the
        // horizontal part: (3, -4, 0) leaves as (5, 0, 0).
        const float speed = Length3(vx, vy, vz);
        vy = 0.0f;
        float h = std::sqrt(vx * vx + vz * vz);
        // A particle falling straight down has no horizontal direction to scale, so it gets a
        // small random one.
        if (h < 0.001f) {
            vx = (Rand01() - 0.5f) * 0.1f;
            vz = (Rand01() - 0.5f) * 0.1f;
            h = std::sqrt(vx * vx + vz * vz);
        }
        // Both random draws can land on exactly 0.5 and leave h at 0; the particle then simply
        // stops on the floor.
        if (h > 0.0f) {
            vx *= speed / h;
            vz *= speed / h;
        }
        p->pos.y = floor;
    }
}

int UpdateFloorSkim(ParticleDesc* d, ParticleRecord* p) {
    StandardStep(d, p);
    FloorSkim(p, 10.0f, 0.94f, 0.99f);
    return !PastEnd(d, p->frame);
}

int UpdateFloorSkimFade(ParticleDesc* d, ParticleRecord* p) {
    StandardStep(d, p);
    FloorSkim(p, 50.0f, 0.93f, 0.995f);
    // Multiplies alpha by about 0.938 and drops the fraction, so 255 goes to 239 and then 224.
    // Because of the truncation it keeps shrinking instead of sticking at a small value.
    AlphaSet(p, static_cast<std::uint32_t>(static_cast<float>(Alpha(p)) / 255.0f * 239.19f));
    // Ends at whichever comes first, the last picture or an alpha below 3.
    return !PastEnd(d, p->frame) && Alpha(p) >= 3;
}

// Never advances the frame, so a row using it ends by alpha or size alone. From alpha 255 that is
// the 124th update; at -0.002 a step, a start size below about 0.25 runs out sooner.
int UpdateLeaf(ParticleDesc* d, ParticleRecord* p) {
    p->angle += p->work[3].i;
    p->size += ScaleStep(d);
    p->pos.x += p->work[0].f;
    p->pos.y += p->work[1].f;
    p->pos.z += p->work[2].f;
    // In about 3 of 100 updates the particle gets a sideways push of up to 0.1 on each horizontal
    // axis, which makes its drift irregular.
    if (Rand01() < 0.03f) {
        p->work[0].f += (Rand01() - 0.5f) * 0.2f;
        p->work[2].f += (Rand01() - 0.5f) * 0.2f;
    }
    p->work[0].f *= Damping(d);
    p->work[2].f *= Damping(d);
    p->work[1].f = p->work[1].f * Damping(d) + YAccel(d);
    if (Alpha(p) < 10 || p->size < 0.0f) return 0;
    AlphaSet(p, Alpha(p) - 2);
    return 1;
}

// ---------------------------------------------------------------- kind table

constexpr std::uint32_t kAdd = 1;
constexpr std::uint32_t kBlend = 2;
// The additive mode together with the flag for kinds whose spawner supplies a depth offset.
constexpr std::uint32_t kAddDepth = 1 | kParticleDepthOffset;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// One kind in compact form; MakeDesc spreads it over a ParticleDesc and the kind's template
// record.
struct KindRow {
    qzTexList* list;
    // Picture range within the list, with end exclusive.
    std::uint32_t first, end;
    // Added or applied once per update: frame advance, velocity factor, y acceleration and size
    // change, in the order of anim[1] to anim[4].
    float step, damping, yAccel, scaleStep;
    std::uint32_t blend;
    float clip2;
    std::uint32_t colour;
    ParticleUpdateFunc update;
};

// The row index is the kind number, so the order has to follow the kEff constants. Too few rows
// would still compile and leave the last kinds with a null list and a null update.
const KindRow kKinds[kEffKindCount] = {
    {&g_dust, 0, 8, 0.11f, 0.93f, 0.0065f, 0.05f, kAdd, 75000.0f, kWhite, UpdateFade},
    {&g_kiran, 0, 4, 0.07f, 0.98f, -0.01f, 0.005f, kAdd, 40000.0f, kWhite, UpdateFade},
    {&g_ring, 0, 8, 0.09f, 0.98f, -0.01f, 0.001f, kAdd, 40000.0f, kWhite, UpdateFade},
    {&g_dirt, 0, 1, 0.016667f, 0.98f, -0.12f, -0.001f, kBlend, 0.0f, 0xFF4C7F7Fu, UpdatePlain},
    {&g_bomb, 0, 12, 0.3f, 0.93f, 0.0f, 0.1f, kAdd, 75000.0f, kWhite, UpdatePlain},
    {&g_thrust, 0, 8, 0.5f, 0.93f, 0.007f, 0.07f, kAdd, 22500.0f, kWhite, UpdatePlain},
    {&g_snow, 0, 8, 0.25f, 0.97f, 0.008f, 0.35f, kAdd, 75000.0f, kWhite, UpdateFade},
    {&g_splash, 0, 8, 0.2f, 0.93f, -0.025f, -0.04f, kAdd, 75000.0f, kWhite, UpdatePlain},
    {&g_dust, 0, 8, 0.06f, 0.98f, -0.001f, 0.05f, kBlend, 22500.0f, 0xB0080810u, UpdatePlain},
    {&g_dust, 0, 8, 0.2f, 0.92f, 0.0065f, 0.05f, kAdd, 22500.0f, kWhite, UpdatePlain},
    {&g_snow, 0, 8, 0.2f, 0.96f, 0.0065f, 0.05f, kAdd, 22500.0f, kWhite, UpdatePlain},
    {&g_flame, 0, 10, 0.5f, 0.96f, 0.04f, 0.22f, kAdd, 75000.0f, kWhite, UpdatePlain},
    {&g_sikake, 0, 1, 0.0f, 0.975f, 0.0018f, -0.002f, kAdd, 75000.0f, kWhite, UpdateLeaf},
    {&g_bomb, 0, 12, 0.2f, 0.93f, 0.0f, 0.1f, kAddDepth, 75000.0f, kWhite, UpdatePlain},
    {&g_bomb, 0, 12, 0.7f, 0.9f, 0.0f, 1.0f, kAddDepth, 75000.0f, kWhite, UpdatePlain},
    {&g_ring, 0, 8, 0.4f, 0.97f, -0.0015f, 0.005f, kAdd, 90000.0f, kWhite, UpdateFade},
    {&g_dust, 0, 8, 0.11f, 0.98f, 0.0065f, 0.03f, kBlend, 75000.0f, 0xB0080810u, UpdateFade},
    {&g_dust, 0, 8, 0.15f, 0.965f, 0.0002f, 0.08f, kBlend, 22500.0f, 0xFF706058u, UpdateFade},
    {&g_dust, 0, 8, 0.06f, 0.98f, -0.001f, 0.05f, kBlend, 22500.0f, 0xFF504840u, UpdateFade},
    {&g_dust, 0, 8, 0.2f, 0.92f, 0.0065f, 0.05f, kAddDepth, 14400.0f, kWhite, UpdatePlain},
    {&g_dust, 0, 8, 0.2f, 0.92f, 0.0065f, 0.05f, kAddDepth, 14400.0f, kWhite, UpdateGravityDirection},
    {&g_dust, 0, 8, 0.2f, 0.999f, 0.0f, 0.075f, kBlend, 75000.0f, 0xFFC0B0A8u, UpdateFade},
    {&g_note, 4, 5, 1.0f, 0.973f, -0.005f, 0.01f, kAdd, 75000.0f, kWhite, UpdateNote},
    {&g_note, 5, 6, 1.0f, 0.973f, -0.003f, 0.03f, kAdd, 75000.0f, kWhite, UpdateNote},
    {&g_note, 6, 7, 0.5f, 0.973f, -0.003f, 0.0005f, kAdd, 75000.0f, kWhite, UpdateNote},
    {&g_note, 7, 8, 0.5f, 0.973f, -0.003f, 0.0005f, kAdd, 75000.0f, kWhite, UpdateNote},
    {&g_exp, 0, 8, 0.4f, 1.0f, 0.0f, 0.0f, kAddDepth, 75000.0f, kWhite, UpdatePlain},
    {&g_thrust, 0, 8, 0.6f, 0.95f, 0.008f, 0.07f, kAdd, 22500.0f, kWhite, UpdateFloorSkim},
    {&g_thrust, 0, 8, 0.35f, 0.86f, 0.3f, 0.2f, kAdd, 40000.0f, kWhite, UpdateFloorSkimFade},
    {&g_snow, 0, 8, 0.2f, 0.96f, 0.0065f, 0.05f, kAddDepth, 75000.0f, kWhite, UpdatePlain},
    {&g_snow, 0, 8, 0.05f, 0.995f, 0.0005f, 0.015f, kAdd, 75000.0f, kWhite, UpdateFade},
    {&g_splash, 0, 8, 0.5f, 0.998f, -0.03f, 0.01f, kAdd, 75000.0f, kWhite, UpdatePlain},
    {&g_splash, 0, 8, 0.25f, 0.99f, -0.015f, 0.02f, kAdd, 75000.0f, kWhite, UpdatePlain},
    {&g_water, 0, 8, 0.16f, 0.96f, -0.025f, -0.04f, kBlend, 75000.0f, kWhite, UpdatePlain},
};

// Has to live as long as the descriptors, which keep pointers to these records.
ParticleRecord g_templates[kEffKindCount];

// Besides returning the descriptor it fills the kind's template as a side effect, so each kind
// needs one call with its own index.
ParticleDesc MakeDesc(int kind) {
    const KindRow& row = kKinds[kind];
    ParticleRecord& t = g_templates[kind];
    t.size = 1.0f;
    t.colour = row.colour;
    // Everything not set below starts at zero.
    ParticleDesc d{};
    d.flags = row.blend;
    d.texList = row.list;
    d.firstFrame = row.first;
    d.anim[0].u = row.end;
    d.anim[1].f = row.step;
    d.anim[2].f = row.damping;
    d.anim[3].f = row.yAccel;
    d.anim[4].f = row.scaleStep;
    d.update = row.update;
    d.drawValue = row.clip2;
    d.templ = &t;
    return d;
}

// ---------------------------------------------------------------- spawning

// A random start value r * mul + add (in degrees for the angles); `draw`
// false keeps the value the particle started with.
struct RandomValue {
    // When false, no random number is drawn at all, so the switch also changes what later draws
    // receive.
    bool draw;
    float mul, add;
};
// How the start frame is chosen: left as emitted, the first picture plus a random fraction, a
// random value times frameMul, or 0. The last two count from picture 0 whatever the kind's
// firstFrame is.
enum class FrameStart { kFirst, kFirstPlusR, kRTimes, kZero };
struct SpawnRow {
    RandomValue rotation, spin;
    FrameStart frame;
    float frameMul;
};

// Converts to units of 65536 a turn and truncates toward 0: 90 degrees gives 16384 and half a
// degree 91.
std::int32_t Degrees(float deg) { return static_cast<std::int32_t>(deg * 182.04445f); }

// Several objects start their puffs and blasts standing still and pass no
// velocity at all (the messenger's vanish, the sand stages' platforms): no
// velocity is a still one, not a read through null.
const qzVector* VelocityOrStill(const qzVector* velocity) {
    // Static, so the pointer handed back stays valid after the return.
    static const qzVector kStill = {0.0f, 0.0f, 0.0f};
    return velocity ? velocity : &kStill;
}

// The common path of all the spawners: emits a particle from the kind's descriptor, sets the
// caller's position, velocity and size, then draws the random values. position must not be null;
// null comes back when no particle could be emitted.
ParticleRecord* Spawn(int kind, const SpawnRow& row, const qzVector* position, const qzVector* velocity,
                      float scale) {
    ParticleDesc* d = &EffKindDescs[kind];
    ParticleRecord* p = ParticleEmit(d);
    if (!p) return nullptr;
    p->pos = *position;
    velocity = VelocityOrStill(velocity);
    p->work[0].f = velocity->x;
    p->work[1].f = velocity->y;
    p->work[2].f = velocity->z;
    p->size = scale;
    // The draws come in a fixed order, angle, spin, then frame, and share one random sequence, so
    // reordering them changes the look of every later draw. For kDustRow the angle is r * 20 - 10,
    // from -10 to 10 degrees.
    if (row.rotation.draw) p->angle = Degrees(Rand01() * row.rotation.mul + row.rotation.add);
    if (row.spin.draw) p->work[3].i = Degrees(Rand01() * row.spin.mul + row.spin.add);
    switch (row.frame) {
    case FrameStart::kFirst: break;
    // The random fraction keeps particles born together from changing pictures in the same update.
    case FrameStart::kFirstPlusR: p->frame = static_cast<float>(d->firstFrame) + Rand01(); break;
    case FrameStart::kRTimes: p->frame = Rand01() * row.frameMul; break;
    case FrameStart::kZero: p->frame = 0.0f; break;
    }
    return p;
}

ParticleRecord* SpawnExtra(int kind, const SpawnRow& row, const qzVector* position, const qzVector* velocity,
                           float scale, float extra) {
    ParticleRecord* p = Spawn(kind, row, position, velocity, scale);
    // Set after the emit, so it replaces whatever depth offset the record came with. Depending on
    // the kind's update rule it acts as a depth offset or as a floor height.
    if (p) p->depthOffset = extra;
    return p;
}

void Explode(const qzVector* position, const qzVector* velocity, float scale) {
    // The hook is optional, and it receives a zero vector instead of null when the caller gave no
    // velocity.
    if (ExplosionHook) ExplosionHook(position, VelocityOrStill(velocity), scale, 0.0f);
}

// Keeps the emitted value and draws nothing.
constexpr RandomValue kKeep = {false, 0.0f, 0.0f};
constexpr SpawnRow kDustRow = {{true, 20.0f, -10.0f}, {true, 1.0f, -0.5f}, FrameStart::kFirstPlusR, 0.0f};
// The angles of kDustRow, but without a random start frame.
constexpr SpawnRow kSparkleRow = {{true, 20.0f, -10.0f}, {true, 1.0f, -0.5f}, FrameStart::kFirst, 0.0f};
constexpr SpawnRow kRingRow = {{true, 15.0f, -7.5f}, {true, 1.0f, -0.5f}, FrameStart::kRTimes, 0.5f};
constexpr SpawnRow kRingFastRow = {{true, 10.0f, -5.0f}, {true, 1.0f, -0.5f}, FrameStart::kRTimes, 0.5f};
constexpr SpawnRow kDirtRow = {{true, 360.0f, -180.0f}, {true, 0.8f, -0.4f}, FrameStart::kRTimes, 0.2f};
constexpr SpawnRow kBombRow = {{true, 80.0f, -40.0f}, {true, 1.8f, -0.9f}, FrameStart::kFirstPlusR, 0.0f};
// Spin of at most 0.05 degrees an update against 0.9 in kBombRow.
constexpr SpawnRow kBombSlowRow = {{true, 80.0f, -40.0f}, {true, 0.1f, -0.05f}, FrameStart::kFirstPlusR, 0.0f};
constexpr SpawnRow kThrustRow = kDustRow;
constexpr SpawnRow kSnowRow = {{true, 80.0f, -40.0f}, {true, 1.0f, -0.5f}, FrameStart::kFirstPlusR, 0.0f};
// The spin range is not symmetric: it runs from -0.6 to 0.7 degrees.
constexpr SpawnRow kSnowSmallRow = {{true, 80.0f, -40.0f}, {true, 1.3f, -0.6f}, FrameStart::kFirstPlusR, 0.0f};
constexpr SpawnRow kSnowGlowRow = {{true, 80.0f, -40.0f}, {true, 0.2f, -0.1f}, FrameStart::kFirstPlusR, 0.0f};
constexpr SpawnRow kWaterRow = {{true, 80.0f, -40.0f}, {true, 0.5f, -0.25f}, FrameStart::kZero, 0.0f};
// A frame from 0 to 2, so these particles start on either of the first two pictures.
constexpr SpawnRow kSplashTintedRow = {{true, 80.0f, -40.0f}, {true, 0.5f, -0.25f}, FrameStart::kRTimes, 2.0f};
constexpr SpawnRow kNoteRow = {{true, 360.0f, 0.0f}, {true, 3.0f, -1.5f}, FrameStart::kFirst, 0.0f};
constexpr SpawnRow kNoteSlowRow = {{true, 360.0f, 0.0f}, kKeep, FrameStart::kFirst, 0.0f};
constexpr SpawnRow kExplosionRow = {{true, 360.0f, 0.0f}, kKeep, FrameStart::kFirst, 0.0f};

} // namespace

// Globals of one source file are initialised in the order they are written, so kKinds and
// g_templates have to stay above this table, which reads and fills them.
ParticleDesc EffKindDescs[kEffKindCount] = {
    MakeDesc(0),  MakeDesc(1),  MakeDesc(2),  MakeDesc(3),  MakeDesc(4),  MakeDesc(5),  MakeDesc(6),
    MakeDesc(7),  MakeDesc(8),  MakeDesc(9),  MakeDesc(10), MakeDesc(11), MakeDesc(12), MakeDesc(13),
    MakeDesc(14), MakeDesc(15), MakeDesc(16), MakeDesc(17), MakeDesc(18), MakeDesc(19), MakeDesc(20),
    MakeDesc(21), MakeDesc(22), MakeDesc(23), MakeDesc(24), MakeDesc(25), MakeDesc(26), MakeDesc(27),
    MakeDesc(28), MakeDesc(29), MakeDesc(30), MakeDesc(31), MakeDesc(32), MakeDesc(33),
};
// The calls above are written out by hand; a new kind needs its row, its MakeDesc call and this
// number changed together.
static_assert(kEffKindCount == 34);

ExplosionHookFn ExplosionHook = nullptr;
// Read when a stage splash is spawned, so a change affects later particles and not those already
// in flight.
std::uint32_t SplashColour = 0xFFFFFFFFu;

qzTexList EffCommonTexList = {g_commonArchiveNames.data(), kEffCommonPictures};
qzTexList EffSparkTexList = {g_sparkNames, 1};
// Ends with a null entry, which lets a reader walk the lists without a count.
qzTexList* const EffCommonTexLists[] = {&g_dust,  &g_kiran,  &g_ring, &g_dirt, &g_bomb,  &g_thrust,        &g_snow,
                                        &g_splash, &g_flame, &g_sikake, &g_note, &g_exp, &g_water, &EffSparkTexList,
                                        &WpHolePointTexList, &WpHoleGlowTexList, &LensFlareTexList, nullptr};

qzVector ParticleVelocityGet(const ParticleRecord* p) { return {p->work[0].f, p->work[1].f, p->work[2].f}; }
void ParticleVelocitySet(ParticleRecord* p, const qzVector& v) {
    p->work[0].f = v.x;
    p->work[1].f = v.y;
    p->work[2].f = v.z;
}

// Indexed by event id - 1, so the order is part of the event data's meaning. Ids 8, 9 and 16 have
// no effect, and their empty places keep the later ids in position.
const ParticleSpawnFn EventEffectTable[kEventEffectSlots] = {
    EffSpawnDust,      EffSpawnSparkle,    EffSpawnRingSparkle, EffSpawnDirt,      EffSpawnBomb, EffSpawnRocketThrust,
    EffSpawnSnow,      nullptr,            nullptr,             EffSpawnSplash,    EffSpawnDustSmall,
    EffSpawnDustHeavy, EffSpawnSnowSmall,  EffSpawnFlame,       EffSpawnSikake,    nullptr,
};

ParticleRecord* EventEffectStart(int id, const qzVector* position, const qzVector* velocity, float scale) {
    // Ids count from 1; 0, negative ids and those beyond the table start nothing.
    if (id < 1 || id > kEventEffectSlots) return nullptr;
    const ParticleSpawnFn fn = EventEffectTable[id - 1];
    return fn ? fn(position, velocity, scale) : nullptr;
}

// Builds the plain spawners, whose shared signature lets them stand in EventEffectTable.
#define EFF_SPAWN3(name, kind, row)                                                                                    \
    ParticleRecord* name(const qzVector* position, const qzVector* velocity, float scale) {                          \
        return Spawn(kind, row, position, velocity, scale);                                                            \
    }
// The same with an extra float for depthOffset; the longer signature keeps these out of
// EventEffectTable.
#define EFF_SPAWN4(name, kind, row)                                                                                    \
    ParticleRecord* name(const qzVector* position, const qzVector* velocity, float scale, float extra) {             \
        return SpawnExtra(kind, row, position, velocity, scale, extra);                                                \
    }

EFF_SPAWN3(EffSpawnDust, kEffDust, kDustRow)
EFF_SPAWN3(EffSpawnSparkle, kEffSparkle, kSparkleRow)
EFF_SPAWN3(EffSpawnRingSparkle, kEffRingSparkle, kRingRow)
EFF_SPAWN3(EffSpawnDirt, kEffDirt, kDirtRow)
EFF_SPAWN3(EffSpawnRocketThrust, kEffRocketThrust, kThrustRow)
EFF_SPAWN3(EffSpawnSnow, kEffSnow, kSnowRow)
EFF_SPAWN3(EffSpawnSplash, kEffSplash, kWaterRow)
EFF_SPAWN3(EffSpawnDustSmall, kEffDustSmall, kDustRow)
EFF_SPAWN3(EffSpawnDustHeavy, kEffDustHeavy, kDustRow)
EFF_SPAWN3(EffSpawnSnowSmall, kEffSnowSmall, kSnowSmallRow)
EFF_SPAWN3(EffSpawnFlame, kEffFlame, kWaterRow)
EFF_SPAWN3(EffSpawnSikake, kEffSikake, kNoteRow)
EFF_SPAWN3(EffSpawnRingSparkleFast, kEffRingSparkleFast, kRingFastRow)
EFF_SPAWN3(EffSpawnDustRise, kEffDustRise, kDustRow)
EFF_SPAWN3(EffSpawnDustBrown, kEffDustBrown, kDustRow)
EFF_SPAWN3(EffSpawnDustFine, kEffDustFine, kDustRow)
EFF_SPAWN3(EffSpawnDustPale, kEffDustPale, kDustRow)
EFF_SPAWN3(EffSpawnMusicNote, kEffMusicNote, kNoteRow)
EFF_SPAWN3(EffSpawnMusicNoteB, kEffMusicNoteB, kNoteRow)
EFF_SPAWN3(EffSpawnWaterDrop, kEffWaterDrop, kWaterRow)
EFF_SPAWN4(EffSpawnDustGlow, kEffDustGlow, kDustRow)
EFF_SPAWN4(EffSpawnDustGravityDir, kEffDustGravityDir, kDustRow)
EFF_SPAWN4(EffSpawnExplosionSprite, kEffExplosionSprite, kExplosionRow)
EFF_SPAWN4(EffSpawnRocketThrustB, kEffRocketThrustB, kThrustRow)
EFF_SPAWN4(EffSpawnRocketThrustC, kEffRocketThrustC, kThrustRow)
#undef EFF_SPAWN3
#undef EFF_SPAWN4

ParticleRecord* EffSpawnBomb(const qzVector* position, const qzVector* velocity, float scale) {
    ParticleRecord* p = Spawn(kEffBomb, kBombRow, position, velocity, scale);
    // The hook runs only when a particle was really emitted, so a full particle pool also
    // suppresses the explosion that goes with it.
    if (p) Explode(position, velocity, scale);
    return p;
}

ParticleRecord* EffSpawnBombSmall(const qzVector* position, const qzVector* velocity, float scale, float depth) {
    ParticleRecord* p = SpawnExtra(kEffBombSmall, kBombSlowRow, position, velocity, scale, depth);
    if (p) Explode(position, velocity, scale);
    return p;
}

ParticleRecord* EffSpawnBombLarge(const qzVector* position, const qzVector* velocity, float scale, float depth) {
    ParticleRecord* p = SpawnExtra(kEffBombLarge, kBombSlowRow, position, velocity, scale, depth);
    if (p) Explode(position, velocity, scale);
    return p;
}

ParticleRecord* EffSpawnSnowGrey(const qzVector* position, const qzVector* velocity, float scale) {
    ParticleRecord* p = Spawn(kEffSnowGrey, kSnowRow, position, velocity, scale);
    // Recolours this one particle; the kind's template keeps its own colour. The top byte 0xC0
    // makes it start at alpha 192.
    if (p) p->colour = 0xC0606060u;
    return p;
}

ParticleRecord* EffSpawnSplashTinted(const qzVector* position, const qzVector* velocity, float scale) {
    ParticleRecord* p = Spawn(kEffSplashTinted, kSplashTintedRow, position, velocity, scale);
    if (p) p->colour = 0xFFA090FFu;
    return p;
}

ParticleRecord* EffSpawnSplashStage(const qzVector* position, const qzVector* velocity, float scale) {
    ParticleRecord* p = Spawn(kEffSplashStage, kWaterRow, position, velocity, scale);
    // Takes the shared colour as it stands now, alpha included, so SplashColour has to be set
    // before the spawn.
    if (p) p->colour = SplashColour;
    return p;
}

ParticleRecord* EffSpawnSnowGlow(const qzVector* position, const qzVector* velocity, float scale, float depth) {
    ParticleRecord* p = SpawnExtra(kEffSnowGlow, kSnowGlowRow, position, velocity, scale, depth);
    if (p) p->colour = 0xFF80FF50u;
    return p;
}

ParticleRecord* EffSpawnMusicNoteSlow(int kind, const qzVector* position, const qzVector* velocity, float scale) {
    // Any kind other than 0 selects the second slow note. The row draws no spin, so the note keeps
    // the spin it was emitted with.
    return Spawn(kind == 0 ? kEffMusicNoteSlow0 : kEffMusicNoteSlow1, kNoteSlowRow, position, velocity, scale);
}
