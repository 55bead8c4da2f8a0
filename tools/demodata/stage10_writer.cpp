// The harbour stage's demo set: along the run on the quay (x 0 to 420 at
// z 0) its rings, beside the run every object of its own and its enemies;
// the launch rocket stands at the quay's far end.
#include "tools/demodata/stage10_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"

#include <cstdio>

namespace demodata {

namespace {

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f, float p1 = 0.0f, float p2 = 0.0f,
           std::int16_t rx = 0, std::int16_t ry = 0) {
    return {id, {rx, ry, 0}, {x, y, z}, {p0, p1, p2}};
}

} // namespace

std::vector<SetRow> HarbourStageRows() {
    return {
        // Rings along the run, an item box and a spring beside it.
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        Row(10, -50.0f, 0.0f, -60.0f, 1.0f), Row(3, 50.0f, 0.0f, -120.0f, 0.0f, 10.0f),
        // More of the common objects, off the run.
        Row(2, 20.0f, 12.0f, 130.0f, 0.0f, 0.0f, 8.0f), Row(12, -30.0f, 25.0f, 140.0f, 1.0f),
        Row(7, -20.0f, 0.0f, 110.0f), Row(19, 70.0f, 0.0f, 140.0f),
        Row(8, -120.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0x4000), Row(14, -150.0f, 50.0f, 150.0f),
        Row(4, -60.0f, 0.0f, -140.0f), Row(5, -90.0f, 0.0f, -140.0f), Row(27, 140.0f, 0.0f, -140.0f),
        Row(65, 180.0f, 0.0f, -60.0f, 30.0f, 30.0f, 30.0f), Row(92, 220.0f, 0.0f, -60.0f, 30.0f, 30.0f, 30.0f),
        // The harbour's own objects, off the run.
        Row(63, 100.0f, 0.0f, 90.0f, 40.0f, 1.5f, 0.0f, 0, 0x4000),  // MHCONT
        Row(64, 160.0f, 0.0f, -90.0f, 30.0f, 1.0f),                  // MHCONTB
        Row(66, 600.0f, 0.0f, 100.0f), Row(67, 650.0f, 0.0f, -100.0f), // walkways
        Row(68, 560.0f, 0.0f, -100.0f), Row(69, 520.0f, 0.0f, 160.0f),
        Row(70, 200.0f, 0.0f, 120.0f),                                // MHSLIDER
        Row(71, 260.0f, 0.0f, -150.0f),                               // COVER
        Row(72, 300.0f, 0.0f, -120.0f, 0.0f, 0.0f, 0.0f, 0, 300),     // RADER
        Row(73, 80.0f, 0.0f, -70.0f),                                 // SIGNAL
        Row(74, 120.0f, 0.0f, 70.0f),                                 // CBRI
        Row(75, 340.0f, 0.0f, 150.0f),                                // DAMMY
        Row(76, 380.0f, 0.0f, 100.0f, 20.0f),                         // BCOL
        Row(77, 220.0f, 0.0f, -80.0f, 30.0f, 1.0f),                   // MHCONT0
        Row(78, 150.0f, 20.0f, 60.0f),                                // BOAB
        Row(79, 250.0f, 0.0f, 70.0f),                                 // STOPPER
        Row(80, 60.0f, 0.0f, -80.0f),                                 // PIC
        Row(81, 300.0f, 0.0f, 90.0f, 50.0f, 2.0f),                    // TRUCK
        Row(82, 30.0f, 0.0f, -100.0f),                                // NET
        Row(83, 200.0f, 80.0f, 0.0f, 100.0f, 30.0f, 100.0f, 3),       // KAMOME
        Row(84, 400.0f, 0.0f, -100.0f, 20.0f, 1.0f),                  // MHCONT_F
        Row(85, 420.0f, 0.0f, 70.0f),                                 // SIGNAL_F
        Row(86, 450.0f, 0.0f, 120.0f, 20.0f, 1.0f),                   // MHCONT0_F
        Row(87, 900.0f, 0.0f, 600.0f),                                // ISLAND
        Row(88, 500.0f, 0.0f, -200.0f, 0.0f, 40.0f),                  // TANK
        Row(91, 100.0f, 0.0f, -60.0f),                                // BOARD
        Row(62, 700.0f, 0.0f, 200.0f, 50.0f),                         // MHMISSILE
        // The enemies of the list, away from the run.
        Row(56, 250.0f, 40.0f, 160.0f), Row(57, 320.0f, 30.0f, -160.0f), Row(58, 380.0f, 60.0f, 200.0f),
        Row(59, 300.0f, 0.0f, -140.0f), Row(60, 600.0f, 300.0f, 0.0f), Row(61, 200.0f, 0.0f, 150.0f),
        Row(89, -100.0f, 0.0f, -150.0f),
    };
}

bool WriteHarbourStageFiles(const std::string& gdRoot) {
    char name[64];
    std::snprintf(name, sizeof name, "set%04d", kHarbourStage);
    const std::string stem = name;
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    std::snprintf(name, sizeof name, "camset%04d.bin", kHarbourStage);
    const std::string camset = name;
    std::snprintf(name, sizeof name, "camlin%04d.bin", kHarbourStage);
    const std::string camlin = name;
    FogFileRecord far = DemoFog();
    far.colour = 0x0000265Eu;
    if (!WriteFile(gdRoot + stem + "_s.bin", SetFile(HarbourStageRows())) ||
        !WriteFile(gdRoot + stem + "_u.bin", SetFile(extra)) ||
        !WriteFile(gdRoot + camset, CameraRecordsFile(DemoStageCameraRegions())) ||
        !WriteFile(gdRoot + camlin, CameraLinesFile(DemoStageCameraLines())) ||
        !WriteFile(gdRoot + "stg10_light.bin", LightFile(DemoLights())) ||
        !WriteFile(gdRoot + "stg10_light_gc.bin", LightFileExtended(DemoLightsExtended())) ||
        !WriteFile(gdRoot + "stg10_fog.bin", FogFile(DemoFog())) || !WriteFile(gdRoot + "stg10_fogB.bin", FogFile(far)))
        return false;
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            if (!WriteFile(gdRoot + folder + "mh0010" + *l + ".prs", MessageFile(DemoStageMessages(*l)))) return false;
    return true;
}

} // namespace demodata
