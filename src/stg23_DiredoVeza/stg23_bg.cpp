// Stage 23's view bits and backdrop: "BgClip" turns the current camera's
// position into the land view bits of camera 1 each frame; "BgExec" keeps
// the machinery ambience going near the base's upper works and draws the
// far walls and pyramids and the sand falls the camera's view bits show.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_module/stage_services.h"
#include "src/stg23_DiredoVeza/stg23.h"
#include "src/world/land.h"

namespace {

// Picks what is seen and heard from fixed boxes of world coordinates. The camera position becomes
// a single view bit in LandViewMask[0], and the display step reads it back to choose backdrop
// models, sand falls and mist, so the bit has to be set before the drawing. The ambience depends
// on player 1's position instead. Models, lists and animations are looked up by name at each use,
// and a model that is not found is skipped.
const CameraView* CurrentCamera() {
    return CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
}

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

// Leaves before the push when the model is not found, so push and pop stay paired. The turn comes
// after the move and so spins the model about its own origin.
void DrawAt(const char* model, const char* list, float x, float y, float z, std::int32_t ry = 0) {
    qzChunkModel* m = Model(model);
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    if (ry) qzMtxRotYOrTop(nullptr, ry);
    if (qzTexList* l = List(list)) qzTexListSetCurrent(l);
    qzChunkModelDrawCached(m);
    qzMtxPop();
}

void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

void Scroll(const char* model, const char* anim, int time) {
    qzChunkModel* m = Model(model);
    const auto* a = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(anim));
    if (m && a) MeshFrameAnimApply(m, time, a);
}

// One sand fall: the flowing sheet on the quicksand frames and its dust veil.
void SandFall(float x, float y, float z, std::int32_t ry) {
    const int t = static_cast<int>(FrameCounter);
    // The top two bits of the word are kept and the rest takes the picture number, a new one every
    // two frames: frame 130 gives 65 % 32 = 1.
    if (qzChunkModel* sheet = Model("stg23_sandfall"))
        if (std::uint16_t* word = Stage16TextureWord(sheet))
            *word = static_cast<std::uint16_t>((*word & 0xC000u) | (FrameCounter / 2u % 32u));
    Scroll("stg23_sandfall", "stg23_sandfall_anim", t / 2);
    Scroll("stg23_sandveil", "stg23_sandveil_anim", -t);
    DrawAt("stg23_sandfall", "texlist_stg21_ryuusa", x, y, z, ry);
    DrawAt("stg23_sandveil", "stg23_sandveil_texlist", x, y, z, ry);
}

// The mist of the lower courts, drawn about the camera.
void Mist() {
    qzChunkModel* m = Model("stg23_sandmist");
    if (!m || !qzMtxPush()) return;
    Scroll("stg23_sandmist", "stg23_sandmist_anim", -static_cast<int>(FrameCounter / 2u));
    if (qzTexList* l = List("stg23_sandveil_texlist")) qzTexListSetCurrent(l);
    qzChunkModelDrawCached(m);
    qzMtxPop();
}

} // namespace

// Height picks the band first, then x or z splits it. A low camera at x 0, z -4000 fails both z
// tests and ends at 0x8, because x is above -1640.
std::uint32_t Stage23ViewBitsAt(float x, float y, float z) {
    std::uint32_t bits;
    if (y < 500.0f) {
        if (x > -1050.0f && z > -2050.0f) bits = 0x2;
        else if (x > -1050.0f && z > -3400.0f) bits = 0x4;
        else bits = x > -1640.0f ? 0x8 : x > -3940.0f ? 0x10 : 0x20;
    } else if (y < 850.0f) {
        bits = z > -3820.0f ? 0x40 : z > -4620.0f ? 0x80 : 0x100;
    } else if (y < 1230.0f) {
        bits = x < -3950.0f ? 0x200 : x < -3180.0f ? 0x400 : 0x800;
    } else {
        bits = 0x1000;
    }
    // The sand-fall court overrides the bands. Its cut corner looks into the
    // middle court and takes that court's bit, 0x80, whatever the band there
    // gives (0x100 by the z rule).
    if (y >= 550.0f && x >= -3770.0f && x < -3180.0f && z >= -5220.0f && z < -4450.0f)
        bits = x < -3710.0f && z < -5120.0f ? 0x80 : 0x2000;
    // Exactly one bit is set here, which the equality tests of the display step rely on. A camera
    // at (-3500, 600, -4700) gets 0x100 from its band and leaves with 0x2000 from the court.
    return bits;
}

