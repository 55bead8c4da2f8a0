// The stage camera files: the camera areas in the low arena, the stage's
// camera package (or its loose record and line files) and the characters'
// record files read into them, and the in-place conversion of their records.
#include "src/camera/camera_file.h"

#include "engine/Base/Log.h"
#include "platform/arena/low_arena.h"
#include "src/camera/camera.h"
#include "src/core/file_ctl.h"
#include "src/core/game_state.h"
#include "src/core/swap_once.h"
#include "src/player/player.h"

#include <cstdio>
#include <cstring>

namespace {

// Fills one block of memory with a stage's camera data and converts it in place to the machine's
// byte order. CameraFilesLoad clears the block, then tries the packed file; only when that can't
// be read does it turn to the loose files. Either way the bytes are copied or read into a record
// set or line table first and converted there afterwards. The block is laid out by the sizes
// below, and the end of one set is found as the start of the next, so sizes and order must change
// together.
constexpr std::size_t kCameraSet0Size = 65536;
constexpr std::size_t kCameraSetSize = 16384;
constexpr std::size_t kCameraAreasSize = kCameraSet0Size + 2 * kCameraSetSize + 2 * kCameraLineTableSize;
// The package is read into the scratch area's first half and expanded into
// its second.
constexpr std::size_t kCameraPackageHalf = kFileScratchSize / 2;

// Allocated on the first call and kept for good; a failed allocation is remembered too, so callers
// test for null.
unsigned char* CameraAreas() {
    static auto* const areas = static_cast<unsigned char*>(platform::LowAllocAligned(kCameraAreasSize, 32));
    return areas;
}

} // namespace

// Ids 9 and 10 share a letter and so the same files.
const char* const CameraCharacterLetters[11] = {"V", "U", "K", "G", "B", "S", "F", "W", "_", "X", "X"};

unsigned char* CameraRecordSet(int set) {
    // Offsets 0, 65536, 81920 and 98304; the last is both the end of set 2 and the start of line
    // table 0.
    static constexpr std::size_t kStarts[4] = {0, kCameraSet0Size, kCameraSet0Size + kCameraSetSize,
                                               kCameraSet0Size + 2 * kCameraSetSize};
    unsigned char* areas = CameraAreas();
    if (!areas || set < 0 || set > 3) return nullptr;
    return areas + kStarts[set];
}

unsigned char* CameraLineTable(int table) {
    if (table < 0 || table > 1 || !CameraAreas()) return nullptr;
    return CameraRecordSet(3) + static_cast<std::size_t>(table) * kCameraLineTableSize;
}

void CameraRecordsSwap(int set) {
    if (set < 0 || set > 2 || !CameraAreas()) return;
    unsigned char* start = CameraRecordSet(set);
    // Whole records only: 65536 / 152 gives 431 for set 0, and its last 24 bytes are left alone.
    // Sets 1 and 2 hold 107 each.
    const std::size_t records = static_cast<std::size_t>(CameraRecordSet(set + 1) - start) / kCameraRecordSize;
    for (std::size_t r = 0; r < records; ++r) {
        unsigned char* record = start + r * kCameraRecordSize;
        for (std::size_t w = 0; w < kCameraRecordSize / 4; ++w) SwapOnce32(record + 4 * w);
    }
}

void CameraLinesSwap(int size, void* table) {
    if (size < 0 || !table) return;
    // The file's last record stays as stored.
    long records = size / static_cast<long>(kCameraLineSize) - 1;
    const long capacity = kCameraLineTableSize / kCameraLineSize;
    if (records > capacity) records = capacity;
    for (long r = 0; r < records; ++r) {
        auto* line = static_cast<unsigned char*>(table) + r * kCameraLineSize;
        // Eight 32-bit words fill bytes 0 to 31, then seven 16-bit values fill 32 to 45.
        for (int w = 0; w < 8; ++w) SwapOnce32(line + 4 * w);
        for (int h = 0; h < 7; ++h) SwapOnce16(line + 32 + 2 * h); // bytes 46 and 47 stay
    }
}

