// The stage title card shown when a stage is entered.
#pragma once

// Starts the card: 1 when one was started, 0 when the stage has none (it then
// starts at once). The card sets the end reason 6 when the stage may start.
int StageNameDisplayExecutor();
