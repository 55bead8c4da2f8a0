// Lays out the demo data set under the folder given on the command line
// (normally <build>/resource): the game's own formats with simple content.
#include "tools/demodata/pet_world_set.h"
#include "tools/demodata/karate_set.h"
#include "tools/demodata/textures/pet_world_lists_writer.h"
#include "tools/demodata/textures/karate_obj_tex_writer.h"
#include "tools/demodata/textures/karate_lists_writer.h"
#include "tools/demodata/config_writer.h"
#include "tools/demodata/demo_files.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/leaderboard_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/minimal_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/pause_menu_writer.h"
#include "tools/demodata/pc_model_writer.h"
#include "tools/demodata/pet_garden_writer.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/demodata/sound_writer.h"
#include "tools/demodata/stage10_writer.h"
#include "tools/demodata/stage12_writer.h"
#include "tools/demodata/setonly_writer.h"
#include "tools/demodata/stage13_writer.h"
#include "tools/demodata/stage14_writer.h"
#include "tools/demodata/stage17_writer.h"
#include "tools/demodata/stage22_writer.h"
#include "tools/demodata/stage16_writer.h"
#include "tools/demodata/stage18_writer.h"
#include "tools/demodata/stage21_writer.h"
#include "tools/demodata/stage23_writer.h"
#include "tools/demodata/stage26_writer.h"
#include "tools/demodata/stage25_writer.h"
#include "tools/demodata/stage28_writer.h"
#include "tools/demodata/stage48_writer.h"
#include "tools/demodata/stage57_writer.h"
#include "tools/demodata/versus_stages_set.h"
#include "tools/demodata/rival_stages_set.h"
#include "tools/demodata/stage24_writer.h"
#include "tools/demodata/stage27_writer.h"
#include "tools/demodata/stage30_writer.h"
#include "tools/demodata/stage31_writer.h"
#include "tools/demodata/stage40_writer.h"
#include "tools/demodata/stage43_writer.h"
#include "tools/demodata/stage32_writer.h"
#include "tools/demodata/stage44_writer.h"
#include "tools/demodata/boss_golem_e_set.h"
#include "tools/demodata/boss_golem_set.h"
#include "tools/demodata/boss_last1_set.h"
#include "tools/demodata/textures/boss_last_lists_writer.h"
#include "tools/demodata/boss_last2_set.h"
#include "tools/demodata/boss_zararud_set.h"
#include "tools/demodata/boss_guardrobo_set.h"
#include "tools/demodata/stage34_writer.h"
#include "tools/demodata/stage35_writer.h"
#include "tools/demodata/stage36_writer.h"
#include "tools/demodata/stage37_writer.h"
#include "tools/demodata/stage38_writer.h"
#include "tools/demodata/cart_course_set.h"
#include "tools/demodata/prison_writer.h"
#include "tools/demodata/stage_data_writer.h"
#include "tools/demodata/stage04_data_writer.h"
#include "tools/demodata/stage05_writer.h"
#include "tools/demodata/stage06_writer.h"
#include "tools/demodata/stage07_writer.h"
#include "tools/demodata/stage08_writer.h"
#include "tools/demodata/text_writer.h"
#include "tools/demodata/textures/demo_events_writer.h"
#include "tools/demodata/textures/boot_logo_writer.h"
#include "tools/demodata/textures/effect_lists_writer.h"
#include "tools/demodata/textures/enemy_effect_lists_writer.h"
#include "tools/demodata/textures/enemy_kumi_lists_writer.h"
#include "tools/demodata/textures/enemy_kyoko_lists_writer.h"
#include "tools/demodata/textures/grobo_lib_set.h"
#include "tools/demodata/textures/enemy_path_lists_writer.h"
#include "tools/demodata/textures/enemy_shouko_lists_writer.h"
#include "tools/demodata/textures/enemy_murak_lists_writer.h"
#include "tools/demodata/textures/enemy_shot_lists_writer.h"
#include "tools/demodata/textures/pod_carrier_lists_writer.h"
#include "tools/demodata/textures/extras_menus_writer.h"
#include "tools/demodata/textures/two_player_menus_writer.h"
#include "tools/demodata/textures/kart_menu_writer.h"
#include "tools/demodata/textures/file_select_writer.h"
#include "tools/demodata/textures/emblem_get_writer.h"
#include "tools/demodata/textures/staff_roll_writer.h"
#include "tools/demodata/textures/emblem_result_writer.h"
#include "tools/demodata/textures/enemy_flyer_lists_writer.h"
#include "tools/demodata/textures/enemy_robot_lists_writer.h"
#include "tools/demodata/textures/enemy_shot_lists_writer.h"
#include "tools/demodata/textures/menu_background_writer.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/demodata/textures/options_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"
#include "tools/demodata/textures/hud_lists_writer.h"
#include "tools/demodata/textures/screen_lists_writer.h"
#include "tools/demodata/textures/stage_map_writer.h"
#include "tools/demodata/textures/help_screens_writer.h"
#include "tools/demodata/textures/loading_tips_writer.h"
#include "tools/demodata/textures/title_screen_writer.h"
#include "tools/demodata/textures/round_shade_writer.h"
#include "tools/demodata/textures/kart_aura_writer.h"
#include "tools/demodata/textures/kart_hud_writer.h"
#include "tools/demodata/textures/rival_stage_lists_writer.h"
#include "tools/demodata/textures/walker_data_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Two kinds of run share this entry point, told apart by the arguments. "--save-folder" with a
// folder and a kind fills one save folder and ends there; a single argument that does not start
// with a dash lays out the whole demo set. The set is a fixed row of writers, most of them passed
// the same root path, which return false on failure. The first failure ends the run, and nothing
// here removes what was already written. The exit status is 0 for success, 1 for a failed write
// and 2 for arguments it does not accept.
int main(int argc, char** argv) {
    // A save folder for a scripted run: "--save-folder <SAVEDATA folder> ranked".
    if (argc == 4 && std::string(argv[1]) == "--save-folder") {
        // Held as a std::string so that each == below compares characters; argv[3] itself is a
        // pointer, and == between it and a literal would compare addresses.
        const std::string kind = argv[3];
        // The first equal word wins. The last branch takes "empty" and also each word the chain
        // does not know, so kEmpty by itself does not show that the request was valid; the check
        // that follows tells the two apart.
        const demodata::SaveFolder folder = kind == "ranked"    ? demodata::SaveFolder::kStage03Ranked
                                            : kind == "story"   ? demodata::SaveFolder::kFirstStoryCleared
                                            : kind == "damaged" ? demodata::SaveFolder::kDamaged
                                            : kind == "emblem"  ? demodata::SaveFolder::kEmblemBehind
                                            : kind == "veteran" ? demodata::SaveFolder::kVeteran
                                            : kind == "traps"   ? demodata::SaveFolder::kTrapStagesRanked
                                            : kind == "garden"  ? demodata::SaveFolder::kGarden
                                            : kind == "kart"    ? demodata::SaveFolder::kKart
                                            : kind == "school"  ? demodata::SaveFolder::kGardenSchool
                                            : kind == "finale"  ? demodata::SaveFolder::kFirstStoryFinale
                                            : kind == "boss"    ? demodata::SaveFolder::kFirstBossAhead
                                            : kind == "blazer"  ? demodata::SaveFolder::kSecondBossAhead
                                            : kind == "lagoon"  ? demodata::SaveFolder::kSecondHuntAhead
                                            : kind == "yard"    ? demodata::SaveFolder::kSecondYardAhead
                                            : kind == "duel"    ? demodata::SaveFolder::kSecondDuelAhead
                                            : kind == "kartrace" ? demodata::SaveFolder::kSecondKartAhead
                                            : kind == "spacehunt" ? demodata::SaveFolder::kSecondSpaceHuntAhead
                                            : kind == "vault"   ? demodata::SaveFolder::kSecondVaultAhead
                                            : kind == "fog"     ? demodata::SaveFolder::kSecondFogJungleAhead
                                            : kind == "space"   ? demodata::SaveFolder::kSecondSpaceAhead
                                            : kind == "race2"   ? demodata::SaveFolder::kSecondRaceAhead
                                            : kind == "huntersbattle" ? demodata::SaveFolder::kSecondHuntersBattleAhead
                                                                : demodata::SaveFolder::kEmpty;
        // The accepted words are listed a second time, with "empty" added, so a new kind has to go
        // into both lists. Left out here, it is refused with status 2; left out of the chain
        // above, it passes and yields the empty save folder. "kart" makes one comparison false and
        // so the whole condition false, while "karts" differs from every word and is refused.
        if (kind != "ranked" && kind != "story" && kind != "damaged" && kind != "emblem" && kind != "veteran" &&
            kind != "traps" && kind != "garden" && kind != "kart" && kind != "school" && kind != "finale" &&
            kind != "boss" && kind != "blazer" && kind != "lagoon" && kind != "yard" && kind != "duel" &&
            kind != "kartrace" && kind != "spacehunt" && kind != "vault" && kind != "fog" && kind != "space" &&
            kind != "race2" && kind != "huntersbattle" && kind != "empty") {
            // The words in this message and in the usage text further down are plain literals, not
            // built from the tests above, so a new kind must be added to both by hand.
            std::fprintf(stderr, "unknown save folder \"%s\" (empty, ranked, story, damaged, emblem, veteran, traps, garden, kart, school, finale, boss, blazer, lagoon, yard, duel, kartrace, spacehunt, vault, fog, space, race2 or huntersbattle)\n",
                         argv[3]);
            // Leaves before the folder is created, so a mistyped kind changes nothing on disk.
            return 2;
        }
        // Makes missing parent folders too. The result is ignored because it is false when the
        // folder is already there, which is no failure.
        std::filesystem::create_directories(argv[2]);
        // True becomes 0 because a process reports success with zero. Returning here also keeps
        // the demo set writers below out of a save-folder run.
        return demodata::WriteSaveFolder(argv[2], folder) ? 0 : 1;
    }
    // An option it does not know is never taken for a resource folder.
    if (argc != 2 || argv[1][0] == '-') {
        // A "--save-folder" call with the wrong number of words ends here as well: with the kind
        // left off argc is 3, so the branch above is skipped and the count test catches it.
        std::fprintf(stderr,
                     "usage: %s <resource folder>\n"
                     "       %s --save-folder <folder> empty|ranked|story|damaged|emblem|veteran|traps|garden|kart|school|finale|boss|blazer|lagoon|yard|duel|kartrace|spacehunt|vault|fog|space|race2|huntersbattle\n",
                     argv[0], argv[0]);
        // Asking for "--help" counts as success and gives 0; the other arguments that end here
        // give 2. The count is tested first because without arguments argv[1] is a null pointer,
        // from which no std::string may be built.
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    // The closing slash matters, since names are joined straight onto root. For "build/resource"
    // root is "build/resource/gd_PC/", and the marker below becomes
    // "build/resource/gd_PC/DEMODATA.TXT".
    const std::string root = std::string(argv[1]) + "/gd_PC/";
    // A marker that tells a demo set from the original data.
    const std::string note = "Zenthra demo data\n";
    // Written before everything else, so that a run that stops halfway still leaves a folder
    // marked as demo data. The file holds the 18 characters of the note, line break included,
    // without a closing zero.
    if (!demodata::WriteFile(root + "DEMODATA.TXT", demodata::Bytes(note.begin(), note.end()))) {
        std::fprintf(stderr, "cannot write the demo data under %s\n", root.c_str());
        return 1;
    }
    if (!demodata::WriteModuleStubs(root)) {
        std::fprintf(stderr, "cannot write the module stubs under %s\n", root.c_str());
        return 1;
    }
    // The writers are joined by ||, so the first one to return false skips those after it.
    // WriteNowLoadingPak is passed the QXV folder without a closing slash, while the other writers
    // here get root as it is. PcModelCube only returns bytes, so WriteFile has to store them. A
    // new picture writer belongs inside this condition, where its result is tested and a failure
    // reaches the message below.
    if (!demodata::WriteNowLoadingPak(root + "QXV") || !demodata::WriteDemoTextures(root) ||
        !demodata::WriteScreenLists(root) || !demodata::WriteHudLists(root) || !demodata::WriteEffectLists(root) ||
        !demodata::WriteEnemyEffectLists(root) || !demodata::WriteEnemyKumiLists(root) ||
        !demodata::WriteEnemyPathLists(root) || !demodata::WriteEnemyShoukoLists(root) ||
        !demodata::WriteEnemyMurakLists(root) ||
        !demodata::WriteFile(root + "QXV/model/cube2", demodata::PcModelCube()) ||
        !demodata::WriteLeaderboardPictures(root) || !demodata::WritePauseMenuPictures(root) ||
        !demodata::WriteBootLogoPictures(root) || !demodata::WriteMenuBackgrounds(root) ||
        !demodata::WriteTitleScreenPictures(root) || !demodata::WriteFileSelectPictures(root) ||
        !demodata::WriteEmblemResultPictures(root) || !demodata::WriteOptionsPictures(root) ||
        !demodata::WriteEmblemGetPictures(root) || !demodata::WriteStaffRollData(root) ||
        !demodata::WriteDemoEvents(root) ||
        !demodata::WriteExtrasMenuData(root) || !demodata::WriteTwoPlayerMenuData(root) ||
        !demodata::WriteKartMenuData(root) ||
        !demodata::WriteHelpScreenPictures(root) ||
        !demodata::WriteLoadingTipsPictures(root) ||
        !demodata::WriteStageMapData(root) ||
        !demodata::WriteWalkerTextures(root) || !demodata::WriteEnemyShotLists(root) ||
        !demodata::WriteEnemyRobotLists(root) || !demodata::WritePodCarrierLists(root) ||
        !demodata::WriteEnemyFlyerLists(root) || !demodata::WriteEnemyKyokoLists(root) ||
        !demodata::WriteGroboLibLists(root) || !demodata::WriteBossLastLists(root) ||
        !demodata::WriteRivalStageLists(root) || !demodata::WriteKartAuraList(root) ||
        !demodata::WriteKartHudData(root) || !demodata::WriteKartObjectPictures(root) ||
        !demodata::WriteRoundShadePicture(root)) {
        // The whole chain shares this message, so it names the group and not the writer that
        // failed. The writers run in the order they stand above, so the last output on disk shows
        // how far the chain came.
        std::fprintf(stderr, "cannot write the pictures under %s\n", root.c_str());
        return 1;
    }
    if (!demodata::WriteDemoSounds(root)) {
        std::fprintf(stderr, "cannot write the sounds under %s\n", root.c_str());
        return 1;
    }
    // The walker models are tried only after the player archives have succeeded, and a failure of
    // either ends in the archives message.
    if (!demodata::WritePlayerArchives(root) || !demodata::WriteWalkerModels(root)) {
        std::fprintf(stderr, "cannot write the player archives under %s\n", root.c_str());
        return 1;
    }
    // One call covers both the rival and the hunters, so its single result cannot tell which of
    // them failed; the message names both for that reason.
    if (!demodata::WriteSpeedRivalAndHunterArchives(root)) {
        std::fprintf(stderr, "cannot write the rival's and the treasure hunters' archives under %s\n", root.c_str());
        return 1;
    }
    if (!demodata::WriteFoxArchives(root)) {
        std::fprintf(stderr, "cannot write the fox's archives under %s\n", root.c_str());
        return 1;
    }
    if (!demodata::WritePetPaletteFiles(root)) {
        std::fprintf(stderr, "cannot write the creature palettes under %s\n", root.c_str());
        return 1;
    }
    if (!demodata::WriteMinimalFiles(root)) {
        std::fprintf(stderr, "cannot write the small-animal files under %s\n", root.c_str());
        return 1;
    }
    // Stage 04 has a step and a message of its own, unlike stages 05, 06 and 07, which are
    // reported together with the demo stage below.
    if (!demodata::WriteStage04Files(root)) {
        std::fprintf(stderr, "cannot write stage 04's placement, value map, camera, light, fog and message files under %s\n", root.c_str());
        return 1;
    }
    // Four calls share one message, and its "demo stage" stands for all of them. They run as demo
    // stage, 07, 05, 06, so a failure in stage 07 means that 05 and 06 have not been tried.
    if (!demodata::WriteDemoStageFiles(root) || !demodata::WriteStage07Files(root) || !demodata::WriteStage05Files(root) ||
        !demodata::WriteStage06Files(root)) {
        std::fprintf(stderr, "cannot write the demo stage's placement, value map and camera files under %s\n", root.c_str());
        return 1;
    }
    // Here begins a run of steps to which main, with few exceptions, adds no text when they fail:
    // status 1 is all it reports. A script that calls this tool should go by the exit status and
    // not by what appears on stderr.
    if (!demodata::WriteStage08Files(root)) return 1;
    if (!demodata::WritePrisonStageFiles(root)) return 1;
    // The set-only stages are tried only after the yard stage has succeeded, and both lead to the
    // same bare return.
    if (!demodata::WriteYardStageFiles(root) || !demodata::WriteSetOnlyStageFiles(root)) return 1;
    if (!demodata::WriteHighwayStageFiles(root)) return 1;
    if (!demodata::WriteCartCourseFiles(root)) return 1;
    if (!demodata::WriteStreetsStageFiles(root)) return 1;
    // This step prints a line of its own, so a message about the city stage points to this one
    // call and not to its silent neighbours.
    if (!demodata::WriteCityStageFiles(root)) {
        std::fprintf(stderr, "cannot write the city stage's files under %s\n", root.c_str());
        return 1;
    }
    if (!demodata::WriteCanyonStageFiles(root)) return 1;
    if (!demodata::WriteSpaceRunStageFiles(root)) return 1;
    if (!demodata::WriteRetroHillStageFiles(root)) return 1;
    if (!demodata::WriteSecondSpaceRaceStageFiles(root)) return 1;
    if (!demodata::WriteWalkerSpaceStageFiles(root)) return 1;
    if (!demodata::WriteMeteorHerdStageFiles(root)) return 1;
    if (!demodata::WriteSpaceHuntStageFiles(root)) return 1;
    // WriteBossGolemFiles and WriteBossGolemEFiles, a few steps on, are two different writers with
    // nearly the same name. Both are called with root alone and tested the same way, so mixing
    // them up would still compile.
    if (!demodata::WriteBossGolemFiles(root)) return 1;
    if (!demodata::WriteBossLast1Files(root)) return 1;
    if (!demodata::WriteBossLast2Files(root)) return 1;
    if (!demodata::WriteBossZarArudFiles(root)) return 1;
    if (!demodata::WriteGuardRoboFiles(root)) return 1;
    if (!demodata::WriteBossGolemEFiles(root)) return 1;
    // Each step returns at once, so a failure from here on also leaves out the save folder, the
    // language texts, the fonts and the launch configuration, which come later.
    if (!demodata::WriteFinalBaseStageFiles(root)) return 1;
    if (!demodata::WriteFinalBaseGorvakStageFiles(root)) return 1;
    if (!demodata::WriteFinalBaseKitsoStageFiles(root)) return 1;
    if (!demodata::WriteFinalBaseSorlaStageFiles(root)) return 1;
    if (!demodata::WriteFloodedBaseStageFiles(root)) return 1;
    if (!demodata::WriteLagoonStageFiles(root)) return 1;
    if (!demodata::WriteDarkColonyStageFiles(root)) return 1;
    if (!demodata::WriteDesertStageFiles(root)) return 1;
    if (!demodata::WriteDesertBaseStageFiles(root)) return 1;
    if (!demodata::WriteQuartersStageFiles(root)) return 1;
    if (!demodata::WriteTrapChamberStageFiles(root)) return 1;
    if (!demodata::WriteTombStageFiles(root)) return 1;
    if (!demodata::WriteHarbourBattleFiles(root)) return 1;
    if (!demodata::WriteHiddenBaseBattleFiles(root)) return 1;
    if (!demodata::WriteVersusStageFiles(root)) return 1;
    // The rival stages' lists come from a separate call, WriteRivalStageLists in the picture
    // chain, so a run that stops here has already passed that one.
    if (!demodata::WriteRivalStageFiles(root)) return 1;
    // The engine room is part of this condition too, so the message about the harbour or the
    // factory can also stem from it.
    if (!demodata::WriteHarbourStageFiles(root) || !demodata::WriteFactoryStageFiles(root) ||
        !demodata::WriteEngineRoomStageFiles(root)) {
        std::fprintf(stderr, "cannot write the harbour or the factory stage's files under %s\n", root.c_str());
        return 1;
    }
    // The demo stage's light and fog files.
    if (!demodata::WriteDemoEffectFiles(root)) {
        std::fprintf(stderr, "cannot write the demo stage's light and fog files under %s\n", root.c_str());
        return 1;
    }
    // The save files go into a folder the game expects to exist: its card
    // layer creates files, never folders.
    std::error_code ec;
    // Success is read from ec and not from the result, which is false when the folder already
    // exists. On a second run over the same folder this step changes nothing, ec stays clear and
    // saves already there are kept.
    std::filesystem::create_directories(root + "SAVEDATA", ec);
    if (ec) {
        std::fprintf(stderr, "cannot make the save folder under %s\n", root.c_str());
        return 1;
    }
    // The language texts and the message files are separate steps. This message speaks only for
    // WriteLanguageTexts; WriteMessageFiles is tested further down, together with the fonts.
    if (!demodata::WriteLanguageTexts(root)) {
        std::fprintf(stderr, "cannot write the language texts under %s\n", root.c_str());
        return 1;
    }
    // The karate data takes three steps with three messages: the picture lists here, then the
    // stage files and the object texture list after the pet world. A failure in the pet world
    // therefore leaves the lists written and the other two not.
    if (!demodata::WriteKarateLists(root)) {
        std::fprintf(stderr, "cannot write the karate picture lists under %s\n", root.c_str());
        return 1;
    }
    // The pet world's lists are tried only once its files are written, and the message covers
    // both.
    if (!demodata::WritePetWorldFiles(root) || !demodata::WritePetWorldLists(root)) {
        std::fprintf(stderr, "cannot write the pet world's files under %s\n", root.c_str());
        return 1;
    }
    if (!demodata::WriteKarateFiles(root)) {
        std::fprintf(stderr, "cannot write the karate stage's files under %s\n", root.c_str());
        return 1;
    }
    // Has its own test so that the message can tell the objects' texture list from the stage files
    // of the step before.
    if (!demodata::WriteKarateObjTex(root)) {
        std::fprintf(stderr, "cannot write the karate objects' texture list under %s\n", root.c_str());
        return 1;
    }
    // Message files wait for the fonts and menu data waits for the message files, as || stops at
    // the first failure. For English, WriteMessageFiles adds names such as "Message/mh0000e.prs"
    // to root.
    if (!demodata::WriteFonts(root) || !demodata::WriteMessageFiles(root) || !demodata::WriteMenuData(root)) {
        std::fprintf(stderr, "cannot write the fonts and message files under %s\n", root.c_str());
        return 1;
    }
    // The launch configuration sits in "Config" beside resource/, in the
    // folder the program starts in.
    const std::string config = std::string(argv[1]) + "/../Config";
    // The path keeps its "..": "build/resource" gives "build/resource/../Config", which is
    // "build/Config". It is the one output of this run outside the resource folder. Resolving ".."
    // needs that folder to exist, and by now the writes above have put files below it.
    if (!demodata::WriteConfigFolder(config)) {
        std::fprintf(stderr, "cannot write the launch configuration under %s\n", config.c_str());
        return 1;
    }
    // Reached only when every step above has reported success, since each failed test returns 1 on
    // the spot.
    return 0;
}
