// Provisional bodies of the enemy shots that are not built yet, standing in
// until their own files are.
#include "src/enemy/kumi/e_kumi.h"

// No bullet flies and no bomb falls yet; their textures need no loading.
Task* EnemyBulletCreate(Task*, const qzVector*, int, const qzVector*) {
    return nullptr;
}
void EnemyBulletTexLoad() {}
Task* EnemyBombCreate(Task*, const qzVector*, int, int) {
    return nullptr;
}
void EnemyBombTexLoad() {}
