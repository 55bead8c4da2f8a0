// Named shader constants: the table a shader's text declares, mapping a
// constant's name to its registers, and the setters that write those
// registers through the device. Programs declare their named constants in
// comment lines "//@ <name> <register> [<count>]", the register being c<n>
// (float), i<n> (integer), b<n> (boolean) or s<n> (sampler), count in
// registers (default 1); see README.md.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/gpu_objects.h"

namespace platform::gpu {

class Device;

enum class RegisterSet : std::uint32_t { Bool = 0, Int4 = 1, Float4 = 2, Sampler = 3 };

struct ConstantDesc {
    std::string name;
    RegisterSet registerSet = RegisterSet::Float4;
    std::uint32_t registerIndex = 0;
    std::uint32_t registerCount = 1;
};

// 0 is no constant.
using ConstantHandle = std::uintptr_t;

class ConstantTable final : public Object {
public:
    ConstantTable(ShaderStage stage, std::vector<ConstantDesc> constants);

    ShaderStage Stage() const { return stage_; }
    std::uint32_t ConstantCount() const { return static_cast<std::uint32_t>(constants_.size()); }
    // Top-level constants only: `parent` must be 0.
    ConstantHandle GetConstantByName(ConstantHandle parent, const char* name) const;
    const ConstantDesc* GetConstantDesc(ConstantHandle handle) const;

    // Each writes the constant's registers in its stage. A matrix fills up to
    // four registers row by row; floats, vectors, ints and bools convert to
    // the constant's register kind. Samplers take none of them.
    Result SetMatrix(Device* device, ConstantHandle handle, const float* matrix16) const;
    Result SetVector(Device* device, ConstantHandle handle, const float* vector4) const;
    Result SetFloat(Device* device, ConstantHandle handle, float value) const;
    Result SetInt(Device* device, ConstantHandle handle, std::int32_t value) const;
    Result SetBool(Device* device, ConstantHandle handle, bool value) const;

private:
    ~ConstantTable() override = default;
    Result SetFloats(Device* device, const ConstantDesc& c, const float* values, std::uint32_t registers) const;

    ShaderStage stage_;
    std::vector<ConstantDesc> constants_;
};

// Builds the table of a shader function (its program text). Declarations that
// do not parse are skipped; a table with no constants is still a table.
Result CreateConstantTable(ShaderStage stage, const void* function, std::size_t size, ConstantTable** out);

} // namespace platform::gpu
