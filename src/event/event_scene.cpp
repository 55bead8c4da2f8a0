// The event scene file and motion file converters. Every record the header
// leads to must lie inside the scene file; the motion references must name
// entries of the motion file's index. A file that breaks either is refused
// as a whole, so no half-converted scene is ever drawn.
#include "src/event/event_scene.h"

#include "engine/Base/Log.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/console_conv.h"
#include "src/core/event_block.h"
#include "src/core/swap_once.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

EventSceneHeader* EventSceneFile;

namespace {

void SceneError(const char* what) { Magic::Base::Log(Magic::Base::kLogError, "event", "scene file: %s", what); }

// The bytes a converted record may occupy.
struct SceneSpan {
    std::uintptr_t begin, end;
    bool Holds(const void* p, std::size_t n) const {
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        return a >= begin && a <= end && n <= end - a;
    }
};

// Swaps and relocates a pointer field; the record it leads to must hold
// `n` bytes inside the file (null is fine) and start on a multiple of
// `align` (records are read in place: 4 for those of 32-bit words, 2 for
// 16-bit values).
bool Link(void* field, const SceneSpan& span, std::size_t n, std::uint32_t align = 4) {
    ConvPointer(field, nullptr);
    const std::uint32_t v = LoadU32(field);
    if (v == 0) return true;
    if (!span.Holds(reinterpret_cast<void*>(static_cast<std::uintptr_t>(v)), n)) {
        SceneError("a record lies outside the file");
        return false;
    }
    if (v % align != 0) {
        Magic::Base::Log(Magic::Base::kLogError, "event", "scene file: a record at file offset 0x%X is not %u-byte aligned",
                         static_cast<unsigned>(v - span.begin), align);
        return false;
    }
    return true;
}

// An object tree: false when one of its links leads outside the file (the
// converter clears it), which fails the scene. The file starts the event
// buffer, where the tree's links are relocated to.
bool Tree(qzObject* node, const SceneSpan& span) {
    const auto block = reinterpret_cast<std::uintptr_t>(EventBlockB());
    const std::size_t room = span.end > block ? std::min<std::size_t>(span.end - block, kEventBlockSize) : 0;
    if (!node || ConvChunkObjectTree(node, nullptr, room)) return true;
    SceneError("an object tree links outside the file");
    return false;
}

bool EntityConvert(EventEntity* e, const SceneSpan& span) {
    bool ok = Link(&e->object, span, sizeof(qzObject)) && Link(&e->basicObject, span, sizeof(qzObject)) &&
              Link(&e->shadowObject, span, sizeof(qzObject)) && Link(&e->meshAnim, span, 0);
    SwapOnce32(&e->motion);
    SwapOnce32(&e->shapeMotion);
    for (float& f : e->pos) SwapOnce32(&f);
    SwapOnce32(&e->drawFlags);
    SwapOnce32(&e->layer);
    if (!ok) return false;
    if (e->basicObject && !ConvModelObjectTree(e->basicObject)) {
        SceneError("an object tree links outside the file");
        return false;
    }
    return Tree(e->object, span) && Tree(e->shadowObject, span);
}

// A count and the array it sizes: the count must be sane for the file.
bool CountedArray(void* pointer, std::int32_t* count, std::size_t stride, const SceneSpan& span) {
    SwapOnce32(count);
    const std::size_t n = static_cast<std::size_t>(*count < 0 ? 0 : *count);
    if (*count < 0 || n > (span.end - span.begin) / stride) {
        SceneError("a count runs past the file");
        return false;
    }
    return Link(pointer, span, n * stride);
}

bool SceneConvert(EventScene* s, const SceneSpan& span) {
    if (!CountedArray(&s->entities, &s->entityCount, sizeof(EventEntity), span) ||
        !CountedArray(&s->cameras, &s->cameraCount, 4, span) ||
        !CountedArray(&s->locators, &s->locatorCount, 4, span) || !Link(&s->steps, span, sizeof(EventStepList)))
        return false;
    SwapOnce32(&s->length);
    for (int i = 0; s->entities && i < s->entityCount; ++i)
        if (!EntityConvert(&s->entities.get()[i], span)) return false;
    for (int i = 0; s->cameras && i < s->cameraCount; ++i) SwapOnce32(&s->cameras.get()[i]);
    for (int i = 0; s->locators && i < s->locatorCount; ++i) SwapOnce32(&s->locators.get()[i]);
    if (EventStepList* list = s->steps) {
        if (!Link(&list->object, span, sizeof(qzObject))) return false;
        if (!CountedArray(&list->steps, &list->count, sizeof(EventStep), span)) return false;
        SwapOnce32(&list->loop);
        if (!Tree(list->object, span)) return false;
        for (int i = 0; list->steps && i < list->count; ++i) {
            SwapOnce32(&list->steps.get()[i].motion);
            SwapOnce32(&list->steps.get()[i].shapeMotion);
        }
    }
    return true;
}

bool TexAnimConvert(EventTexAnim* t, const SceneSpan& span) {
    if (!Link(&t->sets, span, sizeof(EventTexAnimSet))) return false;
    if (!CountedArray(&t->pairs, &t->pairCount, sizeof(EventTexAnimPair), span)) return false;
    for (EventTexAnimSet* set = t->sets; set; ++set) {
        if (!span.Holds(set, sizeof *set)) return false;
        if (!Link(&set->object, span, sizeof(qzObject))) return false;
        if (!CountedArray(&set->records, &set->count, 4, span)) return false;
        if (set->count == 0) break;
        if (!Tree(set->object, span)) return false;
        for (int r = 0; r < set->count; ++r) {
            Ptr32<EventTexAnimRecord>& rp = set->records.get()[r];
            if (!Link(&rp, span, sizeof(EventTexAnimRecord))) return false;
            EventTexAnimRecord* rec = rp;
            if (!rec) continue;
            SwapOnce32(&rec->key);
            if (!Link(&rec->textureWord, span, 2, 2)) return false;
            if (!CountedArray(&rec->items, &rec->count, sizeof(EventTexAnimItem), span)) return false;
            for (int k = 0; k < rec->count; ++k) {
                EventTexAnimItem& item = rec->items.get()[k];
                if (!Link(&item.target, span, 4, 2)) return false;
                if (item.target) {
                    SwapOnce16(&item.target.get()[0]);
                    SwapOnce16(&item.target.get()[1]);
                }
                SwapOnce16(&item.value[0]);
                SwapOnce16(&item.value[1]);
            }
        }
    }
    for (int i = 0; t->pairs && i < t->pairCount; ++i) ConvWordPair(&t->pairs.get()[i]);
    return true;
}

// Drawing follows every child, sibling and model link of the trees it is
// given. The converter checks a link where its walk first meets the node,
// and takes a node whose first word another record converted already as
// walked: a damaged file can so leave a tree's links unconverted (or have a
// later record rewrite them). Once every record is converted, each tree is
// walked again as drawing walks it: every node (`nodeBytes`, 56 for a
// quaternion node) and model (`modelBytes`) must lie inside `span` on a
// word, and the walk must end within as many nodes as the span holds.
bool TreeDrawable(const qzObject* root, const SceneSpan& span, std::size_t nodeBytes, std::size_t modelBytes) {
    std::size_t budget = (span.end - span.begin) / sizeof(qzObject) + 1;
    std::vector<const qzObject*> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        const qzObject* node = pending.back();
        pending.pop_back();
        for (; node; node = node->sibling.get()) {
            if (budget-- == 0) {
                SceneError("an object tree loops back on itself");
                return false;
            }
            if (reinterpret_cast<std::uintptr_t>(node) % 4 != 0 || !span.Holds(node, sizeof(qzObject)) ||
                ((node->evalFlags & kQzEvalQuaternion) && !span.Holds(node, sizeof(qzObjectQuat))) ||
                !span.Holds(node, nodeBytes)) {
                SceneError("an object tree drawing would walk links outside the file");
                return false;
            }
            const std::uint32_t model = node->model.raw;
            if (model != 0 && (model % 4 != 0 || !span.Holds(reinterpret_cast<const void*>(std::uintptr_t{model}), modelBytes))) {
                SceneError("an object tree drawing would walk links outside the file");
                return false;
            }
            if (node->child) pending.push_back(node->child.get());
        }
    }
    return true;
}

