// The texture table and memory list: records found and claimed by global id,
// reference counting across lists, release of one list or of everything, and
// the selection of a list's texture as the current material's and as a
// stage's bind.
#include "graphics/texture/qz_texture.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/draw/qz_render_state.h"

#include <cstring>

qzTextureRecord* qzTextureTable;
qzTextureMemRecord* qzTextureMemList;
std::int32_t qzTexturesInUse;
std::int32_t qzTextureError;
std::int32_t qzTextureMissingIndex;

namespace {

constexpr int kStages = 8;
QXVTexBinding g_stageBindings[kStages];
const qzTextureDesc* g_tinyDesc;

void MemRecordReset(qzTextureMemRecord& p) {
    p = {0, 0, -1, nullptr, 0, 0};
}

// A table record is free when it carries no id and nothing counts it: records
// claimed without an id (console textures without a global index) keep id -1
// while in use.
bool TableRecordFree(const qzTextureRecord& q) {
    return q.id == -1 && q.refCount <= 0;
}

// A record's description stops being the current material's once the record
// is cleared: the record may be claimed for another picture next, and a
// drawer must not take that picture's format for the texture it had. Its
// reference count goes to 0 with it (also when everything is released): a
// record counts as free only with id -1 and no count (TableRecordFree), and a
// count left over would keep a cleared record from ever being claimed again.
void TableRecordClear(qzTextureRecord& q) {
    if (qzCurrentMaterial && qzCurrentMaterial->texDesc == &q.desc) qzCurrentMaterial->texDesc = nullptr;
    q.id = -1;
    q.desc = {};
    q.refCount = 0;
}

// The memory record an entry points at, or null when the entry holds no
// record of the current list (an id never loaded, or a stale value).
qzTextureMemRecord* MemRecordOf(const qzTexName& entry) {
    auto* p = entry.texture.get();
    if (!p || !qzTextureMemList || p < qzTextureMemList || p >= qzTextureMemList + kTextureTableRecords)
        return nullptr;
    const auto offset = reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(qzTextureMemList);
    return offset % static_cast<std::ptrdiff_t>(sizeof(qzTextureMemRecord)) == 0 ? p : nullptr;
}

// Entry `index` of the current material's list with a table record, or null.
qzTextureRecord* CurrentListRecord(int index) {
    const qzTexList* list = qzCurrentMaterial ? qzCurrentMaterial->texList : nullptr;
    if (!list || !list->textures || index < 0 || static_cast<std::uint32_t>(index) >= list->count)
        return nullptr;
    const qzTextureMemRecord* p = MemRecordOf(list->textures.get()[index]);
    return p ? p->record : nullptr;
}

const qzTextureMemRecord* CurrentListMemRecord(int index) {
    const qzTexList* list = qzCurrentMaterial ? qzCurrentMaterial->texList : nullptr;
    if (!list || !list->textures || index < 0 || static_cast<std::uint32_t>(index) >= list->count)
        return nullptr;
    return MemRecordOf(list->textures.get()[index]);
}

// The bind request of a list texture: its device texture with the wrap codes,
// filters 1, the mip flag and the palette of palette textures.
void BindRequestFill(QXVTexBinding* binding, const qzTextureMemRecord* p, int wrapU, int wrapV) {
    const qzTextureRecord* q = p ? p->record : nullptr;
    *binding = {};
    binding->palette = -1;
    if (!q) return;
    binding->texture = q->desc.texture;
    binding->wrapS = wrapU;
    binding->wrapT = wrapV;
    binding->minFilter = 1;
    binding->magFilter = 1;
    binding->flag = q->desc.flags >> 31;
    binding->palette = (q->desc.flags & kTexDescFlagPalette) ? p->palette : -1;
}

// Wrap codes of a tiny chunk's flags: clamp, mirror or repeat.
int TinyWrap(bool clamp, bool mirror) {
    return clamp ? 0 : mirror ? 2 : 1;
}

} // namespace

void qzTextureDestroy(qzTextureDesc* desc) {
    if (!desc || !desc->texture) return;
    delete desc->texture;
    desc->texture = nullptr;
}

void qzTextureTableInit(qzTextureRecord* block) {
    // Every description lived in the block the table had before.
    if (qzCurrentMaterial) qzCurrentMaterial->texDesc = nullptr;
    qzTextureTable = block;
    if (!block) return;
    for (int i = 0; i < kTextureTableRecords; ++i) {
        block[i] = {};
        block[i].id = -1;
    }
}

void qzTextureListInit(qzTextureMemRecord* block) {
    qzTextureMemList = block;
    if (!block) return;
    for (int i = 0; i < kTextureTableRecords; ++i)
        MemRecordReset(block[i]);
}

void qzTextureReleaseAll() {
    if (qzTextureTable) {
        for (int i = 0; i < kTextureTableRecords; ++i) {
            qzTextureRecord& q = qzTextureTable[i];
            // Every texture goes, also those claimed without an id; only
            // records marked as kept by their owner leave the texture alone.
            if (q.desc.flags != kTexDescFlagKept) qzTextureDestroy(&q.desc);
            TableRecordClear(q);
        }
    }
    if (qzTextureMemList)
        for (int i = 0; i < kTextureTableRecords; ++i)
            MemRecordReset(qzTextureMemList[i]);
    qzTexturesInUse = 0;
    if (qzCurrentMaterial) qzCurrentMaterial->texId = -1;
}

int qzTextureFind(int id) {
    if (id == -1 || !qzTextureMemList) return -1;
    for (int i = 0; i < kTextureTableRecords; ++i) {
        const qzTextureRecord* q = qzTextureMemList[i].record;
        if (q && q->id == id) return i;
    }
    return -1;
}

