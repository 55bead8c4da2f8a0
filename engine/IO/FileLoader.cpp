// Loading a whole file into a memory buffer sized to it.
#include "engine/IO/FileLoader.h"

#include "engine/IO/File.h"

namespace Magic::IO {

FileLoader::FileLoader() = default;
FileLoader::~FileLoader() = default;

void FileLoader::Reset() {
    buffer_.reset();
    path_.clear();
}

// An empty path returns before anything is touched, so the previous buffer and path survive; any
// other path drops the old buffer even when the open then fails.
bool FileLoader::Load(std::string_view path) {
    if (path.empty()) return false;
    buffer_.reset();
    path_.assign(path);
    File file;
    if (!file.Open(path_, File::kRead)) return false;
    const std::size_t total = file.GetSize();
    if (total == File::kInvalidSize) return false;
    buffer_ = std::make_unique<MemoryBuffer>();
    // An empty file still gets a block here, skips the loop and counts as loaded.
    if (!buffer_->Reserve(total)) return false;
    while (buffer_->GetSize() < total) {
        const std::size_t loaded = buffer_->GetSize();
        if (progress_ && !progress_(path_, 1, loaded, total)) break;
        const std::size_t remaining = total - loaded;
        // With 1000 bytes and a chunk size of 400 the reads are 400, 400 and 200.
        const std::size_t want = (chunkSize_ == 0 || chunkSize_ > remaining) ? remaining : chunkSize_;
        std::size_t moved = 0;
        file.Read(buffer_->End(), want, &moved);
        // Without this exit, a file that yields fewer bytes than its measured size would loop
        // forever.
        if (moved == 0) break;
        buffer_->Advance(moved);
    }
    return buffer_->GetSize() == total;
}

} // namespace Magic::IO
