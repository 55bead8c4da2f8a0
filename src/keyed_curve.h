// Keyed curves: tables of keys that game code evaluates over time.
#pragma once

// Sets up the curve tables (game start).
void KeyedCurveTablesInit();
