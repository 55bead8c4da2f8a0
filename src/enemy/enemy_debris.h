// The pieces and sparks a destroyed enemy breaks into: one level-3 task
// "exec" per piece or spark, its record in work area 4. Pieces fly, bounce on
// the ground every tenth frame, smoke now and then and fade out; sparks fly
// without touching the ground and vanish. Both freeze during a time stop
// unless they were made while it ran.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EntityData;
struct qzObject;
struct qzTexList;

struct EnemyDebrisPiece {
    std::uint8_t state; // kDebris... below
    std::uint8_t phase; // frame within the ten-frame ground-check cycle
    std::int16_t timer;
    std::int32_t spin[3]; // added to the rotation each frame
    std::int32_t rotation[3];
    qzVector velocity;
    qzVector position;
    qzTexList* texList;    // null for sparks
    const qzObject* model; // the object-tree node drawn
};

// States: flying (frozen by a time stop), fading, and the same two for
// records made while a time stop ran (they keep moving through it).
inline constexpr std::uint8_t kDebrisFlying = 0;
inline constexpr std::uint8_t kDebrisFading = 1;
inline constexpr std::uint8_t kDebrisFlyingInStop = 2;
inline constexpr std::uint8_t kDebrisFadingInStop = 3;

// Frames a piece or spark flies; the alpha a piece starts fading from.
inline constexpr int kDebrisFlyFrames = 120;
inline constexpr int kDebrisFadeStart = 255;

// One flying piece per node of the null-terminated list (from the entity's
// position and rotation, with the texture list), then the spark burst: 16
// sparks in two-player play, else 64. A null list does nothing.
void EnemyDebrisBurst(const EntityData* entity, const qzObject* const* nodes, qzTexList* texList);
// Fills `out` with up to `max` nodes of the object tree, depth first, and a
// null after them (`out` holds max + 1); the count.
int EnemyDebrisNodes(const qzObject* tree, const qzObject** out, int max);
// `count` sparks at the position, turned by the rotation.
void EnemySparkBurst(int count, const qzAngle3* rotation, const qzVector* position);

// The two small fragment models of the sparks, looked up in the data library
// by these names; a spark without its model flies undrawn.
extern const char* const EnemySparkModelNames[2];

void EnemyDebrisPieceExec(Task* task);
void EnemySparkExec(Task* task);
// The display of both (a fading piece is drawn with alpha timer / 255).
void EnemyDebrisDisplay(Task* task);
