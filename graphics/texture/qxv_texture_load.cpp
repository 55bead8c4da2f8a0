// Pictures the PC port adds: the current picture archive and its members,
// pictures by path (an archive beside the path, else the loose file), the
// creation of textures from picture files, plain and render-target textures,
// the text image upload, and the render glue's start-up and shutdown.
// Archives are read and pictures made into textures inside loading jobs, so
// the loading screen or the current frame stays on screen meanwhile; the
// device makes the OpenGL objects of such textures on the main thread.
#include "graphics/texture/qxv_texture_load.h"

#include "engine/IO/Archive.h"
#include "engine/IO/Path.h"
#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qz_texture_picture.h"
#include "port/app_shell.h"
#include "port/loading_jobs.h"
#include "port/qxv_file.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using Magic::RenderCore::PixelFormat;
using Magic::RenderCore::Texture;

// Rows lie one after another, kTextImageWidth words each with no padding. QXVTextImageUpload
// copies the words bit for bit, so whoever draws here must already use the target texture's
// channel order.
std::uint32_t QXVTextImage[kTextImageWidth * kTextImageHeight];

namespace {

// Side of both the colour targets and the one depth surface they share; the two are made from this
// same constant so that their sizes match.
constexpr int kRenderTargetSide = 512;
constexpr int kNowLoadingPictures = 2;

// Owned here. The same object is opened again for each new name until QXVPakClose deletes it.
Magic::IO::Archive* g_pictureArchive; // the current picture archive, made on first use
// Owned here until shutdown; a slot stays null when its picture could not be read.
QXVTexBinding* g_nowLoading[kNowLoadingPictures];
Texture* g_sharedDepth;

// The binding takes the texture over, and QXVPictureRelease frees both. The values follow the
// field order of QXVTexBinding: clamp on both axes, both filters 1, flag 0 and no palette, so a
// change to that struct's order has to be repeated here.
QXVTexBinding* NewBinding(Texture* texture) {
    return new QXVTexBinding{texture, 0, 0, 1, 1, 0, -1};
}

// A member of an archive made into a texture inside a job.
struct MemberJob {
    // Borrowed for the length of the job; null makes the load fail with a log line.
    const Magic::IO::Archive* archive;
    std::string member;
    std::int32_t levels;
    std::uint32_t flags;
    // The result, null when the load failed. The code that started the job takes ownership.
    Texture* texture;
};

// The record lives on the starter's stack and its texture is read straight after QXVLoadingJobRun,
// so the job has to be finished when that call returns.
void MemberJobRun(void* data) {
    auto* job = static_cast<MemberJob*>(data);
    job->texture = QXVTextureFromArchiveMember(job->archive ? job->archive->GetDirectory() : nullptr,
                                               job->member.c_str(), job->levels, job->flags);
}

// An archive of its own opened and one member made into a texture, in a job.
struct ArchiveMemberJob {
    std::string path;
    MemberJob member;
};

// The archive lives only inside this call, so the member must be made into a texture before it
// returns. If no archive can be made, the record's texture stays null and the caller sees a failed
// load.
void ArchiveMemberJobRun(void* data) {
    auto* job = static_cast<ArchiveMemberJob*>(data);
    std::unique_ptr<Magic::IO::Archive> archive(Magic::IO::CreateArchive());
    if (!archive) return;
    archive->OpenFile(job->path.c_str());
    QXVLog("Read pak file: %s", job->path.c_str());
    job->member.archive = archive.get();
    MemberJobRun(&job->member);
    // The archive is deleted on return, so the record must not keep its address.
    job->member.archive = nullptr;
}

// "./resource/" + folder + name in the form archive paths are opened in.
std::string ResourcePath(const std::string& folder, const std::string& name) {
    return Magic::IO::Path::NormalizeKey("./resource/" + folder + name);
}

// Reads the whole file on the calling thread's path, without a loading job, and returns null for a
// missing, empty or undecodable file. Both file calls report success as 0.
QXVTexBinding* LoadLooseFile(const char* path) {
    int size = 0;
    if (QXVFileGetSize(path, &size) != 0 || size <= 0) return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    int read = 0;
    if (QXVFileReadAsync(path, bytes.data(), &read, bytes.size()) != 0) return nullptr;
    auto* texture = new Texture();
    // Decodes the number of bytes actually read, which may differ from the size asked for before.
    if (!QXVTextureCreateFromPicture(texture, bytes.data(), static_cast<std::size_t>(read), 0, 0)) {
        delete texture;
        return nullptr;
    }
    return NewBinding(texture);
}

// The Now Loading pictures of the text language, read at start-up.
void NowLoadingLoad() {
    const std::string path = ResourcePath("", "gd_PC\\QXV\\NowLoading.pak");
    std::unique_ptr<Magic::IO::Archive> archive(Magic::IO::CreateArchive());
    if (!archive) return;
    archive->OpenFile(path.c_str());
    // A language above 5 falls back to 0: 3 reads LOAD_text_3.dds, 7 reads LOAD_text_0.dds.
    const int language = TextLanguage <= 5 ? TextLanguage : 0;
    char caption[32];
    std::snprintf(caption, sizeof caption, "LOAD_text_%d.dds", language);
    // The order fixes the indices of QXVNowLoadingPicture: 0 is the caption in the text language,
    // 1 the picture common to all languages.
    const char* names[kNowLoadingPictures] = {caption, "LOAD.dds"};
    for (int i = 0; i < kNowLoadingPictures; ++i) {
        const std::string member = std::string("NowLoading\\") + names[i];
        // Loaded directly rather than through QXVLoadingJobRun, since start-up gets here before
        // the loading glue is set. A missing member only leaves its slot null.
        if (Texture* texture = QXVTextureFromArchiveMember(archive->GetDirectory(), member.c_str(), 0, 0))
            g_nowLoading[i] = NewBinding(texture);
    }
}

// The entries are matched by position, so their order must follow the fields of QXVLoadingGlue.
const QXVLoadingGlue kLoadingGlue = {
    QXVViewportGet,  QXVViewportSet,       QXVImmStreamReset, QXVScreenCapture,  QXVScreenCaptureDraw,
    QXVDrawSprite2D, QXVNowLoadingPicture, QXVPakOpen,        QXVPakTextureLoad, QXVPakClose,
};

} // namespace

