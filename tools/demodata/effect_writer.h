// Stage light and fog files, high byte first: the light file (twelve 32-byte
// records), the extended "_gc" light file (twelve 48-byte records) and the fog
// file (one 528-byte record); and the demo stage's set of them.
#pragma once
#include "tools/demodata/demo_files.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

struct LightRecord {
    float direction[3];
    float diffuse;
    float ambient;
    float colour[3];
};
struct LightRecordEx {
    float direction[3];
    float diffuse[3];
    float ambient[3];
    std::uint32_t flags;
    std::uint32_t words[2];
};
struct FogFileRecord {
    std::uint32_t flags;
    std::uint32_t colour;
    float far;
    float near;
    std::array<std::uint32_t, 128> table;
};

// The records given, in order (the game reads twelve; fewer make a short file).
Bytes LightFile(const std::vector<LightRecord>& records);
Bytes LightFileExtended(const std::vector<LightRecordEx>& records);
Bytes FogFile(const FogFileRecord& record);

// The demo stage's lights and fog as written.
std::vector<LightRecord> DemoLights();
std::vector<LightRecordEx> DemoLightsExtended();
FogFileRecord DemoFog();
inline constexpr const char* kDemoLightFile = "stg03_light.bin";
inline constexpr const char* kDemoLightFileExtended = "stg03_light_gc.bin";
inline constexpr const char* kDemoFogFile = "stg03_fog.bin";
bool WriteDemoEffectFiles(const std::string& gdRoot);

} // namespace demodata
