// Local dates from file times and from the runtime clock.
#include "engine/IO/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace Magic::IO {

namespace {
// Fills FileDate records in local time, from a file's timespec or from the current time, with
// FromTm doing the shared field conversion. The hour, minute and second calls each read the clock
// anew.
void FromTm(const std::tm& tm, FileDate* date) {
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    date->year = static_cast<std::uint16_t>(tm.tm_year + 1900);
    date->month = static_cast<std::uint16_t>(tm.tm_mon + 1);
    date->dayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
    date->day = static_cast<std::uint16_t>(tm.tm_mday);
    date->hour = static_cast<std::uint16_t>(tm.tm_hour);
    date->minute = static_cast<std::uint16_t>(tm.tm_min);
    date->second = static_cast<std::uint16_t>(tm.tm_sec);
}
} // namespace

bool ToFileDate(const struct timespec* time, FileDate* date) {
    if (!time || !date) return false;
    std::tm tm{};
    if (!::localtime_r(&time->tv_sec, &tm)) return false;
    FromTm(tm, date);
    // Nanoseconds are cut, not rounded: 1999999 gives 1.
    date->milliseconds = static_cast<std::uint16_t>(time->tv_nsec / 1000000);
    return true;
}

void GetLocalDate(FileDate* date) {
    if (!date) return;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    *date = FileDate{};
    // The record was cleared above, so a failed conversion leaves all zeros.
    if (::localtime_r(&now, &tm)) FromTm(tm, date);
}

int GetHour() {
    FileDate d;
    GetLocalDate(&d);
    return d.hour;
}

int GetMinute() {
    FileDate d;
    GetLocalDate(&d);
    return d.minute;
}

int GetSecond() {
    FileDate d;
    GetLocalDate(&d);
    return d.second;
}

void SleepShort() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

} // namespace Magic::IO
