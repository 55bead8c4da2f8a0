// Whole-file loading into a memory buffer, in one read or in chunks with a
// progress callback that may stop the load.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/IO/MemoryBuffer.h"

namespace Magic::IO {

class FileLoader {
public:
    // Called before each read with (path, 1, bytes so far, total); false stops the load.
    using ProgressCallback = bool (*)(const std::string& path, int phase, std::size_t loaded,
                                      std::size_t total);

    FileLoader();
    ~FileLoader();
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    // True when every byte of the file is in the buffer; a failed load keeps
    // what was read so far. False for an empty path or a file that does not open.
    bool Load(std::string_view path);
    void Reset();

    // Bytes per read call; 0 reads all that remains at once.
    void SetChunkSize(std::size_t size) { chunkSize_ = size; }
    void SetProgressCallback(ProgressCallback callback) { progress_ = callback; }

    MemoryBuffer* GetBuffer() const { return buffer_.get(); }
    std::size_t GetSize() const { return buffer_ ? buffer_->GetSize() : 0; }
    unsigned char* GetData() const { return buffer_ ? buffer_->Begin() : nullptr; }
    const std::string& GetPath() const { return path_; }

private:
    std::unique_ptr<MemoryBuffer> buffer_;
    std::size_t chunkSize_ = 0;
    ProgressCallback progress_ = nullptr;
    std::string path_;
};

} // namespace Magic::IO
