// Least bodies for port-layer parts that are not built yet; each is replaced
// by its owner's real code.

// --- The leaderboard screen of stage play ---
#include "port/leaderboard.h"

// The boards are not built yet: the screen closes as soon as it opens.
int QXVLB::ScreenUpdate() { return 1; }
void QXVLB::ScreenDraw() {}
QXVLB* QXVLB_GetInstance() {
    static QXVLB board;
    return &board;
}

// --- The store (the shell) ---
#include "port/store.h"

// The store stand-in is not built yet: it starts, stays signed in and never
// shows a message; there is nothing to grant, upload or report.
bool StoreClientIsBlocking() { return false; }
bool StoreClientStart() { return true; }
void StoreClientPump() {}
void StoreShutdown() {}
void QXVWAchievement::Update() {}
QXVWAchievement* QXVWAchievement_GetInstance() {
    static QXVWAchievement achievements;
    return &achievements;
}
void QXVLB::Update() {}
void QXVLB_Destroy() {}
void MetricsAgentStart(const char*, int, const char*) {}
void MetricsAgentStop() {}

