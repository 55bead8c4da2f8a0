// The stage data the stage set-up reads by character kind (the start, mission
// start and result positions and the two-player end positions), installed
// from the data library's tables.
#pragma once

// Looks the tables up in the data library and installs each one the library
// holds whole (its end row within the library); a table the library lacks
// keeps what is installed. Run at every stage entry, before the players are
// loaded.
void StageTablesInstall();
