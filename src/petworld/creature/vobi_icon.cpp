// The head icon drawn: the state's sign above the ball, both facing the
// camera, squashed by the icon's scales and breathing, in the icon colour.
#include "src/petworld/creature/vobi_icon.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/resources/pet_texlist.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A sprite part of the icon textures: 16 x 16 texels' worth, centred, the
// whole picture. With the scales below a sign at its full scale 3.2 is some
// 2.6 units across and the plain ball 0.8.
constexpr float kSpriteUnits = 0.05f;
constexpr std::int16_t kPartSize = 16;

// The halo's frames by whole degrees from the up axis: the ring's height on
// the screen follows the cosine of that angle (round from above and below,
// a line from the side), rounded to the nearest of its frames.
const std::array<std::uint8_t, 181>& HaloTable() {
    static const std::array<std::uint8_t, 181> table = [] {
        std::array<std::uint8_t, 181> t{};
        for (int d = 0; d <= 180; ++d) {
            // The same from below as from above.
            const int from = std::min(d, 180 - d);
            const double c = std::cos(from * 3.14159265358979323846 / 180.0);
            t[static_cast<std::size_t>(d)] =
                static_cast<std::uint8_t>(std::lround(c * static_cast<double>(kIconHaloFrames - 1)));
        }
        return t;
    }();
    return table;
}

bool HeroAdult(int type) { return type >= 5 && type <= 19 && (type - 5) % 3 == 1; }
bool DarkAdult(int type) { return type >= 5 && type <= 19 && (type - 5) % 3 == 2; }

// The angle in degrees between the up axis and the line from `at` to the
// camera, the camera's place taken from the view matrix.
int CameraDegrees(const qzVector& at) {
    qzMatrix toWorld;
    qzMtxInvert(&toWorld, &qzViewMatrix);
    const qzVector eye = {toWorld.m[3], toWorld.m[7], toWorld.m[11]};
    qzVector d = {eye.x - at.x, eye.y - at.y, eye.z - at.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0.0f)) return 0;
    const float c = std::clamp(d.y / length, -1.0f, 1.0f);
    return static_cast<int>(std::lround(std::acos(c) * 180.0f / 3.14159265f));
}

// One sprite part a texture of the list (in the program's image, where the
// sprite's 32-bit part pointer reaches it).
struct IconParts {
    qzSpritePart part[kIconTextures];
    constexpr IconParts() : part{} {
        for (int i = 0; i < kIconTextures; ++i)
            part[i] = {kPartSize, kPartSize, kPartSize / 2, kPartSize / 2, 0, 0, 255, 255,
                       static_cast<std::int16_t>(i), 0};
    }
};
constexpr IconParts kParts;

void Sprite(qzTexList* list, int texture, const qzVector& at, float sx, float sy, std::int32_t angle, int flags) {
    if (texture < 0 || texture >= kIconTextures) return;
    qzSprite sprite{};
    sprite.scaleX = sx * kSpriteUnits;
    sprite.scaleY = sy * kSpriteUnits;
    sprite.angle = angle;
    sprite.texList = list;
    sprite.parts = &kParts.part[texture];
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
        qzSpriteDrawEx(0, &sprite, flags);
        qzMtxPop();
    }
}

} // namespace

int AL_IconSignTexture(int state) {
    if (state >= 1 && state <= 4) return state;
    if (state == 5) return kIconTexSwirl;
    return -1;
}

int AL_IconHaloFrame(int degrees) { return HaloTable()[static_cast<std::size_t>(std::clamp(degrees, 0, 180))]; }

VobiIconDraw AL_IconDrawOf(const VobiWork& w, int cameraDegrees) {
    const VobiIcon& icon = w.icon;
    VobiIconDraw d{};
    d.sign = AL_IconSignTexture(icon.state);
    const float breath = 0.92f + 0.08f * (1.0f + std::sin(static_cast<float>(icon.spin) * kQzRadPerAng));
    d.signScale[0] = icon.scale[0] * breath;
    d.signScale[1] = icon.scale[1] * breath;
    const VobiRecord* r = w.record;
    const int type = r ? r->bytes[vobi::kType] : 0;
    const int hat = r ? r->bytes[vobi::kHat] : 0;
    const int style = r ? r->bytes[vobi::kIconStyle] : 0;
    d.ball = -1;
    d.ballScale = icon.ballScale;
    d.ballTurned = false;
    d.ballAngle = 0;
    if (hat >= 12 && hat <= 14) return d;
    // The texture index names one of the plain balls; a value outside them
    // shows the first.
    const int indexed = icon.texture >= 0 && icon.texture < kIconTexDarkBall ? icon.texture : 0;
    const int animated = kIconTexAnimFirst + icon.frame % kIconAnimFrames;
    if (style == 1) {
        d.ball = animated;
    } else if (type >= 23 && type <= 25) {
        d.ball = indexed;
    } else if (HeroAdult(type)) {
        d.ball = kIconTexHaloFirst + AL_IconHaloFrame(cameraDegrees);
        d.ballScale *= 2.0f;
    } else if (type == 20) {
        d.ball = kIconTexTurnBall;
        d.ballScale *= 1.5f;
        d.ballTurned = true;
        d.ballAngle = icon.turn;
    } else if (type == 22) {
        d.ball = animated;
        d.ballScale *= 1.5f;
    } else if (DarkAdult(type)) {
        d.ball = kIconTexDarkBall;
        d.ballScale *= 1.5f;
    } else {
        d.ball = indexed;
    }
    return d;
}

void AL_DrawVobiIcon(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || !(w->flags & kVobiFlagIcon)) return;
    qzTexList* list = AL_FindTexList("AL_ICON");
    if (!list) return;
    const VobiIcon& icon = w->icon;
    const VobiIconDraw d = AL_IconDrawOf(*w, CameraDegrees(icon.ball));
    qzTexListSetCurrent(list);
    const float saved[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
    ConstantColor[0] = static_cast<float>(icon.colour >> 24 & 0xFF) / 255.0f;
    ConstantColor[1] = static_cast<float>(icon.colour >> 16 & 0xFF) / 255.0f;
    ConstantColor[2] = static_cast<float>(icon.colour >> 8 & 0xFF) / 255.0f;
    ConstantColor[3] = static_cast<float>(icon.colour & 0xFF) / 255.0f;
    constexpr int kFlags = kSpriteColored | kSpriteBlend;
    if (d.sign >= 0 && d.signScale[0] > 0.0f && d.signScale[1] > 0.0f)
        Sprite(list, d.sign, icon.point, d.signScale[0], d.signScale[1], 0, kFlags);
    if (d.ball >= 0 && d.ballScale > 0.0f)
        Sprite(list, d.ball, icon.ball, d.ballScale, d.ballScale, d.ballAngle,
               d.ballTurned ? kFlags | kSpriteRotate : kFlags);
    std::copy(saved, saved + 4, ConstantColor);
}
