// The lagoon's placed objects, which stage 18 and its two-player twin place:
// the entry functions of their object-list rows.
#pragma once

struct Task;

void LagoonWind(Task* task); // WIND
void SideWind(Task* task);  // SIDEWIND
void Plant2(Task* task);    // PLANT2
void Plant3(Task* task);    // PLANT3
void Pool(Task* task);      // POOL
void Warp(Task* task);      // WARP and WARP_N
void Canoe(Task* task);     // CANOE
void Palm(Task* task);      // PALM
void Sasa(Task* task);      // SASA
void Leaf(Task* task);      // LEAF
void Flower(Task* task);    // FLOWER
void Chin(Task* task);      // CHIN
void Chin2(Task* task);     // CHIN2
void Chin3(Task* task);     // CHIN3
void Tsubo(Task* task);     // TSUBO
void MiniTsubo(Task* task); // MINITSUBO
void Fish(Task* task);      // FISH
void Butterfly(Task* task); // BUTTERFLY
void Stake(Task* task);     // STAKE
void Shelf(Task* task);     // SHELF
void DlCont(Task* task);    // DLCONT
void EfLensF0(Task* task);  // EFLENSF0