namespace {

// Null for an id outside the letter table, -1 included, which makes the loader skip that
// character's file.
const char* CharacterLetter(int player) {
    const int id = PlayerGetCharacter(player);
    return id >= 0 && id <= 10 ? CameraCharacterLetters[id] : nullptr;
}

// Reads a record-set file into its set (the set stays zeroed when it cannot)
// and converts the set.
void CameraRecordFileLoad(const char* name, int set) {
    FileReadToBuffer(name, CameraRecordSet(set), static_cast<std::size_t>(CameraRecordSet(set + 1) - CameraRecordSet(set)));
    CameraRecordsSwap(set);
}

// Unlike record sets, lines are converted by the size actually read, because that size decides
// which record is the last. A failed read passes -1 and converts nothing.
void CameraLineFileLoad(const char* name, int table) {
    int read = 0;
    const bool ok = FileReadToBuffer(name, CameraLineTable(table), kCameraLineTableSize, &read) == 0;
    CameraLinesSwap(ok ? read : -1, CameraLineTable(table));
}

// The camera package "stg%02dcam.prs", expanded: a 32-byte header {section
// count, up to seven section sizes}, all high byte first, then the sections
// one after another. Sections 0 and 1 are the stage's records and lines; in
// packages of more than three sections, 2 and 3 serve demo playback.
struct CameraPackage {
    const unsigned char* records = nullptr;
    std::size_t recordsSize = 0;
    const unsigned char* lines = nullptr;
    std::size_t linesSize = 0;
};

// Checks that each section lies inside the data before handing out pointers into it. The result
// points into `data`, so it is valid only while that buffer is. On false, `out` may be partly
// filled and must not be used.
bool CameraPackageParse(const unsigned char* data, std::size_t size, bool demo, CameraPackage* out) {
    if (size < 32) return false;
    const std::uint32_t count = LoadBE32(data);
    if (count > 7) return false;
    std::size_t offsets[8];
    // 64 bits wide, so that adding 32-bit sizes can't wrap past the check. Sections of 1520 and
    // 480 bytes start at 32 and 1552 and end at 2032.
    std::uint64_t end = 32;
    for (std::uint32_t i = 0; i < count; ++i) {
        offsets[i] = static_cast<std::size_t>(end);
        end += LoadBE32(data + 4 + 4 * i);
        if (end > size) return false;
    }
    // A section beyond the count has size 0, which also keeps its unset offset from being read.
    const auto sectionSize = [&](std::uint32_t i) { return i < count ? LoadBE32(data + 4 + 4 * i) : 0u; };
    const std::uint32_t first = demo && count > 3 ? 2 : 0;
    out->recordsSize = sectionSize(first);
    out->linesSize = sectionSize(first + 1);
    if (out->recordsSize) out->records = data + offsets[first];
    if (out->linesSize) out->lines = data + offsets[first + 1];
    // The caller copies the sections without further checks, so anything larger than its
    // destination is refused here.
    return out->recordsSize <= kCameraSet0Size && out->linesSize <= kCameraLineTableSize;
}

} // namespace

void CameraFilesLoad() {
    unsigned char* areas = CameraAreas();
    unsigned char* scratch = FileScratchArea();
    if (!areas || !scratch) return;
    std::memset(areas, 0, kCameraAreasSize);
    // The block is reused for each load, so marks left from earlier conversions are dropped before
    // new bytes arrive.
    QXVSwapMarksForget(areas, kCameraAreasSize);

    const int stage = StageNumber;
    const bool demo = DemoMode == 1 || DemoMode == 3;
    const char* p1 = CharacterLetter(0);
    // Tested apart from the letter: a second player whose id has no letter gets no record file but
    // still gets line table 1 from the loose files.
    const bool hasPlayer2 = PlayerGetCharacter(1) != -1;
    const char* p2 = CharacterLetter(1);
    char name[64];

    std::snprintf(name, sizeof name, "stg%02dcam.prs", stage);
    int read = 0;
    if (FileReadToBuffer(name, scratch, kCameraPackageHalf, &read) == 0) {
        std::size_t expanded = 0;
        unsigned char* package = scratch + kCameraPackageHalf;
        CameraPackage sections;
        // A damaged package doesn't fall back to the loose stage files: set 0 and the line tables
        // stay zeroed, while the character files below are still tried.
        if (PrsDecode(scratch, static_cast<std::size_t>(read), package, kCameraPackageHalf, &expanded) != kPrsOk ||
            !CameraPackageParse(package, expanded, demo, &sections)) {
            Magic::Base::Log(Magic::Base::kLogError, "camera_file", "%s: damaged camera package, no stage cameras loaded",
                             name);
        } else {
            if (sections.recordsSize) {
                std::memcpy(CameraRecordSet(0), sections.records, sections.recordsSize);
                CameraRecordsSwap(0);
            }
            if (sections.linesSize) {
                // Each player's table gets its own copy, and each copy needs its own conversion.
                for (int t = 0; t < 2; ++t) {
                    std::memcpy(CameraLineTable(t), sections.lines, sections.linesSize);
                    CameraLinesSwap(static_cast<int>(sections.linesSize), CameraLineTable(t));
                }
            }
        }
        if (!TwoPlayerMode) {
            if (p1) {
                std::snprintf(name, sizeof name, "camset%04d%s.bin", stage, p1);
                CameraRecordFileLoad(name, 1);
            }
            if (hasPlayer2 && p2) {
                std::snprintf(name, sizeof name, "camset%04d%s.bin", stage, p2);
                CameraRecordFileLoad(name, 2);
            }
        }
    } else {
        const char* suffix = demo ? "D" : "";
        std::snprintf(name, sizeof name, "camset%04d%s.bin", stage, suffix);
        CameraRecordFileLoad(name, 0);
        if (p1) {
            // In a demo at stage 5, character id 0 reads "camset0005VD.bin". Beside a package the
            // same file is named without the D.
            std::snprintf(name, sizeof name, "camset%04d%s%s.bin", stage, p1, suffix);
            CameraRecordFileLoad(name, 1);
        }
        if (hasPlayer2 && p2) {
            std::snprintf(name, sizeof name, "camset%04d%s%s.bin", stage, p2, suffix);
            CameraRecordFileLoad(name, 2);
        }
        std::snprintf(name, sizeof name, "camlin%04d%s.bin", stage, suffix);
        CameraLineFileLoad(name, 0);
        if (hasPlayer2) CameraLineFileLoad(name, 1);
    }
    // Reached from both branches, even after a damaged package, so regions added during the
    // previous stage don't carry over.
    CameraRegionsClearAdded();
}
