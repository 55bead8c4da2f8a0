// Game start and the PC frame: the game's memory, tables and graphics
// defaults at start-up, the once-a-frame sequence that drives the platform
// services around the game-mode machine, the game side's shutdown, and four
// small 2D drawing operations used by the front end and the pet world.
#include "src/app/main_gc.h"
#include "src/event/event_module.h"

#include "engine/RenderCore/RenderDevice.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/console_pad.h"
#include "port/frame_script.h"
#include "port/leaderboard.h"
#include "port/render_device.h"
#include "port/sound.h"
#include "port/store.h"
#include "src/app/game_mode.h"
#include "src/app/sound_links.h"
#include "src/core/adx_task.h"
#include "src/core/data_library.h"
#include "src/core/draw_state_slots.h"
#include "src/core/game_state.h"
#include "src/core/keyed_curve.h"
#include "src/core/pad.h"
#include "src/core/stage_counters.h"
#include "src/core/texture.h"
#include "src/core/viewport.h"
#include "src/frontend/leaderboard_screen.h"
#include "src/hud/score.h"
#include "src/save/card.h"
#include "src/stage/dvdwarn.h"
#include "src/stage/story.h"
#include "src/text/Text.h"
#include "src/text/ef_message.h"

#include <cmath>
#include <cstring>


void* DisplayScratch;
VertexScratchArea VertexScratch[2];
void* DrawListBuffer;
void* EffectWorkBuffer;
std::int32_t StageColourCounter;

namespace {

// The blocks of game start. The two texture tables hold 2048 native records
// each, whose pointer fields are 8 bytes, so their blocks are sized by the
// records (32 and 56 bytes) rather than by the console's 24 and 40.
constexpr std::size_t kTextureMemListBytes = kTextureTableRecords * sizeof(qzTextureMemRecord);
constexpr std::size_t kTextureTableBytes = kTextureTableRecords * sizeof(qzTextureRecord);
constexpr std::size_t kDisplayScratchBytes = 24576;
constexpr std::size_t kVertexScratchBytes = 262144;
constexpr std::int32_t kVertexScratchSizes[2] = {4096, 16384};
constexpr std::size_t kMatrixStackBytes = kQzMatrixStackSlots * sizeof(qzMatrix);
constexpr std::size_t kDrawListBytes = 2496;
constexpr std::size_t kDrawListTail = 368;   // zeroed bytes after the aligned area
constexpr std::int32_t kDrawListCount = 4;
constexpr std::size_t kEffectWorkBytes = 49252;

qzTextureMemRecord* g_textureMemList;
qzTextureRecord* g_textureTable;
void* g_drawListBlock;
bool g_firstFrameDone;

// The console's fixed 640 x 480 display mode.
const qzViewportDesc kVideoViewport = {640, 480, 480};
const qzDisplayModeDesc kVideoMode = {&kVideoViewport, 1, 0, 1};

// Angles: 0x31C7 is 70 degrees, 0x2AAA 60.
constexpr std::int32_t kScreenFov = 0x31C7;
constexpr std::int32_t kCameraFov = 0x2AAA;
constexpr std::uint32_t kDefaultControlFlags = 0x36C;
constexpr std::uint32_t kMaterialAttrBits15To18 = 0x78000u;
constexpr unsigned kRandomSeed = 0xDEAD0CABu;

// The clear flags of the frame: target and depth.
constexpr std::uint8_t kClearTargetDepth = 3;
constexpr int kFirstFramePixelRegister = 74;

void* Alloc(std::size_t size, int line) { return MemAllocTagged(size, "main_gc", line); }

void Free(void*& block, int line) {
    if (block) MemFreeTagged(block, "main_gc", line);
    block = nullptr;
}

template <typename T>
void FreeAs(T*& block, int line) {
    void* p = block;
    Free(p, line);
    block = nullptr;
}

// --- The frame's default services ---

// The store's flags service of the console build has no per-frame work on
// this system; achievements and leaderboards poll.
void StorePoll() {
    QXVWAchievement_GetInstance()->Update();
    QXVLB_GetInstance()->Update();
}

void ViewportBegin() {
    ViewportReset();
    QXVViewportReset();
}

void Clear(std::uint32_t argb) { QXVDevice::Clear(kClearTargetDepth, argb, 1.0f, 0); }
void DeferredReleaseStep() { DeferredReleaseTick(0); }

void PixelConstantSet(int reg, float value) {
    const float v[4] = {value, 0.0f, 0.0f, 0.0f};
    QXVPixelVectorSet(reg, v);
}

const PcFrameServices kGameFrameServices = {
    StorePoll,
    qzPadReadAll,
    QXVSoundUpdate,
    ViewportBegin,
    Clear,
    StoreClientIsBlocking,
    GameModeMachine,
    StoreClientPump,
    QXVDevice::EndScene,
    QXVFramePresent,
    DeferredReleaseStep,
    QXVColorScaleSet,
    PixelConstantSet,
};

const PcFrameServices* g_frame = &kGameFrameServices;

// The scene colour scale of the frame. Test-stage play restarts and advances
// the stage colour counter; every built-in colour curve is 1.0 in this build.
void ColourScaleUpdate(const PcFrameServices& s) {
    if (GameMode == kModeTestStageEntry) {
        StageColourCounter = 0;
    } else if (GameMode == kModeTestStagePlay) {
        ++StageColourCounter;
    }
    s.colourScaleSet(1.0f);
}

}  // namespace

