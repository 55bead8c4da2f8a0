// The attack library's model and texture-list look-ups and its shared
// drawing steps.
#include "src/BossGuardRobo/GroboLib/grobo_models.h"

#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/texture.h"

#include <initializer_list>

namespace {

// Looks models and texture lists up by name on each call, so no pointer is kept here and a missing
// entry comes back as null or false for the caller to handle. The drawing steps change shared
// state (the matrix stack, the fog flag and the current material), which is why GroboGlowBegin
// needs a matching GroboGlowEnd. The voice setters go through ForVoices and write straight into
// the sound table.
constexpr std::uint32_t kBlendAdditive = 0x84000000u;

} // namespace

void GroboLibTexLoad() {
    for (const char* name : {kGroboJetTexList, kGroboBeamTexList})
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) TexlistLoad(name, list);
}

void GroboLibTexFree() {
    // Must name the same lists as GroboLibTexLoad, or a loaded one is not released.
    for (const char* name : {kGroboJetTexList, kGroboBeamTexList})
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListRelease(list);
}

qzObject* GroboModel(GroboModelId id) {
    if (id < 0 || id >= kGroboModelCount) return nullptr;
    return static_cast<qzObject*>(DataLibGetSymbol(kGroboModelNames[id]));
}

bool GroboUseTexList(const char* name) {
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name));
    if (!list) return false;
    qzTexListSetCurrent(list);
    return true;
}

qzVector GroboTurnY(const qzVector& v, std::int32_t angle) {
    qzMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = 1.0f;
    qzMtxRotY(&m, angle);
    return qzMtxApply(m, v, false);
}

void GroboDrawModelAt(qzObject* model, const qzVector* at, const qzAngle3* turn, const qzVector* scale) {
    // The push is tested last, so an early return leaves nothing to pop.
    if (!model || !at || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, at->x, at->y, at->z);
    if (turn) qzMtxRotYXZTop(turn->y, turn->x, turn->z);
    if (scale) qzMtxScale(scale->x, scale->y, scale->z);
    qzObjectDraw(model);
    qzMtxPop();
}

void GroboGlowBegin() {
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    if (qzCurrentMaterial) {
        std::uint32_t& attr = qzCurrentMaterial->attr;
        attr = (attr & ~kMaterialBlendMask) | kBlendAdditive;
    }
}

void GroboGlowEnd() {
    if (qzCurrentMaterial) {
        std::uint32_t& attr = qzCurrentMaterial->attr;
        // Sets alpha blending whatever the material had before GroboGlowBegin; the fog flag below
        // is likewise set to 1, not put back to a saved value.
        attr = (attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    }
    FogOnFlag = 1;
    qzFogApply();
}

namespace {

// Only the low 16 bits of the ids are compared, so a voice with id 0x14019 answers to 0x4019. The
// -1 test must stay, since -1 would otherwise match 0xFFFF.
template <class F> void ForVoices(int id, const void* owner, F f) {
    if (!SeState) return;
    for (SeVoice& v : SeState->voices)
        if (v.id != -1 && v.owner == owner && (v.id & 0xFFFF) == (id & 0xFFFF)) f(v);
}

} // namespace

void GroboVoicesVolume(int id, const void* owner, int volume) {
    ForVoices(id, owner, [volume](SeVoice& v) {
        // Narrowed to a signed byte, so the value has to lie within -128 to 127.
        v.volume = static_cast<std::int8_t>(volume);
        v.flags = static_cast<std::uint16_t>((v.flags & ~kSeDistanceVolume) | kSeVolumeChanged);
    });
}

void GroboVoicesPan(int id, const void* owner, int pan) {
    ForVoices(id, owner, [pan](SeVoice& v) {
        v.pan = static_cast<std::int8_t>(pan);
        v.flags = static_cast<std::uint16_t>((v.flags & ~kSeAutoPan) | kSePanChanged);
    });
}

void GroboVoicesPitch(int id, const void* owner, int pitch) {
    ForVoices(id, owner, [pitch](SeVoice& v) {
        v.pitch = static_cast<std::int16_t>(pitch);
        v.flags = static_cast<std::uint16_t>((v.flags & ~kSeDoppler) | kSePitchChanged);
    });
}
