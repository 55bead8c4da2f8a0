// The weapons yard's demo set: rings along the run (x 0 to 420 at z 0) and
// a goal ring after the first three, the stage's own objects in two lines
// beside it, its robots further off.
#include "tools/demodata/stage12_writer.h"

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

std::vector<SetRow> YardStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        // The goal ring at the floor's far edge: the stage is cleared
        // through it.
        Row(14, 90.0f, 12.0f, 0.0f),
        Row(10, -50.0f, 0.0f, -60.0f, 1.0f), Row(18, 120.0f, 0.0f, -160.0f),
        // The robots of the list, away from the run.
        Row(56, 250.0f, 40.0f, 160.0f), Row(57, 200.0f, 0.0f, 150.0f), Row(81, -100.0f, 0.0f, -150.0f),
    };
    // The stage's own rows, in two lines beside the run.
    const std::uint16_t own[] = {63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 84};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        rows.push_back(Row(id, x, 0.0f, z, 1.0f, 1.0f, 0.0f));
        ++n;
    }
    return rows;
}

bool WriteYardStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    if (!WriteFile(gdRoot + ModuleStubName("stg12"), ModuleStub(0x100)) ||
        !WriteFile(gdRoot + "set0012_s.bin", SetFile(YardStageRows())) ||
        !WriteFile(gdRoot + "set0012_u.bin", SetFile(extra)) ||
        !WriteFile(gdRoot + "camset0012.bin", CameraRecordsFile(DemoStageCameraRegions())) ||
        !WriteFile(gdRoot + "camlin0012.bin", CameraLinesFile(DemoStageCameraLines())) ||
        !WriteFile(gdRoot + "stg12_light.bin", LightFile(DemoLights())) ||
        !WriteFile(gdRoot + "stg12_light_gc.bin", LightFileExtended(DemoLightsExtended())) ||
        !WriteFile(gdRoot + "stg12_fog.bin", FogFile(DemoFog())))
        return false;
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            if (!WriteFile(gdRoot + folder + "mh0012" + *l + ".prs", MessageFile(DemoStageMessages(*l)))) return false;
    return true;
}

} // namespace demodata
