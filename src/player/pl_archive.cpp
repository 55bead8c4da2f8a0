// Player model and motion archives. An archive is a table of 8-byte entries
// (id, and the offset of the entry's data from the start of the archive)
// ended by id -1, followed by the console data the entries point at. Loading
// converts everything in place once and registers each entry whose slot is
// still empty.
//
// Nothing in the file is trusted: the end mark must lie inside the block and
// every entry's data must lie inside it after the entry table, or the whole
// archive is refused before anything is converted or registered.
#include "src/player/pl_archive.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/console_conv.h"
#include "src/core/file_ctl.h"
#include "src/core/swap_once.h"

#include <cstddef>

PlayerModelSlot PlayerModelTable[kPlayerModelSlots];
PlayerMotionSlot PlayerMotionTable[kPlayerMotionSlots];

namespace {

constexpr const char* kSource = "pl_archive";
constexpr std::size_t kEntrySize = 8;

unsigned char* Bytes(void* p) { return static_cast<unsigned char*>(p); }
void* FromPtr32(std::uint32_t address) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)); }

// The number of entries before the end mark, or -1 when no end mark lies
// inside the first `size` bytes. The mark reads -1 in either byte order.
int CountEntries(const unsigned char* block, std::size_t size, bool shortIds) {
    for (std::size_t at = 0; at + kEntrySize <= size; at += kEntrySize) {
        const bool end = shortIds ? LoadU16(block + at) == 0xFFFFu : LoadU32(block + at) == 0xFFFFFFFFu;
        if (end) return static_cast<int>(at / kEntrySize);
    }
    return -1;
}

// An entry's data (of `record` bytes) starts on a word after the entry table
// and lies inside the block; 0 is no data.
bool EntryOffsetValid(std::size_t offset, std::size_t size, int count, std::size_t record) {
    if (offset == 0) return true;
    const std::size_t tableEnd = (static_cast<std::size_t>(count) + 1) * kEntrySize;
    return offset % 4 == 0 && offset >= tableEnd && offset <= size && size - offset >= record;
}

// Every entry's offset is valid; the offsets are read high byte first.
bool EntriesInBlock(const unsigned char* block, std::size_t size, int count, std::size_t record) {
    for (int i = 0; i < count; ++i)
        if (!EntryOffsetValid(LoadBE32(block + i * kEntrySize + 4), size, count, record)) return false;
    return true;
}

// The archive's entry count, or -1 (with the archive freed and a log line)
// when it is malformed.
int CheckArchive(void* archive, const char* name, bool motions, std::size_t record) {
    const std::size_t size = MemBlockSize(archive);
    const int count = CountEntries(Bytes(archive), size, motions);
    if (count < 0) {
        QXVLog("Warning! %s: no end of the entry table inside %zu bytes", name, size);
    } else if (!EntriesInBlock(Bytes(archive), size, count, record)) {
        QXVLog("Warning! %s: an entry's data lies outside the archive (%zu bytes)", name, size);
    } else {
        return count;
    }
    MemFreeTagged(archive, kSource, __LINE__);
    return -1;
}

// An entry's offset as an address inside the archive (0 stays null).
std::uint32_t EntryAddress(void* archive, std::uint32_t offset) {
    return offset ? platform::ToPtr32(Bytes(archive) + offset) : 0;
}

// The entry's offset (in the PC's order) as an address, checked again: a
// record converted before it may have reached into the entry table. A damaged
// entry is logged and left out.
std::uint32_t CheckedEntryAddress(void* archive, std::size_t size, int count, std::size_t record, int i) {
    const std::uint32_t offset = LoadU32(Bytes(archive) + i * kEntrySize + 4);
    if (!EntryOffsetValid(offset, size, count, record)) {
        QXVLog("Warning! player archive entry %d was overwritten by a converted record: left out", i);
        return 0;
    }
    return EntryAddress(archive, offset);
}

} // namespace

void PlayerArchiveTablesClear() {
    for (int i = 0; i < kPlayerModelSlots; ++i) PlayerModelTable[i] = {i, nullptr};
    for (int i = 0; i < kPlayerMotionSlots; ++i)
        PlayerMotionTable[i] = {static_cast<std::int16_t>(i), 0, nullptr};
}

