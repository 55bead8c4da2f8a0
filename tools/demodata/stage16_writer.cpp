// The canyon's demo set: rings along the run (x 0 to 60 at z 0), the stage's
// own objects in two lines beside it, its enemies further off, a wind column
// on the stage's axis (x 200, z 0) and a ring on the ledge above the split.
#include "tools/demodata/stage16_writer.h"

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

std::vector<SetRow> CanyonStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        // The wind column on the stage's axis.
        Row(58, 200.0f, 0.0f, 0.0f, 80.0f, 700.0f, 40.0f),
        // A ring on the ledge above the split.
        Row(0, 900.0f, 660.0f, 0.0f),
        // The enemies of the list, away from the run.
        Row(56, 250.0f, 40.0f, 160.0f), Row(57, 320.0f, 30.0f, -160.0f), Row(62, -100.0f, 0.0f, -150.0f),
        Row(73, 200.0f, 0.0f, 150.0f),
    };
    // The stage's other own rows, in two lines beside the run.
    const std::uint16_t own[] = {53, 59, 63, 64, 65, 66, 67, 68, 69, 70, 72, 74, 83};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        rows.push_back(Row(id, x, 0.0f, z, 1.0f, 1.0f, 0.0f));
        ++n;
    }
    return rows;
}

bool WriteCanyonStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg16"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0016_s.bin", SetFile(CanyonStageRows())) &&
              WriteFile(gdRoot + "set0016_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0016.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0016.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg16_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg16_light_gc.bin", LightFileExtended(DemoLightsExtended()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0016" + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "eh0016" + suffix, MessageFile(DemoEmeraldHints(*l)));
        ok = ok && WriteFile(gdRoot + "bh0016" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
