// The swap-once registry (an ordered set of addresses, so that a buffer's
// range can be forgotten at once) and the guarded in-place byte swaps.
#include "src/core/swap_once.h"

#include <cstring>
#include <set>

int SwapScopeDepth = 0;

namespace {

std::set<std::uintptr_t>& Marks() {
    static std::set<std::uintptr_t> marks;
    return marks;
}

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

} // namespace

void QXVSwapMarksClear() {
    ++SwapScopeDepth;
    Marks().clear();
}

// The addresses stay: an outer loader still running meets the data a nested
// one converted. Only a buffer read again forgets its range (QXVSwapMarksForget).
void QXVSwapMarksClose() {
    if (SwapScopeDepth > 0) --SwapScopeDepth;
}

bool QXVSwapMarkOnce(const void* address) {
    if (SwapScopeDepth <= 0) return false;
    return !Marks().insert(Address(address)).second;
}

bool QXVSwapMarkRecorded(const void* address) {
    return SwapScopeDepth > 0 && Marks().count(Address(address)) != 0;
}

void QXVSwapMarksForget(const void* begin, std::size_t size) {
    auto& marks = Marks();
    if (marks.empty() || size == 0) return;
    const std::uintptr_t first = Address(begin);
    const std::uintptr_t end = first + size < first ? UINTPTR_MAX : first + size;
    marks.erase(marks.lower_bound(first), marks.lower_bound(end));
}

std::size_t QXVSwapMarkCount() { return Marks().size(); }

std::uint32_t LoadU32(const void* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void StoreU32(void* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
std::uint16_t LoadU16(const void* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void StoreU16(void* p, std::uint16_t v) { std::memcpy(p, &v, 2); }

bool SwapOnce32(void* field) {
    if (QXVSwapMarkOnce(field)) return false;
    StoreU32(field, ByteSwap32(LoadU32(field)));
    return true;
}

bool SwapOnce16(void* field) {
    if (QXVSwapMarkOnce(field)) return false;
    StoreU16(field, ByteSwap16(LoadU16(field)));
    return true;
}
