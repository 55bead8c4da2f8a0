// The wind source list: sampling, normalising and removing sources.
#include "src/OBJECT/ef_wind.h"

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

} // namespace
