// The object texture lists of stages 22, 24 and 27 that the family's objects
// draw with: each is set by the stage that loads its objects and is null (or
// empty) while that stage is not loaded.
#pragma once

struct qzTexList;

// Stage 22's object texture list while the stage is loaded.
extern qzTexList* Stage22ObjectTextures;
// The transport tubes' own lists (the hatch's 11 pictures, the capsule's 12,
// the guide rings' 2), bound by name at stage 22's load.
extern qzTexList Stage22HatchTexList;
extern qzTexList Stage22CapsuleTexList;
extern qzTexList Stage22RingTexList;

// Stage 24's object texture list while the stage is loaded.
extern qzTexList* Stage24ObjectTextures;

// Stage 27's object texture list while the stage is loaded.
extern qzTexList* Stage27ObjectTextures;
// The spark's 12 pictures ("tx_spark001" to "tx_spark012") and the red
// lamps' one texture ("miu128_cg007"), bound by name at stage 27's load.
inline constexpr int kStage27SparkPictures = 12;
extern qzTexList Stage27SparkTexList;
extern qzTexList Stage27RedLampTexList;
// The security cameras' lists (CAMV, CAMH, their lamps) and the bridges'
// (the bridge and its lamp part), bound by name at stage 27's load as well.
extern qzTexList Stage27CamVTexList;
extern qzTexList Stage27CamHTexList;
extern qzTexList Stage27CamLampTexList;
extern qzTexList Stage27BridgeTexList;
extern qzTexList Stage27BridgeLampTexList;
// The riding platform's (deck and rails, lamp part), the floating platform's
// (platform, lamp part), the rolling container's and the decorations' (one
// list for each of kinds 0, 1 and 2, one for kinds 3 to 5), likewise.
extern qzTexList Stage27LastStepTexList;
extern qzTexList Stage27LastStepLampTexList;
extern qzTexList Stage27StepTexList;
extern qzTexList Stage27StepLampTexList;
extern qzTexList Stage27ContTexList;
// The shutter's (frame, leaves and panels; its lamps' one texture).
extern qzTexList Stage27ShutterTexList;
extern qzTexList Stage27ShutterLampTexList;
inline constexpr int kStage27KazObjLists = 4;
extern qzTexList Stage27KazObjTexLists[kStage27KazObjLists];
// All of the above, null-ended: the group that a stage placing stage 27's
// objects binds by name when it loads its object table (stage 27 and the lit
// yard of stage 55).
extern qzTexList* const Stage27PartTexLists[];