// Mode 1 shows the Now Loading screen while the job runs; every other value keeps the current
// frame.
void QXVLoadingJobRun(void (*callback)(void* data), void* data) {
    if (LoadingMode == 1) {
        QXV_AsynDoWithNowLoading(callback, data);
    } else {
        QXV_AsynDoWithCurrentFrame(callback, data);
    }
}

// --- Picture files ---

bool QXVTextureCreateFromPicture(Texture* texture, const void* data, std::size_t size, std::int32_t levels,
                                 std::uint32_t flags) {
    // The device call takes a signed 32-bit size, so a larger one is refused before the cast could
    // change it.
    if (!texture || !data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return false;
    // DDS data goes to the texture whole, in its own pixel format; the other kinds are decoded to
    // 32-bit ARGB first.
    if (PictureKindOf(data, size) == PictureKind::Dds)
        return texture->CreateFromMemory(data, static_cast<std::int32_t>(size), levels, flags);
    PictureImage image;
    std::string why;
    if (!PictureDecode(data, size, &image, &why)) {
        QXVLog("Warning! Picture not loaded: %s", why.c_str());
        return false;
    }
    if (!texture->Create(Magic::RenderCore::kTextureKind2D, static_cast<std::int32_t>(image.width),
                         static_cast<std::int32_t>(image.height), 1, PixelFormat::A8R8G8B8, levels,
                         Magic::RenderCore::ResourcePool::Managed, flags))
        return false;
    Magic::RenderCore::TextureLock lock;
    if (!texture->Lock(0, Magic::RenderCore::LockMode::Discard, &lock)) {
        // Gives back the storage Create made, while the Texture object itself stays with the
        // caller, who deletes it on failure.
        texture->Release();
        return false;
    }
    const std::size_t rowBytes = std::size_t{image.width} * 4;
    // A row never runs past the locked pitch. For a width of 100, rowBytes is 400: a pitch of 512
    // copies 400 bytes and a pitch of 256 copies 256. The source still steps by the full width and
    // the target by the pitch.
    const std::size_t copy = lock.pitch > 0 && static_cast<std::size_t>(lock.pitch) < rowBytes
                                 ? static_cast<std::size_t>(lock.pitch)
                                 : rowBytes;
    for (std::uint32_t y = 0; y < image.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(lock.bits) + std::size_t{y} * lock.pitch,
                    image.argb.data() + std::size_t{y} * image.width, copy);
    texture->Unlock();
    // Only the top level was filled above; the lower ones are derived from it, which needs a
    // current device.
    if (texture->GetLevels() > 1) {
        if (Magic::RenderCore::RenderDevice* device = Magic::RenderCore::GetCurrentRenderDevice())
            device->GenerateMipmaps(texture);
    }
    return true;
}

// Hands out a pointer into the archive's own data without copying, so it must not be used after
// the archive is gone. On failure both outputs keep their old values.
bool QXVArchiveMemberBytes(const Magic::IO::ArchiveDirectory* directory, const char* name,
                           const std::uint8_t** data, std::size_t* size) {
    Magic::IO::ArchiveEntry entry;
    if (!directory || !name || !directory->Find(name, &entry) || !entry.data) return false;
    // The smaller size bounds the read: an entry of size 1000 with 600 bytes stored yields 600.
    const int usable = entry.size < entry.storedSize ? entry.size : entry.storedSize;
    if (usable <= 0) return false;
    *data = entry.data;
    *size = static_cast<std::size_t>(usable);
    return true;
}

// The caller owns the returned texture. A null directory or name is handled like a member that is
// not found.
Texture* QXVTextureFromArchiveMember(const Magic::IO::ArchiveDirectory* directory, const char* name,
                                     std::int32_t levels, std::uint32_t flags) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (!QXVArchiveMemberBytes(directory, name, &data, &size)) {
        QXVLog("Warning! Can not find %s", name ? name : "");
        return nullptr;
    }
    QXVLog("start load tex");
    auto* texture = new Texture();
    if (!QXVTextureCreateFromPicture(texture, data, size, levels, flags)) {
        QXVLog("Warning! Can not create texture %s", name);
        delete texture;
        return nullptr;
    }
    return texture;
}

