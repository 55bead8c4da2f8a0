// The console data converters of the event files and of the loaders that
// share their record layouts. Fields are reached by byte offset through the
// unaligned-safe helpers: until converted they hold high-byte-first values
// that are no use as typed fields.
#include "src/Event/console_conv.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/Event/loader.h"
#include "src/swap_once.h"

#include <cstddef>

namespace {

unsigned char* Bytes(void* p) { return static_cast<unsigned char*>(p); }
void* At(void* p, std::size_t offset) { return Bytes(p) + offset; }
// The address a converted pointer field holds.
void* Target(const void* field) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(LoadU32(field))); }

// Counts and key frames carry a second guard of their own: a value that
// already reads as a small number in the PC's order is taken as converted,
// even with no scope open.
void ConvGuardedCount(void* field) {
    if (LoadU32(field) > 0xFFFFu) SwapOnce32(field);
}

// Record sizes and offsets of the console layouts.
constexpr std::size_t kNodeFlags = 0, kNodeModel = 4, kNodeChild = 44, kNodeSibling = 48;
constexpr std::size_t kChunkModelVlist = 0, kChunkModelPlist = 4, kChunkModelFloats = 8;
constexpr std::size_t kAttrSize = 16, kAttrEnd = 0xFF;
constexpr std::size_t kMeshSize = 16, kPrimitiveSize = 8;

} // namespace

std::uint32_t ConvRelocate(std::uint32_t value, const void* base) {
    if (value == 0) return 0;
    // 32-bit arithmetic on purpose: the data holds 32-bit addresses.
    if (base) return platform::ToPtr32(base) + value;
    return platform::ToPtr32(EventBlockB()) + (value - kEventLoadAddress);
}

bool ConvPointer(void* field, const void* base) {
    if (!SwapOnce32(field)) return false;
    StoreU32(field, ConvRelocate(LoadU32(field), base));
    return true;
}

void ConvChunkVertexList(void* list) {
    if (!list || QXVSwapMarkOnce(list)) return;
    std::size_t end = 0; // word index of the end chunk
    for (;;) {
        const std::uint32_t header = LoadBE32(At(list, end * 4));
        if ((header & 0xFFu) == 0xFFu) break;
        end += 1 + (header >> 16);
    }
    for (std::size_t i = 0; i <= end; ++i) StoreU32(At(list, i * 4), ByteSwap32(LoadU32(At(list, i * 4))));
}

void ConvChunkPolyList(void* list) {
    // A list whose first word is recorded was converted whole already; its
    // words no longer read as the walk expects.
    if (!list || QXVSwapMarkRecorded(list)) return;
    std::size_t end = 0;
    for (;;) {
        const std::uint16_t header = LoadBE16(At(list, end * 2));
        if (header == 0x00FF) break;
        const unsigned type = header & 0xFFu;
        if (type < 8) {
            end += 1;
        } else if (type < 16) {
            end += 2;
        } else {
            end += 2 + LoadBE16(At(list, (end + 1) * 2));
        }
    }
    for (std::size_t i = 0; i <= end; ++i) SwapOnce16(At(list, i * 2));
}

void ConvChunkModel(qzChunkModel* model, const void* base) {
    if (!model) return;
    for (int i = 0; i < 4; ++i) SwapOnce32(At(model, kChunkModelFloats + 4 * i));
    ConvPointer(At(model, kChunkModelVlist), base);
    if (model->vlist) ConvChunkVertexList(model->vlist.get());
    ConvPointer(At(model, kChunkModelPlist), base);
    if (model->plist) ConvChunkPolyList(model->plist.get());
}

void ObjectNodeFieldsConvert(qzObject* node) {
    if (!node) return;
    SwapOnce32(At(node, kNodeFlags));
    for (int i = 0; i < 9; ++i) SwapOnce32(At(node, 8 + 4 * i)); // position, angles, scale
}

namespace {

// The walk shared by the chunk-model and basic-model trees.
template <class ModelConv> void ConvTree(qzObject* node, const void* base, ModelConv convModel) {
    while (node) {
        // Inside a scope a converted node means its subtree and siblings were
        // walked already; stopping also ends walks around a cycle.
        if (QXVSwapMarkRecorded(At(node, kNodeFlags))) return;
        ObjectNodeFieldsConvert(node);
        ConvPointer(At(node, kNodeModel), base);
        ConvPointer(At(node, kNodeChild), base);
        ConvPointer(At(node, kNodeSibling), base);
        if (node->model) convModel(node->model.get());
        if (node->child) ConvTree(node->child.get(), base, convModel);
        node = node->sibling.get();
    }
}

} // namespace

