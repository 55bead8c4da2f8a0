// The store services as the shell and the frame use them: the store client
// (start-up, the once-a-frame pump, its blocking messages), achievements and
// leaderboards, and the usage-metrics agent.
#pragma once
#include <cstdint>

// Creates the client on first use; true while a store message stops the game.
bool StoreClientIsBlocking();
// Starts the store interface; false when the store cannot be used.
bool StoreClientStart();
// Delivers the store's events and runs one step of its message screens.
void StoreClientPump();
// Shuts the store interface down.
void StoreShutdown();

// Achievements: the queued unlocks, granted one at a time.
class QXVWAchievement {
public:
    // Once a frame: one step of the grant machine.
    void Update();
};
// Made on the first call.
QXVWAchievement* QXVWAchievement_GetInstance();

// The usage-metrics agent (only when analytics is on).
void MetricsAgentStart(const char* version, int number, const char* applicationKey);
void MetricsAgentStop();

// The store user's account number (0 without a store user).
std::uint32_t StoreAccountNumber();
// Logs one event with one key and value (only when analytics is on).
void MetricsLogEvent(const char* event, const char* key, const char* value);
