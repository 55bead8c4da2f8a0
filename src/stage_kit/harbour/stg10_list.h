// Stage 10's object list, which stage 57 copies with clip distances of its
// own.
#pragma once

struct ObjectList;

extern const ObjectList Stage10ObjectList;
inline constexpr int kStage10ObjectRows = 93;
