// The city streets' demo set: rings along the run (x 0 to 420 at z 0), the
// goal ring on it (x 90) short of a shaking column with its lanes, the
// stage's own objects in two lines beside the run, its enemies further off. The value map is a small palette picture
// in two of the stage's colours.
#include "tools/demodata/stage17_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f, float p1 = 0.0f, float p2 = 0.0f,
           std::int16_t rx = 0, std::int16_t rz = 0) {
    return {id, {rx, 0, rz}, {x, y, z}, {p0, p1, p2}};
}

} // namespace

std::vector<SetRow> StreetsStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        Row(10, -50.0f, 0.0f, -60.0f, 1.0f),
        // The goal ring on the run, short of the shaking column.
        Row(14, 90.0f, 15.0f, 0.0f),
        // The enemies of the list, away from the run.
        Row(56, 250.0f, 40.0f, 160.0f), Row(57, 320.0f, 30.0f, -160.0f), Row(75, -100.0f, 0.0f, -150.0f),
        // A shaking column on the run (slot 2, radius 50) and lanes of its
        // slot beside it: one stays 30 down, one fades, one tilts, and a
        // second-type lane that swings.
        Row(65, 120.0f, 0.0f, 0.0f, 40.0f, 0.0f, 0.0f, 2), Row(66, 120.0f, -2.0f, 70.0f, 0.0f, 30.0f, 0.0f, 2),
        Row(66, 150.0f, -2.0f, -70.0f, 0.0f, 0.0f, 0.0f, 2), Row(66, 180.0f, -2.0f, 70.0f, 0.0f, 0.0f, 0.0f, 2, 2),
        Row(82, 180.0f, -2.0f, -70.0f, 0.0f, 20.0f, 0.0f, 0x3002),
        // A coloured beacon and a sand barrel on the run's side.
        Row(80, 200.0f, 30.0f, 40.0f, 1.0f, 0.5f, 0.0f), Row(67, 220.0f, 0.0f, 40.0f),
    };
    // The stage's own rows, in two lines beside the run.
    const std::uint16_t own[] = {58, 59, 64, 67, 68, 69, 70, 71, 72, 73, 74, 76, 78, 83, 84};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        // The piston platform asks for its shade disc (rotation z's top bits)
        // and moves at step 0x100.
        const std::int16_t rz = id == 58 ? 0x1100 : 0;
        rows.push_back(Row(id, x, 0.0f, z, 1.0f, 1.0f, 0.0f, 0, rz));
        ++n;
    }
    return rows;
}

bool WriteStreetsStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    // Black and yellow: no land view bits and the stage's 0x66 class.
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFF00});
    if (!WriteFile(gdRoot + ModuleStubName("stg17"), ModuleStub(0x100)) ||
        !WriteFile(gdRoot + "MISSION.BMP", map) || !WriteFile(gdRoot + "set0017_s.bin", SetFile(StreetsStageRows())) ||
        !WriteFile(gdRoot + "set0017_u.bin", SetFile(extra)) ||
        !WriteFile(gdRoot + "camset0017.bin", CameraRecordsFile(DemoStageCameraRegions())) ||
        !WriteFile(gdRoot + "camlin0017.bin", CameraLinesFile(DemoStageCameraLines())) ||
        !WriteFile(gdRoot + "stg17_light.bin", LightFile(DemoLights())) ||
        !WriteFile(gdRoot + "stg17_light_gc.bin", LightFileExtended(DemoLightsExtended())) ||
        !WriteFile(gdRoot + "stg17_fog.bin", FogFile(DemoFog())))
        return false;
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            if (!WriteFile(gdRoot + folder + "mh0017" + *l + ".prs", MessageFile(DemoStageMessages(*l)))) return false;
    return true;
}

} // namespace demodata
