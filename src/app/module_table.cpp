// The module table: one row {name, prolog, epilog} per module of the program,
// in the game's order (front end, bosses, kart, pet world and its activities,
// the mode screens, then the stages "stg00" and "stg03" to "stg59").
//
// A module that is not built yet has no row; ModuleLoad reports "no module"
// for its name and switches nothing. Each module adds its row here, with its
// prolog (and epilog, where it has more than NullTaskFunc) declared in its own
// header.
#include "src/BossGolem/golem_module.h"
#include "src/BossGolemE/golem_e_module.h"
#include "src/BossGuardRobo/grobo_module.h"
#include "src/BossLast1/boss_l1.h"
#include "src/BossLast2/boss_l2.h"
#include "src/BossZarArud/zararud_module.h"
#include "src/Cart/ModeMain/cart.h"
#include "src/core/module.h"
#include "src/event/event_module.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/boot_logo.h"
#include "src/frontend/emblem_get.h"
#include "src/frontend/ending.h"
#include "src/frontend/mcwarnlib/mcwarn.h"
#include "src/frontend/title_module.h"
#include "src/petworld/module/pet_world.h"
#include "src/stg00_Test/stg00.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/stg04_FogJungle/stg04.h"
#include "src/stg05_pumpkin/stg05.h"
#include "src/stg06_mountain/stg06.h"
#include "src/stg07_coalmine/stg07.h"
#include "src/stg08_vaulthall/stg08.h"
#include "src/stg09_kitsoprison/stg09.h"
#include "src/stg10_steelharbor/stg10.h"
#include "src/stg11_prison/stg11.h"
#include "src/stg12_armsdepot/stg12.h"
#include "src/stg13_citychase/stg13.h"
#include "src/stg14_highway/stg14.h"
#include "src/stg15_YardBattle/stg15.h"
#include "src/stg16_ReviRivide/stg16.h"
#include "src/stg17_Mission/stg17.h"
#include "src/stg18_RidOzarid/stg18.h"
#include "src/stg19_vexonvsumbrix/stg19.h"
#include "src/stg20_gwvskw/stg20.h"
#include "src/stg21_DuneSea/stg21.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg23_DiredoVeza/stg23.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/stg25_TrapChamber/stg25.h"
#include "src/stg26_GrvQuarter/stg26.h"
#include "src/stg27_RoreZoridi/stg27.h"
#include "src/stg28_TombCave/stg28.h"
#include "src/stg29_gwvskw2/stg29.h"
#include "src/stg30_RizadUrov/stg30.h"
#include "src/stg31_Mossridge/stg31.h"
#include "src/stg32_ZiroraVavo/stg32.h"
#include "src/stg33_brawlkinvssorla/stg33.h"
#include "src/stg34_FinalBaseVexon/stg34.h"
#include "src/stg35_FinalBaseGorvak/stg35.h"
#include "src/stg36_FinalBaseKitso/stg36.h"
#include "src/stg37_FinalBaseSorla/stg37.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "src/stg39_Mission2P/stg39.h"
#include "src/stg40_VezozIrezo/stg40.h"
#include "src/stg41_ReviRivide2P/stg41.h"
#include "src/stg42_vexonvsumbrix2/stg42.h"
#include "src/stg43_RazidaDeda/stg43.h"
#include "src/stg44_Zozeviro/stg44.h"
#include "src/stg45/stg45.h"
#include "src/stg46_RidOzarid2P/stg46.h"
#include "src/stg47/stg47.h"
#include "src/stg48_DiredoVeza2P/stg48.h"
#include "src/stg49_FloodedMine2P/stg49.h"
#include "src/stg50_RozErara2D/stg50.h"
#include "src/stg51_armsdepot2P/stg51.h"
#include "src/stg52/stg52.h"
#include "src/stg53_RazidaDeda2P/stg53.h"
#include "src/stg54/stg54.h"
#include "src/stg55_RoreZoridi2P/stg55.h"
#include "src/stg56/stg56.h"
#include "src/stg57_steelharbor2P/stg57.h"
#include "src/stg58_steelgate_2p/stg58.h"
#include "src/stg59_TrapChamber2P/stg59.h"

