// PRS streams: a compressor for the demo data and the tests, and a token
// writer for hand-made streams (edge cases, hostile input).
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstddef>

namespace demodata {

// Writes PRS tokens one by one. Control bits are packed into control bytes
// placed in the stream at the moment the decoder will need them.
class PrsWriter {
public:
    // One literal byte.
    void Literal(unsigned char byte);
    // Copy of 2 to 5 bytes from 1 to 256 bytes back.
    void ShortCopy(int distance, int length);
    // Copy of 3 to 9 bytes from 1 to 8192 bytes back, length inside the word.
    void LongCopy(int distance, int length);
    // Copy of 1 to 256 bytes from 1 to 8191 bytes back, length in a count byte.
    void LongCopyCounted(int distance, int length);
    // The end code.
    void End();
    // Raw pieces, for streams that break the rules on purpose.
    void Bit(int bit);
    void Byte(unsigned char byte);

    const Bytes& bytes() const { return out_; }

private:
    Bytes out_;
    std::size_t controlAt_ = 0;
    int bitsUsed_ = 8;
};

// Compresses `data` into a complete stream (literals, short and long copies,
// end code) that the game's decoder expands back to `data`.
Bytes PrsCompress(const Bytes& data);
Bytes PrsCompress(const unsigned char* data, std::size_t size);

} // namespace demodata
