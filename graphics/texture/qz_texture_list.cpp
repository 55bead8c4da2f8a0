// Filling texture lists: PC replacement pictures from per-list picture
// archives ("prs\<name>.pak" with a ".inf" description member), console
// texture archives ("GVMH"/"PVMH") and single console texture files, and
// in-memory pictures. Archives are opened and their pictures made into
// device textures inside loading jobs; the tables are filled on the main
// thread once the job is done. Counts and names read from the files are
// held to the list's room and the records' own bytes.
#include "graphics/texture/qz_texture.h"

#include "engine/IO/Archive.h"
#include "engine/IO/Path.h"
#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/texture_decode.h"
#include "port/input_way.h"
#include "port/qxv_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using Magic::RenderCore::Texture;

namespace {

// One 60-byte record of a ".inf" member.
constexpr std::size_t kInfRecordBytes = 60;
constexpr std::size_t kInfNameBytes = 28;

struct InfRecord {
    std::string picture; // cut at its 28 bytes when it has no terminator
    std::int32_t id;
    std::uint32_t words[7]; // format code to flags word
};

// Pictures that show buttons: player 1 on the keyboard gets the variant
// drawn with keys ("<picture>K.dds").
constexpr const char* kKeyboardPictures[] = {
    "actionw02",
    "ad_entrance01",
    "add_odekake_menu_en",
    "add_odekake_menu_ja",
    "kin_ad_waku2",
    "add_select_karate_en",
    "add_select_karate_ja",
    "add_select_race_en",
    "add_select_race_ja",
    "matome01",
};

bool HasKeyboardVariant(const std::string& picture) {
    for (const char* name : kKeyboardPictures)
        if (picture == name) return true;
    return false;
}

std::uint32_t ReadLE32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint32_t ReadBE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
std::uint16_t ReadBE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// The picture archive of a list and what the job made of it.
struct PakListJob {
    std::string path;
    std::string list;
    bool single = false;        // one picture named after the list (qzTexListLoad)
    std::uint32_t capacity = 0; // records taken at most
    bool keyboard = false;      // the "K.dds" variants
    bool infRead = false;
    std::vector<InfRecord> records;
    std::vector<Texture*> textures; // one per record; null when its picture is missing or bad
};

// Runs on the job's worker: only the archive and new textures are touched.
void PakListJobRun(void* data) {
    auto* job = static_cast<PakListJob*>(data);
    std::unique_ptr<Magic::IO::Archive> archive(Magic::IO::CreateArchive());
    if (!archive) return;
    archive->OpenFile(job->path.c_str());
    QXVLog("Read pak file: %s", job->path.c_str());
    const Magic::IO::ArchiveDirectory* directory = archive->GetDirectory();

    const std::uint8_t* inf = nullptr;
    std::size_t infSize = 0;
    const std::string infName = job->list + "\\" + job->list + ".inf";
    if (!QXVArchiveMemberBytes(directory, infName.c_str(), &inf, &infSize)) return;
    const std::size_t count = std::min<std::size_t>(infSize / kInfRecordBytes, job->capacity);
    job->infRead = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* r = inf + i * kInfRecordBytes;
        InfRecord record;
        const char* name = reinterpret_cast<const char*>(r);
        record.picture.assign(name, ::strnlen(name, kInfNameBytes));
        record.id = static_cast<std::int32_t>(ReadLE32(r + 28));
        for (int w = 0; w < 7; ++w)
            record.words[w] = ReadLE32(r + 32 + 4 * w);
        job->records.push_back(record);
    }
    for (const InfRecord& record : job->records) {
        std::string member = job->list + "\\";
        if (job->single) {
            member += job->list;
        } else {
            member += record.picture;
            if (job->keyboard && HasKeyboardVariant(record.picture)) member += "K";
        }
        member += ".dds";
        job->textures.push_back(QXVTextureFromArchiveMember(directory, member.c_str(), 0, 0));
    }
}

// "./resource/<data folder>prs\<name>.pak" as the file layer opens it.
std::string PicturePakPath(const char* name) {
    return Magic::IO::Path::NormalizeKey(std::string("./resource/") + QXVDataFolder() + "prs\\" + name +
                                         ".pak");
}

// Claims the memory record of a .inf record and gives it the description and
// the texture; null (the texture destroyed) when no record is free.
qzTextureMemRecord* StorePicture(const InfRecord& record, Texture* texture) {
    const int index = qzTextureClaim(record.id);
    if (index < 0) {
        delete texture;
        return nullptr;
    }
    qzTextureMemRecord& p = qzTextureMemList[index];
    p.word0 = p.word1 = 0;
    p.palette = -1;
    p.word5 = 0;
    qzTextureRecord* q = p.record;
    q->id = record.id;
    const std::uint32_t* w = record.words;
    q->desc = {w[0], w[1], w[2], w[3], w[4], w[5], w[6], texture};
    return &p;
}

