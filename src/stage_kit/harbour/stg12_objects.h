// The entry functions of stage 12's own object rows.
#pragma once

struct Task;

void WbFigAiEntry(Task* task);    // "FIG_AI"
void WbFigAi2Entry(Task* task);   // "FIG_AI2"
void WbFigEneEntry(Task* task);   // "FIG_ENE"
void WbShutEntry(Task* task);     // "SHUT"
void WbShutSEntry(Task* task);    // "SHUTS"
void WbStopperEntry(Task* task);  // "STOPPER"
void WbSignalEntry(Task* task);   // "SIGNAL"
void WbSignalLEntry(Task* task);  // "SIGNL"
void WbRaderEntry(Task* task);    // "RADER"
void WbRaderSEntry(Task* task);   // "RADERS"
void WbContAEntry(Task* task);    // "CONTA"
void WbContBEntry(Task* task);    // "CONTB"
void WbContCEntry(Task* task);    // "CONTC"
void WbTruckEntry(Task* task);    // "TRUCK"
void WbWallEntry(Task* task);     // "WALL"
void WbLightEntry(Task* task);    // "LIGHT"
void WbLightWEntry(Task* task);   // "LIGHTW"
void WbSignEntry(Task* task);     // "DUMMY", "SIGN"