int qzTextureFindFree(qzTextureRecord** record) {
    int found = -1;
    if (qzTextureMemList) {
        for (int i = 0; i < kTextureTableRecords && found < 0; ++i)
            if (!qzTextureMemList[i].record) found = i;
    }
    if (record) {
        *record = nullptr;
        if (qzTextureTable) {
            for (int i = 0; i < kTextureTableRecords && !*record; ++i)
                if (TableRecordFree(qzTextureTable[i])) *record = &qzTextureTable[i];
        }
        if (!*record) found = -1;
    }
    if (found < 0) qzTextureError = kTextureErrorNoFreeRecord;
    return found;
}

int qzTextureAlloc(int id) {
    qzTextureRecord* q = nullptr;
    const int index = qzTextureFindFree(&q);
    if (index < 0) return -1;
    qzTextureMemRecord& p = qzTextureMemList[index];
    p.record = q;
    if (id != -1) q->id = id;
    q->refCount = 1;
    p.useCount = 1;
    ++qzTexturesInUse;
    return index;
}

int qzTextureClaim(int id) {
    const int index = qzTextureFind(id);
    if (index < 0) return qzTextureAlloc(id);
    // Another list holds this id already: the record is shared, and the new
    // picture replaces the old one for both.
    qzTextureMemRecord& p = qzTextureMemList[index];
    qzTextureDestroy(&p.record->desc);
    ++p.record->refCount;
    ++p.useCount;
    return index;
}

qzTextureDesc* qzTextureDescGet(int id) {
    const int index = qzTextureFind(id);
    return index < 0 ? nullptr : &qzTextureMemList[index].record->desc;
}

int qzTexListRelease(qzTexList* list) {
    if (!list || !list->textures) return -1;
    int result = 1;
    qzTexName* entries = list->textures.get();
    for (std::uint32_t i = 0; i < list->count; ++i) {
        qzTexName& entry = entries[i];
        qzTextureMemRecord* p = MemRecordOf(entry);
        qzTextureRecord* q = p ? p->record : nullptr;
        if (!q) {
            qzTextureMissingIndex = static_cast<std::int32_t>(i);
            result = -1;
            entry.texture = nullptr;
            continue;
        }
        if (p->useCount > 0) --p->useCount;
        if (q->refCount > 0) {
            --q->refCount;
            if (q->refCount == 0) {
                qzTextureDestroy(&q->desc);
                if (qzCurrentMaterial) qzCurrentMaterial->texId = -1;
            }
        }
        if (q->refCount <= 0) {
            --qzTexturesInUse;
            TableRecordClear(*q);
        }
        if (p->useCount <= 0) MemRecordReset(*p);
        entry.texture = nullptr;
    }
    return result;
}

// --- Current texture and binds ---

void qzTexListSetCurrent(qzTexList* list) {
    if (qzCurrentMaterial) qzCurrentMaterial->texList = list;
}

int qzTextureSetCurrent(int index) {
    if (!qzCurrentMaterial) return 1;
    qzTextureRecord* q = CurrentListRecord(index);
    qzCurrentMaterial->texDesc = q ? &q->desc : nullptr;
    qzCurrentMaterial->texId = q ? q->id : -1;
    qzCurrentMaterial->texIndex = index;
    return 1;
}

void qzTextureSelect(int index, int wrapU, int wrapV, int stage) {
    if (stage < 0 || stage >= kStages) return;
    QXVTexBinding binding;
    BindRequestFill(&binding, CurrentListMemRecord(index), wrapU, wrapV);
    QXVTextureBind(&binding, stage);
}

void qzTextureBindTiny(int word, int flags) {
    const qzTextureMemRecord* p = CurrentListMemRecord(word & 0x1FFF);
    QXVTexBinding binding;
    BindRequestFill(&binding, p, TinyWrap(flags & 0x2000, flags & 0x8000),
                    TinyWrap(flags & 0x1000, flags & 0x4000));
    QXVTextureBind(&binding, 0);
    g_tinyDesc = p && p->record ? &p->record->desc : nullptr;
}

void qzTextureBindTinyStage(int word, int flags, int stage) {
    if (stage < 0 || stage >= kStages) return;
    const qzTextureMemRecord* p = CurrentListMemRecord(word & 0x1FFF);
    const bool mirrorV = static_cast<std::int16_t>(flags) < 0;
    BindRequestFill(&g_stageBindings[stage], p, TinyWrap(flags & 0x2000, flags & 0x8000),
                    TinyWrap(flags & 0x1000, mirrorV));
}

const qzTextureDesc* qzTinyTextureDesc() {
    return g_tinyDesc;
}

QXVTexBinding* qzStageBinding(int stage) {
    return stage >= 0 && stage < kStages ? &g_stageBindings[stage] : nullptr;
}

// --- Palettes ---

int qzPaletteLoad(qzPaletteRecord* palette, const void* chunk, std::size_t size) {
    qzTextureError = 0;
    qzTextureMissingIndex = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(chunk);
    if (!palette || !bytes || size < 16 || std::memcmp(bytes, "GVPL", 4) != 0) return -1;
    const auto be16 = [bytes](std::size_t at) {
        return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
    };
    std::uint32_t chunkSize;
    std::memcpy(&chunkSize, bytes + 4, 4);
    palette->type = be16(8);
    for (int i = 0; i < 3; ++i)
        palette->fields[i] = be16(10 + 2 * i);
    palette->data = bytes + 16;
    // The palette runs to the chunk's end, but never past the bytes at hand.
    const std::size_t stated = chunkSize >= 8 ? chunkSize - 8u : 0u;
    palette->size = static_cast<std::uint32_t>(stated < size - 16 ? stated : size - 16);
    return 0;
}
