// The prologs of the pet stage masters that the pet world core builds (the
// gardens, the lobby, the entrance, the stadium, the outing): each creates
// its master task, whose first exec is the stage's constructor.
#pragma once

void AL_NeutGardenProlog();
void AL_HeroGardenProlog();
void AL_DarkGardenProlog();
void AL_LobbyProlog();
void AL_EntranceProlog();
void AL_EntranceEpilog();
void AL_StadiumProlog();
void AL_StadiumEpilog();
void AL_OdekakeProlog();
void AL_OdekakeEpilog();
