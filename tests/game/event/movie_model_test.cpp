// The model over the movie event 409: the demo model file converted in the
// event scene buffer, the box moved across the view by its motion, and files
// too short or pointing outside themselves refused.
#include "src/event/event_movie.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/motion/qz_motion_draw.h"
#include "src/core/event_block.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/event_writer.h"
#include "tools/demodata/textures/movie_model_writer.h"

#include <cstring>

namespace movie_model_test {

class MovieModelTest : public drawtest::DrawTest {
protected:
    void TearDown() override {
        MovieModelRelease();
        DrawTest::TearDown();
    }
    static std::size_t Place(const demodata::Bytes& file) {
        std::memcpy(EventBlockB(), file.data(), file.size());
        return file.size();
    }
};

TEST_F(MovieModelTest, TheBoxCrossesTheViewOverTheMotion) {
    ASSERT_EQ(MovieModelConvert(Place(demodata::MovieModelFile())), 1);
    ASSERT_NE(MovieModelTree(), nullptr);
    ASSERT_NE(MovieModelMotion(), nullptr);
    EXPECT_EQ(MovieModelFrame(), 0.0f);
    // From x -60 to 60 at z -150, turning half round on the way.
    struct Row {
        float frame, x, cosine;
    } rows[] = {{0.0f, -60.0f, 1.0f}, {29.75f, -30.0f, 0.7071068f}, {59.5f, 0.0f, 0.0f}, {119.0f, 60.0f, -1.0f}};
    for (const Row& row : rows) {
        qzMatrix m{};
        ASSERT_EQ(qzObjectNodeMatrixMotion(MovieModelTree(), MovieModelMotion(), row.frame, 0, &m), 1) << row.frame;
        EXPECT_NEAR(m.m[3], row.x, 1e-3) << row.frame;
        EXPECT_NEAR(m.m[7], 0.0f, 1e-3) << row.frame;
        EXPECT_NEAR(m.m[11], -150.0f, 1e-3) << row.frame;
        EXPECT_NEAR(m.m[0], row.cosine, 1e-3) << row.frame;
    }
}

TEST_F(MovieModelTest, AFileTooShortOrPointingOutsideItselfGivesNoModel) {
    EXPECT_EQ(MovieModelConvert(15), 0);
    EXPECT_EQ(MovieModelTree(), nullptr);
    demodata::Bytes file = demodata::MovieModelFile();
    // The motion pointer past the file's end.
    const std::uint32_t past = demodata::kEventFileAddress + static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) file[8 + i] = static_cast<unsigned char>(past >> (24 - 8 * i));
    EXPECT_EQ(MovieModelConvert(Place(file)), 0);
    EXPECT_EQ(MovieModelTree(), nullptr);
    EXPECT_EQ(MovieModelFrame(), -1.0f);
}

// The texture list is checked before it is converted and the tree must stay
// in the file: a count or a link reaching past it gives no model.
TEST_F(MovieModelTest, ATextureListOrTreeReachingPastTheFileGivesNoModel) {
    constexpr std::size_t kListEntries = 16, kListCount = 20, kNodeChild = 52 + 44;
    const demodata::Bytes written = demodata::MovieModelFile();
    const std::uint32_t past = demodata::kEventFileAddress + static_cast<std::uint32_t>(written.size());
    struct Row {
        const char* name;
        std::size_t word;
        std::uint32_t value;
        int converts;
    } rows[] = {
        {"as written", kListCount, 1, 1},
        {"a texture count of 0x7FFFFFFF", kListCount, 0x7FFFFFFF, 0},
        {"texture entries at the file's end", kListEntries, past, 0},
        {"a child node past the file", kNodeChild, past, 0},
        {"a child node off a word", kNodeChild, demodata::kEventFileAddress + 54, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        demodata::Bytes file = written;
        for (int i = 0; i < 4; ++i) file[row.word + static_cast<std::size_t>(i)] = static_cast<unsigned char>(row.value >> (24 - 8 * i));
        EXPECT_EQ(MovieModelConvert(Place(file)), row.converts);
        EXPECT_EQ(MovieModelTree() != nullptr, row.converts == 1);
        MovieModelRelease();
    }
}

} // namespace movie_model_test
