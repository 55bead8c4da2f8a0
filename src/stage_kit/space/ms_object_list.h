// Stage 44's object list rows, which stage 50 copies (changing one of them).
#pragma once

struct ObjectListEntry;

inline constexpr int kStage44ObjectRows = 93;
extern const ObjectListEntry Stage44ObjectRows[kStage44ObjectRows];