// The texture id an unloaded entry asks for; an entry already holding a
// record (a list loaded twice) asks for that record's id again.
std::int32_t EntryId(const qzTexName& entry) {
    const qzTextureMemRecord* p = entry.texture.get();
    if (qzTextureMemList && p >= qzTextureMemList && p < qzTextureMemList + kTextureTableRecords && p->record)
        return p->record->id;
    return static_cast<std::int32_t>(entry.texture.raw);
}

// Bytes of texel data an in-memory picture of this console kind holds.
std::size_t MemoryPictureBytes(std::uint32_t kind, std::uint32_t width, std::uint32_t height) {
    const std::size_t texels = std::size_t{width} * height;
    switch (kind) {
    case 6:
        return texels * 4;
    case 5:
        return texels * 2;
    default:
        return texels / 2; // 4-bit formats
    }
}

qzTextureMemRecord* LoadMemoryPicture(const qzTexName& entry) {
    const auto* picture = reinterpret_cast<const qzTexMemoryPicture*>(entry.name.get());
    const std::int32_t id = EntryId(entry);
    if (!picture) return nullptr;
    const int index = qzTextureClaim(id);
    if (index < 0) return nullptr;
    qzTextureMemRecord& p = qzTextureMemList[index];
    p.word0 = p.word1 = p.word5 = 0;
    p.palette = -1;
    qzTextureRecord* q = p.record;
    q->id = id;
    q->desc = {};
    q->desc.format = picture->format;
    q->desc.kind = (picture->format & 0xF) != 0 ? picture->format & 0xF : 5;
    q->desc.width = picture->width;
    q->desc.height = picture->height;
    GvrTextureDecode(&q->desc, picture->pixels.get(),
                     MemoryPictureBytes(q->desc.kind, picture->width, picture->height));
    return &p;
}

// The console texture file "<name>.GVR"; false when there is none.
bool LoadConsoleFile(qzTexName& entry) {
    const std::string file = std::string(entry.name.get()) + ".GVR";
    int size = 0;
    if (QXVFileGetSize(file.c_str(), &size) != 0 || size <= 0) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    int read = 0;
    if (QXVFileReadAsync(file.c_str(), bytes.data(), &read, bytes.size()) != 0) return false;
    entry.texture = qzTextureFromConsole(EntryId(entry), bytes.data(), static_cast<std::size_t>(read));
    return true;
}

// One console texture chunk parsed into a description.
struct ConsoleTexture {
    bool gvr = false;
    qzTextureDesc desc = {};
    const std::uint8_t* texels = nullptr;
    std::size_t texelBytes = 0;
};

// Reads the "GVRT"/"PVRT" chunk at `at`; false when its header is cut off.
bool ParseTextureChunk(const std::uint8_t* data, std::size_t size, std::size_t at, ConsoleTexture* out) {
    if (size - at < 16) return false;
    const std::uint8_t* c = data + at;
    const std::uint32_t chunkSize = ReadLE32(c + 4);
    out->gvr = c[0] == 'G';
    qzTextureDesc& d = out->desc;
    d = {};
    if (out->gvr) {
        d.format = ReadBE32(c + 8);
        d.kind = c[11];
        d.flags = kTexDescFlagMipChain | ((c[10] & 2) ? kTexDescFlagPalette : 0u);
    } else {
        // Pixel format byte, then data format byte.
        d.format = static_cast<std::uint32_t>(c[9]) << 24 | c[8];
        d.kind = static_cast<std::uint32_t>(c[8]) << 27;
        d.flags = kTexDescFlagMipChain;
    }
    d.width = ReadBE16(c + 12);
    d.height = ReadBE16(c + 14);
    d.size = chunkSize >= 8 ? chunkSize - 8 : 0;
    out->texels = c + 16;
    out->texelBytes = std::min<std::size_t>(d.size, size - at - 16);
    return true;
}

bool TagIs(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}
bool IsTextureChunk(const std::uint8_t* p) {
    return TagIs(p, "GVRT") || TagIs(p, "PVRT");
}

// Where the chunk after the one at `at` starts; `size` when it would not fit.
std::size_t NextChunk(const std::uint8_t* data, std::size_t size, std::size_t at) {
    const std::uint64_t next = std::uint64_t{at} + 8 + ReadLE32(data + at + 4);
    return next > size ? size : static_cast<std::size_t>(next);
}

} // namespace

