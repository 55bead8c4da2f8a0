// A collection of a shader stage's constant records: up to 512 records, found
// by name through a lookup tree of 128-way nodes (one level per character).
// Records begin with their name; those of a stage's sampler collection point
// at the stage's sampler parameters, which the program deletes, not this.
#pragma once
#include <cstdint>
#include <string>

namespace Magic::RenderCore {

class SamplerParameter;

struct ConstantRecord {
    explicit ConstantRecord(const std::string& recordName) : name(recordName) {}
    virtual ~ConstantRecord() = default;
    std::string name;
};

struct SamplerRecord final : ConstantRecord {
    SamplerRecord(const std::string& recordName, SamplerParameter* parameter)
        : ConstantRecord(recordName), sampler(parameter) {}
    SamplerParameter* sampler;
};

class ConstantCollection {
public:
    static constexpr std::uint32_t kCapacity = 512;

    ConstantCollection();
    ConstantCollection(const ConstantCollection&) = delete;
    ConstantCollection& operator=(const ConstantCollection&) = delete;
    ~ConstantCollection();

    // Frees every record and the tree; the collection is empty afterwards.
    void Clear();
    // Takes over `record`; false (and the record deleted) when the collection
    // is full or already holds the name.
    bool Add(ConstantRecord* record);
    ConstantRecord* Find(const std::string& name) const;
    std::uint32_t Count() const { return count_; }
    ConstantRecord* Record(std::uint32_t index) const { return index < count_ ? records_[index] : nullptr; }

private:
    struct Node {
        Node* links[128] = {};
        std::uint32_t words[2] = {}; // record index + 1 of the name ending here; depth
    };
    static void FreeTree(Node* node);

    Node* root_;
    ConstantRecord** records_;
    std::uint32_t count_ = 0;
};

// The constants of one shader stage: six collections, the sixth holding the
// stage's sampler records.
class ShaderStageConstants {
public:
    static constexpr int kCollections = 6;
    static constexpr int kSamplerCollection = 5;

    ShaderStageConstants() = default;
    ShaderStageConstants(const ShaderStageConstants&) = delete;
    ShaderStageConstants& operator=(const ShaderStageConstants&) = delete;

    void Clear();
    ConstantCollection& Collection(int index) { return collections_[index]; }
    const ConstantCollection& Collection(int index) const { return collections_[index]; }
    ConstantCollection& Samplers() { return collections_[kSamplerCollection]; }
    const ConstantCollection& Samplers() const { return collections_[kSamplerCollection]; }

private:
    // Destroyed in reverse order, the sampler collection first.
    ConstantCollection collections_[kCollections];
    [[maybe_unused]] std::uint32_t word_ = 0;
};

} // namespace Magic::RenderCore
