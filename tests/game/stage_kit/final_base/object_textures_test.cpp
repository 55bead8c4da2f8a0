// The transport tubes' own texture lists: each holds its part's pictures by
// name, in its own count, so binding by name gives the hatch, the capsule and
// the guide rings their pictures and nothing of the others'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/texture/qz_texlist.h"
#include "src/stage_kit/final_base/object_textures.h"

namespace object_textures_test {

std::vector<std::string> Names(const qzTexList& list) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < list.count; ++i) out.push_back(list.textures[i].name.get());
    return out;
}

TEST(Stage22TubeTextures, EachPartHasItsOwnList) {
    EXPECT_EQ(Names(Stage22HatchTexList),
              (std::vector<std::string>{"miu128_cg005", "miu128_cg010", "miu128_cg016", "miu128_cg017", "miu128_cg021",
                                        "miu128_cg022", "miu256_cg004", "miu64_cg008", "miu64_cg013", "miu64_cg014",
                                        "miu64_cg015"}));
    EXPECT_EQ(Names(Stage22CapsuleTexList),
              (std::vector<std::string>{"miu128_cg015", "miu128_cg021", "miu128_cg023", "miu64_cg001", "miu64_cg006",
                                        "miu64_cg010", "miu64_cg013", "miu64_cg014", "miu64_cg015", "miu64_cg019",
                                        "miu64_cg021", "miu64_ee002"}));
    EXPECT_EQ(Names(Stage22RingTexList), (std::vector<std::string>{"miu128_cg004", "miu128_cg007"}));
}

} // namespace object_textures_test
