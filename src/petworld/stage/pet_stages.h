// The prologs of the pet stage masters that the pet world core builds (the
// gardens, the lobby, the entrance, the stadium, the outing): each creates
// its master task, whose first exec is the stage's constructor; and the
// activities' prologs (the race, the karate hall, the kindergarten). The
// stage table names them; the places define them.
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

// The activities' prologs start their own tasks and install no descriptor, so
// the pet world's stays current.
namespace PetActivityPrologs {
void Race();
void Karate();
void Kinder();
// Whether the karate hall runs once its stage is loaded (the stadium offers
// it only then).
bool KarateOpen();
} // namespace PetActivityPrologs
