// The levelled log: one line per message on stderr, written with a single call
// so lines of different threads do not interleave.
#include "engine/Base/Log.h"

#include "engine/IO/Clock.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string>

namespace Magic::Base {

namespace {
// Relaxed order is enough for the threshold and the counters, since each stands alone and no other
// data is published through them.
std::atomic<int> g_threshold{0};
// Indexed by level like kLevelNames, so a new level needs an entry in both arrays.
std::atomic<int> g_counts[6];
constexpr const char* kProgramTag = "PC";
constexpr const char* kLevelNames[] = {"Trace", "Warning_1", "Warning_2", "Warning_3", "Warning_4", "Error"};
} // namespace

const char* LogLevelName(int level) {
    return level >= 0 && level < static_cast<int>(std::size(kLevelNames)) ? kLevelNames[level] : "";
}

void SetLogThreshold(int level) { g_threshold.store(level, std::memory_order_relaxed); }
int GetLogThreshold() { return g_threshold.load(std::memory_order_relaxed); }

int LogCount(int level) {
    return level >= 0 && level < static_cast<int>(std::size(g_counts)) ? g_counts[level].load(std::memory_order_relaxed)
                                                                        : 0;
}

void Log(int level, const char* source, const char* format, ...) {
    // Counting comes before the threshold test, so LogCount includes dropped messages. A level
    // outside 0 to 5 is not counted but still meets the threshold: at threshold 0, level 6 prints
    // with an empty level name and level -1 is dropped.
    if (level >= 0 && level < static_cast<int>(std::size(g_counts))) g_counts[level].fetch_add(1, std::memory_order_relaxed);
    if (level < GetLogThreshold()) return;
    IO::FileDate now;
    IO::GetLocalDate(&now);
    char prefix[1024];
    std::snprintf(prefix, sizeof prefix, "[%02d:%02d:%02d][%s.%s][%s]", now.hour, now.minute, now.second,
                  source ? source : "", kProgramTag, LogLevelName(level));
    char message[1024];
    // With a null format the message stays an empty string, and the line is just the prefix and a
    // newline.
    message[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    std::string line(prefix);
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace Magic::Base
