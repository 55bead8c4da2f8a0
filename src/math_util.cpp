// Math and flow helpers of the game code: angle and value stepping, angles
// from vectors, draw-state save slots, object-tree listing, the small text
// formatter, player control, the full-screen viewport and the land sphere cast.
#include "src/math_util.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/draw/qz_render_state.h"
#include "src/game_state.h"
#include "src/land.h"
#include "src/pad.h"
#include "src/player.h"
#include "src/viewport.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>

// --- Angles and values ---

std::uint16_t AngleApproach(int target, int step, int current) {
    // The cast to 16 bits wraps the difference, so the turn takes the shorter way across zero:
    // from 0xFF00 to 0x0100 it gives 0x200, not -0xFE00.
    const int diff = static_cast<std::int16_t>(target - current);
    // Landing exactly on the target within one step stops the angle swinging around it, and lets
    // callers test for equality.
    if (diff >= -step && diff <= step) return static_cast<std::uint16_t>(target);
    return static_cast<std::uint16_t>(diff < 0 ? current - step : current + step);
}

// The result lies in -0x8000 to 0x7FFF; a difference of exactly half a turn comes out negative.
int AngleDiff(int a, int b) { return static_cast<std::int16_t>(a - b); }

// The unsigned return type holds the one extreme, 0x8000, which a signed 16-bit value could not.
std::uint16_t AngleDiffAbs(int a, int b) { return static_cast<std::uint16_t>(std::abs(AngleDiff(a, b))); }

