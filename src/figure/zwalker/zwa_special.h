// The walkers' two-player specials: the offer, the three starts, the manager
// tasks that count down and fire them from their destructors.
#pragma once

struct Task;
struct EntityData;
struct PlayerMoveWork;
struct WalkerWork;

// The manager work of "ZWalker2PSpecialMan" and "ZWalker2PLaserMan".
struct WalkerSpecialManWork {
    unsigned char player;
    unsigned char otherPlayer;
    short countdown;
    short preCount;  // the dark walker's early barrage; 0 otherwise
};

int WalkerOfferSpecial(WalkerWork* work, EntityData* entity);
void WalkerSpecial1Start(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
void WalkerSpecial2Start(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
void WalkerSpecial3Start(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
void WalkerSpecialManExec(Task* task);
void WalkerLaserManExec(Task* task);
void WalkerSpecial1Fire(Task* task);
void WalkerSpecial2Fire(Task* task);
void WalkerSpecial3Fire(Task* task);
// Clears the fire destructors of every pending special, so tearing the
// stage's tasks down fires nothing.
void WalkerSpecialsCancel();
