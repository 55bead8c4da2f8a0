// Demo input: the pad frames at the end of the module area, read from the demo
// files (high byte first) and written back from a recording in the same order.
#include "src/core/demo.h"

#include "engine/IO/File.h"
#include "engine/IO/Path.h"
#include "port/qxv_file.h"
#include "src/core/file_ctl.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/swap_once.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static_assert(kDemoFrameCount * sizeof(DemoPadFrame) <= kDemoAreaSize);
static_assert((kModuleAreaSize - kDemoAreaSize) % alignof(DemoPadFrame) == 0);

namespace {

constexpr const char* kResourceRoot = "./resource/";

// Every 32-bit and 16-bit field of a frame in memory order; the single bytes
// 24 to 27 are left alone.
template <class Word32, class Word16> void ForEachField(DemoPadFrame& f, Word32 word32, Word16 word16) {
    for (int p = 0; p < 2; ++p) {
        word32(&f.held[p]);
        word32(&f.pressed[p]);
    }
    for (int p = 0; p < 2; ++p) {
        word16(&f.stickX[p]);
        word16(&f.stickY[p]);
    }
    word32(&f.angle1);
    word32(&f.magnitude1);
    word32(&f.angle2);
    word32(&f.magnitude2);
}

void ClearArea(DemoPadFrame* frames) { std::memset(static_cast<void*>(frames), 0, kDemoAreaSize); }

// "demoSS.bin", "demoSS_2p.prs" and so on.
void DemoFileName(int stage, int twoPlayer, const char* kind, char* name, std::size_t size) {
    std::snprintf(name, size, "demo%02d%s.%s", stage, twoPlayer ? "_2p" : "", kind);
}

} // namespace

DemoPadFrame* DemoFrames() {
    unsigned char* area = ModuleArea();
    return area ? reinterpret_cast<DemoPadFrame*>(area + kModuleAreaSize - kDemoAreaSize) : nullptr;
}

const DemoPadFrame* DemoPlaybackFrame(std::uint32_t index) {
    DemoPadFrame* frames = DemoFrames();
    return frames && index < kDemoFrameCount ? frames + index : nullptr;
}

DemoPadFrame* DemoRecordFrame(std::uint32_t index) {
    DemoPadFrame* frames = DemoFrames();
    return frames && index < kDemoFrameCount ? frames + index : nullptr;
}

bool DemoPlaybackOver(std::uint32_t index) { return index >= kDemoFrameCount; }

bool DemoPlayback() { return DemoMode == 1 || DemoMode == 3; }

void DemoFramesConvert() {
    DemoPadFrame* frames = DemoFrames();
    if (!frames) return;
    for (std::uint32_t i = 0; i < kDemoFrameCount; ++i)
        ForEachField(frames[i], [](void* w) { SwapOnce32(w); }, [](void* h) { SwapOnce16(h); });
}

int DemoFramesLoad(int stage, int twoPlayer) {
    DemoPadFrame* frames = DemoFrames();
    if (!frames) return -1;
    // A file shorter than the area leaves no stale frames of an earlier demo
    // behind it: the rest plays as no input.
    ClearArea(frames);
    char name[32];
    DemoFileName(stage, twoPlayer, "bin", name, sizeof name);
    if (FileReadToBuffer(name, frames, kDemoAreaSize) != 0) {
        DemoFileName(stage, twoPlayer, "prs", name, sizeof name);
        if (FileLoadPrsInto(name, frames, kDemoAreaSize) != 0) {
            ClearArea(frames);
            return -1;
        }
    }
    DemoFramesConvert();
    return 0;
}

bool DemoFramesPresent(int stage, int twoPlayer) {
    char name[32];
    for (const char* kind : {"bin", "prs"}) {
        DemoFileName(stage, twoPlayer, kind, name, sizeof name);
        if (QXVFileGetSize(name, nullptr) == 0) return true;
    }
    return false;
}

int DemoRecordWrite(const char* path) {
    const DemoPadFrame* frames = DemoFrames();
    if (!frames || !path) return -1;
    // The frame the recording reached, and never beyond the area.
    const std::uint32_t last = StageFrameCounter < kDemoFrameCount ? StageFrameCounter : kDemoFrameCount - 1;
    // Written high byte first, as the demo files are stored and as
    // DemoFramesLoad reads them back: a recording plays as it was made.
    std::vector<DemoPadFrame> out(frames, frames + last + 1);
    for (DemoPadFrame& f : out) {
        ForEachField(
            f, [](void* w) { StoreU32(w, ByteSwap32(LoadU32(w))); },
            [](void* h) { StoreU16(h, ByteSwap16(LoadU16(h))); });
    }
    const std::string resolved = Magic::IO::Path::Normalize(std::string(kResourceRoot) + path);
    if (!Magic::IO::WriteFileReplacing(resolved, out.data(), out.size() * sizeof(DemoPadFrame))) {
        QXVLog("Open file %s error.", resolved.c_str());
        return -1;
    }
    return 0;
}
