// Shared fixture of the texture tests: a recording render device, the two
// texture tables in the low arena (as game start hands them over), a
// temporary resource tree as the data folder, and texture lists whose
// entries and names live in the low arena as the game's data does.
#pragma once
#include "graphics/texture/qz_texture.h"
#include "tests/engine/render_test_device.h"
#include "tools/testing/temp_dir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace textest {

// Opaque texels as the decoders give them (A8R8G8B8).
constexpr std::uint32_t kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kRed = 0xFFFF0000u;

class TextureTest : public rendertest::RenderDeviceTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A list of entries named so (null names allowed), each asking for id -1.
    qzTexList* List(const std::vector<const char*>& names);
    // A list with room for `capacity` entries, its count `count`.
    qzTexList* EmptyList(std::uint32_t capacity, std::uint32_t count = 0);
    // A copy of the text in the low arena.
    const char* LowString(const std::string& text);
    void* Low(std::size_t bytes);

    // Writes a file under resource/gd_PC/.
    void Data(const std::string& relative, const std::vector<unsigned char>& bytes);
    std::string DataPath(const std::string& relative) const;

    // Engine textures alive on the device.
    std::size_t LiveTextures() const;

    testsupport::TempDir dir;

  private:
    std::vector<void*> low_;
};

} // namespace textest
