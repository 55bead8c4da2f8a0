// The console data converters of the event files and of the loaders that
// share their record layouts. Fields are reached by byte offset through the
// unaligned-safe helpers: until converted they hold high-byte-first values
// that are no use as typed fields.
//
// Object trees have one walker: the event files' trees (every link relocated)
// and the loaders' trees (only offsets from the load address relocated) differ
// only in how a link word becomes an address.
#include "src/core/console_conv.h"

#include "engine/Base/Log.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/ptr32.h"
#include "src/core/event_block.h"
#include "src/core/swap_once.h"

#include <bit>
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
constexpr std::size_t kNodeFlags = 0, kNodeModel = 4, kNodeTransform = 8, kNodeChild = 44, kNodeSibling = 48;
constexpr std::size_t kNodeTransformWords = 9; // position, angles, scale
constexpr std::size_t kNodeSize = 52;          // the words a walk reads (a basic-model node has 4 more)
constexpr std::size_t kChunkModelVlist = 0, kChunkModelPlist = 4, kChunkModelFloats = 8, kChunkModelSize = 24;
constexpr std::size_t kMotionKeyData = 0, kMotionFrames = 4, kMotionChannels = 8, kMotionElements = 10;
constexpr std::size_t kMotionSize = 12;
constexpr std::size_t kShapeKeySize = 8; // frame word and a data pointer or value
constexpr std::size_t kAttrSize = 16, kAttrEnd = 0xFF;
constexpr std::size_t kMaterialSize = 16, kMeshSize = 16, kPrimitiveSize = 8;

void ConvError(const char* what) { Magic::Base::Log(Magic::Base::kLogError, "console_conv", "%s", what); }

// The buffer one conversion may touch.
struct ConvSpan {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    // Bytes from `p` to the end of the buffer; 0 when `p` lies outside it.
    std::size_t Room(const void* p) const {
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        return a >= begin && a < end ? static_cast<std::size_t>(end - a) : 0;
    }
    bool Holds(const void* p, std::size_t n) const { return Room(p) != 0 && n <= Room(p); }
};

// The buffer the converters without a base work in, and the console
// address its files were built for: the event scene buffer unless a loader
// of other console files names its own.
unsigned char* g_block;
std::size_t g_blockSize = kEventBlockSize;
std::uint32_t g_loadAddress = kEventLoadAddress;

unsigned char* Block() { return g_block ? g_block : EventBlockB(); }

ConvSpan SpanOf(const void* base, std::size_t size) {
    const void* start = base ? base : Block();
    const auto a = reinterpret_cast<std::uintptr_t>(start);
    return start ? ConvSpan{a, a + size} : ConvSpan{};
}

// The event files' buffer: what the converters without a base walk in.
ConvSpan EventSpan() { return SpanOf(nullptr, g_blockSize); }

// Records of 32-bit words are read in place, so they must start on a word.
bool WordAligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 4 == 0; }

// The value a 32-bit field holds once converted, whether it is yet or not.
std::uint32_t Converted32(const void* field) { return QXVSwapMarkRecorded(field) ? LoadU32(field) : LoadBE32(field); }

} // namespace

std::uint32_t ConvRelocate(std::uint32_t value, const void* base) {
    if (value == 0) return 0;
    // 32-bit arithmetic on purpose: the data holds 32-bit addresses.
    if (base) return platform::ToPtr32(base) + value;
    return platform::ToPtr32(Block()) + (value - g_loadAddress);
}

void ConvBlockSet(unsigned char* block, std::size_t size, std::uint32_t loadAddress) {
    g_block = block;
    g_blockSize = block ? size : kEventBlockSize;
    g_loadAddress = block ? loadAddress : kEventLoadAddress;
}

bool ConvPointer(void* field, const void* base) {
    if (!SwapOnce32(field)) return false;
    StoreU32(field, ConvRelocate(LoadU32(field), base));
    return true;
}

bool ConvChunkVertexList(void* list, std::size_t size) {
    if (!list) return true;
    if (QXVSwapMarkRecorded(list)) return true;
    // The end chunk must lie inside the buffer: a list that runs off its end
    // is damaged and stays as stored.
    const std::size_t words = size / 4;
    std::size_t end = 0; // word index of the end chunk
    for (;;) {
        if (end >= words) {
            ConvError("a vertex chunk list has no end inside its buffer");
            return false;
        }
        const std::uint32_t header = LoadBE32(At(list, end * 4));
        if ((header & 0xFFu) == 0xFFu) break;
        end += 1 + (header >> 16);
    }
    QXVSwapMarkOnce(list);
    for (std::size_t i = 0; i <= end; ++i) StoreU32(At(list, i * 4), ByteSwap32(LoadU32(At(list, i * 4))));
    return true;
}

