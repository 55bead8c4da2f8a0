// Writer of console texture files and texture archives.
#include "tools/demodata/textures/console_texture_writer.h"

#include "graphics/texture/texture_decode.h"

#include <cstdio>
#include <cstring>

namespace demodata {

namespace {

// Assembles console texture files and archives, and turns plain pictures into the texel layouts
// they hold. An encoder yields the texel bytes, the caller puts them in a ConsoleTexture with
// matching format and size, and ConsoleTextureFile wraps that in tagged chunks.
// ConsoleTextureArchive writes a header with one entry per texture, then reuses ConsoleTextureFile
// for each member. Nothing checks that the texel bytes fit the stated format or size.
void PutTag(Bytes& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// A chunk: tag, size low byte first, body.
void PutChunk(Bytes& out, const char* tag, const Bytes& body) {
    PutTag(out, tag);
    // Counts the body only, not the eight bytes of tag and size.
    PutLE32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

std::uint32_t At(const std::vector<std::uint32_t>& argb, int width, int height, int x, int y) {
    // Pictures whose sides are no multiple of the tile size are padded with 0, transparent black.
    return x < width && y < height ? argb[static_cast<std::size_t>(y) * width + x] : 0;
}

std::uint16_t Rgb565(std::uint32_t argb) {
    // Keeps the top 5, 6 and 5 bits and drops the alpha: 0xFFFF8040 becomes 0xFC08.
    return static_cast<std::uint16_t>(((argb >> 19) & 31) << 11 | ((argb >> 10) & 63) << 5 |
                                      ((argb >> 3) & 31));
}

} // namespace

Bytes ConsoleTextureFile(const ConsoleTexture& texture) {
    Bytes out;
    if (texture.globalIndex != -1) {
        Bytes index;
        PutBE32(index, static_cast<std::uint32_t>(texture.globalIndex));
        PutBE32(index, 0);
        PutChunk(out, "GBIX", index);
    }
    Bytes body;
    // The body starts at file byte +8 of its chunk, so a PVRT texture fills +8 and +9 and leaves
    // +10 and +11 zero, while a GVRT texture does the reverse.
    if (texture.pvr) {
        body.push_back(texture.format);
        body.push_back(texture.flags);
    } else {
        body.push_back(0);
        body.push_back(0);
    }
    body.push_back(texture.pvr ? 0 : texture.flags);
    body.push_back(texture.pvr ? 0 : texture.format);
    PutBE16(body, texture.width);
    PutBE16(body, texture.height);
    body.insert(body.end(), texture.texels.begin(), texture.texels.end());
    PutChunk(out, texture.pvr ? "PVRT" : "GVRT", body);
    return out;
}

Bytes ConsoleTextureArchive(const std::vector<ConsoleTexture>& textures, std::uint16_t flags, int count) {
    Bytes header;
    PutBE16(header, flags);
    // Only the stated number changes with `count`; the loop below still writes one entry per
    // texture.
    PutBE16(header,
            static_cast<std::uint16_t>(count < 0 ? textures.size() : static_cast<std::size_t>(count)));
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const ConsoleTexture& t = textures[i];
        PutBE16(header, static_cast<std::uint16_t>(i));
        if (flags & kArchiveNames) {
            // Zero-filled, so the fixed 28-byte field has no stray bytes after the name.
            char name[28] = {};
            std::snprintf(name, sizeof name, "tex%zu", i);
            header.insert(header.end(), name, name + sizeof name);
        }
        if (flags & kArchiveFormats) {
            // The same byte order as in the texture's own chunk: format first for PVRT, flags
            // first for GVRT.
            header.push_back(t.pvr ? t.format : t.flags);
            header.push_back(t.pvr ? t.flags : t.format);
        }
        if (flags & kArchiveSizes)
            PutBE16(header, static_cast<std::uint16_t>(t.width << 8 | (t.height & 0xFF)));
        // This word is present in each entry even without the index flag, and is then 0.
        PutBE32(header, (flags & kArchiveIndices) ? static_cast<std::uint32_t>(t.globalIndex) : 0u);
    }
    Bytes out;
    // The first texture alone picks the archive's tag; an empty list gives GVMH.
    PutChunk(out, !textures.empty() && textures[0].pvr ? "PVMH" : "GVMH", header);
    for (const ConsoleTexture& t : textures) {
        ConsoleTexture member = t;
        member.globalIndex = -1; // the archive's entries carry the indices
        const Bytes file = ConsoleTextureFile(member);
        out.insert(out.end(), file.begin(), file.end());
    }
    return out;
}

Bytes EncodeRgb5a3(const std::vector<std::uint32_t>& argb, int width, int height) {
    Bytes out;
    for (int ty = 0; ty < (height + 3) / 4; ++ty)
        for (int tx = 0; tx < (width + 3) / 4; ++tx)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const std::uint32_t c = At(argb, width, height, 4 * tx + x, 4 * ty + y);
                    const std::uint32_t a = c >> 24;
                    std::uint16_t v;
                    // Only a full alpha of 255 takes the 15-bit colour form: 0xFFF0F0F0 becomes
                    // 0xFBDE. An alpha of 254 already falls to the other branch.
                    if (a == 255) {
                        v = static_cast<std::uint16_t>(0x8000 | ((c >> 19) & 31) << 10 |
                                                       ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
                    } else {
                        // The top bit stays 0 to mark this form, leaving three bits of alpha and
                        // four per colour: 0xC0304090 becomes 0x6349.
                        v = static_cast<std::uint16_t>((a >> 5) << 12 | ((c >> 20) & 15) << 8 |
                                                       ((c >> 12) & 15) << 4 | ((c >> 4) & 15));
                    }
                    PutBE16(out, v);
                }
    return out;
}

Bytes EncodeCi4(const std::vector<std::uint8_t>& indices, int width, int height) {
    Bytes out;
    const auto index = [&](int x, int y) {
        // The mask keeps a larger index from running into its neighbour's nibble.
        return x < width && y < height ? indices[static_cast<std::size_t>(y) * width + x] & 0xF : 0;
    };
    for (int ty = 0; ty < (height + 7) / 8; ++ty)
        for (int tx = 0; tx < (width + 7) / 8; ++tx)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; x += 2)
                    out.push_back(static_cast<unsigned char>(index(8 * tx + x, 8 * ty + y) << 4 |
                                                             index(8 * tx + x + 1, 8 * ty + y)));
    return out;
}

Bytes EncodeCmprSolid(const std::vector<std::uint32_t>& argb, int width, int height) {
    Bytes out;
    for (int ty = 0; ty < (height + 7) / 8; ++ty)
        for (int tx = 0; tx < (width + 7) / 8; ++tx)
            for (int sub = 0; sub < 4; ++sub) {
                // Bit 0 of `sub` moves right and bit 1 moves down, so the blocks go top left, top
                // right, bottom left, bottom right.
                const int x = 8 * tx + 4 * (sub & 1), y = 8 * ty + 4 * (sub >> 1);
                const std::uint16_t c = Rgb565(At(argb, width, height, x, y));
                // Both end colours the same, every index 0: one solid colour.
                PutBE16(out, c);
                PutBE16(out, c);
                PutBE32(out, 0);
            }
    return out;
}

Bytes EncodeTwiddled16(const std::vector<std::uint16_t>& texels, int side) {
    Bytes out(static_cast<std::size_t>(side) * side * 2, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::uint16_t v = texels[static_cast<std::size_t>(y) * side + x];
            // The index moves the texel, so its result has to stay below side x side; the write is
            // not bounds-checked.
            const std::size_t at = std::size_t{TwiddleIndex(x, y)} * 2;
            // Low byte first, unlike the tiled encoders above.
            out[at] = static_cast<unsigned char>(v);
            out[at + 1] = static_cast<unsigned char>(v >> 8);
        }
    return out;
}

} // namespace demodata
