// Chunk files with "POF0" pointer-offset lists.
#include "tools/demodata/chunk_writer.h"

namespace demodata {

Bytes Pof0Codes(const std::vector<std::uint32_t>& pointerOffsets) {
    Bytes codes;
    // The first step is measured from the data's start, later ones from the pointer before.
    std::uint32_t previous = 0;
    for (const std::uint32_t offset : pointerOffsets) {
        // Steps are counted in words, and the top two bits of a code's first byte give its length.
        // Offsets 8 and 0x408 give steps 2 and 0x100, coded 42 and 81 00, then padded to 42 81 00
        // 00. Unordered offsets would make the unsigned subtraction wrap.
        const std::uint32_t step = (offset - previous) / 4;
        previous = offset;
        if (step < 0x40) {
            codes.push_back(static_cast<unsigned char>(0x40 | step));
        } else if (step < 0x4000) {
            codes.push_back(static_cast<unsigned char>(0x80 | (step >> 8)));
            codes.push_back(static_cast<unsigned char>(step));
        } else {
            // Six bits here and 24 below are enough, as a 32-bit offset divided by 4 fits in 30
            // bits.
            codes.push_back(static_cast<unsigned char>(0xC0 | ((step >> 24) & 0x3F)));
            codes.push_back(static_cast<unsigned char>(step >> 16));
            codes.push_back(static_cast<unsigned char>(step >> 8));
            codes.push_back(static_cast<unsigned char>(step));
        }
    }
    while (codes.size() % 4) codes.push_back(0);
    return codes;
}

Bytes Chunk(const char (&tag)[5], const Bytes& data, const std::vector<std::uint32_t>& pointerOffsets,
            bool withList) {
    Bytes out(tag, tag + 4);
    PutLE32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // With `withList` false the offsets are ignored. With it true, an empty offset list still
    // writes a "POF0" chunk, of size 0.
    if (withList) {
        const Bytes codes = Pof0Codes(pointerOffsets);
        out.insert(out.end(), {'P', 'O', 'F', '0'});
        PutLE32(out, static_cast<std::uint32_t>(codes.size()));
        out.insert(out.end(), codes.begin(), codes.end());
    } else {
        PutLE32(out, 0); // the reader takes the next word as a tag; this one is none
    }
    return out;
}

} // namespace demodata
