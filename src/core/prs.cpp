// The PRS decoder. Bounds are tested once per token; copies move eight bytes
// at a time when their source lies at least eight bytes back, and byte by
// byte otherwise (a short distance repeats the bytes just written).
#include "src/core/prs.h"

#include "src/core/swap_once.h"

#include <cstdint>
#include <cstring>

namespace {

struct Decoder {
    const unsigned char* in;
    std::size_t inSize;
    std::size_t ip = 0;
    unsigned char* out;
    std::size_t outSize;
    std::size_t op = 0;
    unsigned control = 0;
    int bitsLeft = 0;

    // -1 when the input is used up.
    int Bit() {
        if (bitsLeft == 0) {
            if (ip >= inSize) return -1;
            control = in[ip++];
            bitsLeft = 8;
        }
        const int bit = static_cast<int>(control & 1u);
        control >>= 1;
        --bitsLeft;
        return bit;
    }

    PrsStatus Copy(std::size_t distance, std::size_t length) {
        if (distance > op) return kPrsBadDistance;
        if (length > outSize - op) return kPrsOutputFull;
        unsigned char* dst = out + op;
        const unsigned char* src = dst - distance;
        std::size_t i = 0;
        // Eight bytes at a time when the source stays eight bytes behind:
        // every chunk read was complete before the write.
        if (distance >= 8) {
            for (; i + 8 <= length; i += 8) std::memcpy(dst + i, src + i, 8);
        }
        for (; i < length; ++i) dst[i] = src[i];
        op += length;
        return kPrsOk;
    }

    PrsStatus Run() {
        for (;;) {
            const int first = Bit();
            if (first < 0) return kPrsTruncated;
            if (first == 1) {
                if (ip >= inSize) return kPrsTruncated;
                if (op >= outSize) return kPrsOutputFull;
                out[op++] = in[ip++];
                continue;
            }
            const int second = Bit();
            if (second < 0) return kPrsTruncated;
            if (second == 1) {
                if (inSize - ip < 2) return kPrsTruncated;
                const unsigned lo = in[ip];
                const unsigned hi = in[ip + 1];
                ip += 2;
                const unsigned word = lo | (hi << 8);
                if (word == 0) return kPrsOk;
                const std::size_t distance = 8192 - (word >> 3);
                std::size_t length;
                if (lo & 7u) {
                    length = (lo & 7u) + 2;
                } else {
                    if (ip >= inSize) return kPrsTruncated;
                    length = std::size_t{in[ip++]} + 1;
                }
                if (const PrsStatus s = Copy(distance, length); s != kPrsOk) return s;
            } else {
                const int high = Bit();
                const int low = high < 0 ? -1 : Bit();
                if (low < 0) return kPrsTruncated;
                if (ip >= inSize) return kPrsTruncated;
                const std::size_t length = static_cast<std::size_t>(high * 2 + low) + 2;
                const std::size_t distance = 256 - std::size_t{in[ip++]};
                if (const PrsStatus s = Copy(distance, length); s != kPrsOk) return s;
            }
        }
    }
};

} // namespace

PrsStatus PrsDecode(const void* source, std::size_t sourceSize, void* destination,
                    std::size_t destinationSize, std::size_t* written) {
    Decoder d{static_cast<const unsigned char*>(source), sourceSize, 0,
              static_cast<unsigned char*>(destination), destinationSize};
    const PrsStatus status = d.Run();
    if (written) *written = d.op;
    return status;
}

int PrsDecompress(const void* source, void* destination) {
    // No sizes are known here; the largest span that cannot wrap the address
    // space stands in for both. Streams of the game's files fit an int.
    const auto limit = [](const void* p) {
        return static_cast<std::size_t>(UINTPTR_MAX - reinterpret_cast<std::uintptr_t>(p));
    };
    std::size_t written = 0;
    PrsDecode(source, limit(source), destination, limit(destination), &written);
    // Whatever was there before is gone: its conversion marks go with it.
    QXVSwapMarksForget(destination, written);
    return static_cast<int>(written);
}
