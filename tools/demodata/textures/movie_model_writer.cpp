// The movie event's model file and texture archive.
#include "tools/demodata/textures/movie_model_writer.h"

#include "tools/demodata/chunk_model_writer.h"
#include "tools/demodata/event_writer.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/textures/console_texture_writer.h"

#include <bit>

namespace demodata {

namespace {

class Image {
public:
    std::size_t Reserve(std::size_t n) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + ((n + 3) & ~std::size_t{3}), 0);
        return at;
    }
    void Be32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    }
    void Be16(std::size_t at, std::uint16_t v) {
        bytes_[at] = static_cast<unsigned char>(v >> 8);
        bytes_[at + 1] = static_cast<unsigned char>(v);
    }
    void BeF(std::size_t at, float v) { Be32(at, std::bit_cast<std::uint32_t>(v)); }
    // A pointer to `offset` as the console address of the event load buffer.
    void Ptr(std::size_t at, std::size_t offset) { Be32(at, kEventFileAddress + static_cast<std::uint32_t>(offset)); }
    Bytes& bytes() { return bytes_; }

private:
    Bytes bytes_;
};

constexpr std::size_t kNodeSize = 52;

} // namespace

Bytes MovieModelFile() {
    Image img;
    const std::size_t header = img.Reserve(16);
    // Texture list: one name.
    const std::size_t list = img.Reserve(8);
    const std::size_t names = img.Reserve(12);
    const std::size_t name = img.Reserve(16);
    const char kName[] = "kitso_plain";
    for (std::size_t i = 0; i < sizeof kName; ++i) img.bytes()[name + i] = static_cast<unsigned char>(kName[i]);
    img.Ptr(list, names);
    img.Be32(list + 4, 1);
    img.Ptr(names, name);
    // The tree: one node with a box.
    const ChunkModelWords box = ChunkCube(kMovieModelHalf, 0, kMovieModelSides, kMovieModelCaps);
    const std::size_t node = img.Reserve(kNodeSize);
    const std::size_t model = img.Reserve(24);
    const std::size_t vertices = img.Reserve(4 * box.vertices.size());
    const std::size_t polygons = img.Reserve(2 * box.polygons.size());
    for (std::size_t i = 0; i < box.vertices.size(); ++i) img.Be32(vertices + 4 * i, box.vertices[i]);
    for (std::size_t i = 0; i < box.polygons.size(); ++i) img.Be16(polygons + 2 * i, box.polygons[i]);
    img.Ptr(model, vertices);
    img.Ptr(model + 4, polygons);
    img.BeF(model + 20, kMovieModelHalf * 1.8f);
    img.Ptr(node + 4, model);
    for (int k = 0; k < 3; ++k) img.BeF(node + 32 + 4 * k, 1.0f);
    // Its motion: positions and angles keyed at the first and last frame (the
    // box turns half round as it goes); the node records end with a marker
    // whose first word is the records' own address.
    const std::size_t motion = img.Reserve(12);
    const std::size_t records = img.Reserve(32);
    const std::size_t positions = img.Reserve(2 * 16);
    const std::size_t angles = img.Reserve(2 * 16);
    img.Ptr(records, positions);
    img.Ptr(records + 4, angles);
    img.Be32(records + 8, 2);
    img.Be32(records + 12, 2);
    img.Ptr(records + 16, records);
    const float x[2] = {-60.0f, 60.0f};
    for (std::size_t k = 0; k < 2; ++k) {
        const std::uint32_t frame = k == 0 ? 0u : static_cast<std::uint32_t>(kMovieModelFrames - 1);
        img.Be32(positions + 16 * k, frame);
        img.BeF(positions + 16 * k + 4, x[k]);
        img.BeF(positions + 16 * k + 8, 0.0f);
        img.BeF(positions + 16 * k + 12, -150.0f);
        img.Be32(angles + 16 * k, frame);
        img.Be32(angles + 16 * k + 8, k == 0 ? 0u : 0x8000u);
    }
    img.Ptr(motion, records);
    img.Be32(motion + 4, kMovieModelFrames);
    img.Be16(motion + 8, 0x3); // positions and angles
    img.Be16(motion + 10, 2);  // two channels a node
    // The camera motion keys nothing: the model's own camera stands.
    const std::size_t camera = img.Reserve(12);
    img.Be32(camera + 4, kMovieModelFrames);
    img.Ptr(header, list);
    img.Ptr(header + 4, node);
    img.Ptr(header + 8, motion);
    img.Ptr(header + 12, camera);
    return img.bytes();
}

bool WriteMovieModel(const std::string& dataFolder) {
    ConsoleTexture t;
    t.format = kGvrRgb5a3;
    t.width = t.height = 4;
    for (int i = 0; i < 16; ++i) PutBE16(t.texels, 0xFFFF);
    t.globalIndex = 9409;
    return WriteFile(dataFolder + "EVENT/kitsoPlain.prs", PrsCompress(MovieModelFile())) &&
           WriteFile(dataFolder + "EVENT/kitsoPlainTex.PRS", PrsCompress(ConsoleTextureArchive({t}, kArchiveIndices)));
}

} // namespace demodata