bool ConvChunkPolyList(void* list, std::size_t size) {
    // A list whose first word is recorded was converted whole already; its
    // words no longer read as the walk expects.
    if (!list || QXVSwapMarkRecorded(list)) return true;
    const std::size_t words = size / 2;
    std::size_t end = 0;
    for (;;) {
        if (end >= words) {
            ConvError("a polygon chunk list has no end inside its buffer");
            return false;
        }
        const std::uint16_t header = LoadBE16(At(list, end * 2));
        if (header == 0x00FF) break;
        const unsigned type = header & 0xFFu;
        if (type < 8) {
            end += 1;
        } else if (type < 16) {
            end += 2;
        } else if (end + 1 < words) {
            end += 2 + LoadBE16(At(list, (end + 1) * 2));
        } else {
            end = words; // the size word itself lies past the end
        }
    }
    for (std::size_t i = 0; i <= end; ++i) SwapOnce16(At(list, i * 2));
    return true;
}

void ObjectNodeFieldsConvert(qzObject* node) {
    if (!node) return;
    SwapOnce32(At(node, kNodeFlags));
    for (std::size_t i = 0; i < kNodeTransformWords; ++i) SwapOnce32(At(node, kNodeTransform + 4 * i));
}

namespace {

// How a link word of a tree becomes an address: swapped once and relocated.
// True when the walk goes on through it.
using LinkConv = bool (*)(void* field, const void* base);

// A stored value is an offset from the load address when it is not 0 and not
// above that address; a larger value is an address relocated already.
bool IsOffset(std::uint32_t value, std::uint32_t base) { return value != 0 && value <= base; }

// The loaders' links: relocated (and walked) only while they are offsets.
bool ConvOffsetLink(void* field, const void* base) {
    SwapOnce32(field);
    const std::uint32_t value = LoadU32(field);
    const std::uint32_t b = platform::ToPtr32(base);
    if (!IsOffset(value, b)) return false;
    StoreU32(field, value + b); // 32-bit on purpose, as ConvRelocate
    return true;
}

struct TreeConv;
using ModelConv = void (*)(void* model, const TreeConv& conv);

// One walk: the relocation base, the buffer it stays in, its link rule and
// what a node's model is (and the bytes of one).
struct TreeConv {
    const void* base;
    ConvSpan span;
    LinkConv link;
    ModelConv model;
    std::size_t modelSize;
};

// A list word of a chunk model: converted when it lies whole in the buffer,
// otherwise dropped so that nothing walks it.
void ChunkListConv(void* model, std::size_t field, bool (*conv)(void*, std::size_t), const TreeConv& c) {
    c.link(At(model, field), c.base);
    void* list = Target(At(model, field));
    if (list && !conv(list, c.span.Room(list))) StoreU32(At(model, field), 0);
}

void ChunkModelConv(void* model, const TreeConv& c) {
    if (!c.span.Holds(model, kChunkModelSize)) {
        ConvError("a chunk model lies outside its buffer");
        return;
    }
    // Centre and radius are stored high byte first like everything else; the
    // sphere clip test reads them.
    for (std::size_t i = 0; i < 4; ++i) SwapOnce32(At(model, kChunkModelFloats + 4 * i));
    ChunkListConv(model, kChunkModelVlist, ConvChunkVertexList, c);
    ChunkListConv(model, kChunkModelPlist, ConvChunkPolyList, c);
}

void BasicModelConv(void* model, const TreeConv&) { ConvModel(static_cast<qzModel*>(model)); }

// A link word of a node just converted: true when it is null or leads to a
// whole, aligned record of `n` bytes in the buffer. Otherwise it is logged
// and cleared, so that nothing (drawing included) follows it.
bool LinkInside(qzObject* node, std::size_t field, std::size_t n, const TreeConv& c, const char* what) {
    const void* target = Target(At(node, field));
    if (!target || (c.span.Holds(target, n) && WordAligned(target))) return true;
    Magic::Base::Log(Magic::Base::kLogError, "console_conv", "an object node's %s link leads outside its buffer or off a word",
                     what);
    StoreU32(At(node, field), 0);
    return false;
}

// The one tree walker: each node, its model, its children, then its siblings.
// False when a node or one of its links leads outside the buffer (or starts
// off a word): the tree is damaged, and its bad links are cleared.
bool ConvTree(qzObject* node, const TreeConv& c) {
    bool whole = true;
    while (node) {
        if (!c.span.Holds(node, kNodeSize) || !WordAligned(node)) {
            ConvError("an object node lies outside its buffer or off a word");
            return false;
        }
        // Inside a scope a converted node means its subtree and siblings were
        // walked already; stopping also ends walks around a cycle.
        if (QXVSwapMarkRecorded(At(node, kNodeFlags))) return whole;
        ObjectNodeFieldsConvert(node);
        const bool model = c.link(At(node, kNodeModel), c.base);
        const bool child = c.link(At(node, kNodeChild), c.base);
        const bool sibling = c.link(At(node, kNodeSibling), c.base);
        // Every link is checked, the ones the link rule leaves alone too: a
        // word it takes as converted already is only a pointer of this
        // buffer when it leads inside it (drawing follows it either way).
        if (!LinkInside(node, kNodeModel, c.modelSize, c, "model")) whole = false;
        if (!LinkInside(node, kNodeChild, kNodeSize, c, "child")) whole = false;
        if (!LinkInside(node, kNodeSibling, kNodeSize, c, "sibling")) whole = false;
        if (void* m = Target(At(node, kNodeModel)); model && m) c.model(m, c);
        if (void* n = Target(At(node, kNodeChild)); child && n && !ConvTree(static_cast<qzObject*>(n), c)) whole = false;
        node = sibling ? static_cast<qzObject*>(Target(At(node, kNodeSibling))) : nullptr;
    }
    return whole;
}

} // namespace

