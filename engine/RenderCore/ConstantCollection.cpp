// Constant collections of shader stages and their name tree.
#include "engine/RenderCore/ConstantCollection.h"

namespace Magic::RenderCore {

// Holds constant records in an array and finds them by name through a tree walked one character at
// a time. The node where a name ends stores the record's index plus one, so zero means that no
// name ends there. Clear frees records and tree together, since the nodes refer to array slots.
ConstantCollection::ConstantCollection() : root_(new Node), records_(new ConstantRecord*[kCapacity]()) {}

ConstantCollection::~ConstantCollection() {
    Clear();
    delete root_;
    delete[] records_;
}

void ConstantCollection::FreeTree(Node* node) {
    if (!node) return;
    for (Node* link : node->links) FreeTree(link);
    delete node;
}

void ConstantCollection::Clear() {
    for (std::uint32_t i = 0; i < count_; ++i) {
        delete records_[i];
        records_[i] = nullptr; // no slot keeps pointing at a freed record
    }
    FreeTree(root_);
    root_ = new Node;
    count_ = 0;
}

bool ConstantCollection::Add(ConstantRecord* record) {
    if (!record) return false;
    if (count_ >= kCapacity || Find(record->name)) {
        delete record;
        return false;
    }
    Node* node = root_;
    std::uint32_t depth = 0;
    for (unsigned char c : record->name) {
        // A reference to the parent's slot, so assigning a new node below also attaches it to the
        // tree.
        Node*& link = node->links[c & 0x7F];
        if (!link) {
            link = new Node;
            link->words[1] = depth + 1;
        }
        node = link;
        ++depth;
    }
    records_[count_] = record;
    // The count is raised first: the record in slot 0 is stored as 1.
    node->words[0] = ++count_;
    return true;
}

ConstantRecord* ConstantCollection::Find(const std::string& name) const {
    const Node* node = root_;
    for (unsigned char c : name) {
        node = node->links[c & 0x7F];
        if (!node) return nullptr;
    }
    // With only "color" added, "col" reaches a node but finds zero here.
    if (node->words[0] == 0) return nullptr;
    ConstantRecord* record = records_[node->words[0] - 1];
    // Names that differ only above seven bits share a path.
    return record && record->name == name ? record : nullptr;
}

void ShaderStageConstants::Clear() {
    for (ConstantCollection& collection : collections_) collection.Clear();
}

} // namespace Magic::RenderCore
