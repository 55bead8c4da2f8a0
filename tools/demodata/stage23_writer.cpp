// The desert base's demo set: rings along the run (x 0 to 60 at z 0), the
// goal ring at its end (x 140), the stage's own objects in two lines beside
// it (a stack of three crates, a pillar of breakable, solid and breakable
// segments, a rolling beam and a rising platform among them), stage 28's
// containers and the robots and creatures further off.
#include "tools/demodata/stage23_writer.h"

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

std::vector<SetRow> DesertBaseStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        // The goal ring at the end of the run.
        Row(14, 140.0f, 15.0f, 0.0f),
        // The robots and creatures of the list, away from the run.
        Row(57, 250.0f, 40.0f, 160.0f), Row(58, -100.0f, 0.0f, -150.0f), Row(77, 300.0f, 0.0f, 60.0f),
        // A stack of three crates, a pillar of three segments (breakable,
        // solid, breakable), a rolling beam and a rising platform.
        Row(66, 160.0f, 0.0f, 200.0f, 0.0f, 0.0f, 2.0f),
        {69, {0, 0, 0x0111}, {-200.0f, 0.0f, 250.0f}, {0.0f, 0.0f, 0.0f}},
        {72, {0x0101, 0, 0x0100}, {-150.0f, 60.0f, -250.0f}, {0.0f, 10.0f, 40.0f}},
        {71, {0x0100, 0, 0}, {250.0f, 0.0f, -250.0f}, {0.0f, 20.0f, 0.0f}},
        // A fence of three segments, and the containers of stage 28.
        Row(80, 120.0f, 0.0f, -200.0f, 0.0f, 3.0f, 0.0f),
        Row(86, 320.0f, 0.0f, -100.0f), Row(87, 320.0f, 0.0f, 100.0f), Row(88, 360.0f, 0.0f, 0.0f),
    };
    // The stage's other rows, in two lines beside the run.
    const std::uint16_t own[] = {63, 64, 65, 67, 68, 70, 73, 74, 75, 76, 81, 83};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        rows.push_back(Row(id, x, 0.0f, z, 1.0f, 1.0f, 0.0f));
        ++n;
    }
    return rows;
}

bool WriteDesertBaseStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    if (!WriteFile(gdRoot + ModuleStubName("stg23"), ModuleStub(0x100)) ||
        !WriteFile(gdRoot + "set0023_s.bin", SetFile(DesertBaseStageRows())) ||
        !WriteFile(gdRoot + "set0023_u.bin", SetFile(extra)) ||
        !WriteFile(gdRoot + "camset0023.bin", CameraRecordsFile(DemoStageCameraRegions())) ||
        !WriteFile(gdRoot + "camlin0023.bin", CameraLinesFile(DemoStageCameraLines())) ||
        !WriteFile(gdRoot + "stg23_light.bin", LightFile(DemoLights())) ||
        !WriteFile(gdRoot + "stg23_light_gc.bin", LightFileExtended(DemoLightsExtended())) ||
        !WriteFile(gdRoot + "stg23_fog.bin", FogFile(DemoFog())))
        return false;
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            if (!WriteFile(gdRoot + folder + "mh0023" + *l + ".prs", MessageFile(DemoStageMessages(*l)))) return false;
    return true;
}

} // namespace demodata
