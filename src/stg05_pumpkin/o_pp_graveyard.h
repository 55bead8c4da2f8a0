// Stage 05's graveyard: the gravestone "GRVSTONE" with its swaying top, the
// invisible gate "GSGATE" that sparkles while a train passes through, and the
// pumpkin "PICPUM1" that players carry and that may hide a small animal.
#pragma once
#include "graphics/model/qz_object.h"

#include <cstdint>

struct Task;
struct qzTexList;

struct GravestoneWork {
    qzObject land;
    std::uint8_t landAdded;
};

void ObjectGravestone(Task* task);
void GravestoneExec(Task* task);
void GravestoneDisplay(Task* task);
// The top's turn about Z (16-bit units) at the stone's phase and frame.
std::int32_t GravestoneSway(int phase, std::uint32_t frame);

void ObjectGsGate(Task* task);
void GsGateExec(Task* task);

void ObjectPicPum1(Task* task);
// The pumpkin's own list in the data library, and the list it draws with:
// that one, else the stage's object list.
inline constexpr const char* kPicPumTexName = "texlist_pp_picpum1";
qzTexList* PicPumTexList();
