// The usage-metrics agent kept on this machine: it never reaches a network.
// While it is up (analytics on), each event is appended as one text line to
// "metrics_events" in the store's folder, beside the save files. The file is
// bounded: when a line would take it past kMetricsFileLimit it is moved to
// "metrics_events.old" (replacing the previous one) and a new file begun, so
// the two together never pass twice the limit.
#include "engine/Base/Log.h"
#include "engine/IO/Path.h"
#include "port/store.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const char kEventsFile[] = "metrics_events";
const char kOldEventsFile[] = "metrics_events.old";

struct MetricsAgent {
    bool up = false;
    std::string path;     // host path of the events file
    std::string oldPath;  // host path of the previous generation
    unsigned long serial = 0;
};

MetricsAgent& Agent() {
    static MetricsAgent agent;
    return agent;
}

// Strips line breaks and the field separator from a text so that one event
// stays one line the reader can split.
std::string Clean(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return out;
}

void Append(MetricsAgent& agent, const std::string& line) {
    std::error_code error;
    const auto size = std::filesystem::file_size(agent.path, error);
    if (!error && size + line.size() > kMetricsFileLimit) {
        std::filesystem::rename(agent.path, agent.oldPath, error);
        if (error) std::filesystem::remove(agent.path, error);
    }
    std::FILE* file = std::fopen(agent.path.c_str(), "ab");
    if (!file) {
        Magic::Base::Log(Magic::Base::kLogWarning1, "Metrics", "The events file %s cannot be written",
                         agent.path.c_str());
        return;
    }
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

} // namespace

void MetricsAgentStart(const char* version, int number, const char* applicationKey) {
    MetricsAgent& agent = Agent();
    std::string folder = StoreFolderGet();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    folder = Magic::IO::Path::ToHost(folder);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    agent.path = folder + kEventsFile;
    agent.oldPath = folder + kOldEventsFile;
    agent.serial = 0;
    agent.up = true;
    Append(agent, "start\t" + Clean(version) + "\t" + std::to_string(number) + "\t" + Clean(applicationKey) + "\n");
}

void MetricsAgentStop() {
    MetricsAgent& agent = Agent();
    if (!agent.up) return;
    Append(agent, "stop\t" + std::to_string(agent.serial) + "\n");
    agent.up = false;
}

void MetricsLogEvent(const char* event, const char* key, const char* value) {
    MetricsAgent& agent = Agent();
    if (!agent.up) return;
    ++agent.serial;
    Append(agent, "event\t" + std::to_string(agent.serial) + "\t" + Clean(event) + "\t" + Clean(key) + "\t" +
                      Clean(value) + "\n");
}
