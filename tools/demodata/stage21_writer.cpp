// The sand desert's demo set: rings along the run (x 0 to 60 at z 0) and
// the goal ring at the floor's far edge, the stage's own objects in two
// lines beside it, its robots further off, and a charge of group 1 standing
// by a pillar of group 1.
#include "tools/demodata/stage21_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f, float p1 = 0.0f, float p2 = 0.0f) {
    return {id, {0, 0, 0}, {x, y, z}, {p0, p1, p2}};
}

} // namespace

std::vector<SetRow> DesertStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        // The goal ring at the end of the run, before the ramp: the stage is
        // cleared through it.
        Row(14, 90.0f, 12.0f, 0.0f),
        // The robots of the list, away from the run.
        Row(56, 250.0f, 40.0f, 160.0f), Row(58, -100.0f, 0.0f, -150.0f), Row(88, 300.0f, 0.0f, 60.0f),
        // The pillar of group 1 and its charge.
        {63, {0, 0, 1}, {-200.0f, 0.0f, 250.0f}, {0.0f, 0.0f, 0.0f}},
        {18, {1, 0, 0}, {-170.0f, 5.0f, 250.0f}, {0.0f, 0.0f, 0.0f}},
        // A fence of three segments and a stack of three crates.
        Row(64, 120.0f, 0.0f, -200.0f, 0.0f, 3.0f, 0.0f), Row(76, 160.0f, 0.0f, 200.0f, 0.0f, 0.0f, 2.0f),
        // A torch light of range 80.
        Row(84, 0.0f, 30.0f, 60.0f, 80.0f),
    };
    // The stage's own rows, in two lines beside the run, each at twice its
    // size (parameter 1), but the grave (row 73) at its own: twice as large
    // its block (100 by 200) would reach from z 100 across the run's line,
    // and a walker walking the run would stop against it two units from its
    // start.
    constexpr std::uint16_t kGrave = 73;
    const std::uint16_t own[] = {65, 66, 67, 68, 69, 70, 71, 72, kGrave, 74, 75, 77, 78, 79, 80, 81, 82, 83};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        rows.push_back(Row(id, x, 0.0f, z, id == kGrave ? 0.0f : 1.0f, 1.0f, 0.0f));
        ++n;
    }
    return rows;
}

bool WriteDesertStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    if (!WriteFile(gdRoot + ModuleStubName("stg21"), ModuleStub(0x100)) ||
        !WriteFile(gdRoot + "set0021_s.bin", SetFile(DesertStageRows())) ||
        !WriteFile(gdRoot + "set0021_u.bin", SetFile(extra)) ||
        !WriteFile(gdRoot + "camset0021.bin", CameraRecordsFile(DemoStageCameraRegions())) ||
        !WriteFile(gdRoot + "camlin0021.bin", CameraLinesFile(DemoStageCameraLines())) ||
        !WriteFile(gdRoot + "stg21_light.bin", LightFile(DemoLights())) ||
        !WriteFile(gdRoot + "stg21_light_gc.bin", LightFileExtended(DemoLightsExtended())) ||
        !WriteFile(gdRoot + "stg21_fog.bin", FogFile(DemoFog())))
        return false;
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            if (!WriteFile(gdRoot + folder + "mh0021" + *l + ".prs", MessageFile(DemoStageMessages(*l)))) return false;
    return true;
}

} // namespace demodata
