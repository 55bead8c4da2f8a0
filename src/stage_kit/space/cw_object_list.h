// Stage 43's object list, which stage 53 copies row by row.
#pragma once

struct ObjectList;

inline constexpr int kStage43ObjectRows = 77;
extern const ObjectList Stage43ObjectList;