void Stage23BgClip(Task*) {
    if (const CameraView* camera = CurrentCamera())
        LandViewMask[0] = Stage23ViewBitsAt(camera->position.x, camera->position.y, camera->position.z);
}

// Takes the region with y from 500 up and z down to or below -3230, then cuts boxes out of it. The
// point (-3900, 600, -5000) passes all the tests.
bool Stage23AmbienceAt(float x, float y, float z) {
    if (y < 500.0f || z > -3230.0f) return false;
    if (x <= -3940.0f && z <= -4600.0f) return false;
    if (x >= -3770.0f && z >= -5105.0f) return false;
    if (x >= -3170.0f && z <= -5750.0f) return false;
    if (x >= -3725.0f && z >= -5195.0f) return false;
    return true;
}

void Stage23BgExec(Task* task) {
    const EntityData* p = PlayerEntities[0];
    if (!p || !Stage23AmbienceAt(p->pos.x, p->pos.y, p->pos.z)) return;
    // Asked for again on each call while player 1 stays in the region; outside it nothing is
    // stopped here, the request is just not renewed.
    SePlayTimed(kStage23Ambience, task, 1, 0, 10);
    SeSetVolumeOwned(task, -1, 125);
}

void Stage23BgDisplay(Task*) {
    const std::uint32_t bits = LandViewMask[0];
    FogSwitch(0);
    if (bits & 0x2) DrawAt("stg23_bg_far", "stg23_bg_texlist", 0.0f, 0.0f, -4700.0f);
    if (bits & 0x3E) DrawAt("stg23_bg_back2", "stg23_bg_texlist", 0.0f, 0.0f, -2250.0f);
    // The masks 0x3E and 0x3FC0 share no bit, so a camera below height 500 gets back2 and a higher
    // one back1.
    if (bits & (0xC0 | 0x3F00)) DrawAt("stg23_bg_back1", "stg23_bg_texlist", -3000.0f, 0.0f, -5000.0f);
    FogSwitch(1);
    switch (bits) {
    // Of these two falls, 0x400 shows both and 0x800 only the second.
    case 0x400: SandFall(-3830.0f, 900.0f, -5310.0f, 0); [[fallthrough]];
    case 0x800: SandFall(-3580.0f, 900.0f, -5785.0f, 0); break;
    default: break;
    }
    if (bits == 0x10 || bits == 0x20 || bits == 0x40) SandFall(-4095.0f, 220.0f, -3085.0f, 0);
    if (bits == 0x80 || bits == 0x100 || bits == 0x200) SandFall(-4085.0f, 580.0f, -4745.0f, -0x4000);
    if (bits == 0x400 || bits == 0x800 || bits == 0x1000) SandFall(-3025.0f, 940.0f, -5785.0f, 0x8000);
    if (bits == 0x2000) {
        SandFall(-3625.0f, 580.0f, -4640.0f, -0x4000);
        SandFall(-3625.0f, 580.0f, -4940.0f, -0x4000);
    }
    if (bits == 0x2) {
        SandFall(0.0f, 0.1f, -1000.0f, 0);
        Mist();
    }
    if (bits == 0x4 || bits == 0x8 || bits == 0x10 || bits == 0x20) {
        SandFall(-2000.0f, 0.1f, -1500.0f, 0);
        Mist();
    }
}

qzTexList* const* Stage23BackgroundStubs() {
    static qzTexList* stubs[2];
    // Looked up again on each call; the array is static so that the returned pointer stays valid.
    stubs[0] = static_cast<qzTexList*>(StageSymbol("stg23_bg_texlist"));
    stubs[1] = nullptr;
    return stubs[0] ? stubs : nullptr;
}