void ConvChunkModel(qzChunkModel* model, const void* base, std::size_t size) {
    if (model) ChunkModelConv(model, {base, SpanOf(base, size), ConvPointer, ChunkModelConv, kChunkModelSize});
}

bool ConvChunkObjectTree(qzObject* node, const void* base, std::size_t size) {
    return ConvTree(node, {base, SpanOf(base, size), ConvPointer, ChunkModelConv, kChunkModelSize});
}

bool ConvChunkObject(qzObject* node, void* base, std::size_t size) {
    return !base || ConvTree(node, {base, SpanOf(base, size), ConvOffsetLink, ChunkModelConv, kChunkModelSize});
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
    const std::size_t bytes = std::size_t{Bytes(entry)[1]} * LoadU16(At(entry, 2));
    if (!data || QXVSwapMarkRecorded(data)) return;
    if (bytes && !EventSpan().Holds(data, bytes)) {
        ConvError("vertex attribute data runs past the event buffer");
        return;
    }
    QXVSwapMarkOnce(data);
    const unsigned kind = Bytes(entry)[0];
    if (kind >= 5 && kind <= 12) {
        for (std::size_t i = 0; i + 2 <= bytes; i += 2) StoreU16(At(data, i), ByteSwap16(LoadU16(At(data, i))));
    } else {
        for (std::size_t i = 0; i + 4 <= bytes; i += 4) StoreU32(At(data, i), ByteSwap32(LoadU32(At(data, i))));
    }
}

void ConvModelMaterial(void* material) {
    if (!material) return;
    if (!EventSpan().Holds(material, kMaterialSize)) {
        ConvError("a material lies outside the event buffer");
        return;
    }
    for (int i = 0; i < 4; ++i) SwapOnce16(At(material, 2 * i));
    ConvPointer(At(material, 8), nullptr);
    ConvPointer(At(material, 12), nullptr);
}

void ConvModelMesh(void* mesh) {
    if (!mesh) return;
    if (!EventSpan().Holds(mesh, kMeshSize)) {
        ConvError("a mesh lies outside the event buffer");
        return;
    }
    ConvPointer(At(mesh, 0), nullptr);
    SwapOnce32(At(mesh, 4));
    ConvPointer(At(mesh, 8), nullptr);
    SwapOnce32(At(mesh, 12));
    void* primitives = Target(At(mesh, 0));
    if (!primitives) return;
    const std::uint32_t count = LoadU32(At(mesh, 4));
    if (count && !EventSpan().Holds(primitives, std::size_t{count} * kPrimitiveSize)) {
        ConvError("mesh primitives run past the event buffer");
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        void* p = At(primitives, std::size_t{i} * kPrimitiveSize);
        SwapOnce16(At(p, 2)); // the first 16-bit word stays as stored
        SwapOnce32(At(p, 4));
    }
}

