// Creature palettes. A palette file's colour data is checked against what its
// format needs and copied no further than a row holds, so a file whose size
// word is too large or too small cannot write past a row or leave part of it
// undefined; a file with the ready 4-byte colours fills all 48 colours.
#include "src/petworld/creature/palette.h"

#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/file_ctl.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/resources/pet_texlist.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::uint8_t AL_PaletteTable[kPaletteRows][kPaletteColours][4];

const char* const AL_PaletteFiles[kPaletteRows] = {
    "AL_NC00.GVP", "AL_NC01.GVP", "AL_HCZ.GVP", "AL_HCN.GVP", "AL_HCS.GVP", "AL_HCF.GVP", "AL_HCR.GVP",
    "AL_HCP.GVP",  "AL_DC.GVP",   "AL_HNZ.GVP", "AL_HNN.GVP", "AL_HNS.GVP", "AL_HNF.GVP", "AL_HNR.GVP",
    "AL_HNP.GVP",  "AL_HSZ.GVP",  "AL_HSN.GVP", "AL_HSS.GVP", "AL_HSF.GVP", "AL_HSR.GVP", "AL_HSP.GVP",
    "AL_HFZ.GVP",  "AL_HFN.GVP",  "AL_HFS.GVP", "AL_HFF.GVP", "AL_HFR.GVP", "AL_HFP.GVP", "AL_HRZ.GVP",
    "AL_HRN.GVP",  "AL_HRS.GVP",  "AL_HRF.GVP", "AL_HRR.GVP", "AL_HRP.GVP", "AL_HPZ.GVP", "AL_HPN.GVP",
    "AL_HPS.GVP",  "AL_HPF.GVP",  "AL_HPR.GVP", "AL_HPP.GVP",
};

namespace {

constexpr const char* kSource = "petworld/palette";

std::uint8_t Expand5(int v) {
    return static_cast<std::uint8_t>(v * 8 + v / 4);
}

} // namespace

int AL_ReadPaletteFile(const void* file, std::size_t size, std::uint8_t (*row)[4]) {
    qzPaletteRecord p{};
    if (qzPaletteLoad(&p, file, size) != 0) return 0;
    std::uint32_t stated;
    std::memcpy(&stated, static_cast<const std::uint8_t*>(file) + 4, 4);
    const std::size_t need = p.type == 6 ? kPaletteColours * 4u : kPaletteColours * 2u;
    if (p.type != 0 && p.type != 1 && p.type != 2 && p.type != 6) return 0;
    // The size word must state the colours the format needs, and the file
    // must hold them.
    if (stated < 8u || stated - 8u < need || static_cast<std::size_t>(stated) + 8u > size) return 0;
    std::uint8_t converted[kPaletteColours][4];
    for (int i = 0; i < kPaletteColours; ++i) {
        std::uint8_t* c = converted[i];
        if (p.type == 6) {
            // Stored alpha, red, green, blue: reversed into blue, green, red, alpha.
            const std::uint8_t* s = p.data + 4 * i;
            c[0] = s[3];
            c[1] = s[2];
            c[2] = s[1];
            c[3] = s[0];
            continue;
        }
        const int v = p.data[2 * i] << 8 | p.data[2 * i + 1];
        switch (p.type) {
        case 0:
            c[0] = Expand5(v & 31);
            c[1] = Expand5(v >> 5 & 31);
            c[2] = Expand5(v >> 10 & 31);
            c[3] = (v & 0x8000) ? 0 : 255;
            break;
        case 1: {
            const int g = v >> 5 & 63;
            c[0] = Expand5(v & 31);
            c[1] = static_cast<std::uint8_t>(g * 4 + g / 16);
            c[2] = Expand5(v >> 11 & 31);
            c[3] = 255;
            break;
        }
        default:
            c[0] = static_cast<std::uint8_t>((v & 15) * 17);
            c[1] = static_cast<std::uint8_t>((v >> 4 & 15) * 17);
            c[2] = static_cast<std::uint8_t>((v >> 8 & 15) * 17);
            c[3] = static_cast<std::uint8_t>((v >> 12 & 15) * 17);
            break;
        }
    }
    std::memcpy(row, converted, sizeof converted);
    return 1;
}

int AL_LoadPalettes() {
    int read = 0;
    for (int i = 0; i < kPaletteRows; ++i) {
        QXVLog("Loading %s\n", AL_PaletteFiles[i]);
        std::size_t size = 0;
        void* file = FileLoad(AL_PaletteFiles[i], &size);
        if (file && AL_ReadPaletteFile(file, size, AL_PaletteTable[i]))
            ++read;
        else
            QXVLog("palette %s refused\n", AL_PaletteFiles[i]);
        FileFree(file);
    }
    return read;
}