// Every tree drawing may be given, walked again (above) once the whole file
// is converted. Basic-model trees lie anywhere in the event buffer, as their
// converter allows; chunk-model trees in the scene file.
bool TreesDrawable(const EventSceneHeader* h, const SceneSpan& span) {
    const auto block = reinterpret_cast<std::uintptr_t>(EventBlockB());
    const SceneSpan buffer{block, block + kEventBlockSize};
    const auto chunk = [&](const qzObject* tree) {
        return TreeDrawable(tree, span, sizeof(qzObject), sizeof(qzChunkModel));
    };
    for (int s = 0; s <= h->sceneCount; ++s) {
        const EventScene& sc = h->scenes.get()[s];
        for (int i = 0; sc.entities && i < sc.entityCount; ++i) {
            const EventEntity& e = sc.entities.get()[i];
            if (!chunk(e.object) || !chunk(e.shadowObject) ||
                !TreeDrawable(e.basicObject, buffer, sizeof(qzObjectQuat), sizeof(qzModel)))
                return false;
        }
        if (sc.steps && !chunk(sc.steps->object)) return false;
    }
    if (h->attachments)
        for (int i = 0; i < kEventAttachmentCount; ++i)
            if (!chunk(h->attachments.get()[i])) return false;
    if (h->deformed && !chunk(*h->deformed.get())) return false;
    if (h->upgrades)
        for (int i = 0; i < kEventUpgradeAttachCount; ++i) {
            const EventUpgradeAttach& u = h->upgrades.get()[i];
            for (const qzObject* tree : {u.owner.get(), u.nodeA.get(), u.objectA.get(), u.nodeB.get(), u.objectB.get()})
                if (!chunk(tree)) return false;
        }
    if (h->texAnim)
        for (const EventTexAnimSet* set = h->texAnim->sets; set && set->count != 0; ++set)
            if (!chunk(set->object)) return false;
    if (h->blareObjects)
        for (int i = 0; i < kEventBlareObjectMax && h->blareObjects.get()[i]; ++i)
            if (!chunk(h->blareObjects.get()[i])) return false;
    return true;
}

} // namespace

