// The texture tests' fixture.
#include "tests/graphics/texture_fixture.h"

#include "engine/RenderCore/Resource.h"
#include "graphics/draw/qz_render_state.h"
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "port/input_way.h"
#include "port/loading_jobs.h"
#include "port/qxv_file.h"

#include <cstring>

namespace textest {

// Gives each texture test fresh texture tables, cleared use and error state, and a temporary
// directory as the base for file access. The tables, lists and names all come from Low, which
// records each block in low_ so that TearDown can free them together. The base fixture is set up
// first and torn down last, so the device outlives the textures and tables.
void TextureTest::SetUp() {
    rendertest::RenderDeviceTest::SetUp();
    auto* table = static_cast<qzTextureRecord*>(Low(sizeof(qzTextureRecord) * kTextureTableRecords));
    auto* memory = static_cast<qzTextureMemRecord*>(Low(sizeof(qzTextureMemRecord) * kTextureTableRecords));
    qzTextureTableInit(table);
    qzTextureListInit(memory);
    qzTexturesInUse = 0;
    qzTextureError = 0;
    platform::fs::SetBaseDirectory(dir.path());
    QXVDataFolderSet("..");
    LoadingMode = 1;
    InputWay[0] = 1;
}

void TextureTest::TearDown() {
    // Textures go first, while the tables are still attached. The table pointers are then cleared
    // before the loop below frees the memory behind them.
    qzTextureReleaseAll();
    qzTextureTableInit(nullptr);
    qzTextureListInit(nullptr);
    // The current material may still point at a list built by List or EmptyList, which is about to
    // be freed.
    if (qzCurrentMaterial) qzCurrentMaterial->texList = nullptr;
    for (void* block : low_)
        platform::LowFree(block);
    low_.clear();
    InputWay[0] = 1;
    // A loading job leaves its overlay up for the frames after it.
    LoadingOverlayActive = 0;
    LoadingPresentCount = 0;
    platform::fs::SetBaseDirectory("");
    rendertest::RenderDeviceTest::TearDown();
}

void* TextureTest::Low(std::size_t bytes) {
    void* block = platform::LowCalloc(1, bytes);
    EXPECT_NE(block, nullptr);
    low_.push_back(block);
    return block;
}

const char* TextureTest::LowString(const std::string& text) {
    auto* copy = static_cast<char*>(Low(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

qzTexList* TextureTest::EmptyList(std::uint32_t capacity, std::uint32_t count) {
    auto* list = static_cast<qzTexList*>(Low(sizeof(qzTexList)));
    // A capacity of 0 still allocates one entry, so textures points at a real block. The count is
    // stored as given and is not checked against the capacity.
    auto* entries = static_cast<qzTexName*>(Low(sizeof(qzTexName) * (capacity ? capacity : 1)));
    list->textures = entries;
    list->count = count;
    return list;
}

qzTexList* TextureTest::List(const std::vector<const char*>& names) {
    qzTexList* list =
        EmptyList(static_cast<std::uint32_t>(names.size()), static_cast<std::uint32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        qzTexName& entry = list->textures.get()[i];
        entry.name = names[i] ? LowString(names[i]) : nullptr;
        entry.attr = 0;
        entry.texture.raw = 0xFFFFFFFFu; // id -1
    }
    return list;
}

void TextureTest::Data(const std::string& relative, const std::vector<unsigned char>& bytes) {
    dir.Write("resource/gd_PC/" + relative, bytes);
}

std::string TextureTest::DataPath(const std::string& relative) const {
    return dir / ("resource/gd_PC/" + relative);
}

std::size_t TextureTest::LiveTextures() const {
    return device_->CountResources(Magic::RenderCore::kResourceTexture);
}

} // namespace textest
