// The race camera's cell area: the file read into it, the conversion after
// each read, and the walk that stops at a list's end or at its last record.
#include "src/petworld/stg_race/alr_camera_data.h"

#include "src/core/file_ctl.h"
#include "src/core/swap_once.h"
#include "src/petworld/stg_race/al_race.h"

#include <cstdio>
#include <cstring>

RaceCamArea AL_RaceCamArea;

namespace {

// Every word after a record's first eight bytes, stored high byte first.
template <typename Cell>
void ConvertCells(Cell* cells) {
    for (int n = 0; n < kRaceCamCells; ++n) {
        auto* bytes = reinterpret_cast<unsigned char*>(&cells[n]);
        for (std::size_t at = 8; at + 4 <= sizeof(Cell); at += 4) SwapOnce32(bytes + at);
    }
}

} // namespace

int AL_RaceCameraReadFile(int set) {
    const char* kind = AL_RaceCourseName(set);
    if (!*kind) return 0;
    char name[64];
    std::snprintf(name, sizeof name, "VobiRaceCam%s.bin", kind);
    int read = 0;
    if (FileReadToBuffer(name, &AL_RaceCamArea, sizeof AL_RaceCamArea, &read) != 0) return 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&AL_RaceCamArea);
    if (read < 0) read = 0;
    if (static_cast<std::size_t>(read) < sizeof AL_RaceCamArea)
        std::memset(bytes + read, 0, sizeof AL_RaceCamArea - static_cast<std::size_t>(read));
    // Fresh contents at the same addresses as the last race's: what the
    // registry remembers of them no longer holds.
    QXVSwapMarksForget(&AL_RaceCamArea, sizeof AL_RaceCamArea);
    ConvertCells(AL_RaceCamArea.path);
    ConvertCells(AL_RaceCamArea.pos);
    return 1;
}

RaceCamPathCell* AL_RaceCamPathCellAt(int n) {
    if (n < 0 || n >= kRaceCamListMax) return nullptr;
    for (int i = 0; i <= n; ++i)
        if (AL_RaceCamArea.path[i].valid == 0) return nullptr;
    return &AL_RaceCamArea.path[n];
}

RaceCamPosCell* AL_RaceCamPosCellAt(int n) {
    if (n < 0 || n >= kRaceCamListMax) return nullptr;
    for (int i = 0; i <= n; ++i)
        if (AL_RaceCamArea.pos[i].valid == 0) return nullptr;
    return &AL_RaceCamArea.pos[n];
}
