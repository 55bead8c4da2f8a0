// The jungle's animated water surface (stages 03 and 19): a cycle of 14
// pictures written into the water models' materials.
#pragma once

struct qzObject;

inline constexpr int kStage03WaterFrames = 14;
// Writes the water picture into the low 14 bits of the texture word of every
// material of the node chain's models (the top two bits kept); the number of
// words written.
int Stage03WaterFrameWrite(const qzObject* chain, int frame);
