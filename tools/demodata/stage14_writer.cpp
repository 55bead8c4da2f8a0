// The highway's demo set: rings along the run (x 0 to 420 at z 0) and a
// goal ring after the first three, the
// stage's own objects in two lines beside it, its enemies further off. The
// value map is a small palette picture in two of the stage's colours.
#include "tools/demodata/stage14_writer.h"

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

std::vector<SetRow> HighwayStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        // The goal ring after the rings, before the shaking column: the
        // stage is cleared through it.
        Row(14, 85.0f, 12.0f, 0.0f),
        Row(10, -50.0f, 0.0f, -60.0f, 1.0f),
        // The no-input zone, 20 across.
        Row(91, 300.0f, 0.0f, 150.0f, 20.0f),
        // The enemies of the list, away from the run.
        Row(56, 250.0f, 40.0f, 160.0f), Row(57, 320.0f, 30.0f, -160.0f), Row(81, -100.0f, 0.0f, -150.0f),
        Row(88, 200.0f, 0.0f, 150.0f),
        // A shaking column on the run (radius 50) and two collapsing lanes of
        // its slot beside it: one stays 30 down, one fades.
        Row(85, 120.0f, 0.0f, 0.0f, 40.0f), Row(86, 120.0f, -2.0f, 70.0f, 0.0f, 30.0f),
        Row(86, 150.0f, -2.0f, -70.0f, 0.0f, 0.0f),
        // An updraft zone across the run.
        Row(59, 200.0f, 0.0f, 0.0f, 20.0f, 40.0f, 20.0f),
    };
    // The stage's own rows, in two lines beside the run.
    const std::uint16_t own[] = {58, 60, 61, 64, 65, 66, 67, 68, 69, 70, 71, 72,
                                 73, 74, 76, 77, 78, 79, 82, 83, 84, 87, 89, 90};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        rows.push_back(Row(id, x, 0.0f, z, 1.0f, 1.0f, 0.0f));
        ++n;
    }
    return rows;
}

bool WriteHighwayStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    // Black and yellow: no land view bits and the stage's 0x666 class.
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFF00});
    if (!WriteFile(gdRoot + ModuleStubName("stg14"), ModuleStub(0x100)) ||
        !WriteFile(gdRoot + "HIGHWAY.BMP", map) || !WriteFile(gdRoot + "set0014_s.bin", SetFile(HighwayStageRows())) ||
        !WriteFile(gdRoot + "set0014_u.bin", SetFile(extra)) ||
        !WriteFile(gdRoot + "camset0014.bin", CameraRecordsFile(DemoStageCameraRegions())) ||
        !WriteFile(gdRoot + "camlin0014.bin", CameraLinesFile(DemoStageCameraLines())) ||
        !WriteFile(gdRoot + "stg14_light.bin", LightFile(DemoLights())) ||
        !WriteFile(gdRoot + "stg14_light_gc.bin", LightFileExtended(DemoLightsExtended())) ||
        !WriteFile(gdRoot + "stg14_fog.bin", FogFile(DemoFog())))
        return false;
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            if (!WriteFile(gdRoot + folder + "mh0014" + *l + ".prs", MessageFile(DemoStageMessages(*l)))) return false;
    return true;
}

} // namespace demodata