// Maps each module's text name to the function that starts it and the one that ends it. Rows are
// plain data: a loader finds one by its string and calls through the pointers, so a function's own
// name need not resemble the key, as "OTHERPRINT" with BootLogoProlog shows. Every row here ends
// with NullTaskFunc. Row position is not the stage number: 19 other rows come first, so "stg00" is
// index 19, and with no "stg01" or "stg02" the later stages sit at their number plus 17, "stg03"
// at 20 and "stg59" at 76.
const ModuleEntry ModuleTable[] = {
    {"ADVERTISE", AdvertiseProlog, NullTaskFunc},
    {"boss_zovozez", ZovOzezProlog, NullTaskFunc},
    {"boss_blazer", BlazerProlog, NullTaskFunc},
    {"boss_shound", SkyHoundProlog, NullTaskFunc},
    {"boss_zararud", BossBogyProlog, NullTaskFunc},
    {"boss_golem", GolemProlog, NullTaskFunc},
    {"boss_golemE", GolemEProlog, NullTaskFunc},
    {"boss_last1", LastBoss1Prolog, NullTaskFunc},
    {"boss_last2", LastBoss2Prolog, NullTaskFunc},
    {"cart", CartProlog, NullTaskFunc},
    {"vobi_karate", PetActivityPrologs::Karate, NullTaskFunc},
    {"vobi_race", PetActivityPrologs::Race, NullTaskFunc},
    {"VOBIMAIN", PetWorldProlog, NullTaskFunc},
    {"EVENT", EventPrologue, NullTaskFunc},
    {"ENDING", EndingProlog, NullTaskFunc},
    {"EMBLEMGET", EmblemGetProlog, NullTaskFunc},
    {"MCWARN", McWarnProlog, NullTaskFunc},
    {"OTHERPRINT", BootLogoProlog, NullTaskFunc},
    {"TITLE", TitleModuleProlog, NullTaskFunc},
    {"stg00", Stage00Prolog, NullTaskFunc},
    {"stg03", Stage03Prolog, NullTaskFunc},
    {"stg04", Stage04Prolog, NullTaskFunc},
    {"stg05", Stage05Prolog, NullTaskFunc},
    {"stg06", Stage06Prolog, NullTaskFunc},
    {"stg07", Stage07Prolog, NullTaskFunc},
    {"stg08", Stage08Prolog, NullTaskFunc},
    {"stg09", Stage09Prolog, NullTaskFunc},
    {"stg10", Stage10Prolog, NullTaskFunc},
    {"stg11", Stage11Prolog, NullTaskFunc},
    {"stg12", Stage12Prolog, NullTaskFunc},
    {"stg13", Stage13Prolog, NullTaskFunc},
    {"stg14", Stage14Prolog, NullTaskFunc},
    {"stg15", Stage15Prolog, NullTaskFunc},
    {"stg16", Stage16Prolog, NullTaskFunc},
    {"stg17", Stage17Prolog, NullTaskFunc},
    {"stg18", Stage18Prolog, NullTaskFunc},
    {"stg19", Stage19Prolog, NullTaskFunc},
    {"stg20", Stage20Prolog, NullTaskFunc},
    {"stg21", Stage21Prolog, NullTaskFunc},
    {"stg22", Stage22Prolog, NullTaskFunc},
    {"stg23", Stage23Prolog, NullTaskFunc},
    {"stg24", Stage24Prolog, NullTaskFunc},
    {"stg25", Stage25Prolog, NullTaskFunc},
    {"stg26", Stage26Prolog, NullTaskFunc},
    {"stg27", Stage27Prolog, NullTaskFunc},
    {"stg28", Stage28Prolog, NullTaskFunc},
    {"stg29", Stage29Prolog, NullTaskFunc},
    {"stg30", Stage30Prolog, NullTaskFunc},
    {"stg31", Stage31Prolog, NullTaskFunc},
    {"stg32", Stage32Prolog, NullTaskFunc},
    {"stg33", Stage33Prolog, NullTaskFunc},
    {"stg34", Stage34Prolog, NullTaskFunc},
    {"stg35", Stage35Prolog, NullTaskFunc},
    {"stg36", Stage36Prolog, NullTaskFunc},
    {"stg37", Stage37Prolog, NullTaskFunc},
    {"stg38", Stage38Prolog, NullTaskFunc},
    {"stg39", Stage39Prolog, NullTaskFunc},
    {"stg40", Stage40Prolog, NullTaskFunc},
    {"stg41", Stage41Prolog, NullTaskFunc},
    {"stg42", Stage42Prolog, NullTaskFunc},
    {"stg43", Stage43Prolog, NullTaskFunc},
    {"stg44", Stage44Prolog, NullTaskFunc},
    {"stg45", Stage45Prolog, NullTaskFunc},
    {"stg46", Stage46Prolog, NullTaskFunc},
    {"stg47", Stage47Prolog, NullTaskFunc},
    {"stg48", Stage48Prolog, NullTaskFunc},
    {"stg49", Stage49Prolog, NullTaskFunc},
    {"stg50", Stage50Prolog, NullTaskFunc},
    {"stg51", Stage51Prolog, NullTaskFunc},
    {"stg52", Stage52Prolog, NullTaskFunc},
    {"stg53", Stage53Prolog, NullTaskFunc},
    {"stg54", Stage54Prolog, NullTaskFunc},
    {"stg55", Stage55Prolog, NullTaskFunc},
    {"stg56", Stage56Prolog, NullTaskFunc},
    {"stg57", Stage57Prolog, NullTaskFunc},
    {"stg58", Stage58Prolog, NullTaskFunc},
    {"stg59", Stage59Prolog, NullTaskFunc},
};
// Dividing the table's bytes by one row's bytes gives the row count, 77 now with 76 as the last
// valid index, so adding or removing a row needs no edit here. It has to stay in this file below
// the table: sizeof needs the complete array, and a declaration elsewhere without a bound would
// not compile in its place. Both constants are visible to other files only if a header included
// above declares them extern, because a const at namespace scope is otherwise private to its file.
const int ModuleTableCount = static_cast<int>(sizeof ModuleTable / sizeof ModuleTable[0]);