void ConvChunkObjectTree(qzObject* node, const void* base) {
    ConvTree(node, base, [base](void* model) { ConvChunkModel(static_cast<qzChunkModel*>(model), base); });
}

void ConvModelVertexAttr(void* entry) {
    if (!entry) return;
    // In these files the byte after the kind is the element size in bytes and
    // the 16-bit field the element count.
    SwapOnce16(At(entry, 2));
    SwapOnce32(At(entry, 4));
    ConvPointer(At(entry, 8), nullptr);
    SwapOnce32(At(entry, 12));
    void* data = Target(At(entry, 8));
    if (!data || QXVSwapMarkOnce(data)) return;
    const unsigned kind = Bytes(entry)[0];
    const std::size_t bytes = std::size_t{Bytes(entry)[1]} * LoadU16(At(entry, 2));
    if (kind >= 5 && kind <= 12) {
        for (std::size_t i = 0; i + 2 <= bytes; i += 2) StoreU16(At(data, i), ByteSwap16(LoadU16(At(data, i))));
    } else {
        for (std::size_t i = 0; i + 4 <= bytes; i += 4) StoreU32(At(data, i), ByteSwap32(LoadU32(At(data, i))));
    }
}

void ConvModelMaterial(void* material) {
    if (!material) return;
    for (int i = 0; i < 4; ++i) SwapOnce16(At(material, 2 * i));
    ConvPointer(At(material, 8), nullptr);
    ConvPointer(At(material, 12), nullptr);
}

void ConvModelMesh(void* mesh) {
    if (!mesh) return;
    ConvPointer(At(mesh, 0), nullptr);
    SwapOnce32(At(mesh, 4));
    ConvPointer(At(mesh, 8), nullptr);
    SwapOnce32(At(mesh, 12));
    void* primitives = Target(At(mesh, 0));
    if (!primitives) return;
    const std::uint32_t count = LoadU32(At(mesh, 4));
    for (std::uint32_t i = 0; i < count; ++i) {
        void* p = At(primitives, std::size_t{i} * kPrimitiveSize);
        SwapOnce16(At(p, 2)); // the first 16-bit word stays as stored
        SwapOnce32(At(p, 4));
    }
}

void ConvModel(qzModel* model) {
    if (!model) return;
    ConvPointer(At(model, 0), nullptr);
    if (void* attrs = Target(At(model, 0))) {
        for (unsigned char* e = Bytes(attrs); *e != kAttrEnd; e += kAttrSize) ConvModelVertexAttr(e);
    }
    ConvPointer(At(model, 4), nullptr);
    ConvPointer(At(model, 8), nullptr);
    ConvPointer(At(model, 12), nullptr);
    SwapOnce16(At(model, 16));
    SwapOnce16(At(model, 18));
    for (int i = 0; i < 4; ++i) SwapOnce32(At(model, 20 + 4 * i));
    ConvModelMaterial(model->material.get());
    for (unsigned i = 0; model->opaqueMeshes && i < model->opaqueCount; ++i)
        ConvModelMesh(At(model->opaqueMeshes.get(), i * kMeshSize));
    for (unsigned i = 0; model->translucentMeshes && i < model->translucentCount; ++i)
        ConvModelMesh(At(model->translucentMeshes.get(), i * kMeshSize));
}

void ConvModelObjectTree(qzObject* node) {
    ConvTree(node, nullptr, [](void* model) { ConvModel(static_cast<qzModel*>(model)); });
}

void ConvMotionHeader(qzMotion* motion) {
    if (!motion) return;
    ConvPointer(At(motion, 0), nullptr);
    SwapOnce32(At(motion, 4));
    SwapOnce16(At(motion, 8));
    SwapOnce16(At(motion, 10));
}

void ConvMotionKey16(void* key) {
    ConvGuardedCount(key);
    for (int i = 1; i <= 3; ++i) SwapOnce32(At(key, 4 * i));
}

void ConvMotionKey8(void* key) {
    ConvGuardedCount(key);
    SwapOnce32(At(key, 4));
}