namespace {

float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

qzVector Cross(const qzVector& a, const qzVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The cast truncates toward zero, so a result may be one unit short of the exact angle.
int RadiansToAngle(float radians) { return static_cast<int>(radians * kRadiansToAngle); }

} // namespace

// Expects unit vectors, because the dot product is used directly as the cosine. Without an axis
// the result stays within half a turn; with one it runs on to a full turn, measured from q to p
// about the axis. With axis (0,1,0), q (0,0,1) and p (1,0,0) it is about 0x4000; swapping p and q
// gives about 0xC000.
int AngleBetween(const qzVector* axis, const qzVector* p, const qzVector* q) {
    const float d = Dot(*p, *q);
    // Rounding can push the dot product slightly past 1 or -1, where acos would return NaN, so
    // both ends are answered first.
    if (d <= -1.0f) return 0x8000;
    if (d >= 1.0f) return 0;
    const int angle = RadiansToAngle(std::acos(d));
    if (axis && Dot(*axis, Cross(*q, *p)) < 0.0f) return 0x10000 - angle;
    return angle;
}

// Floor, unlike fmod, makes the result take the sign of b: -1 modulo 360 gives 359. A zero divisor
// yields 0.
float FloatMod(float a, float b) {
    if (b == 0.0f) return 0.0f;
    return a - b * std::floor(a / b);
}

// Needs a step that is not negative; a negative one would move the value away from the target. The
// last step is shortened to land on the target: 349 towards 371 by 24 returns 371.
float FloatApproach(float current, float target, float step) {
    const float diff = target - current;
    if (diff >= -step && diff <= step) return target;
    return diff < 0.0f ? current - step : current + step;
}

namespace {

// Yaw about y (0 looks down -z) and pitch of a direction, in angle units.
void DirectionAngles(const qzVector& v, int* yaw, int* pitch) {
    *yaw = RadiansToAngle(std::atan2(v.x, -v.z));
    *pitch = RadiansToAngle(std::atan2(-v.y, std::sqrt(std::fmax(v.x * v.x + v.z * v.z, 0.0f))));
}

} // namespace

// Writes only y (yaw) and z (pitch, positive when v points down); x keeps its old value. With a
// reference the angles are plain differences and are not wrapped, so yaw 0x7000 against -0x7000
// gives 0xE000.
void AnglesFromDirection(const qzVector* v, const qzVector* reference, qzAngle3* out) {
    int yaw = 0, pitch = 0;
    DirectionAngles(*v, &yaw, &pitch);
    if (reference) {
        int refYaw = 0, refPitch = 0;
        DirectionAngles(*reference, &refYaw, &refPitch);
        yaw -= refYaw;
        pitch -= refPitch;
    }
    out->y = yaw;
    out->z = pitch;
}

// Reads v as a tilted up vector: (0,1,0) gives zero for both angles. It undoes TurnedUp below as
// long as the x turn stays under a quarter turn.
void VectorToAngles(const qzVector* v, std::int32_t* angleX, std::int32_t* angleZ) {
    const float across = std::sqrt(v->x * v->x + v->y * v->y);
    *angleX = static_cast<std::int32_t>(std::atan2(v->z, across) * kRadiansToAngle);
    *angleZ = static_cast<std::int32_t>(std::atan2(-v->x, v->y) * kRadiansToAngle);
}

// The caller puts the first node in array[*index]; it must not be null, and the array needs room
// for every node, as no bound is checked. Nodes come out parent first, then children, then
// siblings, including those of the first node. For A with children B and C, starting at 0, the
// array holds A, B, C and the result is 3.
int ObjectTreeListNodes(qzObject** array, int* index) {
    // Children recurse; siblings loop, so a long sibling chain costs no stack.
    for (;;) {
        const qzObject* node = array[*index];
        *index += 1;
        if (qzObject* child = node->child) {
            array[*index] = child;
            // The recursive call moves the shared index past the whole subtree, so the sibling
            // below goes in the next free slot.
            ObjectTreeListNodes(array, index);
        }
        qzObject* sibling = node->sibling;
        if (!sibling) return *index;
        array[*index] = sibling;
    }
}

// --- Draw-state words ---

namespace {
// There is one slot for each saved word, so saves do not nest: a second save overwrites the first.
std::uint32_t g_savedAndMask;
std::uint32_t g_savedOrMask;
std::uint32_t g_savedControlFlags;
} // namespace

void MaterialMasksSave() {
    g_savedAndMask = qzMaterialAndMask;
    g_savedOrMask = qzMaterialOrMask;
}

void MaterialMasksRestore() {
    qzMaterialAndMask = g_savedAndMask;
    qzMaterialOrMask = g_savedOrMask;
}

// Bits can only be added here; MaterialMasksRestore brings back the masks of the last save.
void MaterialMasksOr(std::uint32_t andBits, std::uint32_t orBits) {
    qzMaterialAndMask |= andBits;
    qzMaterialOrMask |= orBits;
}

void DrawFlagsSave() { g_savedControlFlags = qzControlFlags; }
void DrawFlagsRestore() { qzControlFlags = g_savedControlFlags; }
void DrawFlagsSet(std::uint32_t bits) { qzControlFlags |= bits; }
void DrawFlagsClear(std::uint32_t bits) { qzControlFlags &= ~bits; }

// --- Text ---

namespace {

struct FieldFormat {
    bool left = false;
    bool plus = false;
    bool zero = false;
    int width = 0;
};

// Writes `sign` (0 for none) and `digits` as one field laid out by its format.
char* PutField(char* out, const FieldFormat& field, char sign, const char* text, int length, bool number) {
    // The sign counts towards the width, and text longer than the width is written in full.
    const int used = length + (sign ? 1 : 0);
    const int pad = field.width > used ? field.width - used : 0;
    // Zeros go between the sign and the digits, so -42 with "%05d" becomes "-0042". Left alignment
    // overrides zero padding, and text fields are padded with spaces.
    if (number && field.zero && !field.left) {
        if (sign) *out++ = sign;
        for (int i = 0; i < pad; ++i) *out++ = '0';
    } else {
        if (!field.left)
            for (int i = 0; i < pad; ++i) *out++ = ' ';
        if (sign) *out++ = sign;
    }
    for (int i = 0; i < length; ++i) *out++ = text[i];
    if (field.left)
        for (int i = 0; i < pad; ++i) *out++ = ' ';
    return out;
}

// Digits of v in `base`, most significant first, into `buf`; returns the count.
int Digits(std::uint32_t v, unsigned base, bool upper, char* buf) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char tmp[12];
    int n = 0;
    // The loop body runs once even for 0, which therefore prints as "0".
    do {
        tmp[n++] = set[v % base];
        v /= base;
    } while (v);
    for (int i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    return n;
}

} // namespace

// The buffer must be large enough for the result and its terminator, since no size is checked. The
// returned length leaves out the terminator.
int FormatText(char* buffer, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    char* out = buffer;
    for (const char* f = format; *f;) {
        if (*f != '%') {
            *out++ = *f++;
            continue;
        }
        ++f;
        FieldFormat field;
        // Zeros are flags only before the first width digit, so "%010d" means zero padding and
        // width 10.
        for (;; ++f) {
            if (*f == '-') field.left = true;
            else if (*f == '+') field.plus = true;
            else if (*f == '0') field.zero = true;
            else break;
        }
        while (*f >= '0' && *f <= '9') field.width = field.width * 10 + (*f++ - '0');
        const char conversion = *f;
        // A format that ends inside a field stops here, before f can step over the terminator.
        if (!conversion) break;
        ++f;
        char digits[12];
        switch (conversion) {
        case 'd': {
            const int v = va_arg(args, int);
            // Negating in unsigned arithmetic keeps the lowest int correct: its magnitude
            // 2147483648 does not fit in an int.
            const std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
            const char sign = v < 0 ? '-' : (field.plus ? '+' : 0);
            // Digits fills the buffer while the arguments are evaluated, so the text is ready
            // before PutField reads it.
            out = PutField(out, field, sign, digits, Digits(magnitude, 10, false, digits), true);
            break;
        }
        case 'u':
            out = PutField(out, field, 0, digits, Digits(va_arg(args, unsigned), 10, false, digits), true);
            break;
        case 'x':
        case 'X':
            out = PutField(out, field, 0, digits, Digits(va_arg(args, unsigned), 16, conversion == 'X', digits), true);
            break;
        case 'c':
            digits[0] = static_cast<char>(va_arg(args, int));
            out = PutField(out, field, 0, digits, 1, false);
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            int length = 0;
            // A null string counts as empty and still gets its padding.
            if (s)
                while (s[length]) ++length;
            out = PutField(out, field, 0, s, length, false);
            break;
        }
        default:
            out = PutField(out, field, 0, nullptr, 0, false);
            break;
        }
    }
    va_end(args);
    *out = '\0';
    return static_cast<int>(out - buffer);
}

