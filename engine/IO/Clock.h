// Calendar dates of files and of the local clock, and the engine's short sleep.
#pragma once
#include <cstdint>

struct timespec;

namespace Magic::IO {

// Always local time.
struct FileDate {
    std::uint16_t year = 0;
    std::uint16_t month = 0;     // 1-12
    std::uint16_t dayOfWeek = 0; // 0 = Sunday
    std::uint16_t day = 0;       // of the month
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};
static_assert(sizeof(FileDate) == 16);

// Converts a file time to a local date; false (nothing written) when either
// pointer is null or the time cannot be converted.
bool ToFileDate(const struct timespec* time, FileDate* date);

// The current local date and time; milliseconds are left 0.
void GetLocalDate(FileDate* date);
int GetHour();
int GetMinute();
int GetSecond();

// Sleeps 20 ms.
void SleepShort();

} // namespace Magic::IO