namespace {

enum class KeyForm {
    None,       // only the channel's count
    Key16,      // frame and three values
    Key8,       // frame and one value
    Key8Frame,  // frame only
};

// The key form of channel `c` by the motion's key layout and channel count;
// false for a combination without rules (only channel 0's count converts).
bool KeyFormOf(unsigned layout, unsigned channels, unsigned c, KeyForm* form) {
    if (channels == 2 && layout == 0x3) {
        *form = KeyForm::Key16;
    } else if (channels == 2 && layout == 0x30) {
        *form = KeyForm::Key8Frame;
    } else if (channels == 3 && layout == 0x7) {
        *form = KeyForm::Key16;
    } else if (channels == 4 && layout == 0x1C1) {
        *form = c < 2 ? KeyForm::Key16 : c == 2 ? KeyForm::Key8 : KeyForm::None;
    } else {
        return false;
    }
    return true;
}

// One node record: `channels` key-array pointers, then as many counts. With
// `relocate`, the pointers are still console addresses (ConvMotionData).
void ConvNodeKeys(void* record, unsigned channels, unsigned layout, bool relocate) {
    for (unsigned c = 0; c < channels; ++c) {
        void* pointer = At(record, 4 * c);
        void* count = At(record, 4 * (channels + c));
        KeyForm form;
        if (!KeyFormOf(layout, channels, c, &form)) {
            if (c == 0) ConvGuardedCount(count);
            if (relocate && LoadU32(pointer) != 0) ConvPointer(pointer, nullptr);
            continue;
        }
        if (LoadU32(pointer) == 0) continue;
        if (relocate) ConvPointer(pointer, nullptr);
        ConvGuardedCount(count);
        void* keys = Target(pointer);
        const std::uint32_t n = LoadU32(count);
        // Pointer-carrying 8-byte keys (shape keys, channel 3 of layout
        // 0x1C1) get their second word relocated when relocating.
        const bool pointerKeys = relocate && (layout == 0x30 || (layout == 0x1C1 && c == 3));
        for (std::uint32_t k = 0; k < n; ++k) {
            switch (form) {
            case KeyForm::Key16:
                ConvMotionKey16(At(keys, std::size_t{k} * 16));
                break;
            case KeyForm::Key8:
                ConvMotionKey8(At(keys, std::size_t{k} * 8));
                break;
            case KeyForm::Key8Frame:
                ConvGuardedCount(At(keys, std::size_t{k} * 8));
                break;
            case KeyForm::None:
                break;
            }
            if (pointerKeys) ConvPointer(At(keys, std::size_t{k} * 8 + 4), nullptr);
        }
    }
}

} // namespace

void ConvMotionData(qzMotion* motion) {
    if (!motion || !motion->keyData) return;
    const unsigned channels = motion->elementInfo & 0xFu;
    if (channels == 0) return;
    const std::uint32_t nodeData = motion->keyData.raw;
    for (unsigned char* record = Bytes(motion->keyData.get());; record += 8 * channels) {
        const std::uint32_t first =
            QXVSwapMarkRecorded(record) ? LoadU32(record) : ConvRelocate(LoadBE32(record), nullptr);
        if (first == nodeData) break;
        ConvNodeKeys(record, channels, motion->channelFlags, true);
    }
}

void ConvMotionKeys(qzMotion* motion) {
    if (!motion) return;
    const unsigned word = motion->elementInfo;
    motion->elementInfo = static_cast<std::uint16_t>(word & 0xFu);
    const unsigned channels = word & 0xFu;
    const unsigned nodes = word >> 4;
    if (!motion->keyData || channels == 0) return;
    unsigned char* record = Bytes(motion->keyData.get());
    for (unsigned n = 0; n < nodes; ++n, record += 8 * channels)
        ConvNodeKeys(record, channels, motion->channelFlags, false);
}

void ConvTexName(qzTexName* entry) {
    if (!entry) return;
    ConvPointer(At(entry, 0), nullptr);
    SwapOnce32(At(entry, 4));
    SwapOnce32(At(entry, 8));
}

void ConvTexList(qzTexList* list) {
    if (!list) return;
    ConvPointer(At(list, 0), nullptr);
    SwapOnce32(At(list, 4));
    for (std::uint32_t i = 0; list->textures && i < list->count; ++i) ConvTexName(&list->textures.get()[i]);
}

void ConvWordPair(void* pair) {
    if (!pair) return;
    SwapOnce32(pair);
    SwapOnce32(At(pair, 4));
}