// --- Flow ---

int IsSinglePlayer() { return TwoPlayerMode || SecondPlayer ? 0 : 1; }

namespace {
void PlayerControlSet(int n, std::uint8_t on) {
    // Any number other than 0 or 1 addresses both players.
    if (n == 0 || n == 1) {
        PlayerControlEnabled[n] = on;
    } else {
        PlayerControlEnabled[0] = on;
        PlayerControlEnabled[1] = on;
    }
}
} // namespace

void PlayerControlEnable(int n) { PlayerControlSet(n, 1); }
void PlayerControlDisable(int n) { PlayerControlSet(n, 0); }

void ViewportReset() {
    ViewportSet(&ViewportDefault);
    ViewportApply(0);
}

// --- Land ---

namespace {

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The up vector turned by the rotation: about z, then x, then y, as the matrix
// stack applies them (the y turn leaves the up vector as it is).
qzVector TurnedUp(const qzAngle3& r) {
    const float cx = qzCosAng(r.x), sx = qzSinAng(r.x);
    const float cz = qzCosAng(r.z), sz = qzSinAng(r.z);
    return {-sz * cx, cz * cx, sx};
}

// The arc sine of `s` in angle units, or its mirror (0x8000 minus it), the one
// nearer `current`, so that the rotation stays continuous.
int TiltNear(float s, int current) {
    // The clamp keeps asin from returning NaN when a normal's component is slightly over 1.
    const int a = RadiansToAngle(std::asin(std::fmax(-1.0f, std::fmin(1.0f, s))));
    // Both angles have the same sine. For s = 0.5, a is about 0x1555 and the mirror 0x6AAB; with
    // current at 0x7000 the mirror wins, so the rotation does not flip over.
    const int mirror = 0x8000 - a;
    return AngleDiffAbs(a, current) <= AngleDiffAbs(mirror, current) ? a : mirror;
}

} // namespace

// Returns the kinds of contact found, or 0 with position, motion and rotation left untouched.
// Rotation may be null, in which case up is taken as +y and no turn is reported.
int LandRayCast(qzVector* position, qzVector* motion, qzAngle3* rotation, float radius) {
    LandQuery query{};
    query.radius = radius;
    query.position = *position;
    query.motion = *motion;
    query.up = rotation ? TurnedUp(*rotation) : qzVector{0.0f, 1.0f, 0.0f};
    LandPolygonGather(&query);

    int flags = 0;
    bool kept = false;
    float nearest = 0.0f;
    LandQuery best{};
    qzAngle3 bestChange{};
    const int count = LandCandidateCount < kLandCandidateMax ? LandCandidateCount : kLandCandidateMax;
    for (int i = 0; i < count; ++i) {
        const LandCandidate& candidate = LandCandidates[i];
        if (candidate.flags & kLandCandidateSkip) continue;
        if (!LandObjectSphereHit(&candidate, &query, candidate.flags)) continue;

        qzAngle3 change{};
        // Under a ceiling the rotation turns to the surface: x from the
        // normal's z, z from its x.
        if (rotation && query.normal.y < 0.0f) {
            change.x = AngleDiff(TiltNear(query.normal.z, rotation->x), rotation->x);
            change.z = AngleDiff(TiltNear(-query.normal.x, rotation->z), rotation->z);
        }
        // The carry is added before the distance is measured, so pieces are compared by where the
        // sphere finally ends up.
        if (const LandMover* mover = query.mover) {
            query.contact.x += mover->displacement.x;
            query.contact.y += mover->displacement.y;
            query.contact.z += mover->displacement.z;
            change.x += mover->rotationChange.x;
            change.y += mover->rotationChange.y;
            change.z += mover->rotationChange.z;
        }
        const qzVector d = Sub(query.contact, *position);
        const float distance = std::sqrt(Dot(d, d));
        if (!kept || distance < nearest) {
            kept = true;
            nearest = distance;
            // The next hit writes its results into the same query, so the nearest one has to be
            // copied out.
            best = query;
            bestChange = change;
        }
        // With unit vectors, a surface counts as ground when its normal is within 60 degrees of
        // straight against gravity; steeper surfaces and ceilings count as wall. The flags collect
        // every contact, while position and motion come from the nearest alone.
        flags |= Dot(query.normal, GravityDirection) > -0.5f ? kLandHitWall : kLandHitGround;
    }
    if (!flags) return 0;
    *position = best.contact;
    *motion = best.motionLeft;
    if (rotation) {
        rotation->x += bestChange.x;
        rotation->y += bestChange.y;
        rotation->z += bestChange.z;
    }
    return flags;
}