bool EventSceneConvert(void* file, std::size_t size) {
    EventSceneFile = nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(file);
    const SceneSpan span{begin, begin + size};
    auto* h = static_cast<EventSceneHeader*>(file);
    if (!file || size < sizeof *h) {
        SceneError("too short");
        return false;
    }
    SwapOnce32(&h->sceneCount);
    SwapOnce32(&h->shadowTextureFlag);
    if (h->sceneCount < 0 || static_cast<std::size_t>(h->sceneCount) >= size / sizeof(EventScene)) {
        SceneError("scene count runs past the file");
        return false;
    }
    const std::size_t scenes = static_cast<std::size_t>(h->sceneCount) + 1;
    if (!Link(&h->scenes, span, scenes * sizeof(EventScene)) || !h->scenes || !Link(&h->texList, span, sizeof(qzTexList)) ||
        !Link(&h->texSizes, span, 0, 2) || !Link(&h->shadowPlanes, span, sizeof(EventShadowPlanes)) ||
        !Link(&h->blareObjects, span, 4) || !Link(&h->attachments, span, 4 * kEventAttachmentCount) ||
        !Link(&h->deformed, span, 4) || !Link(&h->upgrades, span, sizeof(EventUpgradeAttach) * kEventUpgradeAttachCount) ||
        !Link(&h->texAnim, span, sizeof(EventTexAnim)))
        return false;

    if (h->attachments) {
        for (int i = 0; i < kEventAttachmentCount; ++i) {
            Ptr32<qzObject>& p = h->attachments.get()[i];
            if (!Link(&p, span, sizeof(qzObject)) || !Tree(p, span)) return false;
        }
    }
    if (h->deformed && LoadU32(h->deformed.get()) != 0) {
        if (!Link(h->deformed.get(), span, sizeof(qzObject)) || !Tree(*h->deformed.get(), span)) return false;
    }
    for (std::size_t i = 0; i < scenes; ++i)
        if (!SceneConvert(&h->scenes.get()[i], span)) return false;
    if (h->texList) {
        // Checked before it is converted: its entries must lie in the file.
        if (!ConvTexListIn(h->texList, file, size)) {
            SceneError("texture list runs past the file");
            return false;
        }
        const qzTexList* list = h->texList;
        if (h->texSizes) {
            if (!span.Holds(h->texSizes.get(), std::size_t{4} * list->count)) {
                SceneError("texture sizes run past the file");
                return false;
            }
            for (std::uint32_t i = 0; i < 2 * list->count; ++i) SwapOnce16(&h->texSizes.get()[i]);
        }
    }
    if (EventShadowPlanes* planes = h->shadowPlanes) {
        SwapOnce32(&planes->count);
        for (std::uint32_t& w : planes->intensity) SwapOnce32(&w);
        if (!Link(&planes->corners, span, sizeof(float) * 48)) return false;
        for (int i = 0; planes->corners && i < 48; ++i) SwapOnce32(&planes->corners.get()[i]);
    }
    if (h->upgrades) {
        for (int i = 0; i < kEventUpgradeAttachCount; ++i) {
            EventUpgradeAttach& u = h->upgrades.get()[i];
            for (Ptr32<qzObject>* p : {&u.owner, &u.nodeA, &u.objectA, &u.nodeB, &u.objectB})
                if (!Link(p, span, sizeof(qzObject)) || !Tree(*p, span)) return false;
        }
    }
    if (h->texAnim && !TexAnimConvert(h->texAnim, span)) {
        SceneError("texture animation runs past the file");
        return false;
    }
    if (h->blareObjects) {
        for (int i = 0; i < kEventBlareObjectMax; ++i) {
            Ptr32<qzObject>* p = &h->blareObjects.get()[i];
            if (!span.Holds(p, 4)) return false;
            if (!Link(p, span, sizeof(qzObject))) return false;
            if (!*p) break;
        }
    }
    if (!TreesDrawable(h, span)) return false;
    EventSceneFile = h;
    return true;
}

