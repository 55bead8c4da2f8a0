// Stage light and fog files with placeholder values made here: a warm key
// light for each player side, dimmer fill lights in the other slots, and a
// blue-grey linear-ish fog that starts at 200 and closes at 1500.
#include "tools/demodata/effect_writer.h"

#include <bit>

namespace demodata {

namespace {

// Turns light and fog records into flat byte images and writes the demo stage's set of them. Each
// file builder appends its fields in the order the file holds them, with no header or count, so
// the position of a value is its only label. The Demo functions make the records, the File
// functions turn them into bytes, and WriteDemoEffectFiles joins the two and names the files.
void PutF(Bytes& out, float v) { PutBE32(out, std::bit_cast<std::uint32_t>(v)); }

} // namespace

Bytes LightFile(const std::vector<LightRecord>& records) {
    Bytes out;
    for (const LightRecord& r : records) {
        for (float d : r.direction) PutF(out, d);
        PutF(out, r.diffuse);
        PutF(out, r.ambient);
        for (float c : r.colour) PutF(out, c);
    }
    return out;
}

Bytes LightFileExtended(const std::vector<LightRecordEx>& records) {
    Bytes out;
    for (const LightRecordEx& r : records) {
        for (float v : r.direction) PutF(out, v);
        for (float v : r.diffuse) PutF(out, v);
        for (float v : r.ambient) PutF(out, v);
        PutBE32(out, r.flags);
        PutBE32(out, r.words[0]);
        PutBE32(out, r.words[1]);
    }
    return out;
}

// Four words and the 128-word table make 4 * 132 = 528 bytes; far goes before near.
Bytes FogFile(const FogFileRecord& r) {
    Bytes out;
    PutBE32(out, r.flags);
    PutBE32(out, r.colour);
    PutF(out, r.far);
    PutF(out, r.near);
    for (std::uint32_t w : r.table) PutBE32(out, w);
    return out;
}

std::vector<LightRecord> DemoLights() {
    std::vector<LightRecord> lights(12);
    for (int n = 0; n < 12; ++n) {
        // The step dims each later slot: slot 11 has k = 0.55, so diffuse falls to 0.35 while
        // ambient rises to 0.575.
        const float k = 0.05f * static_cast<float>(n);
        lights[n] = {{0.0f, -0.8f, -0.6f}, 0.9f - k, 0.3f + k * 0.5f, {1.0f, 0.9f - k, 0.75f}};
    }
    return lights;
}

std::vector<LightRecordEx> DemoLightsExtended() {
    std::vector<LightRecordEx> lights(12);
    for (int n = 0; n < 12; ++n) {
        const float k = 0.04f * static_cast<float>(n);
        lights[n] = {{0.6f, -0.8f, 0.0f}, {0.8f, 0.75f - k, 0.6f}, {0.25f, 0.25f, 0.3f + k}, n < 2 ? 1u : 0u,
                     {static_cast<std::uint32_t>(n), 0x12345678u}};
    }
    return lights;
}

FogFileRecord DemoFog() {
    FogFileRecord fog{0x00020002u, 0x00405060u, 1500.0f, 200.0f, {}};
    // Each entry repeats its index in all four bytes, up to 0x7F7F7F7F.
    for (std::uint32_t i = 0; i < fog.table.size(); ++i) fog.table[i] = i * 0x01010101u;
    return fog;
}

// The names are joined on directly, so gdRoot must end in its separator. A failed write skips the
// files after it.
bool WriteDemoEffectFiles(const std::string& gdRoot) {
    return WriteFile(gdRoot + kDemoLightFile, LightFile(DemoLights())) &&
           WriteFile(gdRoot + kDemoLightFileExtended, LightFileExtended(DemoLightsExtended())) &&
           WriteFile(gdRoot + kDemoFogFile, FogFile(DemoFog()));
}

} // namespace demodata
