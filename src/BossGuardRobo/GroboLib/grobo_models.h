// Inside the attack library: the placeholder models and texture lists it
// looks up by name, and the small drawing steps its displays share.
#pragma once
#include "graphics/math/qz_matrix.h"
#include <cstdint>

struct qzObject;

// Models of the library, looked up in the data library by these names each
// time they are drawn (a missing one is skipped).
enum GroboModelId {
    kGroboCursorModel,   // the aim cursor's mark
    kGroboReticleModel,  // the lock cursor's spinning reticle
    kGroboRingModel,     // the lock cursor's ground ring
    kGroboTracerModel,   // a machine-gun tracer
    kGroboFlashModelA,   // muzzle flash, variants 0 and 2
    kGroboFlashModelB,   // muzzle flash, variants 1 and 3
    kGroboHitSparkModel0,
    kGroboHitSparkModel1,
    kGroboHitSparkModel2,
    kGroboMissileModel,
    kGroboBallModel,     // the energy charge
    kGroboBombModel,
    kGroboTorusModel,
    kGroboPillarModel,
    kGroboModelCount
};
inline constexpr const char* kGroboModelNames[kGroboModelCount] = {
    "grobo_cursor_obj",  "grobo_reticle_obj", "grobo_ring_obj",     "grobo_tracer_obj",  "grobo_flash_a_obj",
    "grobo_flash_b_obj", "grobo_spark0_obj",  "grobo_spark1_obj",   "grobo_spark2_obj",  "grobo_missile_obj",
    "grobo_ball_obj",    "grobo_bomb_obj",    "grobo_torus_obj",    "grobo_pillar_obj",
};

// Texture lists of the library's effects (built from their own pictures).
inline constexpr const char* kGroboTexList = "grobo_tex";
inline constexpr const char* kGroboEffTexList = "grobo_eff2_tex";
inline constexpr const char* kGroboJetTexList = "grobo_jet_tex";    // "jet1"
inline constexpr const char* kGroboBeamTexList = "grobo_beam_tex";  // "jet1", "e210newbeam", "c6_ht16"
inline constexpr const char* kGroboLetterTexList = "grobo_title_mojitex";
inline constexpr const char* kGroboTitleTexLists[3] = {"zovozez_title_tex", "blazer_title_tex", "shound_title_tex"};

qzObject* GroboModel(GroboModelId id);
// Makes the named texture list current; false when it is missing.
bool GroboUseTexList(const char* name);

// v turned about Y by the angle, as the matrices turn it.
qzVector GroboTurnY(const qzVector& v, std::int32_t angle);

// The model at the point, turned (Y, X, Z order; null none) and scaled (null 1).
void GroboDrawModelAt(qzObject* model, const qzVector* at, const qzAngle3* turn, const qzVector* scale);

// Fog off and additive blending around an effect's draw, and back.
void GroboGlowBegin();
void GroboGlowEnd();

// Direct writes into the sound layer's voice table: every live voice of the
// sound id with this owner (null: the voices without one) takes the value and
// the flag that makes the manager apply it this frame.
void GroboVoicesVolume(int id, const void* owner, int volume);
void GroboVoicesPan(int id, const void* owner, int pan);
void GroboVoicesPitch(int id, const void* owner, int pitch);
