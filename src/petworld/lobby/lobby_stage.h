// The lobby, the pet world's hub: its variant follows which gardens are open,
// and its gates lead to them.
#pragma once

struct Task;

// The lobby variant (0 to 4) for the garden flag word.
int AL_LobbyVariant(unsigned flags);
// The variant's stage row and land table.
const char* AL_LobbyVariantRow(int variant);
const char* AL_LobbyVariantLand(int variant);

void AL_LobbyConstructor(Task* task);
