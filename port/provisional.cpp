// Least bodies for port-layer parts that are not built yet; each is replaced
// by its owner's real code.

// --- Usage metrics (the shell) ---
#include "port/store.h"

// The usage-metrics agent is not built yet: there is nothing to report.
void MetricsAgentStart(const char*, int, const char*) {}
void MetricsAgentStop() {}

// The metrics agent records nothing yet.
void MetricsLogEvent(const char*, const char*, const char*) {}
