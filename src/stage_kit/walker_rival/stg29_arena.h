// Stage 29's arena as stage 56 borrows it: its object list.
#pragma once

struct ObjectList;

extern const ObjectList Stage29ObjectList;
inline constexpr int kStage29ObjectRows = 39;