const PcFrameServices& PcFrameDefaultServices() { return kGameFrameServices; }
void PcFrameServicesSet(const PcFrameServices* services) { g_frame = services ? services : &kGameFrameServices; }

void QXVGameStart() {
    GameInit();
    DvdWarnInit();
    // "--event-debug": the events' debug selection, looping and speed keys.
    EventDebugPlay = AppCommandLineRest && std::strstr(AppCommandLineRest, "--event-debug") ? 1 : 0;
    GameMode = kModeStart;
    EfMsgFontsLoad();
}

void GameInit() {
    StoreHooksRegister();
    // The graphics library: state, tables and render-state defaults, its
    // device side, then the video mode.
    qzLibraryInit();
    qzDrawStateReset();
    QXVRenderStartup();
    qzDisplayModeSet(&kVideoMode);
    qzVertexWorkInit();  // the chunk models' shared vertex work buffer

    AllocatorInstall();

    g_textureMemList = static_cast<qzTextureMemRecord*>(Alloc(kTextureMemListBytes, __LINE__));
    qzTextureListInit(g_textureMemList);
    g_textureTable = static_cast<qzTextureRecord*>(Alloc(kTextureTableBytes, __LINE__));
    qzTextureTableInit(g_textureTable);
    qzCurrentMaterial->texDesc = nullptr;
    qzCurrentMaterial->texId = -1;
    qzCurrentMaterial->palette = -1;
    DisplayScratch = Alloc(kDisplayScratchBytes, __LINE__);
    VertexScratch[0] = {Alloc(kVertexScratchBytes, __LINE__), kVertexScratchSizes[0]};
    VertexScratch[1] = {VertexScratch[0].data, kVertexScratchSizes[1]};
    qzMatrixStackBlock = static_cast<qzMatrix*>(Alloc(kMatrixStackBytes, __LINE__));
    qzMatrixStackInit();
    qzMtxIdentityTop();

    PadRecordsLink();
    QXVPollControllers();

    g_drawListBlock = Alloc(kDrawListBytes, __LINE__);
    if (!DrawListBuffer && g_drawListBlock) {
        // A 32-byte-aligned data area, its count word, and zeroes after it.
        auto* bytes = static_cast<std::uint8_t*>(g_drawListBlock);
        const std::size_t aligned = (reinterpret_cast<std::uintptr_t>(bytes) + 31) & ~std::uintptr_t{31};
        auto* area = reinterpret_cast<std::uint8_t*>(aligned);
        std::memset(bytes, 0, kDrawListBytes);
        std::memcpy(area, &kDrawListCount, sizeof kDrawListCount);
        std::memset(area + sizeof kDrawListCount, 0, kDrawListTail);
        DrawListBuffer = area;
    }

    LogicStepsThisFrame = 1;
    LogicStepWait = 1;
    LogicStepsDone = 0;
    // The console kept two more step words, a pointer to its frame-time
    // record and a byte telling that a stage frame was running; nothing reads
    // them here (the stage frame runs its steps itself, and the frame-time
    // record is the HUD counters' copy that QXVFrame adds to).

    SoundLinksInstall();
    SoundStartup();
    SoundApplyOutputMode();
    TextBuffersAlloc();
    HudCountersReset();

    if (!EffectWorkBuffer) EffectWorkBuffer = MemAllocTagged(kEffectWorkBytes, "effect2", __LINE__);

    GraphicsDefaultsSet();
    CubicWeightTablesBuild();

    qzBackColorSet(0, 0, 0);
    QXVCullModeSet(0);
    qzAmbientSet(0.5f, 0.5f, 0.4f);
    qzLightEnableBits |= 1u;
    qzLightVectorSet(0, 1.0f, 1.0f, 1.0f);
    qzLightColorSet(0, 1.0f, 1.0f, 1.0f);
    qzLightApply(0);

    MiniEventStateReset();
}