void* LoadPlayerModelFile(const char* name) {
    void* archive = FileLoadPrs(name);
    if (!archive) return nullptr;
    const int count = CheckArchive(archive, name, false, sizeof(qzObject));
    if (count < 0) return nullptr;
    const std::size_t size = MemBlockSize(archive);

    QXVSwapMarksClear();
    unsigned char* entries = Bytes(archive);
    for (int i = 0; i < count; ++i) {
        unsigned char* entry = entries + i * kEntrySize;
        StoreU32(entry, LoadBE32(entry));
        StoreU32(entry + 4, LoadBE32(entry + 4));
    }
    for (int i = 0; i < count; ++i) {
        unsigned char* entry = entries + i * kEntrySize;
        const auto id = static_cast<std::int32_t>(LoadU32(entry));
        const std::uint32_t address = CheckedEntryAddress(archive, size, count, sizeof(qzObject), i);
        StoreU32(entry + 4, address);
        auto* object = static_cast<qzObject*>(FromPtr32(address));
        if (id >= 0 && id < kPlayerModelSlots && !PlayerModelTable[id].object) PlayerModelTable[id].object = object;
        if (object) ConvChunkObject(object, archive, size);
    }
    QXVSwapMarksClose();
    return archive;
}

void* LoadPlayerMotionFile(const char* name) {
    void* archive = FileLoadPrs(name);
    if (!archive) return nullptr;
    const int count = CheckArchive(archive, name, true, sizeof(qzMotion));
    if (count < 0) return nullptr;
    const std::size_t size = MemBlockSize(archive);

    unsigned char* entries = Bytes(archive);
    for (int i = 0; i <= count; ++i) {
        unsigned char* entry = entries + i * kEntrySize;
        StoreU16(entry, LoadBE16(entry));
        StoreU16(entry + 2, LoadBE16(entry + 2));
        StoreU32(entry + 4, LoadBE32(entry + 4));
    }
    for (int i = 0; i < count; ++i) {
        unsigned char* entry = entries + i * kEntrySize;
        const auto id = static_cast<std::int16_t>(LoadU16(entry));
        const auto nodes = static_cast<std::int16_t>(LoadU16(entry + 2));
        const std::uint32_t address = CheckedEntryAddress(archive, size, count, sizeof(qzMotion), i);
        StoreU32(entry + 4, address);
        auto* motion = static_cast<qzMotion*>(FromPtr32(address));
        if (id >= 0 && id < kPlayerMotionSlots && !PlayerMotionTable[id].motion) {
            PlayerMotionTable[id].nodes = nodes;
            PlayerMotionTable[id].motion = motion;
        }
        // A record that another entry shares has a frame count in the PC's
        // order already; a console-order count reads as 0xFFFF or more.
        if (motion && static_cast<std::uint32_t>(motion->frameCount) >= 0xFFFFu) {
            ConvMotion(motion, archive, nodes, size);
            ConvMotionKeys(motion, archive, size);
        }
    }
    return archive;
}

// Release empties every slot that points into the archive's block: the
// entry table cannot be trusted to name them all once loaded, since a record
// converted in place may have reached into it (its ids, offsets or end mark).
namespace {
bool InArchive(const void* archive, std::size_t size, const void* p) {
    const auto* begin = static_cast<const unsigned char*>(archive);
    const auto* at = static_cast<const unsigned char*>(p);
    return p && at >= begin && at < begin + size;
}
} // namespace

void ReleasePlayerModelFile(void* archive) {
    if (!archive) return;
    const std::size_t size = MemBlockSize(archive);
    for (PlayerModelSlot& slot : PlayerModelTable)
        if (InArchive(archive, size, slot.object)) slot.object = nullptr;
    MemFreeTagged(archive, kSource, __LINE__);
}

void ReleasePlayerMotionFile(void* archive) {
    if (!archive) return;
    const std::size_t size = MemBlockSize(archive);
    for (PlayerMotionSlot& slot : PlayerMotionTable) {
        if (!InArchive(archive, size, slot.motion)) continue;
        slot.motion = nullptr;
        slot.nodes = 0;
    }
    MemFreeTagged(archive, kSource, __LINE__);
}
