// Stage 28's own objects: the entry functions of its object list (the
// stacking boxes it places are the sand family's).
#pragma once

struct Task;

void PcWallInit(Task* task);          // "WALL"
void KeyInit(Task* task);             // "KEY"
void KeyholeInit(Task* task);         // "KEYHOLE"
void KeydoorInit(Task* task);         // "KEYDOOR"
void Stage28SandglassInit(Task* task); // "SANDGLASS"
void Stage28DoorInit(Task* task);     // "DOOR"
void ChimneyInit(Task* task);         // "CHIMNEY"
void PcNeonInit(Task* task);          // "NEON"
void PcFirePotInit(Task* task);       // "FIREPOT"
void PcTorchCupInit(Task* task);      // "TORCHCUP"
void PcSneakHeadInit(Task* task);     // "SNEAKHEAD"
void PcSneakRailInit(Task* task);     // "SNEAKRAIL"
void PcBlockInit(Task* task);         // "BLOCK"
void PcAwningInit(Task* task);        // "AWNING"
void PcEyeInit(Task* task);           // "EYE"
void PcLightInit(Task* task);         // "LIGHT"
void PcWindmillInit(Task* task);      // "WINDMILL"
void PcWeedInit(Task* task);          // "WEED"
void PcSnakeDishInit(Task* task);     // "SNAKEDISH"
void PcWarpInit(Task* task);          // "WARP"
void PcPyramidInit(Task* task);       // "PYRAMID"
void PcSnakeStatueInit(Task* task);   // "SNAKESTATUE"
void PcShipInit(Task* task);          // "SHIP"
void PcHangRingInit(Task* task);      // "HANGRING"
void PcSpiderWebInit(Task* task);     // "SPIDERWEB"
void PcBoardInit(Task* task);         // "BOARD"
void PcSnakeDish2Init(Task* task);    // "SNAKEDISH2"
