// The demo sets of stages 15, 51, 55, 39, 00 and 19.
#include "tools/demodata/setonly_writer.h"

#include <cstdio>

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/stage12_writer.h"
#include "tools/demodata/stage17_writer.h"

namespace demodata {

namespace {

SetRow Row(std::uint16_t id, float x, float y, float z) { return {id, {0, 0, 0}, {x, y, z}, {1.0f, 1.0f, 0.0f}}; }

// Stage 15's list ends at row 82: the yard's rows beyond it are left out.
constexpr std::uint16_t kStage15Rows = 83;
// The yard's goal ring ends the story's stage 12; the two-player stages that
// share its rows end by their own rules, so they leave it out.
constexpr std::uint16_t kGoalRingRow = 14;

// Stage 39 places the streets' demo rows under its own list's types; the
// streets' rows it has no row for are left out.
std::vector<SetRow> StreetsTwoPlayerRows() {
    struct Map {
        std::uint16_t streets, own;
    };
    constexpr Map kMap[] = {{0, 0},   {10, 9},  {75, 34}, {58, 35}, {59, 36}, {64, 37}, {65, 38}, {66, 39},
                            {82, 40}, {67, 41}, {68, 42}, {70, 43}, {72, 44}, {73, 45}, {74, 46}, {76, 47},
                            {69, 48}, {71, 49}, {80, 50}};
    std::vector<SetRow> rows;
    for (SetRow row : StreetsStageRows()) {
        for (const Map& m : kMap) {
            if (m.streets != row.id) continue;
            row.id = m.own;
            rows.push_back(row);
            break;
        }
    }
    return rows;
}

// Stage 00: rings along the run, the test objects, springs and boxes, then
// enemies and the gravity cylinder further off.
std::vector<SetRow> TestStageRows() {
    std::vector<SetRow> rows = {Row(6, 20.0f, 10.0f, 0.0f), Row(6, 40.0f, 10.0f, 0.0f), Row(6, 60.0f, 10.0f, 0.0f),
                                Row(15, -50.0f, 0.0f, -60.0f)};
    int n = 0;
    for (const std::uint16_t id : {0, 1, 2, 3, 4, 9, 11, 25, 26}) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        rows.push_back(Row(id, x, 0.0f, (n % 2) ? -100.0f : 100.0f));
        ++n;
    }
    n = 0;
    for (const std::uint16_t id : {33, 34, 35, 37, 47}) {
        rows.push_back(Row(id, 250.0f + 60.0f * static_cast<float>(n), 40.0f, (n % 2) ? -160.0f : 160.0f));
        ++n;
    }
    return rows;
}

// Stage 19: each of its 37 object types once, in two lines beside the run,
// rings on the run itself.
std::vector<SetRow> RivalStage19Rows() {
    std::vector<SetRow> rows = {Row(2, 20.0f, 10.0f, 0.0f), Row(2, 40.0f, 10.0f, 0.0f)};
    for (std::uint16_t id = 0; id < 37; ++id) {
        const float x = -40.0f + 22.0f * static_cast<float>(id / 2);
        rows.push_back(Row(id, x, 0.0f, (id % 2) ? -110.0f : 110.0f));
    }
    return rows;
}

} // namespace

std::vector<SetRow> SetOnlyStageRows(int stage) {
    std::vector<SetRow> rows;
    if (stage == 15 || stage == 51) {
        for (const SetRow& row : YardStageRows())
            if (row.id != kGoalRingRow && (stage == 51 || row.id < kStage15Rows)) rows.push_back(row);
        return rows;
    }
    if (stage == 39) return StreetsTwoPlayerRows();
    if (stage == 19) return RivalStage19Rows();
    if (stage == 0) return TestStageRows();
    if (stage != 55) return rows;
    // Rings along the run, a box, the robot, stage 28's boxes, then stage
    // 27's rows and the balloon generator in two lines beside the run.
    rows = {Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
            Row(10, -50.0f, 0.0f, -60.0f), Row(56, 250.0f, 40.0f, 160.0f)};
    int n = 0;
    for (const std::uint16_t id : {19, 20, 27, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80}) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        rows.push_back(Row(id, x, 0.0f, z));
        ++n;
    }
    return rows;
}

bool WriteSetOnlyStageFiles(const std::string& gdRoot) {
    bool ok = true;
    for (const int stage : {15, 51, 55, 39, 0, 19}) {
        char number[8], module[8];
        std::snprintf(number, sizeof number, "%04d", stage);
        std::snprintf(module, sizeof module, "stg%02d", stage);
        const std::string n = number, s = module;
        const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
        ok = ok && WriteFile(gdRoot + ModuleStubName(module), ModuleStub(0x100)) &&
             WriteFile(gdRoot + "set" + n + "_s.bin", SetFile(SetOnlyStageRows(stage))) &&
             WriteFile(gdRoot + "set" + n + "_u.bin", SetFile(extra)) &&
             WriteFile(gdRoot + "camset" + n + ".bin", CameraRecordsFile(DemoStageCameraRegions())) &&
             WriteFile(gdRoot + "camlin" + n + ".bin", CameraLinesFile(DemoStageCameraLines())) &&
             WriteFile(gdRoot + s + "_light.bin", LightFile(DemoLights())) &&
             WriteFile(gdRoot + s + "_light_gc.bin", LightFileExtended(DemoLightsExtended()));
        // Stages 55 and 00 have no fog file; stage 00 no messages either.
        if (stage == 0) continue;
        if (stage != 55) ok = ok && WriteFile(gdRoot + s + "_fog.bin", FogFile(DemoFog()));
        static const char kLetters[] = "jefsgi";
        for (const char* l = kLetters; ok && *l; ++l) {
            const std::string suffix = std::string(1, *l) + ".prs";
            for (const char* folder : {"Message/", "MessageK/"})
                ok = ok && WriteFile(gdRoot + folder + "mh" + n + suffix, MessageFile(DemoStageMessages(*l)));
            ok = ok && WriteFile(gdRoot + "bh" + n + suffix, MessageFile(DemoHintMessages(*l)));
        }
    }
    return ok;
}

} // namespace demodata
