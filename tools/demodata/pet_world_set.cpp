// The pet world's demo files besides its lists and lands: the module
// image, the stage message files and the stages' music.
#include "tools/demodata/pet_world_set.h"

#include "tools/demodata/kinder_set.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

MessageTexts PetStageMessages(const std::string& stage, char letter) {
    const std::string tag = std::string("[") + letter + "] ";
    return {tag + stage + ": welcome.", tag + stage + ": choose with the pad.",
            tag + stage + ": see you soon."};
}

MessageTexts PetWarnMessages(char letter) {
    MessageTexts texts;
    for (int n = 0; n < kPetWarnMessages; ++n)
        texts.push_back(std::string("[") + letter + "] notice " + std::to_string(n) + ".");
    return texts;
}

std::vector<SetRow> PetGardenSetRows(int garden, bool first) {
    // The rows of the common collision objects in each garden's list.
    const std::uint16_t cyl = garden == 1 ? 1 : 9;
    const std::uint16_t cube = garden == 1 ? 2 : 10;
    if (!first) return {{cyl, {0, 0, 0}, {-40.0f, 0.0f, 20.0f}, {4.0f, 10.0f, 0.0f}}};
    return {{cube, {0, 0x2000, 0}, {20.0f, 0.0f, -30.0f}, {5.0f, 5.0f, 5.0f}},
            {cyl, {0, 0, 0}, {-20.0f, 0.0f, -40.0f}, {2.0f, 15.0f, 0.0f}}};
}

std::string PetGardenSetStem(int garden) {
    static const char* const kStems[3] = {"set_vobi_neut", "set_vobi_hero", "set_vobi_dark"};
    return garden >= 1 && garden <= 3 ? kStems[garden - 1] : "";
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
    constexpr int kRate = 48000;
    double hz = 262.0;
    ok = ok && WriteKinderFiles(gdRoot);
    for (const char* track : {"vobi_g_bgm_n.adx", "vobi_g_bgm_h.adx", "vobi_g_bgm_d.adx", "vobi_hall.adx",
                              "c_btl_cv.adx", "vobi_l_m.adx", "vobi_r_e.ADX"}) {
        ok = ok && WriteFile(gdRoot + "ADX/" + track,
                             AdxEncode(SoundTone(hz, kRate, 2, kRate, 0.2), 2, kRate, 0, kRate));
        hz *= 1.12;
    }
    return ok;
}

} // namespace demodata