namespace {

bool MotionDrawable(const qzMotion* m, std::uint32_t nodes, const unsigned char* file, std::size_t size);

struct MotionIndex {
    unsigned char* file;
    std::size_t size;
    std::uint32_t count; // entries, entry 0 included
    // Each entry's offset as it was checked. The motions are converted in
    // place, and a damaged motion's tables may lie over the index and
    // rewrite its words: the index is read once, before any conversion.
    std::vector<std::uint32_t> offsets;
    qzMotion* At(std::uint32_t i) const { return reinterpret_cast<qzMotion*>(file + offsets[i]); }
    // The motion of index `i`, or null for 0. False for an index the file
    // does not hold.
    bool Resolve(Ptr32<qzMotion>* field) const {
        const std::uint32_t i = field->raw;
        if (i == 0) return true;
        if (i >= count) {
            Magic::Base::Log(Magic::Base::kLogError, "event", "motion index %u outside the motion file's %u", i, count);
            return false;
        }
        // A shared motion: the first reference converted it; later ones find
        // it converted already.
        *field = At(i);
        // The node count goes with the first conversion of the keys: a
        // shared motion is checked then, once.
        const std::uint32_t nodes = field->get()->elementInfo >> 4u;
        ConvMotionKeys(field->get(), file, size);
        return MotionDrawable(field->get(), nodes, file, size);
    }
};

// The bytes of one key of the channel a flag bit names, as drawing reads it.
std::size_t KeyBytes(std::uint32_t bit) {
    switch (bit) {
    case kQzMotionPos: case kQzMotionAng: case kQzMotionScl: case kQzMotionDir: case kQzMotionTarget:
        return 16;
    case kQzMotionVertex: case kQzMotionNormal: case kQzMotionRoll: case kQzMotionFov:
        return 8;
    default:
        return sizeof(qzMotionKeyQuat); // the largest key
    }
}

// The channel bits drawing takes a node's channels for, in table order.
constexpr std::uint32_t kDrawnChannels = 0x21FF;

// What drawing trusts of a converted motion of `nodes` node records: a frame
// count of 0 or more, its tables on a word and inside the motion file, and
// each channel's keys (count times the channel's key size) on a word inside
// it too. Logged when not. (Channels flagged beyond a table's count are left
// out where they are read.)
bool MotionDrawable(const qzMotion* m, std::uint32_t nodes, const unsigned char* file, std::size_t size) {
    const auto fail = [&](const char* what) {
        Magic::Base::Log(Magic::Base::kLogError, "event", "motion at file offset 0x%X: %s",
                         static_cast<unsigned>(reinterpret_cast<const unsigned char*>(m) - file), what);
        return false;
    };
    const auto inside = [&](std::uintptr_t at, std::size_t n) {
        const auto begin = reinterpret_cast<std::uintptr_t>(file);
        return at >= begin && at - begin <= size && n <= size - (at - begin);
    };
    if (m->frameCount < 0) return fail("a negative frame count");
    const std::uint32_t channels = m->elementInfo & 0xFu;
    const std::uint32_t flags = m->channelFlags & kDrawnChannels;
    if (!m->keyData || channels == 0 || nodes == 0) return true;
    const std::uintptr_t table = m->keyData.raw;
    const std::size_t stride = std::size_t{8} * channels;
    if (table % 4 != 0) return fail("node tables off a word");
    if (nodes > size / stride || !inside(table, nodes * stride)) return fail("node tables run past the file");
    const auto* words = reinterpret_cast<const std::uint32_t*>(table);
    for (std::uint32_t n = 0; n < nodes; ++n, words += 2 * channels) {
        std::uint32_t rest = flags;
        for (std::uint32_t c = 0; c < channels; ++c) {
            const std::uint32_t bit = rest ? (rest & (0u - rest)) : 0u;
            rest &= ~bit;
            const std::uint32_t keys = words[c], count = words[channels + c];
            // A channel past the flagged ones is never read.
            if (keys == 0 || count == 0 || bit == 0) continue;
            const std::size_t keySize = KeyBytes(bit);
            if (keys % 4 != 0) return fail("keys off a word");
            if (count > size / keySize || !inside(keys, std::size_t{count} * keySize)) return fail("keys run past the file");
        }
    }
    return true;
}

} // namespace

