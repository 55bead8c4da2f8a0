// The swap-once registry: console data is converted in place after loading,
// and records reach shared data (a model used by two objects, a motion used
// twice) more than once. Inside a conversion scope every converted field's
// address is recorded so that it is converted only once.
#pragma once
#include <cstddef>
#include <cstdint>

// Open conversion scopes. Recording happens only while this is above 0.
extern int SwapScopeDepth;

// Opens a conversion scope: the depth rises and every recorded address is forgotten.
void QXVSwapMarksClear();
// Closes the scope a loader opened: the depth falls (never below 0); the
// recorded addresses are kept for a scope still open around it.
void QXVSwapMarksClose();
// True when `address` is already recorded (its field must not be converted
// again); otherwise records it and returns false. Always false, recording
// nothing, while no scope is open.
bool QXVSwapMarkOnce(const void* address);
// True when `address` is recorded; records nothing.
bool QXVSwapMarkRecorded(const void* address);
// Forgets every recorded address inside [begin, begin + size). Loaders call it
// for each buffer they fill, so data read again into a reused buffer (a fixed
// area reloaded for the next stage, a reused block) is converted afresh.
void QXVSwapMarksForget(const void* begin, std::size_t size);
// Number of recorded addresses (for checks and tests).
std::size_t QXVSwapMarkCount();

// Byte reversal of console values.
inline std::uint16_t ByteSwap16(std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) | (v << 8)); }
inline std::uint32_t ByteSwap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Unaligned-safe access to fields of loaded data.
std::uint32_t LoadU32(const void* p);
void StoreU32(void* p, std::uint32_t v);
std::uint16_t LoadU16(const void* p);
void StoreU16(void* p, std::uint16_t v);
// A value stored high byte first.
inline std::uint32_t LoadBE32(const void* p) { return ByteSwap32(LoadU32(p)); }
inline std::uint16_t LoadBE16(const void* p) { return ByteSwap16(LoadU16(p)); }

// The one conversion rule: the field's bytes are reversed unless the registry
// already holds its address. True when the field was converted now.
bool SwapOnce32(void* field);
bool SwapOnce16(void* field);
