// The pet world's demo files besides its lists and lands: the module
// image, the stage message files and the stages' music.
#include "tools/demodata/pet_world_set.h"

#include "tools/demodata/kinder_set.h"
#include "tools/demodata/kinder_shop_set.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/race_camera_writer.h"
#include "tools/demodata/race_course_set.h"
#include "tools/demodata/sound_writer.h"

#include <cmath>

namespace demodata {

MessageTexts PetStageMessages(const std::string& stage, char letter) {
    const std::string tag = LanguageTag(letter);
    MessageTexts texts = {tag + stage + ": welcome.", tag + stage + ": choose with the pad.",
                          tag + stage + ": see you soon."};
    if (stage != "msgVobiEntrance") return texts;
    // The entrance's message bar: the creature select's prompt (27) and the
    // start of the race (53 and 54, shown joined); numbered fillers between.
    while (texts.size() < kEntranceMessages) texts.push_back(tag + "entrance " + std::to_string(texts.size()) + ".");
    texts[27] = tag + "Choose the creature that will run.";
    texts[53] = tag + "The racers are ready. ";
    texts[54] = "Press confirm to start the race!";
    return texts;
}

MessageTexts PetWarnMessages(char letter) {
    MessageTexts texts;
    for (int n = 0; n < kPetWarnMessages; ++n)
        texts.push_back(LanguageTag(letter) + "notice " + std::to_string(n) + ".");
    // The garden file's and the saves' messages say what happened.
    const std::string tag = LanguageTag(letter);
    texts[54] = tag + "Saving. Please wait.";
    texts[55] = tag + "Slot %s has too little room: %d blocks are needed.";
    texts[58] = tag + "The game could not be saved.";
    texts[59] = tag + "The garden file could not be read.";
    texts[60] = tag + "There is no memory card in slot %s.";
    texts[61] = tag + "A new garden is played this time.";
    return texts;
}

std::vector<SetRow> PetGardenSetRows(int garden, bool first) {
    // The rows of the common collision objects in each garden's list.
    const std::uint16_t cyl = garden == 1 ? 1 : 9;
    const std::uint16_t cube = garden == 1 ? 2 : 10;
    if (!first) return {{cyl, {0, 0, 0}, {-40.0f, 0.0f, 20.0f}, {4.0f, 10.0f, 0.0f}}};
    std::vector<SetRow> rows = {{cube, {0, 0x2000, 0}, {20.0f, 0.0f, -30.0f}, {5.0f, 5.0f, 5.0f}},
                                {cyl, {0, 0, 0}, {-20.0f, 0.0f, -40.0f}, {2.0f, 15.0f, 0.0f}}};
    // Each garden's scenery in a ring about where a player from the lobby
    // starts, so that some of it is in view whichever way the camera looks;
    // the way back to the lobby farther out, the other exits and boxes out
    // of the way.
    struct Ring {
        std::uint16_t id;
        std::int16_t yaw;
        float angle, radius, scale;
    };
    auto around = [](float cx, float cz, const std::vector<Ring>& ring) {
        std::vector<SetRow> out;
        for (const Ring& r : ring) {
            const float a = r.angle * 3.14159265f / 180.0f;
            out.push_back({r.id, {0, r.yaw, 0}, {cx + r.radius * std::cos(a), 0.0f, cz + r.radius * std::sin(a)},
                           {r.scale, 0.0f, 0.0f}});
        }
        return out;
    };
    std::vector<SetRow> scenery;
    switch (garden) {
    case 1: // 4 LOBBY, 5 ENTRANCE, 6 C CLIMB, 7 to 11 the plants
        scenery = around(59.0f, -143.0f,
                         {{7, 0, 180.0f, 28.0f, 0.0f}, {8, 0x2000, 135.0f, 30.0f, 0.5f}, {9, 0, 225.0f, 30.0f, 0.0f},
                          {10, 0, 90.0f, 26.0f, 0.0f}, {11, 0, 270.0f, 26.0f, 1.0f}, {4, 0, 0.0f, 60.0f, 2.0f}});
        // The way to the stadium to the right of a player from the lobby,
        // short of the way back (its half size 10, its near side 25 away).
        scenery.push_back({5, {0, 0, 0}, {94.0f, 0.0f, -143.0f}, {0.0f, 0.0f, 0.0f}});
        scenery.push_back({6, {0, 0, 0}, {150.0f, 0.0f, 120.0f}, {5.0f, 10.0f, 5.0f}});
        break;
    case 2: // 0 HASIRA to 7 TOWER, 12 LOBBY, 13 C_CLIMB
        scenery = around(-100.0f, 100.0f,
                         {{0, 0, 0.0f, 35.0f, 0.0f}, {1, 0, 45.0f, 35.0f, 0.0f}, {2, 0x1000, 90.0f, 30.0f, 0.0f},
                          {3, 0, 135.0f, 30.0f, 0.0f}, {4, 0, 180.0f, 30.0f, 0.0f}, {5, 0, 225.0f, 30.0f, 0.5f},
                          {6, 0, 270.0f, 30.0f, 0.0f}, {7, 0, 315.0f, 60.0f, 0.0f}, {12, 0, 300.0f, 40.0f, 2.0f}});
        scenery.push_back({13, {0, 0, 0}, {150.0f, 0.0f, -150.0f}, {5.0f, 10.0f, 5.0f}});
        break;
    case 3: // 0 to 7 and 15 to 17 the scenery, 12 LOBBY, 13 C_CLIMB, 14 C_CUBE2
        scenery = around(-105.0f, 70.0f,
                         {{0, 0x1000, 0.0f, 30.0f, 0.0f}, {1, 0, 45.0f, 30.0f, 0.0f}, {2, 0x4000, 90.0f, 30.0f, 0.0f},
                          {3, 0, 135.0f, 30.0f, 0.0f}, {4, 0, 180.0f, 30.0f, 0.0f}, {5, 0, 225.0f, 30.0f, 0.0f},
                          {6, 0, 270.0f, 30.0f, 0.0f}, {7, 0, 315.0f, 30.0f, 0.0f}, {15, 0, 20.0f, 45.0f, 0.0f},
                          {16, 0, 110.0f, 45.0f, 0.0f}, {17, 0x6000, 200.0f, 45.0f, 0.0f}, {12, 0, 290.0f, 60.0f, 2.0f}});
        scenery.push_back({13, {0, 0, 0}, {150.0f, 0.0f, -150.0f}, {5.0f, 10.0f, 5.0f}});
        scenery.push_back({14, {0, 0x2000, 0}, {60.0f, 0.0f, 150.0f}, {5.0f, 2.0f, 5.0f}});
        break;
    default:
        break;
    }
    rows.insert(rows.end(), scenery.begin(), scenery.end());
    return rows;
}

std::string PetGardenSetStem(int garden) {
    static const char* const kStems[3] = {"set_vobi_neut", "set_vobi_hero", "set_vobi_dark"};
    return garden >= 1 && garden <= 3 ? kStems[garden - 1] : "";
}

std::string RaceLandSetName(int land) {
    static const char* const kNames[3] = {"Neut", "Hero", "Dark"};
    return land >= 0 && land <= 2 ? std::string("VobiSetRaceLand") + kNames[land] + ".bin" : "";
}

std::string RaceCourseSetName(int kind) {
    const std::string name = RaceCourseKindName(kind);
    return name.empty() ? "" : "VobiSetRace" + name + ".bin";
}

bool WriteRaceSetFiles(const std::string& gdRoot) {
    // The lands hold nothing of their own; each course a few figures and
    // pieces beside its start.
    bool ok = true;
    for (int land = 0; ok && land <= 2; ++land)
        ok = WriteFile(gdRoot + RaceLandSetName(land), SetFile({}));
    for (int kind = 0; ok && kind <= 9; ++kind)
        ok = WriteFile(gdRoot + RaceCourseSetName(kind), SetFile(RaceCourseDemoRows(kind)));
    return ok;
}

bool WritePetWorldFiles(const std::string& gdRoot) {
    // The module image: nothing of it is run; its header's work-size word
    // (at 0x20) asks for no work area.
    bool ok = WriteFile(gdRoot + "VOBIMAIN.prs", PrsCompress(Bytes(64, 0)));
    static const char kLetters[] = "jefsgi";
    for (const char* stage : {"msgVobiEntrance", "msgVobiStadium", "msgVobiOdekake"})
        for (const char* l = kLetters; ok && *l; ++l)
            for (const char* folder : {"Message/", "MessageK/"})
                ok = ok && WriteFile(gdRoot + folder + stage + "_" + *l + ".prs",
                                     MessageFile(PetStageMessages(stage, *l)));
    for (const char* l = kLetters; ok && *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "MsgAlWarn_" + *l + ".prs", MessageFile(PetWarnMessages(*l)));
    for (int garden = 1; ok && garden <= 3; ++garden)
        ok = WriteFile(gdRoot + PetGardenSetStem(garden) + "_s.bin", SetFile(PetGardenSetRows(garden, true))) &&
             WriteFile(gdRoot + PetGardenSetStem(garden) + "_u.bin", SetFile(PetGardenSetRows(garden, false)));
    ok = ok && WriteRaceSetFiles(gdRoot);
    constexpr int kRate = 48000;
    double hz = 262.0;
    ok = ok && WriteKinderFiles(gdRoot);
    ok = ok && WriteRaceCameraFiles(gdRoot);
    ok = ok && WriteRaceCourseLineFiles(gdRoot);
    ok = ok && WriteKinderShopRoomFiles(gdRoot);
    for (const char* track : {"vobi_g_bgm_n.adx", "vobi_g_bgm_h.adx", "vobi_g_bgm_d.adx", "vobi_hall.adx",
                              "c_btl_cv.adx", "vobi_l_m.adx", "vobi_r_e.ADX", "vobi_r_b.adx", "vobi_r_j.adx",
                              "vobi_r_c.adx", "vobi_r_d.adx", "vobi_r_h.adx", "vobi_r_a.adx", "vobi_r_item_get.adx",
                              "vobi_r_gate_open.adx"}) {
        ok = ok && WriteFile(gdRoot + "ADX/" + track,
                             AdxEncode(SoundTone(hz, kRate, 2, kRate, 0.2), 2, kRate, 0, kRate));
        hz *= 1.12;
    }
    return ok;
}

} // namespace demodata