void ConvModel(qzModel* model) {
    if (!model) return;
    if (!EventSpan().Holds(model, sizeof(qzModel))) {
        ConvError("a model lies outside the event buffer");
        return;
    }
    ConvPointer(At(model, 0), nullptr);
    if (void* attrs = Target(At(model, 0))) {
        const ConvSpan span = EventSpan();
        for (unsigned char* e = Bytes(attrs);; e += kAttrSize) {
            if (!span.Holds(e, 1) || (*e != kAttrEnd && !span.Holds(e, kAttrSize))) {
                ConvError("vertex attributes have no end inside the event buffer");
                break;
            }
            if (*e == kAttrEnd) break;
            ConvModelVertexAttr(e);
        }
    }
    ConvPointer(At(model, 4), nullptr);
    ConvPointer(At(model, 8), nullptr);
    ConvPointer(At(model, 12), nullptr);
    SwapOnce16(At(model, 16));
    SwapOnce16(At(model, 18));
    for (int i = 0; i < 4; ++i) SwapOnce32(At(model, 20 + 4 * i));
    ConvModelMaterial(model->material.get());
    // A mesh list reaching past the buffer is refused whole.
    const auto meshes = [](void* list, unsigned count) {
        if (!list || !count) return;
        if (!EventSpan().Holds(list, std::size_t{count} * kMeshSize)) {
            ConvError("a mesh list runs past the event buffer");
            return;
        }
        for (unsigned i = 0; i < count; ++i) ConvModelMesh(At(list, i * kMeshSize));
    };
    meshes(model->opaqueMeshes.get(), model->opaqueCount);
    meshes(model->translucentMeshes.get(), model->translucentCount);
}

bool ConvModelObjectTree(qzObject* node) {
    return ConvTree(node, {nullptr, EventSpan(), ConvPointer, BasicModelConv, sizeof(qzModel)});
}

namespace {

void MotionHeaderConv(qzMotion* motion, const void* base, LinkConv link) {
    link(At(motion, kMotionKeyData), base);
    SwapOnce32(At(motion, kMotionFrames));
    SwapOnce16(At(motion, kMotionChannels));
    SwapOnce16(At(motion, kMotionElements));
}

} // namespace