int AL_PaletteGroupRow(int type) {
    switch (type) {
    case 2:
        return 0;
    case 6:
        return 9;
    case 9:
        return 15;
    case 12:
        return 21;
    case 15:
        return 27;
    case 18:
        return 33;
    default:
        return -1;
    }
}

namespace {

float NonZero(float v) {
    return v == 0.0f ? 1e-6f : v;
}

// The adult mix of one channel: the two axis palettes weighted by how far
// each axis is from 0, over the neutral palette, all over the base by growth.
float AdultMix(float g, float u, float w, float zv, float nv, float av, float bv) {
    return g * ((w * bv + (1.0f - w) * nv) * w / (u + w) + (u * av + (1.0f - u) * nv) * u / (u + w)) +
           (1.0f - g) * zv;
}

// A channel from its mix: the record's floats come from the garden file, so a
// mix out of the byte's range (a NaN, an infinity, a growth below 0) gives the
// nearest byte, a NaN 0; in range it is truncated as the cast always did.
std::uint8_t ChannelByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(value);
}

} // namespace

int AL_MixCreaturePalette(const VobiRecord* record, std::uint8_t (*out)[4]) {
    const int type = record->bytes[vobi::kType];
    const int e = AL_PaletteGroupRow(type);
    if (e < 0) return 0;
    const float g = std::min(vobi::Get<float>(record, vobi::kGrowth), 1.0f);
    const float a = NonZero(vobi::Get<float>(record, vobi::kAxisA));
    const float b = NonZero(vobi::Get<float>(record, vobi::kAxisB));
    const float h = vobi::Get<float>(record, vobi::kAlignment);
    const float u = std::min(std::fabs(a), 1.0f);
    const float w = std::min(std::fabs(b), 1.0f);
    const auto& T = AL_PaletteTable;
    for (int i = 0; i < kPaletteColours; ++i) {
        for (int ch = 0; ch < 4; ++ch) {
            float value;
            if (type != 2) {
                value = AdultMix(g, u, w, T[e][i][ch], T[e + 1][i][ch], T[a > 0 ? e + 5 : e + 4][i][ch],
                                 T[b > 0 ? e + 3 : e + 2][i][ch]);
            } else {
                const float plain = g * T[1][i][ch] + (1.0f - g) * T[0][i][ch];
                if (h >= 0.0f) {
                    const float m = std::min(h, 1.0f);
                    const float hero = AdultMix(g, u, w, T[2][i][ch], T[3][i][ch], T[a > 0 ? 7 : 6][i][ch],
                                                T[b > 0 ? 5 : 4][i][ch]);
                    value = m * hero + (1.0f - m) * plain;
                } else {
                    const float m = std::min(std::fabs(h), 1.0f);
                    value = (1.0f - m) * plain + m * T[8][i][ch];
                }
            }
            out[i][ch] = ChannelByte(value);
        }
    }
    return 1;
}

std::uint16_t* AL_AllocCreaturePalette(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return nullptr;
    if (!work->palette)
        work->palette = static_cast<std::uint16_t*>(MemCallocTagged(1, 100, kSource, __LINE__));
    return work->palette;
}

void AL_ComputeCreaturePalette(const VobiRecord* record, Task* task, int slot) {
    std::uint8_t colours[kPaletteColours][4];
    if (!AL_MixCreaturePalette(record, colours)) return;
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !work->palette) return;
    for (int i = 0; i < kPaletteColours; ++i)
        work->palette[i] = QXVRgb565(colours[i][2], colours[i][1], colours[i][0]);
    for (int k = 0; k < 3; ++k) {
        QXVPaletteArray = work->palette + 16 * k;
        QXVPaletteLength = 16;
        QXVPaletteUpload(3 * slot + k);
    }
}

void AL_SetCreaturePaletteSlots(Task* task, int slot) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !work->record) return;
    const int row = AL_PaletteGroupRow(work->record->bytes[vobi::kType]);
    if (row < 0) return;
    const int group = row == 0 ? 0 : (row - 9) / 6 + 1;
    qzTexList* body = nullptr;
    for (const PetTexEntry& e : AL_TexListRegistry[0])
        if (e.list && e.name && std::strcmp(e.name, "AL_BODY") == 0) body = e.list;
    if (!body || !body->textures) return;
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t index = static_cast<std::uint32_t>(3 * group + k);
        if (index >= body->count) return;
        if (qzTextureMemRecord* texture = body->textures[index].texture) texture->palette = slot < 0 ? -1 : 3 * slot + k;
    }
}

int AL_CreaturePaletteMode(const VobiRecord* record) {
    if (!record) return 0;
    const int type = record->bytes[vobi::kType];
    if (type == 2) return 1;
    if (AL_PaletteGroupRow(type) < 0) return 0;
    return record->bytes[vobi::kColour] == 0 && record->bytes[vobi::kSecondColour] == 0 ? 1 : 0;
}
