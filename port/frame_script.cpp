// Unattended runs: scripted buttons on the first pad port and frame pictures.
#include "port/frame_script.h"

#include "engine/Base/Log.h"
#include "port/console_pad.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Buttons held from a frame for a count of frames: kept as the span, so a
// count as large as the file can write costs nothing and never overflows.
struct Hold {
    long first;
    long count;
    std::uint32_t bits;
};

std::vector<Hold> g_holds;
std::map<long, std::string> g_shots;
long g_frame = -1;

bool ButtonBit(const std::string& name, std::uint32_t* bit) {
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
    g_shots.clear();
}

bool FrameScriptParse(const std::string& text) {
    std::vector<Hold> holds;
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
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            return false;
        }
        if (frame < 0 || !(words >> verb)) return false;
        if (verb == "press" || verb == "hold") {
            long count = 1;
            if (verb == "hold" && (!(words >> count) || count < 1)) return false;
            std::string name;
            std::uint32_t bits = 0;
            while (words >> name) {
                std::uint32_t bit = 0;
                if (!ButtonBit(name, &bit)) return false;
                bits |= bit;
            }
            if (bits == 0) return false;
            holds.push_back({frame, count, bits});
        } else if (verb == "shot") {
            std::string file;
            if (!(words >> file)) return false;
            shots[frame] = file;
        } else {
            return false;
        }
    }
    g_holds = std::move(holds);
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
    if (!FrameScriptParse(text.str())) {
        Magic::Base::Log(Magic::Base::kLogError, "Script", "%s has a line it cannot read", path);
        return false;
    }
    return true;
}

void FrameScriptFrameSet(long frame) { g_frame = frame; }

std::uint32_t FrameScriptButtons() {
    std::uint32_t bits = 0;
    for (const Hold& h : g_holds)
        if (g_frame >= h.first && g_frame - h.first < h.count) bits |= h.bits;
    return bits;
}

const char* FrameScriptShot() {
    const auto it = g_shots.find(g_frame);
    return it == g_shots.end() ? nullptr : it->second.c_str();
}