void ConvMotionHeader(qzMotion* motion) {
    if (motion) MotionHeaderConv(motion, nullptr, ConvPointer);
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
void ConvNodeKeys(void* record, unsigned channels, unsigned layout, bool relocate, const ConvSpan& span) {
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
        // The keys must lie in the motion's buffer (the event buffer, where
        // console addresses are relocated to).
        const std::size_t keySize = form == KeyForm::Key16 ? 16 : 8;
        if (n && !span.Holds(keys, std::size_t{n} * keySize)) {
            ConvError("motion keys run past their buffer");
            continue;
        }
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
    const ConvSpan span = EventSpan();
    const std::size_t stride = std::size_t{8} * channels;
    for (unsigned char* record = Bytes(motion->keyData.get());; record += stride) {
        if (!span.Holds(record, stride)) {
            ConvError("motion node records have no marker inside the event buffer");
            return;
        }
        const std::uint32_t first =
            QXVSwapMarkRecorded(record) ? LoadU32(record) : ConvRelocate(LoadBE32(record), nullptr);
        if (first == nodeData) break;
        ConvNodeKeys(record, channels, motion->channelFlags, true, span);
    }
}

void ConvMotionKeys(qzMotion* motion, void* base, std::size_t size) {
    if (!motion || !base) return;
    const unsigned word = motion->elementInfo;
    motion->elementInfo = static_cast<std::uint16_t>(word & 0xFu);
    const unsigned channels = word & 0xFu;
    const unsigned nodes = word >> 4;
    if (!motion->keyData || channels == 0) return;
    const ConvSpan span = SpanOf(base, size);
    const std::size_t stride = std::size_t{8} * channels;
    unsigned char* record = Bytes(motion->keyData.get());
    for (unsigned n = 0; n < nodes; ++n, record += stride) {
        if (!span.Holds(record, stride)) {
            ConvError("motion node records run past their buffer");
            return;
        }
        ConvNodeKeys(record, channels, motion->channelFlags, false, span);
    }
}

void ConvMotion(qzMotion* motion, void* base, int elements, std::size_t size) {
    if (!motion || !base) return;
    const ConvSpan span = SpanOf(base, size);
    if (!span.Holds(motion, kMotionSize)) {
        ConvError("a motion lies outside its buffer");
        return;
    }
    MotionHeaderConv(motion, base, ConvOffsetLink);
    const unsigned kind = motion->channelFlags;
    const unsigned shape = motion->elementInfo;
    const unsigned arrays = shape & 0xFu;
    // Shape-key arrays: after as many arrays as the kind bits before them.
    const unsigned vertexAt = static_cast<unsigned>(std::popcount(kind & 0xFu));
    const unsigned normalAt = vertexAt + ((kind & kQzMotionVertex) ? 1u : 0u);
    const unsigned thirdAt = static_cast<unsigned>(std::popcount(kind & 0x181u));
    struct ShapeArray {
        unsigned bit, index;
        bool relocate;
    };
    const ShapeArray shapeArrays[3] = {
        {kQzMotionVertex, vertexAt, true}, {kQzMotionNormal, normalAt, true}, {kQzMotionTarget, thirdAt, false}};

    // An element record: `arrays` key-array words, then as many counts.
    const std::size_t stride = std::size_t{8} * arrays;
    auto* element = static_cast<unsigned char*>(Target(At(motion, kMotionKeyData)));
    for (int e = 0; element && e < elements; ++e, element += stride) {
        if (!span.Holds(element, stride)) {
            ConvError("motion element records run past their buffer");
            break;
        }
        for (unsigned i = 0; i < arrays; ++i) ConvOffsetLink(element + 4 * i, base);
        for (const ShapeArray& a : shapeArrays) {
            if (!(kind & a.bit) || a.index >= arrays) continue;
            void* keys = Target(element + 4 * a.index);
            if (!keys) continue;
            void* count = element + 4 * (arrays + a.index);
            SwapOnce32(count);
            const std::uint32_t n = LoadU32(count);
            if (n == 0) continue;
            if (!span.Holds(keys, std::size_t{n} * kShapeKeySize)) {
                ConvError("motion shape keys run past their buffer");
                continue;
            }
            for (std::uint32_t k = 0; k < n; ++k) {
                void* key = At(keys, std::size_t{k} * kShapeKeySize);
                SwapOnce32(key);
                if (a.relocate) ConvOffsetLink(At(key, 4), base);
                else SwapOnce32(At(key, 4));
            }
        }
    }
    if ((shape >> 8) == 0 && elements >= 0 && elements <= 4095)
        motion->elementInfo = static_cast<std::uint16_t>((static_cast<unsigned>(elements) << 4) | arrays);
}

void ConvTexName(qzTexName* entry) {
    if (!entry) return;
    ConvPointer(At(entry, 0), nullptr);
    SwapOnce32(At(entry, 4));
    SwapOnce32(At(entry, 8));
}

bool ConvTexListIn(qzTexList* list, const void* begin, std::size_t size) {
    if (!list) return true;
    const ConvSpan span = SpanOf(begin, size);
    constexpr std::size_t kListSize = 8, kEntrySize = 12;
    if (!span.Holds(list, kListSize) || !WordAligned(list)) {
        ConvError("a texture list lies outside its buffer or off a word");
        return false;
    }
    // The entry array is checked as it will read once converted, before
    // anything is written: a bad list must not swap words wherever it leads.
    const bool converted = QXVSwapMarkRecorded(At(list, 0));
    const std::uint32_t entries = converted ? LoadU32(At(list, 0)) : ConvRelocate(LoadBE32(At(list, 0)), nullptr);
    const std::uint32_t count = Converted32(At(list, 4));
    const void* array = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(entries));
    if (entries && count && (!span.Holds(array, std::size_t{count} * kEntrySize) || !WordAligned(array))) {
        ConvError("a texture list's entries lie outside its buffer or off a word");
        return false;
    }
    ConvPointer(At(list, 0), nullptr);
    SwapOnce32(At(list, 4));
    for (std::uint32_t i = 0; list->textures && i < list->count; ++i) ConvTexName(&list->textures.get()[i]);
    return true;
}

bool ConvTexList(qzTexList* list) { return ConvTexListIn(list, nullptr, g_blockSize); }

void ConvWordPair(void* pair) {
    if (!pair) return;
    SwapOnce32(pair);
    SwapOnce32(At(pair, 4));
}