// --- The current picture archive ---

void QXVPakOpen(const char* name) {
    if (!name) return;
    if (!g_pictureArchive) g_pictureArchive = Magic::IO::CreateArchive();
    if (!g_pictureArchive) return;
    const std::string path = ResourcePath(QXVDataFolder(), name);
    // The record only points at the path's characters, so the string must outlive the job.
    QXVArchiveOpenRecord record{g_pictureArchive, path.c_str(), nullptr};
    QXVLoadingJobRun(QXVArchiveOpenJob, &record);
}

// The output is written only on success, so a caller that has to detect failure should set it to
// null beforehand.
void QXVPakTextureLoad(const char* member, QXVTexBinding** out) {
    if (!member || !g_pictureArchive) return;
    MemberJob job{g_pictureArchive, member, 1, 1, nullptr};
    QXVLoadingJobRun(MemberJobRun, &job);
    if (!job.texture) return;
    // With nowhere to put the result, the texture would otherwise have no owner.
    if (!out) {
        delete job.texture;
        return;
    }
    *out = NewBinding(job.texture);
}

// Bindings already handed out by QXVPakTextureLoad belong to their callers and are not released
// here. Closing twice is harmless, and the next QXVPakOpen makes a new archive.
void QXVPakClose() {
    delete g_pictureArchive;
    g_pictureArchive = nullptr;
}

// The binding stays owned by this table, so callers must not release it.
QXVTexBinding* QXVNowLoadingPicture(int index) {
    return index >= 0 && index < kNowLoadingPictures ? g_nowLoading[index] : nullptr;
}

// --- Pictures by path ---

QXVTexBinding* QXVTextureLoadFile(const char* path) {
    if (!path) return nullptr;
    const std::string whole = path;
    const std::size_t fileAt = whole.find_last_of("/\\");
    if (fileAt != std::string::npos) {
        const std::string folder = whole.substr(0, fileAt);
        const std::string file = whole.substr(fileAt + 1);
        const std::size_t archiveAt = folder.find_last_of("/\\");
        const std::string parent =
            archiveAt == std::string::npos ? std::string() : folder.substr(0, archiveAt);
        const std::string archive = archiveAt == std::string::npos ? folder : folder.substr(archiveAt + 1);
        // For "a/b/c.dds" the parent is "a" and the archive "b": the pak is a\b.pak under the data
        // folder, and the member looked up in it is b\c.dds.
        const std::string pak = ResourcePath(QXVDataFolder(), parent + "\\" + archive + ".pak");
        if (!archive.empty() && QXVFileExists(pak.c_str())) {
            // PNG pictures carry one level; the others keep the file's own.
            const std::int32_t levels = whole.find(".png") != std::string::npos ? 1 : 0;
            ArchiveMemberJob job{pak, {nullptr, archive + "\\" + file, levels, 1, nullptr}};
            QXVLoadingJobRun(ArchiveMemberJobRun, &job);
            // Once the pak exists it decides the result; a member missing from it is not searched
            // for as a loose file.
            return job.member.texture ? NewBinding(job.member.texture) : nullptr;
        }
    }
    // Reached when the path has no folder or no pak matches; the path is then used as given,
    // without the resource prefix.
    return LoadLooseFile(path);
}

// Deletes the texture along with the binding, so two bindings must not share one texture if both
// are released this way.
void QXVPictureRelease(QXVTexBinding* binding) {
    if (!binding) return;
    delete binding->texture;
    delete binding;
}

