#include "tools/demodata/stage08_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr int kRows = 85;
constexpr std::uint16_t kSwitchRow = 9, kGoalRow = 14, kPieceRow = 15, kCashBoxRow = 64, kFogSwRow = 71,
                        kContRow = 69, kDobjRow = 77, kLazerRow = 61, kMoneyRow = 72, kWind2Row = 78;
// The enemy rows (E KUMI, E EMI, E AI, E KYOKO, PLOK THE CAT, E PATH, E GOLD).
constexpr std::uint16_t kEnemyRows[] = {56, 57, 58, 59, 73, 75, 76};
// The vault's floor under the hall.
constexpr float kVaultFloor = -260.0f;

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f, float p1 = 0.0f, float p2 = 0.0f,
           std::int16_t rx = 0, std::int16_t ry = 0) {
    return {id, {rx, ry, 0}, {x, y, z}, {p0, p1, p2}};
}

bool IsEnemyRow(std::uint16_t id) {
    for (const std::uint16_t e : kEnemyRows)
        if (e == id) return true;
    return false;
}

// A hunt piece: its kind and key in rotation x.
SetRow Piece(int kind, int key, float x, float z) {
    return Row(kPieceRow, x, 6.0f, z, 0.0f, 9.0f, 0.0f, static_cast<std::int16_t>(kind << 8 | key));
}

} // namespace

std::vector<SetRow> Stage08StartRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        if (id == kSwitchRow || id == kPieceRow || id == kCashBoxRow || id == kFogSwRow || id == kContRow ||
            id == kDobjRow || id == kLazerRow || id == kMoneyRow || id == kWind2Row)
            continue;
        // Everything within 150 of the start, off the run along z = 0; the
        // enemies carry no hunt piece (tag 0xFF in rotation y: an enemy of
        // any other tag offers itself as a hiding place).
        const float x = -60.0f + 2.5f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back(Row(id, x, y, z, 1.0f, 2.0f, 0.0f, 0, IsEnemyRow(id) ? 0xFF : 0));
    }
    // The hunt's only hiding places, one in each of its three lists, on the
    // run along z = 0 (x 30, 50 and 70): the hunt chooses all three, a player
    // running the line takes them in turn, and the third clears the stage.
    rows.push_back(Piece(1, 0, 30.0f, 0.0f));
    rows.push_back(Piece(0, 1, 50.0f, 0.0f));
    rows.push_back(Piece(4, 2, 70.0f, 0.0f));
    // A latching switch of the cash-box groups.
    rows.push_back(Row(kSwitchRow, 40.0f, 0.0f, 60.0f, 3.0f, 1.0f));
    // A container sliding 30 each way, a laser sweeping 10 at 2 degrees a
    // frame, a note emitter, hall pieces of rows 0 and 4, an updraft box.
    rows.push_back(Row(kContRow, 120.0f, 0.0f, 80.0f, 30.0f, 0.5f, 0.0f, 0, 0x4000));
    rows.push_back(Row(kLazerRow, 80.0f, 20.0f, 130.0f, 1.0f, 10.0f, 2.0f));
    rows.push_back(Row(kMoneyRow, 20.0f, 40.0f, 100.0f, 20.0f, 5.0f, 20.0f));
    rows.push_back(Row(kDobjRow, -40.0f, 0.0f, 90.0f, 0.0f));
    rows.push_back(Row(kDobjRow, -80.0f, 0.0f, 90.0f, 7.0f));
    rows.push_back(Row(kWind2Row, 160.0f, 0.0f, -40.0f, 20.0f, 30.0f, 20.0f));
    // The cash-box group 0 (open at the start) in the hall, styles 0 to 2,
    // and one box of each other group.
    for (int style = 0; style < 3; ++style)
        rows.push_back(Row(kCashBoxRow, 60.0f + 30.0f * style, 0.0f, 40.0f, 0.0f, 0.0f, 0.0f,
                           static_cast<std::int16_t>(style)));
    rows.push_back(Row(kCashBoxRow, 150.0f, 0.0f, 40.0f, 0.0f, 0.0f, 0.0f, 0x10));
    rows.push_back(Row(kCashBoxRow, 180.0f, 0.0f, 40.0f, 0.0f, 0.0f, 0.0f, 0x20));
    // Boxes of the vault, far below: their faces stand in for them.
    for (int n = 0; n < 4; ++n)
        rows.push_back(Row(kCashBoxRow, 200.0f + 40.0f * n, kVaultFloor, 150.0f, 0.0f, 0.0f, 0.0f,
                           static_cast<std::int16_t>(n % 3)));
    // Two fog switch zones: one about the start, one down in the vault.
    rows.push_back(Row(kFogSwRow, 0.0f, 0.0f, 0.0f, 60.0f, 40.0f, 60.0f));
    rows.push_back(Row(kFogSwRow, 100.0f, kVaultFloor, 0.0f, 80.0f, 40.0f, 80.0f));
    return rows;
}

bool WriteStage08Files(const std::string& gdRoot) {
    const std::vector<SetRow> start = Stage08StartRows();
    const std::vector<SetRow> extra = {Row(0, 60.0f, 10.0f, 20.0f)};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg08"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0008_s.bin", SetFile(start)) && WriteFile(gdRoot + "set0008_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0008.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0008.bin", CameraLinesFile(DemoStageCameraLines()));
    FogFileRecord hall = DemoFog();
    FogFileRecord zone = DemoFog();
    zone.far = 100000.0f; // the switch zones clear the fog
    ok = ok && WriteFile(gdRoot + "stg08_light.bin", LightFile(DemoLights())) &&
         WriteFile(gdRoot + "stg08_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
         WriteFile(gdRoot + "stg08_fog.bin", FogFile(hall)) && WriteFile(gdRoot + "stg08_fogB.bin", FogFile(zone));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0008" + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "eh0008" + suffix, MessageFile(DemoEmeraldHints(*l)));
        ok = ok && WriteFile(gdRoot + "bh0008" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