qzTextureMemRecord* qzTextureFromConsole(int index, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes) return nullptr;
    ConsoleTexture texture;
    bool found = false;
    for (std::size_t at = 0; !found && at < size && size - at >= 8;) {
        const std::uint8_t* c = bytes + at;
        if (TagIs(c, "GBIX") && size - at >= 12) {
            index = static_cast<int>(ReadBE32(c + 8));
        } else if (IsTextureChunk(c)) {
            if (!ParseTextureChunk(bytes, size, at, &texture)) return nullptr;
            found = true;
        }
        at = NextChunk(bytes, size, at);
    }
    if (!found) return nullptr;
    const int slot = qzTextureClaim(index);
    if (slot < 0) return nullptr;
    qzTextureMemRecord& p = qzTextureMemList[slot];
    qzTextureRecord* q = p.record;
    q->id = index;
    q->desc = texture.desc;
    if (texture.gvr) {
        GvrTextureDecode(&q->desc, texture.texels, texture.texelBytes);
    } else {
        PvrTextureDecode(&q->desc, texture.texels, texture.texelBytes);
    }
    return &p;
}

int qzTexArchiveLoad(const void* data, std::size_t size, qzTexList* list, std::uint32_t capacity) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || !list || !list->textures) return -1;
    bool header = false;
    std::uint16_t flags = 0;
    std::size_t entryBytes = 0;
    const std::uint8_t* entries = nullptr;
    std::size_t entryCount = 0; // entries the header holds within the data
    std::uint32_t i = 0;
    for (std::size_t at = 0; at < size && size - at >= 8; at = NextChunk(bytes, size, at)) {
        const std::uint8_t* c = bytes + at;
        if (TagIs(c, "GVMH") || TagIs(c, "PVMH")) {
            if (size - at < 12) return -1;
            flags = ReadBE16(c + 8);
            const std::uint16_t count = ReadBE16(c + 10);
            entryBytes = 6 + ((flags & 1) ? 28 : 0) + ((flags & 2) ? 2 : 0) + ((flags & 4) ? 2 : 0);
            entries = c + 12;
            // Entries are read from the header chunk only.
            const std::size_t chunkEnd = NextChunk(bytes, size, at);
            entryCount = chunkEnd > at + 12 ? (chunkEnd - at - 12) / entryBytes : 0;
            // The list has room for `capacity` entries, whatever the header says.
            list->count = std::min<std::uint32_t>(count, capacity);
            header = true;
            i = 0;
            if (i >= list->count) return 1;
        } else if (header && IsTextureChunk(c)) {
            std::int32_t index = -1;
            if (flags & 8) {
                if (i >= entryCount) return -1;
                index = static_cast<std::int32_t>(ReadBE32(entries + i * entryBytes + entryBytes - 4));
            }
            list->textures.get()[i].texture = qzTextureFromConsole(index, c, size - at);
            if (++i >= list->count) return 1;
        }
    }
    return -1;
}

int qzTexListLoadPak(const char* name, qzTexList* list, std::uint32_t capacity) {
    if (!name || !list || !list->textures) return 0;
    const std::string path = PicturePakPath(name);
    if (!QXVFileExists(path.c_str())) return 0;
    PakListJob job;
    job.path = path;
    job.list = Magic::IO::Path::ToLower(name);
    job.capacity = capacity;
    job.keyboard = InputWay[0] == 0;
    QXVLoadingJobRun(PakListJobRun, &job);
    if (!job.infRead) {
        // Without its description the archive says nothing about the list:
        // the list stays as it was, and the caller may try the console archive.
        QXVLog("Warning! No texture description in %s", path.c_str());
        return 0;
    }
    qzTexName* entries = list->textures.get();
    for (std::size_t i = 0; i < job.records.size(); ++i)
        entries[i].texture = StorePicture(job.records[i], job.textures[i]);
    list->count = static_cast<std::uint32_t>(job.records.size());
    return 1;
}

int qzTexListLoad(qzTexList* list) {
    if (!list || !list->textures) return 1;
    qzTexName* entries = list->textures.get();
    for (std::uint32_t i = 0; i < list->count; ++i) {
        qzTexName& entry = entries[i];
        if (entry.attr & kTexNameInMemory) {
            entry.texture = LoadMemoryPicture(entry);
            continue;
        }
        if (!entry.name) continue;
        const std::string path = PicturePakPath(entry.name.get());
        if (QXVFileExists(path.c_str())) {
            PakListJob job;
            job.path = path;
            job.list = Magic::IO::Path::ToLower(entry.name.get());
            job.single = true;
            job.capacity = 1;
            QXVLoadingJobRun(PakListJobRun, &job);
            if (!job.infRead || job.records.empty()) continue;
            entry.texture = StorePicture(job.records[0], job.textures[0]);
            continue;
        }
        LoadConsoleFile(entry);
    }
    return 1;
}
