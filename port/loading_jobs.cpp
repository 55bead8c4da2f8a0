// Asynchronous jobs and the loading screen: the job objects, the two runners
// that keep frames coming while a job's worker runs, and the loading overlay
// (tips, guide pet, icon and caption) that both runners and the frame present draw.
// The game's own name for this unit is asyndo.
#include "port/loading_jobs.h"

#include "engine/IO/Archive.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/qxv_file.h"
#include "port/render_device.h"

#include <chrono>
#include <cstdio>
#include <thread>

int LoadingMode = 1;
int LoadingOverlayActive = 0;
int LoadingPresentCount = 0;
std::uint8_t LoadingCaptureRequest = 1;
std::uint8_t LoadingIconVisible = 1;
std::uint8_t LoadingDrawGuard = 1;
int LoadingTipsVisible = 0;
int LoadingTipIndex = 0;
int LoadingTipTimer = 0;
int LoadingPetFrame = 0;
int LoadingIconCounter = 2;

const int LoadingTipLines[kLoadingTipCount + 1] = {0, 3, 5, 8, 10, 12, 15, 18, 20, 22, 24, 27, 29, 31};

namespace {

const QXVLoadingGlue* g_glue = nullptr;

// The tips pictures, loaded once and kept for the rest of the run.
QXVTexBinding* g_petPicture = nullptr;
QXVTexBinding* g_tipsPicture = nullptr;

constexpr std::uint8_t kClearAll = 7;  // target, depth, stencil
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr int kPixelShader = 1;
constexpr int kOverlayColourRegister = 70;

// Engine render states the current-frame backdrop must draw without.
constexpr int kBackdropStates[3] = {6 /* alpha test */, 7 /* alpha blend */, 3 /* depth test */};

constexpr int kIconCells = 14;
constexpr int kTipPeriod = 180;
constexpr int kPetFrames = 24;
constexpr int kPetColumns = 9;
constexpr float kOverlayScale = 2.0f / 3.0f;  // the overlay is laid out for 960 x 720

float ScaleX() { return ScreenWidth / 640.0f; }
float ScaleY() { return ScreenHeight / 480.0f; }

void ClearBlack() { QXVDevice::Clear(kClearAll, kOpaqueBlack, 1.0f, 0); }

void DrawSprite(QXVTexBinding* binding, float x, float y, float w, float h, float s0, float t0, float s1,
                float t1) {
    // A picture that failed to load is simply not drawn.
    if (!binding || !g_glue || !g_glue->drawSprite2D) return;
    g_glue->drawSprite2D(binding, x, y, w, h, 0.0f, s0, t0, s1, t1, kOpaqueWhite);
}

QXVTexBinding* NowLoadingPicture(int index) {
    return g_glue && g_glue->nowLoadingPicture ? g_glue->nowLoadingPicture(index) : nullptr;
}

void ViewportSet(const float v[6]) {
    if (g_glue && g_glue->viewportSet) g_glue->viewportSet(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Shows the frame and starts the next: end scene, present, fresh vertex
// stream, clear, begin scene.
void FrameFlip() {
    QXVDevice::EndScene();
    QXVDevice::Present();
    if (g_glue && g_glue->immStreamReset) g_glue->immStreamReset();
    ClearBlack();
    QXVDevice::BeginScene();
}

// In full-screen mode each frame pauses, leaving processor time to the worker.
void FramePause(const QXV_AsynDo& job) {
    if (FullScreenMode != 0 && job.HasBinding()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void NowLoadingFrame(const QXV_AsynDo& job) {
    LoadingDrawGuard = 0;
    const float sx = ScaleX(), sy = ScaleY();

    float viewport[6] = {0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};
    if (g_glue && g_glue->viewportGet) g_glue->viewportGet(viewport);
    // The scissor is kept in virtual units so that putting it back scales it once.
    float scissor[4];
    QXVDevice::GetScissor(scissor);
    if (sx > 0.0f && sy > 0.0f) {
        scissor[0] /= sx;
        scissor[1] /= sy;
        scissor[2] /= sx;
        scissor[3] /= sy;
    }

    const float wide[6] = {0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 1.0f};
    ViewportSet(wide);
    const float wideScissor[4] = {0.0f, 0.0f, 1280.0f * sx, 720.0f * sy};
    QXVDevice::SetScissor(wideScissor);
    ClearBlack();
    QXVLoadingOverlayDraw();
    FrameFlip();

    ViewportSet(viewport);
    const float restored[4] = {scissor[0] * sx, scissor[1] * sy, scissor[2] * sx, scissor[3] * sy};
    QXVDevice::SetScissor(restored);
    FramePause(job);
    LoadingDrawGuard = 1;
}

void CurrentFrameFrame(const QXV_AsynDo& job) {
    // Held like the Now Loading runner holds it and put back after the frame,
    // so Now Loading jobs after this one still draw their frames.
    LoadingDrawGuard = 0;
    std::uint32_t saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = QXVDevice::GetRenderState(kBackdropStates[i]);
        QXVDevice::SetRenderState(kBackdropStates[i], 0);
    }
    ClearBlack();
    // The capture spans the whole window at any aspect.
    if (g_glue && g_glue->screenCaptureDraw) g_glue->screenCaptureDraw(255);
    QXVLoadingOverlayDraw();
    for (int i = 0; i < 3; ++i) QXVDevice::SetRenderState(kBackdropStates[i], saved[i]);
    FrameFlip();
    FramePause(job);
    LoadingDrawGuard = 1;
}

QXV_AsynDo* StartJob(QXVJobCallback callback, void* userData) {
    LoadingOverlayActive = 1;
    LoadingPresentCount = 0;
    auto* job = new QXV_AsynDo(callback, userData);
    job->Start();
    return job;
}

} // namespace

void QXVThreadProcess::Run() {
    if (callback_) callback_(userData_);
    done_.store(1, std::memory_order_release);
}

QXV_AsynDo::QXV_AsynDo(QXVJobCallback callback, void* userData)
    : process_(new QXVThreadProcess(callback, userData)),
      binding_(new Magic::Base::Thread::ProcessThread(process_)) {}

QXV_AsynDo::~QXV_AsynDo() {
    delete process_;
    if (binding_) binding_->Release();
    delete binding_;
}

void QXV_AsynDo::Start() {
    if (!process_) return;
    const Magic::Base::Thread::Thread* thread = binding_ ? binding_->GetThread() : nullptr;
    if (thread && thread->GetHandle() != 0) {
        binding_->Start();
    } else {
        // Without a worker the done flag would never rise and the runner
        // would spin for ever; the work is done here instead.
        process_->Run();
    }
}

bool QXV_AsynDo::IsDone() const { return !process_ || process_->IsDone(); }

void QXV_AsynDoWithNowLoading(QXVJobCallback callback, void* userData) {
    QXV_AsynDo* job = StartJob(callback, userData);
    const bool draw = LoadingDrawGuard != 0;
    while (!job->IsDone()) {
        if (draw) {
            NowLoadingFrame(*job);
        } else {
            std::this_thread::yield();
        }
    }
    QXVLog("QXV_AsynDoWithNowLoading");
    delete job;
}

void QXV_AsynDoWithCurrentFrame(QXVJobCallback callback, void* userData) {
    QXV_AsynDo* job = StartJob(callback, userData);
    if (LoadingCaptureRequest) {
        if (g_glue && g_glue->screenCapture) g_glue->screenCapture();
        LoadingCaptureRequest = 0;
    }
    while (!job->IsDone()) CurrentFrameFrame(*job);
    QXVLog("QXV_AsynDoWithCurrentFrame");
    delete job;
}

void QXVArchiveOpenJob(void* record) {
    auto* job = static_cast<QXVArchiveOpenRecord*>(record);
    const bool opened = job->archive && job->archive->OpenFile(job->path);
    if (job->result) *job->result = opened;
    QXVLog("Read pak file: %s", job->path ? job->path : "");
}

void QXVLoadingOverlayDraw() {
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    QXVDevice::SetFloatConstants(kPixelShader, kOverlayColourRegister, kWhite, 4);

    LoadingIconCounter += 1;
    int icon = LoadingIconCounter / 2;
    if (icon > kIconCells || icon < 1) {
        icon = 1;
        LoadingIconCounter = 2;
    }

    if (LoadingTipsVisible) {
        if (LoadingTipTimer == 0) LoadingTipIndex = (LoadingTipIndex + 1) % kLoadingTipCount;
        LoadingPetFrame = (LoadingPetFrame + 1) % kPetFrames;

        // Narrow windows (4:3 and below) get the overlay a little smaller.
        const float aspect = ScaleX() / ScaleY();
        const float s = aspect <= 1.0f ? 0.9f : 1.0f;
        const float x0 = (960.0f - 947.0f * s) / 2.0f;
        const float k = kOverlayScale;

        const int column = LoadingPetFrame % kPetColumns;
        const int row = LoadingPetFrame / kPetColumns;
        DrawSprite(g_petPicture, (x0 - 5.0f) * k, 240.0f - 67.6f * s * 0.5f * k, 52.0f * s * k, 67.6f * s * k,
                   column / 9.0f, row * 76.0f / 256.0f, (column + 1) / 9.0f, (row + 1) * 76.0f / 256.0f);

        const int top = LoadingTipLines[LoadingTipIndex];
        const int bottom = LoadingTipLines[LoadingTipIndex + 1];
        DrawSprite(g_tipsPicture, (x0 + 50.0f) * k, 240.0f - 52.0f * s * 0.5f * k, 890.0f * s * k,
                   (bottom - top) * 30.0f * s * k, 30.0f / 1024.0f, top * 30.0f / 1024.0f, 920.0f / 1024.0f,
                   bottom * 30.0f / 1024.0f);

        LoadingTipTimer = (LoadingTipTimer + 1) % kTipPeriod;
    }

    if (LoadingIconVisible) {
        const int cell = icon - 1;
        const float u = (cell % 4) * 0.25f, v = (cell / 4) * 0.25f;
        DrawSprite(NowLoadingPicture(1), 340.0f, 400.0f, 54.4f, 54.4f, u, v, u + 0.25f, v + 0.25f);
        DrawSprite(NowLoadingPicture(0), 403.0f, 412.0f, 256.0f, 64.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    }
}

void QXVLoadingTipsLoad(int language) {
    LoadingTipsVisible = 0;
    LoadingIconVisible = 0;

    // Player 1 on the keyboard gets the pictures that show keys.
    const char* variant = InputWay[0] != 0 ? "tips" : "tipsK";
    char name[64];
    std::snprintf(name, sizeof name, "\\QXV\\%s%d.pak", variant, language);
    if (g_glue && g_glue->pakOpen) g_glue->pakOpen(name);
    if (g_glue && g_glue->pakTextureLoad) {
        if (!g_petPicture) {
            std::snprintf(name, sizeof name, "\\%s%d\\tutvob.dds", variant, language);
            g_glue->pakTextureLoad(name, &g_petPicture);
        }
        if (!g_tipsPicture) {
            std::snprintf(name, sizeof name, "\\%s%d\\tips.dds", variant, language);
            g_glue->pakTextureLoad(name, &g_tipsPicture);
        }
    }
    if (g_glue && g_glue->pakClose) g_glue->pakClose();

    LoadingOverlayActive = 0;
    LoadingPresentCount = 0;
    LoadingIconVisible = 1;
}

void QXVLoadingGlueSet(const QXVLoadingGlue* glue) { g_glue = glue; }