void GraphicsDefaultsSet() {
    qzScreen screen = qzCurrentScreen;
    screen.width = 640.0f;
    screen.height = 480.0f;
    screen.cx = 320.0f;
    screen.cy = 240.0f;
    // The projection distance that gives the field of view across 640 units.
    screen.distance = 320.0f / std::tan(static_cast<float>(kScreenFov / 2) * kQzRadPerAng);
    qzScreenSetup(&screen);
    qzFovSet(kScreenFov);

    qzCamera camera;
    camera.position = {0.0f, 0.0f, 0.0f};
    camera.direction = {0.0f, 0.0f, -1.0f};
    camera.roll = 0;
    camera.fov = kCameraFov;
    camera.near = -1.0f;
    camera.far = -60000.0f;
    qzCameraSet(&camera);

    if (g_textureMemList) qzTextureListInit(g_textureMemList);
    if (g_textureTable) qzTextureTableInit(g_textureTable);

    qzBackColorSet(0, 0, 0);
    qzCurrentMaterial->attr &= ~kMaterialAttrBits15To18;
    for (float& c : ConstantColor) c = 0.0f;
    qzFog.far = 1800.0f;
    // The console's fog record has two more words, set here to 2000.0 and
    // 0.005, and the library keeps two direction vectors set to (0, 0, 1.0)
    // and (0.3, 0.1, 1.0); the renderer's fog takes only mode, near, far and
    // colour, and nothing in the game reads the four, so they are not kept.
    qzControlFlags = kDefaultControlFlags;
    qzMaterialAndMask = 0xFFFFFFFFu;
    qzMaterialOrMask = 0;

    qzClipRangeSet(-3.0f, -3000.0f);

    // Fog colour (0, 255, 255), bytes lowest first as the shaders read it.
    qzFog.colour = 0x00FFFF00u;
    FogOnFlag = 1;
    qzFogApply();

    platform::crt::Srand(kRandomSeed);
}

int QXVFrame() {
    const PcFrameServices& s = *g_frame;
    s.storePoll();
    s.padsRead();
    s.soundUpdate();
    s.viewportBegin();
    s.clear(qzBackColor);

    int result = 0;
    // A store message on screen holds the game; the frame itself goes on.
    if (!s.storeBlocking() && s.modeMachine() == 1 && QuitLatch == 0) {
        QuitLatch = 1;
        result = 1;
    }
    s.storePump();

    LogicFrameCounter += static_cast<std::uint32_t>(LogicStepsThisFrame);
    HudCounters.logicFrames += static_cast<std::uint32_t>(LogicStepsThisFrame);
    // The two frame-time meters beside it read a frame-sync tick count that
    // nothing on the PC advances (and the two frame-time words reset at the
    // frame's start feed only them): they would always show 0, so they are
    // not kept.
    s.endScene();
    if (const char* shot = FrameScriptShot())
        if (Magic::RenderCore::RenderDevice* device = AppRenderDevice())
            device->SaveBackBuffer(shot, Magic::RenderCore::ImageFileFormat::Png);
    ++FrameCounter;
    s.present();
    s.deferredReleaseTick();

    if (!g_firstFrameDone) {
        g_firstFrameDone = true;
        s.pixelConstantSet(kFirstFramePixelRegister, 1.0f);
    }
    ColourScaleUpdate(s);
    return result;
}

void GameExit() {
    // A queued save only runs in frames, and there are no more frames: write
    // it now rather than lose it or wait for it.
    CardWriteFlush();
    DataLibraryUnload();
    if (MenuButtonPicture) {
        QXVPictureRelease(MenuButtonPicture);
        MenuButtonPicture = nullptr;
    }
    EfMsgFontsFree();
    TexlistListFree();
    qzTextureReleaseAll();

    SoundShutdown();
    AdxTaskEnd();
    TextBuffersFree();
    Free(EffectWorkBuffer, __LINE__);
    QXVRenderShutdown();

    // The texture library keeps no pointer into the blocks it loses.
    qzTextureListInit(nullptr);
    qzTextureTableInit(nullptr);
    FreeAs(g_textureMemList, __LINE__);
    FreeAs(g_textureTable, __LINE__);
    Free(DisplayScratch, __LINE__);
    Free(VertexScratch[0].data, __LINE__);
    VertexScratch[1] = {};
    FreeAs(qzMatrixStackBlock, __LINE__);
    qzMatrixStack = {};
    Free(g_drawListBlock, __LINE__);
    DrawListBuffer = nullptr;
}
