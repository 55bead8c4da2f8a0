// Parsing of the "//@" constant declarations of program text, and the
// register writes of named constants.
#include "platform/gpu/constant_table.h"

#include <cstring>
#include <sstream>

#include "platform/gpu/gpu_device.h"

namespace platform::gpu {

namespace {

// The limit is one past the last usable register. Only the float and sampler files differ in size
// between the two stages.
constexpr std::uint32_t RegisterLimit(RegisterSet set, ShaderStage stage) {
    switch (set) {
    case RegisterSet::Float4:
        return stage == ShaderStage::Vertex ? kVertexFloatRegisters : kPixelFloatRegisters;
    case RegisterSet::Int4:
        return kIntRegisters;
    case RegisterSet::Bool:
        return kBoolRegisters;
    case RegisterSet::Sampler:
        return stage == ShaderStage::Vertex ? kVertexSamplers : kPixelSamplers;
    }
    return 0;
}

// Fills *out from one line and returns false when the line does not fit. The register kind is
// stored before the number is checked, so *out may be half written on failure and the caller must
// drop it.
bool ParseDeclaration(const std::string& line, ShaderStage stage, ConstantDesc* out) {
    std::istringstream in(line);
    std::string mark, name, reg;
    if (!(in >> mark >> name >> reg) || mark != "//@" || reg.size() < 2) return false;
    switch (reg[0]) {
    case 'c':
        out->registerSet = RegisterSet::Float4;
        break;
    case 'i':
        out->registerSet = RegisterSet::Int4;
        break;
    case 'b':
        out->registerSet = RegisterSet::Bool;
        break;
    case 's':
        out->registerSet = RegisterSet::Sampler;
        break;
    default:
        return false;
    }
    std::uint32_t index = 0;
    for (std::size_t i = 1; i < reg.size(); ++i) {
        // Testing the bound before each digit keeps the number from wrapping: the largest value
        // that can result is 100000 * 10 + 9 = 1000009, which the limit check below then judges.
        if (reg[i] < '0' || reg[i] > '9' || index > 100000) return false;
        index = index * 10 + static_cast<std::uint32_t>(reg[i] - '0');
    }
    long count = 1;
    // A count that is absent or not a number reads as 1.
    if (!(in >> count)) count = 1;
    const std::uint32_t limit = RegisterLimit(out->registerSet, stage);
    // The sum is taken in 64 bits so a huge count cannot wrap past the limit. "c4 4" covers
    // registers 4 to 7 and needs a limit of at least 8.
    if (count < 1 || index >= limit || static_cast<std::uint64_t>(index) + static_cast<std::uint64_t>(count) > limit)
        return false;
    out->name = name;
    out->registerIndex = index;
    out->registerCount = static_cast<std::uint32_t>(count);
    return true;
}

} // namespace

ConstantTable::ConstantTable(ShaderStage stage, std::vector<ConstantDesc> constants)
    : Object(ObjectKind::ConstantTable, nullptr), stage_(stage), constants_(std::move(constants)) {}

ConstantHandle ConstantTable::GetConstantByName(ConstantHandle parent, const char* name) const {
    if (parent != 0 || !name) return 0;
    // A handle is the position plus one, which leaves 0 free for "not found". When a name is
    // declared twice the first declaration wins.
    for (std::size_t i = 0; i < constants_.size(); ++i)
        if (constants_[i].name == name) return i + 1;
    return 0;
}

const ConstantDesc* ConstantTable::GetConstantDesc(ConstantHandle handle) const {
    if (handle == 0 || handle > constants_.size()) return nullptr;
    return &constants_[handle - 1];
}

// Values come as four floats per register, whatever the register kind. The count is cut to what
// the constant declares, so a matrix sent to a three-register constant writes its first three rows
// and leaves the next constant's registers alone.
Result ConstantTable::SetFloats(Device* device, const ConstantDesc& c, const float* values,
                                std::uint32_t registers) const {
    if (registers > c.registerCount) registers = c.registerCount;
    const bool vertex = stage_ == ShaderStage::Vertex;
    switch (c.registerSet) {
    case RegisterSet::Float4:
        return vertex ? device->SetVertexShaderConstantF(c.registerIndex, values, registers)
                      : device->SetPixelShaderConstantF(c.registerIndex, values, registers);
    case RegisterSet::Int4: {
        // Room for four registers, the most a caller here passes (SetMatrix).
        std::int32_t ints[16];
        for (std::uint32_t i = 0; i < registers * 4; ++i) ints[i] = static_cast<std::int32_t>(values[i]);
        return vertex ? device->SetVertexShaderConstantI(c.registerIndex, ints, registers)
                      : device->SetPixelShaderConstantI(c.registerIndex, ints, registers);
    }
    case RegisterSet::Bool: {
        std::int32_t bools[4];
        // A boolean register holds one value, so only the first float of each group of four is
        // looked at.
        for (std::uint32_t i = 0; i < registers; ++i) bools[i] = values[i * 4] != 0.0f;
        return vertex ? device->SetVertexShaderConstantB(c.registerIndex, bools, registers)
                      : device->SetPixelShaderConstantB(c.registerIndex, bools, registers);
    }
    case RegisterSet::Sampler:
        break;
    }
    return kErrInvalidCall;
}

Result ConstantTable::SetMatrix(Device* device, ConstantHandle handle, const float* matrix16) const {
    const ConstantDesc* c = GetConstantDesc(handle);
    if (!device || !c || !matrix16) return kErrInvalidCall;
    return SetFloats(device, *c, matrix16, 4);
}

Result ConstantTable::SetVector(Device* device, ConstantHandle handle, const float* vector4) const {
    const ConstantDesc* c = GetConstantDesc(handle);
    if (!device || !c || !vector4) return kErrInvalidCall;
    return SetFloats(device, *c, vector4, 1);
}

Result ConstantTable::SetFloat(Device* device, ConstantHandle handle, float value) const {
    const float v[4] = {value, 0.0f, 0.0f, 0.0f};
    return SetVector(device, handle, v);
}

Result ConstantTable::SetInt(Device* device, ConstantHandle handle, std::int32_t value) const {
    // The other three components are zeroed, as in SetFloat. As a float, 16777217 would arrive as
    // 16777216, hence the separate path for integer registers.
    const float v[4] = {static_cast<float>(value), 0.0f, 0.0f, 0.0f};
    const ConstantDesc* c = GetConstantDesc(handle);
    // A null device or unknown handle is not reported here; it falls through to SetVector, which
    // refuses it.
    if (device && c && c->registerSet == RegisterSet::Int4) {
        // Exact for every int, which the float route is not.
        const std::int32_t ints[4] = {value, 0, 0, 0};
        return stage_ == ShaderStage::Vertex ? device->SetVertexShaderConstantI(c->registerIndex, ints, 1)
                                             : device->SetPixelShaderConstantI(c->registerIndex, ints, 1);
    }
    return SetVector(device, handle, v);
}

Result ConstantTable::SetBool(Device* device, ConstantHandle handle, bool value) const {
    return SetFloat(device, handle, value ? 1.0f : 0.0f);
}

Result CreateConstantTable(ShaderStage stage, const void* function, std::size_t size, ConstantTable** out) {
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    if (!function || size == 0) return kErrInvalidCall;
    std::vector<ConstantDesc> constants;
    // The text is taken by length, so it needs no terminating zero.
    std::istringstream text(std::string(static_cast<const char*>(function), size));
    std::string line;
    while (std::getline(text, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 3, "//@") != 0) continue;
        // A fresh description for each line keeps a half-parsed declaration from leaking into the
        // next one.
        ConstantDesc c;
        if (ParseDeclaration(line.substr(start), stage, &c)) constants.push_back(c);
    }
    *out = new ConstantTable(stage, std::move(constants));
    return kOk;
}

} // namespace platform::gpu
