// The object texture lists' slots.
#include "src/stage_kit/final_base/object_textures.h"

#include "graphics/texture/qz_texlist.h"

// Holds the texture lists that the stage objects draw with, in two forms. Three slots are plain
// pointers that start null, so a user has to test them as EeShutterDraw does. The other lists are
// fixed: an array of texture names and a list that pairs it with its length. Drawing code makes
// one of them current before it draws a model or picture, and a closing table gathers the stage 27
// lists so they can be walked together.
qzTexList* Stage22ObjectTextures = nullptr;
qzTexList* Stage24ObjectTextures = nullptr;
qzTexList* Stage27ObjectTextures = nullptr;

namespace {

// An entry starts with its name alone, the other two fields being 0 and null. The arrays are not
// const, so the entries can be filled in at run time.
qzTexName g_hatchNames[11] = {
    {"miu128_cg005", 0, nullptr}, {"miu128_cg010", 0, nullptr}, {"miu128_cg016", 0, nullptr},
    {"miu128_cg017", 0, nullptr}, {"miu128_cg021", 0, nullptr}, {"miu128_cg022", 0, nullptr},
    {"miu256_cg004", 0, nullptr}, {"miu64_cg008", 0, nullptr},  {"miu64_cg013", 0, nullptr},
    {"miu64_cg014", 0, nullptr},  {"miu64_cg015", 0, nullptr}};
qzTexName g_capsuleNames[12] = {
    {"miu128_cg015", 0, nullptr}, {"miu128_cg021", 0, nullptr}, {"miu128_cg023", 0, nullptr},
    {"miu64_cg001", 0, nullptr},  {"miu64_cg006", 0, nullptr},  {"miu64_cg010", 0, nullptr},
    {"miu64_cg013", 0, nullptr},  {"miu64_cg014", 0, nullptr},  {"miu64_cg015", 0, nullptr},
    {"miu64_cg019", 0, nullptr},  {"miu64_cg021", 0, nullptr},  {"miu64_ee002", 0, nullptr}};
qzTexName g_ringNames[2] = {{"miu128_cg004", 0, nullptr}, {"miu128_cg007", 0, nullptr}};

// The parts that draw from a few textures of stage 27's lists by name.
qzTexName g_sparkNames[kStage27SparkPictures] = {
    {"tx_spark001", 0, nullptr}, {"tx_spark002", 0, nullptr}, {"tx_spark003", 0, nullptr},
    {"tx_spark004", 0, nullptr}, {"tx_spark005", 0, nullptr}, {"tx_spark006", 0, nullptr},
    {"tx_spark007", 0, nullptr}, {"tx_spark008", 0, nullptr}, {"tx_spark009", 0, nullptr},
    {"tx_spark010", 0, nullptr}, {"tx_spark011", 0, nullptr}, {"tx_spark012", 0, nullptr}};
// The same name may stand in several lists, each with an entry of its own. This one is also second
// in the ring list and first in g_camVNames, so a position holds only within its own list.
qzTexName g_redLampNames[1] = {{"miu128_cg007", 0, nullptr}};
qzTexName g_camVNames[8] = {{"miu128_cg007", 0, nullptr}, {"miu128_cg010", 0, nullptr}, {"miu32_ee001", 0, nullptr},
                            {"miu64_cg004", 0, nullptr},  {"miu64_cg008", 0, nullptr},  {"miu64_cg010", 0, nullptr},
                            {"miu64_cg020", 0, nullptr},  {"miu64_ee001", 0, nullptr}};
qzTexName g_camHNames[10] = {{"miu128_cg011", 0, nullptr}, {"miu128_cg017", 0, nullptr}, {"miu32_ee001", 0, nullptr},
                             {"miu64_cg004", 0, nullptr},  {"miu64_cg006", 0, nullptr},  {"miu64_cg008", 0, nullptr},
                             {"miu64_cg010", 0, nullptr},  {"miu64_cg014", 0, nullptr},  {"miu64_cg020", 0, nullptr},
                             {"miu64_ee001", 0, nullptr}};
qzTexName g_camLampNames[1] = {{"miu32_ee001", 0, nullptr}};
qzTexName g_bridgeNames[6] = {{"et64_3", 0, nullptr},       {"et64_4", 0, nullptr},       {"miu128_cg022", 0, nullptr},
                              {"miu512_cg001", 0, nullptr}, {"miu512_cg003", 0, nullptr}, {"miu64_cg010", 0, nullptr}};
qzTexName g_bridgeLampNames[4] = {{"et64_4", 0, nullptr}, {"miu512_cg003", 0, nullptr}, {"miu64_cg007", 0, nullptr},
                                  {"miu64_cg010", 0, nullptr}};

qzTexName g_lastStepNames[9] = {{"miu128_cg009", 0, nullptr}, {"miu128_cg016", 0, nullptr}, {"miu128_cg017", 0, nullptr}, {"miu256_cg001", 0, nullptr}, {"miu64_cg005", 0, nullptr}, {"miu64_cg006", 0, nullptr}, {"miu64_cg020", 0, nullptr}, {"miu64_cg021", 0, nullptr}, {"miu64_ee001", 0, nullptr}};
qzTexName g_lastStepLampNames[4] = {{"miu128_cg005", 0, nullptr}, {"miu64_cg003", 0, nullptr}, {"miu64_cg007", 0, nullptr}, {"miu64_cg009", 0, nullptr}};
qzTexName g_stepNames[8] = {{"et64_3", 0, nullptr}, {"miu128_cg005", 0, nullptr}, {"miu128_cg016", 0, nullptr}, {"miu256_cg001", 0, nullptr}, {"miu64_cg005", 0, nullptr}, {"miu64_cg006", 0, nullptr}, {"miu64_cg010", 0, nullptr}, {"miu64_cg020", 0, nullptr}};
qzTexName g_stepLampNames[4] = {{"miu128_cg005", 0, nullptr}, {"miu64_cg005", 0, nullptr}, {"miu64_cg007", 0, nullptr}, {"miu64_cg010", 0, nullptr}};
qzTexName g_contNames[9] = {{"miu128_cg009", 0, nullptr}, {"miu128_cg010", 0, nullptr}, {"miu128_cg017", 0, nullptr}, {"miu256_cg001", 0, nullptr}, {"miu256_cg004", 0, nullptr}, {"miu256_cg006", 0, nullptr}, {"miu64_cg004", 0, nullptr}, {"miu64_cg009", 0, nullptr}, {"miu64_cg020", 0, nullptr}};
qzTexName g_kazNames0[1] = {{"miu256_cg001", 0, nullptr}};
qzTexName g_kazNames1[3] = {{"miu128_cg016", 0, nullptr}, {"miu256_cg004", 0, nullptr}, {"miu512_cg003", 0, nullptr}};
qzTexName g_kazNames2[4] = {{"miu128_cg007", 0, nullptr}, {"miu256_cg001", 0, nullptr}, {"miu64_cg009", 0, nullptr}, {"miu64_cg012", 0, nullptr}};
// Serves decoration kinds 3 to 5, which share one list. It repeats the four names of
// g_bridgeLampNames in a separate array, so a change to one does not reach the other.
qzTexName g_kazNames3[4] = {{"et64_4", 0, nullptr}, {"miu512_cg003", 0, nullptr}, {"miu64_cg007", 0, nullptr}, {"miu64_cg010", 0, nullptr}};

qzTexName g_shutterNames[10] = {{"miu128_cg004", 0, nullptr}, {"miu128_cg008", 0, nullptr}, {"miu128_cg016", 0, nullptr}, {"miu128_cg022", 0, nullptr}, {"miu256_cg004", 0, nullptr}, {"miu256_cg005", 0, nullptr}, {"miu256_cg006", 0, nullptr}, {"miu64_cg009", 0, nullptr}, {"miu64_cg019", 0, nullptr}, {"miu64_cg021", 0, nullptr}};
qzTexName g_shutterLampNames[1] = {{"miu32_cg001", 0, nullptr}};

} // namespace

