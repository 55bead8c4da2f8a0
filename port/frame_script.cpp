// Unattended runs: scripted buttons on the first two pad ports and frame pictures.
#include "port/frame_script.h"

#include "engine/Base/Log.h"
#include "platform/gpu/gl_device.h"
#include "port/console_pad.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Buttons held from a frame for a count of frames: kept as the span, so a
// count as large as the file can write costs nothing and never overflows.
struct Hold {
    // The hold covers frames first to first + count - 1, so "10 hold 3 A" is down on frames 10, 11
    // and 12.
    long first;
    long count;
    std::uint32_t bits;
    int port;
};

// The left stick held at a position from a frame for a count of frames.
struct StickHold {
    long first;
    long count;
    int x, y;
    int port;
};

std::vector<Hold> g_holds;
std::vector<StickHold> g_sticks;
// Keyed and sorted by frame, so the next picture is found by a lower_bound search and a frame has
// one file at most.
std::map<long, std::string> g_shots;
// Script frames are never negative, so at -1 no line matches until the main loop sets a frame.
long g_frame = -1;
bool g_active = false;
long g_clockTicks = 0;
long g_drawBeforeShots = 0;
bool g_fillNoneWithoutPictures = false;
constexpr double kFramePeriodMs = 1000.0 / 60.0;

// Takes the name by value because it strips the port suffix: "LEFT2" becomes "LEFT" on port 1. A
// lone "2" is kept whole and fails the lookup.
bool ButtonBit(std::string name, std::uint32_t* bit, int* port) {
    *port = 0;
    if (name.size() > 1 && name.back() == '2') {
        name.pop_back();
        *port = 1;
    }
    static const std::map<std::string, std::uint32_t> kNames = {
        {"A", kRawA},   {"B", kRawB},     {"X", kRawX},         {"Y", kRawY},       {"L", kRawL},
        {"R", kRawR},   {"START", kRawStart}, {"UP", kRawUp}, {"DOWN", kRawDown}, {"LEFT", kRawLeft},
        {"RIGHT", kRawRight}};
    const auto it = kNames.find(name);
    if (it == kNames.end()) return false;
    *bit = it->second;
    return true;
}

} // namespace

void FrameScriptClear() {
    g_holds.clear();
    g_sticks.clear();
    g_shots.clear();
    g_active = false;
    // The count of frames drawn before each picture is the run's, not the
    // script's, and outlives it; with no pictures to come every frame is
    // drawn.
    platform::gpu::SetPixelsDiscarded(false);
}

bool FrameScriptActive() { return g_active; }

void FrameScriptClockTick() { ++g_clockTicks; }

double FrameScriptClockMs() { return static_cast<double>(g_clockTicks) * kFramePeriodMs; }

// Builds the lines in local containers and moves them over the globals only at the end, so a
// malformed line leaves the previous script in place. It does not start a scripted run;
// FrameScriptLoad does that.
bool FrameScriptParse(const std::string& text) {
    std::vector<Hold> holds;
    std::vector<StickHold> sticks;
    std::map<long, std::string> shots;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        long frame = 0;
        std::string verb;
        if (!(words >> frame)) {
            // Blank and comment-only lines are skipped. The carriage return counts as blank
            // because getline leaves it on files with Windows line ends.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            return false;
        }
        if (frame < 0 || !(words >> verb)) return false;
        if (verb == "press" || verb == "hold") {
            long count = 1;
            if (verb == "hold" && (!(words >> count) || count < 1)) return false;
            std::string name;
            std::uint32_t bits[2] = {};
            while (words >> name) {
                std::uint32_t bit = 0;
                int port = 0;
                if (!ButtonBit(name, &bit, &port)) return false;
                bits[port] |= bit;
            }
            // No bits means that no button was named, which counts as malformed.
            if (bits[0] == 0 && bits[1] == 0) return false;
            // One line may name buttons of both ports; it is stored as one hold for each port
            // used.
            for (int port = 0; port < 2; ++port)
                if (bits[port]) holds.push_back({frame, count, bits[port], port});
        } else if (verb == "stick" || verb == "stick2") {
            long count = 0;
            int x = 0, y = 0;
            std::string rest;
            // The last read succeeds only if a word is left over, so extra text refuses the line.
            if (!(words >> count >> x >> y) || count < 1 || words >> rest) return false;
            if (x < -128 || x > 127 || y < -128 || y > 127) return false;
            sticks.push_back({frame, count, x, y, verb == "stick2" ? 1 : 0});
        } else if (verb == "shot") {
            std::string file;
            if (!(words >> file)) return false;
            // A second shot line for the same frame replaces the first file name.
            shots[frame] = file;
        } else {
            return false;
        }
    }
    g_holds = std::move(holds);
    g_sticks = std::move(sticks);
    g_shots = std::move(shots);
    return true;
}

bool FrameScriptLoad(const char* path) {
    std::ifstream in(path ? path : "");
    if (!in) {
        Magic::Base::Log(Magic::Base::kLogError, "Script", "cannot read %s", path ? path : "(none)");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // On failure the earlier script, its active flag and its clock all stay as they were.
    if (!FrameScriptParse(text.str())) {
        Magic::Base::Log(Magic::Base::kLogError, "Script", "%s has a line it cannot read", path);
        return false;
    }
    g_active = true;
    g_clockTicks = 0;
    return true;
}

void FrameScriptDrawBeforeShotsSet(long frames) {
    g_drawBeforeShots = frames > 0 ? frames : 0;
    if (g_drawBeforeShots == 0) platform::gpu::SetPixelsDiscarded(false);
}

long FrameScriptDrawBeforeShots() { return g_drawBeforeShots; }

void FrameScriptFillNoneWithoutPicturesSet(bool none) { g_fillNoneWithoutPictures = none; }

void FrameScriptFrameSet(long frame) {
    g_frame = frame;
    // The second flag matters only for a script without any shot line; once the last picture of a
    // script has passed, the frames are discarded either way.
    if (g_drawBeforeShots == 0 || (g_shots.empty() && !g_fillNoneWithoutPictures)) {
        platform::gpu::SetPixelsDiscarded(false);
        return;
    }
    const auto next = g_shots.lower_bound(frame);
    // With a count of 3 and a picture at frame 100, frame 97 is 3 away and discarded, while 98, 99
    // and 100 are drawn.
    platform::gpu::SetPixelsDiscarded(next == g_shots.end() || next->first - frame >= g_drawBeforeShots);
}
long FrameScriptFrame() { return g_frame; }

std::uint32_t FrameScriptButtonsOf(int port) {
    std::uint32_t bits = 0;
    // Overlapping holds add up. The test subtracts after checking the start, since first + count
    // could overflow for a huge count.
    for (const Hold& h : g_holds)
        if (h.port == port && g_frame >= h.first && g_frame - h.first < h.count) bits |= h.bits;
    return bits;
}

std::uint32_t FrameScriptButtons() { return FrameScriptButtonsOf(0); }

bool FrameScriptStickOf(int port, int* x, int* y) {
    // The line written last wins where two cover one frame.
    for (auto it = g_sticks.rbegin(); it != g_sticks.rend(); ++it) {
        if (it->port != port || g_frame < it->first || g_frame - it->first >= it->count) continue;
        *x = it->x;
        *y = it->y;
        return true;
    }
    return false;
}

// The pointer belongs to the script's own storage and is valid only until the script is replaced
// or cleared.
const char* FrameScriptShot() {
    const auto it = g_shots.find(g_frame);
    return it == g_shots.end() ? nullptr : it->second.c_str();
}