// --- Plain and render-target textures ---

Texture* QXVTextureCreate(int width, int height, int kind, int levels) {
    auto* texture = new Texture();
    // Render targets ignore the width, height and levels passed in. The first one also makes the
    // depth surface, which later ones reuse.
    if (kind == kTextureKindRenderTarget) {
        texture->CreateRenderTarget(kRenderTargetSide, kRenderTargetSide, PixelFormat::A8R8G8B8,
                                    Magic::RenderCore::ResourcePool::Default, false);
        if (!g_sharedDepth) {
            g_sharedDepth = new Texture();
            g_sharedDepth->CreateDepthStencil(kRenderTargetSide, kRenderTargetSide, PixelFormat::D24S8);
        }
        return texture;
    }
    const auto w = static_cast<std::uint16_t>(width);
    const auto h = static_cast<std::uint16_t>(height);
    // A size of 0 creates no storage, yet the object is still returned, so a non-null result does
    // not prove there are texels to lock.
    if (w != 0 && h != 0)
        texture->Create(Magic::RenderCore::kTextureKind2D, w, h, 1, PixelFormat::A8R8G8B8, levels,
                        Magic::RenderCore::ResourcePool::Managed, 0);
    return texture;
}

Texture* QXVTextureCreateReg(int width, int height, int kind) {
    return QXVTextureCreate(width, height, kind, 0);
}

void QXVTextureRelease(Texture* texture) {
    delete texture;
}

// Null until the first render target has been created; the surface stays owned here.
Texture* QXVSharedDepthSurface() {
    return g_sharedDepth;
}

void QXVTextImageUpload(Texture* texture) {
    Magic::RenderCore::TextureLock lock;
    if (!texture || !texture->Lock(0, Magic::RenderCore::LockMode::None, &lock)) return;
    // Only what both the image and the texture's top level hold is copied.
    const int width = texture->GetWidth() < kTextImageWidth ? texture->GetWidth() : kTextImageWidth;
    const int height = texture->GetHeight() < kTextImageHeight ? texture->GetHeight() : kTextImageHeight;
    auto* bits = static_cast<std::uint8_t*>(lock.bits);
    // The layouts match, so whole rows are copied. The source steps by the image's full width even
    // when the texture is narrower, which keeps the left part of every row.
    if (texture->GetFormat() == PixelFormat::A8R8G8B8) {
        for (int y = 0; y < height; ++y)
            std::memcpy(bits + static_cast<std::ptrdiff_t>(y) * lock.pitch,
                        QXVTextImage + y * kTextImageWidth, static_cast<std::size_t>(width) * 4);
    } else if (Magic::RenderCore::PixelFormatBytes(texture->GetFormat()) == 4 &&
               !Magic::RenderCore::IsBlockCompressed(texture->GetFormat())) {
        // Other uncompressed 4-byte formats go texel by texel, because TexelOffset decides where
        // each one lies. The words are not converted, and any remaining format is left as it was.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::memcpy(bits + texture->TexelOffset(lock, x, y), &QXVTextImage[y * kTextImageWidth + x],
                            4);
    }
    texture->Unlock();
}

// --- Start-up and shutdown ---

void QXVRenderStartup() {
    // The five light records of the library's light objects are its own
    // static records (qzLights), so none are allocated here.
    static const float kZero[4] = {};
    // In the pixel programs a zero in pc[0].x means modulate, and zeros in pc[1] to pc[5] keep the
    // point lights off.
    for (int reg = 0; reg < 8; ++reg)
        QXVPixelVectorSet(reg, kZero);
    QXVDeclInit();
    QXVImmStreamCreate();
    // The capture is only made once the screen has a size of at least one pixel each way.
    if (ScreenWidth >= 1.0f && ScreenHeight >= 1.0f) QXVScreenCaptureCreate();
    NowLoadingLoad();
    QXVPaletteTableCreate();
    QXVSetCombineMode(kCombineInterface);
    // Comes last because the table hands out functions that use the stream, capture and pictures
    // prepared above.
    QXVLoadingGlueSet(&kLoadingGlue);
}

void QXVRenderShutdown() {
    QXVImmStreamDestroy();
    QXVPaletteTableDestroy();
    delete g_sharedDepth;
    // Cleared so that a render target made after a new start-up creates a fresh depth surface.
    g_sharedDepth = nullptr;
    QXVScreenCaptureRelease();
    for (QXVTexBinding*& picture : g_nowLoading) {
        QXVPictureRelease(picture);
        picture = nullptr;
    }
    QXVPakClose();
}
