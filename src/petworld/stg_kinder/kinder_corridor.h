// The kindergarten's corridor (room 1): the hub the player walks in, with
// six doors to the rooms and the way out, and a notice board. Facing a door
// within reach shows its name; a button opens it and the master is asked for
// the door's room.
#pragma once
#include "src/petworld/stg_kinder/kinder_draw.h"

#include <cstdint>

// A door: the room and entry it leads to, its prop, where it stands.
struct KinderDoorRow {
    int room, entry, prop;
    float x, y, z;
    std::int32_t angle;
};
inline constexpr int kKinderDoors = 6;
extern const KinderDoorRow AL_KinderDoors[kKinderDoors];
// Where player 1 stands when the corridor starts at entry 0 to 6.
struct KinderCorridorEntry {
    float x, z;
    std::int32_t angle;
};
extern const KinderCorridorEntry AL_KinderCorridorEntries[7];
// The spot labels' colours (RGBA), spots 0 to 6.
extern const std::uint32_t AL_KinderSpotColours[7];
inline constexpr float kKinderBoardX = 85.6f, kKinderBoardZ = 14.62f;
inline constexpr int kKinderBoardSpot = 6;

// Whether a player at (px, pz) turned by `angle` faces a point (tx, tz).
bool AL_KinderFacing(float px, float pz, std::int32_t angle, float tx, float tz);
// The spot a player faces: the first door in reach (in table order) when it
// is faced, else the board when it is in reach and faced, else -1. A door
// in reach that is not faced hands over to the board, never to a later door.
int AL_KinderCorridorSpot(float px, float pz, std::int32_t angle);

// The notice board's backdrop while the board is open: 20 pieces of texture
// 8 of the kindergarten sheet, a 5 x 4 panel behind the title and body
// windows, and 9 of texture 9, a header strip along the panel's top edge.
inline constexpr int kKinderBoardPanelPieces = 20;
inline constexpr int kKinderBoardHeaderPieces = 9;
struct KinderBoardPiece {
    int texture;
    KinderSpriteRect rect;
    std::uint32_t rgba;
};
// The open board's step (0 closed, 1 to 3 open); 0 outside the corridor.
int AL_KinderCorridorBoardStep();
void AL_KinderBoardBackdrop(KinderBoardPiece out[kKinderBoardPanelPieces + kKinderBoardHeaderPieces]);
