// Stage 04's demo set (see the header).
#include "tools/demodata/stage04_data_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/sound_writer.h"

#include <cstdio>

namespace demodata {

namespace {

// The places beside the run (z = 0, x 0 to 420) on the course's floor (x and
// z -100..100): ten columns on four lanes each side, none nearer the run
// than 40; then three on the ledge (y 30) beside its end.
struct Spot {
    float x, y, z;
};
std::vector<Spot> Spots() {
    std::vector<Spot> spots;
    const float lanes[] = {40.0f, -40.0f, 55.0f, -55.0f, 70.0f, -70.0f, 85.0f, -85.0f};
    for (float z : lanes)
        for (int c = 0; c < 10; ++c)
            spots.push_back({-90.0f + 20.0f * c, 0.0f, z});
    spots.push_back({330.0f, 30.0f, 40.0f});
    spots.push_back({330.0f, 30.0f, -40.0f});
    spots.push_back({380.0f, 30.0f, 40.0f});
    return spots;
}

SetRow At(std::uint16_t id, Spot s, float p1 = 0.0f, float p2 = 0.0f, float p3 = 0.0f, std::int16_t ry = 0) {
    return {id, {0, ry, 0}, {s.x, s.y, s.z}, {p1, p2, p3}};
}

} // namespace

std::vector<SetRow> Stage04StartRows() {
    std::vector<SetRow> rows = {
        // The run: rings, a checkpoint across the ledge and the goal ring.
        {kStage04RowRing, {0, 0, 0}, {20.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kStage04RowRing, {0, 0, 0}, {40.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kStage04RowRing, {0, 0, 0}, {60.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kStage04RowSavepoint, {0, 0x4000, 0}, {300.0f, 30.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kStage04RowGoalRing, {0, 0, 0}, {420.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    // Every other type once beside the run, in row order.
    const std::vector<Spot> spots = Spots();
    std::size_t next = 0;
    for (std::uint16_t id = 0; id < kStage04ObjectTypes; ++id) {
        if (id == kStage04RowRing || id == kStage04RowSavepoint || id == kStage04RowGoalRing) continue;
        Spot s = spots[next++];
        switch (id) {
        case kStage04RowItemBox:
            rows.push_back(At(id, s, 1.0f));
            break;
        case kStage04RowRingLinear:
            rows.push_back(At(id, {s.x, 10.0f, s.z}, 0.0f, 0.0f, 3.0f));
            break;
        case kStage04RowRingCircle:
            rows.push_back(At(id, {s.x, 12.0f, s.z}, 0.0f, 0.0f, 8.0f));
            break;
        case kStage04RowTorch:
            rows.push_back(At(id, {60.0f, 0.0f, 30.0f}));
            --next;
            break; // lights the run
        case kStage04RowWaterfall:
            rows.push_back(At(id, {-80.0f, 0.0f, 95.0f}, 4.0f));
            --next;
            break;
        default:
            rows.push_back(At(id, s));
            break;
        }
    }
    return rows;
}

std::vector<SetRow> Stage04ExtraRows() {
    return {{kStage04RowRing, {0, 0, 0}, {300.0f, 40.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
}

bool WriteStage04Files(const std::string& gdRoot) {
    char name[32];
    std::snprintf(name, sizeof name, "set%04d", kStage04);
    const std::string stem = name;
    // The value map: two zones across a 4 x 2 map of 8-bit pixels.
    const Bytes map = PaletteBmpFile({0, 1, 1, 0, 0, 1, 1, 0}, 4, 2, 8, {0x000000, 0xFFFFFF});
    // The demo course's cameras, lights and fog; the fog drawn in nearer.
    FogFileRecord fog = DemoFog();
    fog.near = 50.0f;
    fog.far = 900.0f;
    fog.colour = 0x00B0B8B0u;
    bool ok = WriteFile(gdRoot + stem + "_s.bin", SetFile(Stage04StartRows())) &&
              WriteFile(gdRoot + stem + "_u.bin", SetFile(Stage04ExtraRows())) &&
              WriteFile(gdRoot + kStage04LandMap, map) &&
              WriteFile(gdRoot + "camset0004.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0004.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg04_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg04_fog.bin", FogFile(fog));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        ok = WriteFile(gdRoot + "Message/mh0004" + suffix, MessageFile(DemoStageMessages(*l))) &&
             WriteFile(gdRoot + "MessageK/mh0004" + suffix, MessageFile(DemoStageMessages(*l))) &&
             WriteFile(gdRoot + "bh0004" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    // The stage's sound bank: short tones, the torch's crackle (cue 4) and the
    // rain (cue 5), both looping.
    constexpr int kRate = 22050;
    std::vector<CueData> cues;
    for (int i = 0; i < 8; ++i)
        cues.push_back({SoundTone(250.0 + 50.0 * i, kRate / 8, 1, kRate), 1, kRate, false});
    cues[4] = {SoundClicks(kRate / 2, kRate / 16), 1, kRate, true};
    cues[5] = {SoundNoise(kRate / 2, kRate, 0.15), 1, kRate, true};
    return ok && WriteFile(gdRoot + "MLT/se_ac_wj/5.csb", CueSheetBank(cues));
}

} // namespace demodata
