// Object-tree listing: depth-first pre-order over children and siblings.
#include "src/core/object_tree.h"

#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectTreeTest, ListsNodesDepthFirstPreOrder) {
    // root -> a (children a1, a2), b -> b1; c.
    auto* nodes = static_cast<qzObject*>(platform::LowAlloc(7 * sizeof(qzObject)));
    ASSERT_NE(nodes, nullptr);
    // LowAlloc's result is used as raw memory, so each node is assigned an empty value first.
    // Links not set below stay null, which is what ends the walk at leaves such as a2, b1 and c.
    for (int i = 0; i < 7; ++i) nodes[i] = qzObject{};
    qzObject &root = nodes[0], &a = nodes[1], &a1 = nodes[2], &a2 = nodes[3], &b = nodes[4], &b1 = nodes[5],
             &c = nodes[6];
    root.child = &a;
    a.child = &a1;
    a1.sibling = &a2;
    a.sibling = &b;
    b.child = &b1;
    b.sibling = &c;

    // The caller puts the root in slot 0 and starts index at 0. The root counts too, so both the
    // return value and index end at 7.
    qzObject* list[8] = {&root};
    int index = 0;
    EXPECT_EQ(ObjectTreeListNodes(list, &index), 7);
    EXPECT_EQ(index, 7);
    const qzObject* expected[] = {&root, &a, &a1, &a2, &b, &b1, &c};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(list[i], expected[i]) << i;
    platform::LowFree(nodes);
}

} // namespace
