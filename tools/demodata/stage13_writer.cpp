// The city chase's demo set: rings along the run (x 0 to 420 at z 0) and the
// goal ring over its end, a pet container beside the run, the stage's own
// objects in two lines beside it, its enemies further off; the truck starts
// at once, on its own course. The value map is a small palette picture in
// two of the stage's colours.
#include "tools/demodata/stage13_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kPetContainerRow = 35;
constexpr std::uint16_t kMessengerRow = 25;

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f, float p1 = 0.0f, float p2 = 0.0f,
           std::int16_t rx = 0) {
    return {id, {rx, 0, 0}, {x, y, z}, {p0, p1, p2}};
}

} // namespace

FogFileRecord CityFog() {
    // Linear fog from 1000 to 8000: the course stays clear, and the sky (the
    // placeholder box 3000 about the camera) shows through it rather than
    // lying wholly in the fog colour, so a pause's black fog dims it instead
    // of blacking it out.
    FogFileRecord fog = DemoFog();
    fog.flags = 0x00010002u;
    fog.far = 8000.0f;
    fog.near = 1000.0f;
    return fog;
}

std::vector<SetRow> CityStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        // The goal ring over the ledge at the end of the run, where the
        // other courses keep theirs: the story's first stage can be cleared.
        Row(kGoalRow, 420.0f, 50.0f, 0.0f),
        // A pet container beside the run, past the first rings: broken, it
        // lets out the pet key, and a clear with the key opens the garden.
        Row(kPetContainerRow, 100.0f, 0.0f, -35.0f),
        // A messenger hovering beside the run with its trails on (scale y
        // below 1), drawn as the run passes it.
        Row(kMessengerRow, 150.0f, 5.0f, 70.0f, 0.0f, 0.5f),
        Row(10, -50.0f, 0.0f, -60.0f, 1.0f), Row(3, 50.0f, 0.0f, -120.0f, 0.0f, 10.0f),
        Row(58, 180.0f, 0.0f, -60.0f, 30.0f, 30.0f, 30.0f), Row(69, 220.0f, 0.0f, -60.0f, 30.0f, 30.0f, 30.0f),
        // The truck: cruise 8, triggered at the start; it drives its own
        // course far below the demo course.
        Row(64, 0.0f, 0.0f, -60.0f, 8.0f, 100.0f),
        // The no-input zone, 20 across.
        Row(100, 300.0f, 0.0f, 150.0f, 20.0f),
        // The enemies of the list, away from the run.
        Row(56, 250.0f, 40.0f, 160.0f), Row(57, 320.0f, 30.0f, -160.0f), Row(85, -100.0f, 0.0f, -150.0f),
        Row(91, 380.0f, 60.0f, 200.0f), Row(93, 200.0f, 0.0f, 150.0f),
    };
    // The stage's other own rows, in two lines beside the run.
    const std::uint16_t own[] = {59, 60, 61, 62, 63, 65, 66, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
                                 80, 81, 82, 83, 84, 86, 87, 88, 89, 92, 94, 95, 96, 97, 98, 99, 101};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        rows.push_back(Row(id, x, 0.0f, z, 1.0f, 1.0f, 0.0f));
        ++n;
    }
    return rows;
}

bool WriteCityStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    // Black and yellow: no land view bits and the stage's first class.
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFF00});
    if (!WriteFile(gdRoot + ModuleStubName("stg13"), ModuleStub(0x100)) ||
        !WriteFile(gdRoot + "CITY_CHASE.BMP", map) || !WriteFile(gdRoot + "set0013_s.bin", SetFile(CityStageRows())) ||
        !WriteFile(gdRoot + "set0013_u.bin", SetFile(extra)) ||
        !WriteFile(gdRoot + "camset0013.bin", CameraRecordsFile(DemoStageCameraRegions())) ||
        !WriteFile(gdRoot + "camlin0013.bin", CameraLinesFile(DemoStageCameraLines())) ||
        !WriteFile(gdRoot + "stg13_light.bin", LightFile(DemoLights())) ||
        !WriteFile(gdRoot + "stg13_light_gc.bin", LightFileExtended(DemoLightsExtended())) ||
        !WriteFile(gdRoot + "stg13_fog.bin", FogFile(CityFog())))
        return false;
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            if (!WriteFile(gdRoot + folder + "mh0013" + *l + ".prs", MessageFile(DemoStageMessages(*l)))) return false;
    return true;
}

} // namespace demodata
