// Asynchronous jobs and the loading screen. Every blocking load runs its work
// on a worker thread of its own while the main thread keeps the screen alive,
// either with the Now Loading screen or with the last frame kept on screen;
// to the caller each job is a blocking call. (The game's own source calls
// this unit asyndo, after its job class QXV_AsynDo.)
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/Base/Thread.h"

struct QXVTexBinding;
namespace Magic::IO {
class Archive;
}

// A job's work: called once on the worker thread with the job's user data,
// through which it passes its results.
using QXVJobCallback = void (*)(void* userData);

// The work of one job: runs the callback, then raises the done flag as its
// very last action. The flag is the only value the worker and the main thread
// share; it is published with release ordering and read with acquire ordering,
// so everything the callback wrote is visible once the flag is seen.
class QXVThreadProcess : public Magic::Base::Thread::IThreadProcess {
public:
    QXVThreadProcess(QXVJobCallback callback, void* userData) : callback_(callback), userData_(userData) {}
    void Run() override;
    bool IsDone() const { return done_.load(std::memory_order_acquire) != 0; }

private:
    QXVJobCallback callback_;
    void* userData_;
    std::atomic<std::uint8_t> done_{0};
};

// One job: the process and the worker thread bound to it, created suspended.
class QXV_AsynDo {
public:
    QXV_AsynDo(QXVJobCallback callback, void* userData);
    // Destroys the process, then the thread (without waiting for it: the
    // worker touches nothing of the job after raising the done flag).
    virtual ~QXV_AsynDo();
    QXV_AsynDo(const QXV_AsynDo&) = delete;
    QXV_AsynDo& operator=(const QXV_AsynDo&) = delete;

    // Resumes the worker. When no worker thread could be made the work runs
    // here on the calling thread instead, so the job still completes.
    void Start();
    // The done flag; true when there is no process.
    bool IsDone() const;
    bool HasBinding() const { return binding_ != nullptr; }

private:
    QXVThreadProcess* process_ = nullptr;
    Magic::Base::Thread::ProcessThread* binding_ = nullptr;
};

// Run the callback on a worker thread and return once it has returned, with
// the Now Loading screen or the current frame on screen meanwhile.
void QXV_AsynDoWithNowLoading(QXVJobCallback callback, void* userData);
void QXV_AsynDoWithCurrentFrame(QXVJobCallback callback, void* userData);

// Job that opens a .pak file: record {archive, path, where the answer goes
// (may be null)}. Picture loaders run it inside a loading job.
struct QXVArchiveOpenRecord {
    Magic::IO::Archive* archive;
    const char* path;
    bool* result;
};
void QXVArchiveOpenJob(void* record);

// Loading-screen state.
extern int LoadingMode;                      // 1 Now Loading (the normal value), 0 current frame
extern int LoadingOverlayActive;             // set when a job starts; cleared by the present step
extern int LoadingPresentCount;              // frames presented since the overlay became active
extern std::uint8_t LoadingCaptureRequest;   // capture the back buffer before a current-frame job
extern std::uint8_t LoadingIconVisible;      // icon and caption drawn only while 1
extern std::uint8_t LoadingDrawGuard;        // a runner draws its own frame only while 1
extern int LoadingTipsVisible;               // tips and guide pet drawn only while 1 (stage loads)
extern int LoadingTipIndex;                  // 0..12
extern int LoadingTipTimer;                  // 0..179: a new tip every 180 overlay frames
extern int LoadingPetFrame;                  // 0..23
extern int LoadingIconCounter;               // 2..29: the icon cell changes every second frame

inline constexpr int kLoadingTipCount = 13;
// Tip k spans text lines [entry k, entry k + 1) of the tips picture, 30 texels a line.
extern const int LoadingTipLines[kLoadingTipCount + 1];

// Draws one frame of the loading overlay (tips, guide pet, icon, caption).
void QXVLoadingOverlayDraw();
// Loads the tips pictures of a language (once for the run) from the pad or
// keyboard variant of its picture archive, and ends any loading overlay.
void QXVLoadingTipsLoad(int language);

// The drawing and picture calls the loading screen needs live in the render
// glue above this layer; the glue hands them over at its start-up. Until then,
// and for any entry left null, the loading screen skips that step.
struct QXVLoadingGlue {
    // The viewport in 640 x 480 virtual units: x, y, w, h, zmin, zmax.
    void (*viewportGet)(float out[6]);
    void (*viewportSet)(float x, float y, float w, float h, float zmin, float zmax);
    // Empties the per-frame immediate vertex stream after a present.
    void (*immStreamReset)();
    // Copies the back buffer into the screen-capture texture.
    void (*screenCapture)();
    // Draws the screen capture over the whole window with the given alpha.
    void (*screenCaptureDraw)(int alpha);
    // A textured quad on the virtual screen; colour RGBA (red on top).
    void (*drawSprite2D)(QXVTexBinding* binding, float x, float y, float w, float h, float depth, float s0,
                         float t0, float s1, float t1, std::uint32_t rgba);
    // Now Loading picture 0 (the caption of the language) or 1 (the icons).
    QXVTexBinding* (*nowLoadingPicture)(int index);
    // Picture archives: make one current, load a member as a texture into
    // *out (left untouched on failure), and close the current one.
    void (*pakOpen)(const char* name);
    void (*pakTextureLoad)(const char* member, QXVTexBinding** out);
    void (*pakClose)();
};
// Installs the glue (null removes it). The table must outlive its use.
void QXVLoadingGlueSet(const QXVLoadingGlue* glue);
