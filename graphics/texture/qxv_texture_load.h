// Pictures the PC port adds, loaded from picture archives (.pak) or loose
// files inside loading jobs, the Now Loading pictures, plain and render-target
// textures, the text image upload, and the render glue's start-up and shutdown.
#pragma once
#include <cstddef>
#include <cstdint>

struct QXVTexBinding;
namespace Magic::RenderCore {
class Texture;
}
namespace Magic::IO {
class ArchiveDirectory;
}

// Brings up the render glue once the shader set exists; among other things it
// hands the loading screen its drawing calls (QXVLoadingGlueSet).
void QXVRenderStartup();
// Releases what start-up made.
void QXVRenderShutdown();

// Makes "./resource/" + data folder + name the current picture archive.
void QXVPakOpen(const char* name);
// Loads a member of the current archive as a texture into *out; *out is left
// untouched on failure.
void QXVPakTextureLoad(const char* member, QXVTexBinding** out);
// Destroys the current picture archive.
void QXVPakClose();

// Now Loading picture 0 (the language's caption) or 1 (the icon frames); null
// when not loaded.
QXVTexBinding* QXVNowLoadingPicture(int index);

// A texture from "parent/archive/file": the member "archive\file" of the picture
// archive "parent\archive.pak" when it exists, else the loose file; null when
// neither can be read.
QXVTexBinding* QXVTextureLoadFile(const char* path);

// Runs a loading job with the Now Loading screen (LoadingMode 1) or the
// current frame (0) on screen; returns once the callback has returned.
void QXVLoadingJobRun(void (*callback)(void* data), void* data);

// Destroys a binding a loader returned, with its texture.
void QXVPictureRelease(QXVTexBinding* binding);

// Creates `texture` from a picture file in memory: DDS (its own format and
// levels), PNG, BMP or TGA (as A8R8G8B8). `levels` 0 makes a full chain.
// False, with the texture left empty, for anything else or a damaged file.
bool QXVTextureCreateFromPicture(Magic::RenderCore::Texture* texture, const void* data, std::size_t size,
                                 std::int32_t levels, std::uint32_t flags);

// The bytes of a member of an opened archive, as many as it really holds;
// false when it is missing or empty. The bytes stay the archive's.
bool QXVArchiveMemberBytes(const Magic::IO::ArchiveDirectory* directory, const char* name,
                           const std::uint8_t** data, std::size_t* size);
// A member made into a new texture (as QXVTextureCreateFromPicture); null,
// with nothing left behind, when it is missing or not a picture.
Magic::RenderCore::Texture* QXVTextureFromArchiveMember(const Magic::IO::ArchiveDirectory* directory,
                                                        const char* name, std::int32_t levels,
                                                        std::uint32_t flags);

// Kind 2: a 512 x 512 render target (and, once, the shared depth surface);
// other kinds: a plain A8R8G8B8 texture of width x height (nothing made when
// either is 0). The texture object is returned either way.
inline constexpr int kTextureKindRenderTarget = 2;
Magic::RenderCore::Texture* QXVTextureCreate(int width, int height, int kind, int levels);
Magic::RenderCore::Texture* QXVTextureCreateReg(int width, int height, int kind);
void QXVTextureRelease(Magic::RenderCore::Texture* texture);
// The depth surface render-to-texture draws with (null until a render target
// was created).
Magic::RenderCore::Texture* QXVSharedDepthSurface();

// The 768 x 192 32-bit text image the pet world's message font draws into,
// and its upload into a texture.
inline constexpr int kTextImageWidth = 768;
inline constexpr int kTextImageHeight = 192;
extern std::uint32_t QXVTextImage[kTextImageWidth * kTextImageHeight];
void QXVTextImageUpload(Magic::RenderCore::Texture* texture);
