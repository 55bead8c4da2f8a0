// Stage 12's object list, which stage 51 places as its own.
#pragma once

struct ObjectList;

extern const ObjectList Stage12ObjectList;
inline constexpr int kStage12ObjectRows = 86;
