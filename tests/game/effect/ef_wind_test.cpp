// The wind source list: sampling, normalising and removing sources.
#include "src/effect/ef_wind.h"

#include <gtest/gtest.h>

namespace {

void Breeze(WindSource*, const qzVector*, WindResult* r) { r->wind.x += 3.0f; }
void Updraft(WindSource*, const qzVector*, WindResult* r) {
    r->wind.y += 4.0f;
    r->flags |= kWindNormalise;
}

TEST(Wind, SamplesSumTheSourcesAndNormaliseOnRequest) {
    WindSourceList = nullptr;
    WindResult r;
    const qzVector at = {0, 0, 0};
    WindSample(&r, &at);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.wind.x, 0.0f);
    WindSource a{}, b{}, c{};
    WindSourceAdd(&a, Breeze);
    WindSample(&r, &at);
    EXPECT_EQ(r.wind.x, 3.0f); // not normalised
    WindSourceAdd(&b, Updraft);
    WindSample(&r, &at);
    EXPECT_FLOAT_EQ(r.wind.x, 0.6f); // (3, 4) / 5
    EXPECT_FLOAT_EQ(r.wind.y, 0.8f);
    // Removing the head makes the next source the head; a source not in the
    // list only has its own fields cleared.
    WindSourceRemove(&b);
    EXPECT_EQ(WindSourceList, &a);
    EXPECT_EQ(b.function, nullptr);
    c.function = Breeze;
    WindSourceRemove(&c);
    EXPECT_EQ(c.function, nullptr);
    EXPECT_EQ(WindSourceList, &a);
    WindSourceRemove(&a);
    EXPECT_EQ(WindSourceList, nullptr);
}

// Normalising leaves a sum of length 0.0001 or less as it is.
TEST(Wind, OnlyASumLongerThanATenThousandthIsNormalised) {
    struct Case {
        float y, expected;
    };
    const Case cases[] = {{0.00005f, 0.00005f}, {0.0001f, 0.0001f}, {0.0002f, 1.0f}, {-3.0f, -1.0f}};
    static float g_y;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        g_y = c.y;
        WindSourceList = nullptr;
        WindSource s{};
        WindSourceAdd(&s, [](WindSource*, const qzVector*, WindResult* r) {
            r->wind.y += g_y;
            r->flags |= kWindNormalise;
        });
        WindResult r;
        const qzVector at = {0, 0, 0};
        WindSample(&r, &at);
        EXPECT_FLOAT_EQ(r.wind.y, c.expected);
        EXPECT_EQ(r.flags, kWindNormalise);
        WindSourceRemove(&s);
    }
}

} // namespace
