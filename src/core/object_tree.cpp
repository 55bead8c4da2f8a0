// Object-tree listing in depth-first pre-order.
#include "src/core/object_tree.h"

#include "graphics/model/qz_object.h"

int ObjectTreeListNodes(qzObject** array, int* index) {
    // Children recurse; siblings loop, so a long sibling chain costs no stack.
    for (;;) {
        const qzObject* node = array[*index];
        *index += 1;
        if (qzObject* child = node->child) {
            array[*index] = child;
            ObjectTreeListNodes(array, index);
        }
        qzObject* sibling = node->sibling;
        if (!sibling) return *index;
        array[*index] = sibling;
    }
}