// The counts in these lists are written by hand and not checked against the arrays: adding a name
// means raising both the array's size and the count here. Too high a count would read past the
// array, too low a one would hide its last names.
qzTexList Stage22HatchTexList = {g_hatchNames, 11};
qzTexList Stage22CapsuleTexList = {g_capsuleNames, 12};
qzTexList Stage22RingTexList = {g_ringNames, 2};
// The order of the names is the order of the animation: SparkPicture's result is passed on as the
// picture number, 0 to 11. Array and list take their size from the same constant that SparkStep
// wraps at.
qzTexList Stage27SparkTexList = {g_sparkNames, kStage27SparkPictures};
qzTexList Stage27RedLampTexList = {g_redLampNames, 1};
qzTexList Stage27CamVTexList = {g_camVNames, 8};
qzTexList Stage27CamHTexList = {g_camHNames, 10};
qzTexList Stage27CamLampTexList = {g_camLampNames, 1};
qzTexList Stage27BridgeTexList = {g_bridgeNames, 6};
qzTexList Stage27BridgeLampTexList = {g_bridgeLampNames, 4};
qzTexList Stage27LastStepTexList = {g_lastStepNames, 9};
qzTexList Stage27LastStepLampTexList = {g_lastStepLampNames, 4};
qzTexList Stage27StepTexList = {g_stepNames, 8};
qzTexList Stage27StepLampTexList = {g_stepLampNames, 4};
qzTexList Stage27ContTexList = {g_contNames, 9};
// Indexed by list, not by decoration kind: kinds 0 to 2 use the entry of their own number, and
// kinds 3, 4 and 5 all use entry 3.
qzTexList Stage27KazObjTexLists[kStage27KazObjLists] = {
    {g_kazNames0, 1}, {g_kazNames1, 3}, {g_kazNames2, 4}, {g_kazNames3, 4}};
// The shutter style wants the address of a list pointer, so o_lc_shutter.cpp keeps a pointer to
// this list and hands over that pointer's address.
qzTexList Stage27ShutterTexList = {g_shutterNames, 10};
qzTexList Stage27ShutterLampTexList = {g_shutterLampNames, 1};
// Ends with a null pointer in place of a count, so a loop over it stops there and a new list has
// to go in before it. The four decoration lists are entered one by one, and the stage 22 lists are
// not included.
qzTexList* const Stage27PartTexLists[] = {
    &Stage27SparkTexList,      &Stage27RedLampTexList,      &Stage27CamVTexList,       &Stage27CamHTexList,
    &Stage27CamLampTexList,    &Stage27BridgeTexList,       &Stage27BridgeLampTexList, &Stage27LastStepTexList,
    &Stage27LastStepLampTexList, &Stage27StepTexList,       &Stage27StepLampTexList,   &Stage27ContTexList,
    &Stage27KazObjTexLists[0], &Stage27KazObjTexLists[1],   &Stage27KazObjTexLists[2], &Stage27KazObjTexLists[3],
    &Stage27ShutterTexList,    &Stage27ShutterLampTexList,  nullptr};
