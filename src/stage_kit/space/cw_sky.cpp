// The space sky of stages 43 and 53 about a camera: two turning planets,
// the globe and the star field, drawn without fog.
#include "src/stage_kit/space/cw_sky.h"

#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"

namespace {

// Draws a sky centred on the camera, looking its models and texture lists up by name on each call.
// The entry point switches fog off, moves the matrix to the camera, draws the parts in the order
// the caller picks, and switches fog on again. A part whose model is missing, or whose matrix push
// fails, is skipped and leaves the matrix stack balanced.
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

void FogSwitch(int on) {
    FogOnFlag = static_cast<std::uint8_t>(on);
    // The flag is stored even while fog is suppressed; only applying it is held back.
    if (!FogSuppressed) qzFogApply();
}

// Planet 1 is scaled after the shift back from its centre, planet 2 before it.
void Planet(const qzObject* node, qzTexList* list, std::int32_t rx, std::int32_t ry, bool scaleFirst) {
    const auto* model = node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    // Moving to the model's centre first makes the rotations turn about that point.
    qzMtxTranslateOrTop(nullptr, model->centre[0], model->centre[1], model->centre[2]);
    if (rx) qzMtxRotXOrTop(nullptr, rx);
    if (ry) qzMtxRotYOrTop(nullptr, ry);
    if (scaleFirst) {
        qzMtxScale(2.0f, 2.0f, 2.0f);
        qzMtxTranslateOrTop(nullptr, -model->centre[0], -model->centre[1], -model->centre[2]);
    } else {
        // The last matrix call acts on the vertices first. With a centre at x = 10, this order
        // puts it at 2 * 10 - 10 = 10 from the pivot, so it circles; the other order gives (10 -
        // 10) * 2 = 0, and it spins in place.
        qzMtxTranslateOrTop(nullptr, -model->centre[0], -model->centre[1], -model->centre[2]);
        qzMtxScale(2.0f, 2.0f, 2.0f);
    }
    qzModelDraw(reinterpret_cast<const qzModel*>(model));
    qzMtxPop();
}

void Globe() {
    const qzObject* globe = Data("stg43_sky_globe");
    if (!globe || !qzMtxPush()) return;
    qzTexListSetCurrent(List("texlist_stg43_sky_globe"));
    qzMtxTranslateOrTop(nullptr, 0.0f, 1500.0f, 0.0f);
    qzMtxScale(1.6f, 1.0f, 1.6f);
    qzObjectDrawCollected(globe);
    qzMtxPop();
}

void Stars() {
    const qzObject* stars = Data("stg43_sky_stars");
    if (!stars || !qzMtxPush()) return;
    qzTexListSetCurrent(List("texlist_stg43_sky_stars"));
    qzObjectDrawCollected(stars);
    qzMtxPop();
}

void Planets(bool secondFirst) {
    // Angles come straight from the frame count, with 0x10000 a full turn: at 4 * f the second
    // planet's yaw comes round in 16384 frames, the first's at 2 * f in 32768.
    const auto f = static_cast<std::int32_t>(FrameCounter);
    const qzObject* one = Data("stg43_sky_planet1");
    const qzObject* two = Data("stg43_sky_planet2");
    if (secondFirst) Planet(two, List("texlist_stg43_sky_planet2"), 2 * f + 0x3000, 4 * f, true);
    Planet(one, List("texlist_stg43_sky_planet1"), f + 0x3000, 2 * f, false);
    if (!secondFirst) Planet(two, List("texlist_stg43_sky_planet2"), 2 * f + 0x3000, 4 * f, true);
}

} // namespace

void Stage43SkyAt(const qzVector& camera, bool globeFirst) {
    FogSwitch(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, camera.x, camera.y, camera.z);
        if (globeFirst) {
            Globe();
            Stars();
            Planets(true);
        } else {
            Planets(false);
            Globe();
            Stars();
        }
        qzMtxPop();
    }
    // Runs even when the push failed, and leaves the fog flag at 1 whatever it was before.
    FogSwitch(1);
}
