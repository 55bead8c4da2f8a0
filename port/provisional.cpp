// Least bodies for port-layer parts that are not built yet; each is replaced
// by its owner's real code.
#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/render_device.h"

#include <chrono>
#include <thread>

// Controllers: the per-port pad-or-keyboard choice, pads allowed on every port.
int InputWay[kInputWayPorts] = {1, 1, 1, 1};

// Application shell: the render size before start-up reads the launch
// configuration, and windowed mode.
float ScreenWidth = 640.0f;
float ScreenHeight = 480.0f;
int FullScreenMode = 0;

// Render device: there is no device yet, so nothing is drawn. Present stands in
// for the wait for the display that a real present makes, so loops that
// present every pass (the loading jobs) do not spin a processor flat out.
namespace QXVDevice {
void BeginScene() {}
void EndScene() {}
std::int32_t Present() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}
void Clear(std::uint8_t, std::uint32_t, float, std::int32_t) {}
void GetScissor(float rect[4]) {
    rect[0] = 0.0f;
    rect[1] = 0.0f;
    rect[2] = ScreenWidth;
    rect[3] = ScreenHeight;
}
void SetScissor(const float*) {}
std::uint32_t GetRenderState(int) { return 0; }
void SetRenderState(int, std::uint32_t) {}
void SetFloatConstants(int, int, const float*, int) {}
} // namespace QXVDevice