bool EventMotionsRelocate(EventSceneHeader* scene, void* motions, std::size_t size) {
    if (!scene || !motions) return false;
    MotionIndex index{static_cast<unsigned char*>(motions), size, 1, {0}};
    // The index: entry 0 unused, ended by an offset of 0. Every entry is
    // checked before any is converted, so a damaged file is left as read.
    for (;; ++index.count) {
        const unsigned char* entry = index.file + 8 * std::size_t{index.count};
        if (8 * std::size_t{index.count} + 8 > size) {
            Magic::Base::Log(Magic::Base::kLogError, "event", "motion file index has no end");
            return false;
        }
        const std::uint32_t offset = LoadBE32(entry);
        if (offset == 0) break;
        if (offset > size - sizeof(qzMotion)) {
            Magic::Base::Log(Magic::Base::kLogError, "event", "motion %u lies outside the motion file", index.count);
            return false;
        }
        // The motion is read in place (the file itself starts on 32 bytes).
        if (offset % 4 != 0) {
            Magic::Base::Log(Magic::Base::kLogError, "event", "motion %u at offset 0x%X is not 4-byte aligned", index.count,
                             offset);
            return false;
        }
        index.offsets.push_back(offset);
    }
    std::vector<std::uint32_t> nodes(index.count, 0);
    for (std::uint32_t i = 1; i < index.count; ++i) nodes[i] = LoadBE32(index.file + 8 * std::size_t{i} + 4);
    for (std::uint32_t i = 1; i < index.count; ++i) {
        unsigned char* entry = index.file + 8 * std::size_t{i};
        StoreU32(entry, platform::ToPtr32(index.At(i)));
        StoreU32(entry + 4, nodes[i]);
        ConvMotion(index.At(i), index.file, static_cast<int>(nodes[i] & 0xFFF), size);
    }
    for (int s = 0; s <= scene->sceneCount; ++s) {
        EventScene& sc = scene->scenes.get()[s];
        for (int i = 0; sc.entities && i < sc.entityCount; ++i) {
            EventEntity& e = sc.entities.get()[i];
            if (!index.Resolve(&e.motion) || !index.Resolve(&e.shapeMotion)) return false;
        }
        for (int i = 0; sc.cameras && i < sc.cameraCount; ++i)
            if (!index.Resolve(&sc.cameras.get()[i])) return false;
        for (int i = 0; sc.locators && i < sc.locatorCount; ++i)
            if (!index.Resolve(&sc.locators.get()[i])) return false;
        if (EventStepList* list = sc.steps) {
            for (int i = 0; list->steps && i < list->count; ++i) {
                EventStep& st = list->steps.get()[i];
                const std::uint32_t shape = st.shapeMotion.raw;
                if (!index.Resolve(&st.motion)) return false;
                if (shape != 0 && shape >= index.count) return index.Resolve(&st.shapeMotion);
                if (shape) st.shapeMotion = index.At(shape);
            }
        }
    }
    return true;
}
