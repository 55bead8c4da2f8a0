// The final base's bat-hunter stage's demo set.
#include "tools/demodata/stage37_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

// The defaults are the parameters the id-driven sets give their grid rows, 1, 2 and 0. A row that
// needs another third parameter has to repeat the first two, as the row with id 63 does. Rotation
// is zero for every row built here.
SetRow Row(std::uint16_t id, float x, float y, float z, float p1 = 1.0f, float p2 = 2.0f, float p3 = 0.0f) {
    return {id, {0, 0, 0}, {x, y, z}, {p1, p2, p3}};
}

} // namespace

// These rows are chosen by hand instead of counted through an id range, so ids may repeat and an
// index says nothing about the id. SetFile takes its header count from the vector: 13 rows give 32
// + 13 * 32 = 448 bytes.
std::vector<SetRow> FinalBaseSorlaStageRows() {
    return {
        Row(0, 20.0f, 10.0f, 0.0f),    Row(0, 35.0f, 10.0f, 0.0f),     Row(15, -40.0f, 10.0f, 60.0f),
        Row(10, -60.0f, 0.0f, -80.0f), Row(28, -80.0f, 0.0f, 80.0f),
        Row(70, kFinalBaseSorlaSwitchX, 0.0f, 0.0f), // CLEAR SW
        Row(76, 200.0f, 0.0f, -150.0f),              // GOAL DOOR
        Row(59, -150.0f, 40.0f, -150.0f),            // STEP
        Row(64, -50.0f, 40.0f, -150.0f),             // STEPB
        Row(66, 50.0f, 60.0f, -200.0f),              // BLOCK
        Row(67, 150.0f, 60.0f, 150.0f),              // BLOCK2
        Row(63, -150.0f, 0.0f, 150.0f, 1.0f, 2.0f, 2.0f), // LAZER
        Row(65, -200.0f, 0.0f, -60.0f),              // CC SWITCH
    };
}

bool WriteFinalBaseSorlaStageFiles(const std::string& gdRoot) {
    // The three zeros must be spelled out, or this ring would take the defaults 1 and 2.
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 100.0f, 0.0f, 0.0f, 0.0f)};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg37"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0037_s.bin", SetFile(FinalBaseSorlaStageRows())) &&
              WriteFile(gdRoot + "set0037_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0037.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0037.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg37_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg37_light_gc.bin", LightFileExtended(DemoLightsExtended()));
    static const char kLetters[] = "jefsgi";
    // Testing ok first ends the loop after a failed write; otherwise it runs to the string's
    // terminating zero. Six letters in two folders make twelve files, the first being
    // Message/mh0037j.prs.
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0037" + suffix, MessageFile(DemoStageMessages(*l)));
    }
    return ok;
}

} // namespace demodata
