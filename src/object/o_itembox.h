// Item boxes: the ground box in two looks, the air box, the sunglasses box and
// the treasure-hunt box (object-list entry functions).
#pragma once

struct Task;
struct qzTexList;

// The boxes' models: per look the two box parts, the translucent glass, the
// broken base; null models are not drawn.
struct ItemBoxModelSet {
    void* box[2][2];
    void* glass;
    void* broken;
    qzTexList* texList;
};
extern ItemBoxModelSet ItemBoxModels;

void ObjectItemBox(Task* task);
// The second look: the same box with the other models.
void ObjectItemBox2(Task* task);
void ObjectItemBoxAir(Task* task);
void ObjectSgItemBox(Task* task);
void ObjectKdItemBox(Task* task);
// Destructor of ground and air boxes: the common release, then work slot 3
// (the content row, a plain number) is cleared.
void ItemBoxRelease(Task* task);
