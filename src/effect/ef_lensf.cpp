// The lens flare. The sprites are flat on the screen, added to what is there
// (source alpha and one), with fog off; each piece's brightness is the alpha
// of the constant colour the coloured sprites take.
#include "src/effect/ef_lensf.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_geometry.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"

#include <algorithm>

namespace {

// Draws a light's glare, its own sprite and a chain of flare sprites in screen space, stronger the
// more directly the camera faces it. EFLENSF0 hooks the display and destructor onto the task and
// registers lights that have bit 0 of rotation x set. For those, LensFlareDisplay gives way to any
// nearer registered light before calling LensFlareDraw, which changes blending and fog for its
// sprites and sets them back at the end. The registry holds bare task pointers, so
// LensFlareDestructor has to remove them.
qzTexName g_flareNames[kLensFlareSprites] = {
    {"lens01", 0, nullptr}, {"lens02", 0, nullptr}, {"lens03", 0, nullptr}, {"lens04", 0, nullptr},
    {"lens05", 0, nullptr}, {"lens06", 0, nullptr}, {"lens07", 0, nullptr}, {"panlight", 0, nullptr},
};

constexpr int kGlareSprite = 7;
constexpr int kLightSprite = 0;
constexpr int kDrawFlags = kSpriteColored | kSpriteBlend; // 34
constexpr std::uint32_t kBlendAdditive = 0x84000000u;     // source alpha, one

// The camera's forward direction: (0, 0, -1) turned as the camera is turned.
qzVector CameraForward(const CameraView& camera) {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotY(&m, camera.angles.y);
    qzMtxRotX(&m, camera.angles.x);
    const qzVector ahead = {0.0f, 0.0f, -1.0f};
    qzVector out;
    qzVecTransform(&m, &ahead, &out);
    return out;
}

// Replaces the blend bits alone and keeps the material's other attributes; without a current
// material it does nothing.
void MaterialBlend(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

// One sprite of the flare list at a screen point, widened for a split screen.
void Piece(int sprite, float x, float y, float scale, float alpha, float depth) {
    qzSprite s{};
    s.x = x;
    s.y = y;
    s.scaleX = scale;
    s.scaleY = scale;
    if (SplitScreen) {
        // Split screen doubles x and the width but not the height. A point at x = 100 is drawn at
        // 840 for view 1 and at 200 for the other.
        s.x = CameraViewIndex == 1 ? 2.0f * x + 640.0f : 2.0f * x;
        s.scaleX = 2.0f * scale;
    }
    s.texList = &LensFlareTexList;
    s.parts = LensFlareParts;
    ConstantColorSet(alpha, 1.0f, 1.0f, 1.0f);
    qzSpriteDraw(sprite, &s, depth, kDrawFlags);
}

// The square root is left out because the distances are only compared with each other.
float SquaredDistance(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// Each row's last value is the sprite for the row after it. Starting from sprite 1, the chain
// draws 1, 2, 3, 1, 3, 4, 2, 5, 6, 2, and -1 ends it.
const LensFlareEntry LensFlareChain[kLensFlareChain] = {
    {0.1f, 0.8f, 0.0f, 0.7f, -1.0f, 2},  {0.4f, 0.6f, 0.5f, 0.7f, -1.1f, 3},
    {0.6f, 0.8f, 0.6f, 0.7f, -1.2f, 1},  {0.8f, 1.2f, 0.6f, 0.4f, -1.3f, 3},
    {1.0f, 1.2f, -0.3f, 0.7f, -1.4f, 4}, {1.2f, 0.7f, 1.0f, 0.7f, -1.5f, 2},
    {1.4f, 1.7f, 0.0f, 0.7f, -1.6f, 5},  {1.5f, 0.6f, 1.0f, 0.7f, -1.7f, 6},
    {1.8f, 1.5f, 0.0f, 0.7f, -1.8f, 2},  {0.0f, 4.0f, 2.0f, 0.4f, -1.9f, -1},
};

qzTexList LensFlareTexList = {g_flareNames, kLensFlareSprites};

// Each picture whole, 32 x 32 units about its centre.
const qzSpritePart LensFlareParts[kLensFlareSprites] = {
    {32, 32, 16, 16, 0, 0, 255, 255, 0, 0}, {32, 32, 16, 16, 0, 0, 255, 255, 1, 0},
    {32, 32, 16, 16, 0, 0, 255, 255, 2, 0}, {32, 32, 16, 16, 0, 0, 255, 255, 3, 0},
    {32, 32, 16, 16, 0, 0, 255, 255, 4, 0}, {32, 32, 16, 16, 0, 0, 255, 255, 5, 0},
    {32, 32, 16, 16, 0, 0, 255, 255, 6, 0}, {32, 32, 16, 16, 0, 0, 255, 255, 7, 0},
};

Task* LensFlareRegistry[kLensFlareRegistry];

void LensFlareDraw(const qzVector* light) {
    const CameraView* camera = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex]
                                                                                     : nullptr;
    if (!light || !camera) return;
    qzVector d = {light->x - camera->position.x, light->y - camera->position.y, light->z - camera->position.z};
    qzVecNormalize(&d);
    const qzVector f = CameraForward(*camera);
    const float t = qzVecDot(&f, &d);
    // The dot product of two unit directions is the cosine of the angle between them, so a light
    // beside or behind the camera draws nothing.
    if (!(t > 0.0f)) return;

    // State changes start after the last early return, so each path that turns fog off also
    // reaches the restore below.
    MaterialBlend(kBlendAdditive);
    FogOnFlag = 0;
    qzFogApply();
    float screen[2];
    qzPointToScreen(screen, light);
    const float x = screen[0], y = screen[1];

    // The glare appears within about 8 degrees of the view direction. At t = 0.99 r is 0.5 and e
    // 0.25, giving scale 5 and alpha 0.225; at t = 1 they reach 20 and 0.9.
    if (t > 0.99f) {
        const float r = (t - 0.98f) * 50.0f;
        const float e = r * r;
        Piece(kGlareSprite, x, y, e * 20.0f, e * 0.9f, -12.0f);
    }
    // The fourth power keeps the chain faint until the camera nearly faces the light: t = 0.8
    // gives 0.6 and then about 0.13, while t = 1 gives 1.2 and then about 2.07.
    float k = t > 0.6f ? (t - 0.6f) * 3.0f : 0.0f;
    k = k * k * k * k;
    // The vector from the light to the screen centre; a chain position of 1 lands on the centre
    // and larger ones beyond it.
    const float cx = 320.0f - x, cy = 240.0f - y;
    Piece(kLightSprite, x, y, 1.0f, 1.0f, -13.0f);

    int sprite = kLensFlareFirstSprite;
    for (int i = 0; i < kLensFlareChain && sprite >= 0 && sprite < kLensFlareSprites; ++i) {
        const LensFlareEntry& e = LensFlareChain[i];
        // Attenuation shrinks a piece while k is low. The last link, with attenuation 2 and size
        // 4, would get -4 at k = 0 and is held at 0; at k = 0.75 it gets 2.
        const float s = std::max(0.0f, (1.0f - e.attenuation * (1.0f - k)) * e.size);
        Piece(sprite, x + e.position * cx, y + e.position * cy, s, e.alpha * k, e.depth - 10.0f);
        sprite = e.next;
    }

    FogOnFlag = 1;
    if (!FogSuppressed) QXVFogSet(qzFog.mode, qzFog.near, qzFog.far, qzFog.colour);
    MaterialBlend(kMaterialBlendAlpha);
    ConstantColorSet(0.0f, 0.0f, 0.0f, 0.0f);
}

void EFLENSF0(Task* task) {
    task->exec = NullTaskFunc;
    // Drawn over the screen fade: a sun's flare stays bright while the scene
    // behind it fades.
    task->displayOverFade = LensFlareDisplay;
    task->destructor = LensFlareDestructor;
    if (!task->entity || !(task->entity->rot.x & 1)) return;
    // With all slots taken the light stays unregistered, yet its display still gives way to nearer
    // registered ones.
    for (Task*& slot : LensFlareRegistry) {
        if (!slot) {
            slot = task;
            return;
        }
    }
}

void LensFlareDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!e) return;
    if (e->rot.x & 1) {
        const CameraView* camera = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax
                                       ? CameraViews[CameraViewIndex]
                                       : nullptr;
        if (!camera) return;
        // Measured from the view being drawn, so each split-screen half picks its own nearest sun.
        // The strict comparison lets lights at equal distance both draw.
        const float mine = SquaredDistance(e->pos, camera->position);
        for (const Task* other : LensFlareRegistry) {
            if (other && other != task && other->entity &&
                SquaredDistance(other->entity->pos, camera->position) < mine)
                return;
        }
    }
    LensFlareDraw(&e->pos);
}

// Stale entries would be dereferenced by the other lights' displays. For a light that never
// registered, the loop finds nothing to clear.
void LensFlareDestructor(Task* task) {
    for (Task*& slot : LensFlareRegistry)
        if (slot == task) slot = nullptr;
}
