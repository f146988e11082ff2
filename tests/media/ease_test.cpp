#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "media/ease.h"

namespace {
struct curve_t {
    const char* name;
    float (*f)(float);
};
const curve_t ease_curves[] = {
    {"linear", ease_linear},           {"smoothstep", ease_smoothstep},
    {"smootherstep", ease_smootherstep}, {"quad_in", ease_quad_in},
    {"quad_out", ease_quad_out},       {"quad_inout", ease_quad_inout},
    {"cubic_in", ease_cubic_in},       {"cubic_out", ease_cubic_out},
    {"cubic_inout", ease_cubic_inout}, {"quart_in", ease_quart_in},
    {"quart_out", ease_quart_out},     {"quart_inout", ease_quart_inout},
    {"quint_in", ease_quint_in},       {"quint_out", ease_quint_out},
    {"quint_inout", ease_quint_inout}, {"circ_in", ease_circ_in},
    {"circ_out", ease_circ_out},       {"circ_inout", ease_circ_inout},
    {"sine_in", ease_sine_in},         {"sine_out", ease_sine_out},
    {"sine_inout", ease_sine_inout},   {"expo_in", ease_expo_in},
    {"expo_out", ease_expo_out},       {"expo_inout", ease_expo_inout},
    {"back_in", ease_back_in},         {"back_out", ease_back_out},
    {"back_inout", ease_back_inout},   {"bounce_in", ease_bounce_in},
    {"bounce_out", ease_bounce_out},   {"bounce_inout", ease_bounce_inout},
    {"elastic_in", ease_elastic_in},   {"elastic_out", ease_elastic_out},
    {"elastic_inout", ease_elastic_inout},
};
} // namespace

TEST(Ease, EveryCurveRunsFromZeroToOne)
{
    for (const curve_t& c : ease_curves) {
        EXPECT_NEAR(c.f(0.0f), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(c.f(1.0f), 1.0f, 1e-6f) << c.name;
        EXPECT_FALSE(std::isnan(c.f(0.5f))) << c.name;
    }
}

TEST(Ease, ExponentialEndsComeFromTheirTestsAlone)
{
    EXPECT_EQ(ease_expo_in(0.0f), 0.0f);
    EXPECT_EQ(ease_expo_out(1.0f), 1.0f);
    EXPECT_EQ(ease_expo_inout(0.0f), 0.0f);
    EXPECT_EQ(ease_expo_inout(1.0f), 1.0f);
    // Just inside the ends the formula itself leaves the 2^-10 step.
    EXPECT_NEAR(ease_expo_in(1e-7f), 0.0009765625f, 1e-7f);
    EXPECT_NEAR(ease_expo_out(1.0f - 1e-7f), 1.0f - 0.0009765625f, 1e-6f);
}

TEST(Ease, BounceOutIsContinuousAtItsBreakpoints)
{
    // The first breakpoint takes the second branch and lands on 1.0.
    EXPECT_NEAR(ease_bounce_out(0.36363637f), 1.0f, 1e-6f);
    for (float b : {0.36363637f, 0.72727275f, 0.90909094f}) {
        float before = ease_bounce_out(std::nextafter(b, 0.0f));
        float at = ease_bounce_out(b);
        EXPECT_NEAR(before, at, 1e-5f) << b;
    }
    EXPECT_NEAR(ease_bounce_out(0.72727275f), 0.9375f + 7.5625f * (0.72727275f - 0.8181818f) * (0.72727275f - 0.8181818f), 1e-6f);
}

TEST(Ease, BackCurvesOvershoot)
{
    float lowest = 1.0f, lowest_at = 0.0f, highest = 0.0f;
    for (int i = 0; i <= 1000; i++) {
        float x = (float)i / 1000.0f;
        if (ease_back_in(x) < lowest) {
            lowest = ease_back_in(x);
            lowest_at = x;
        }
        highest = std::max(highest, ease_back_out(x));
    }
    EXPECT_NEAR(lowest, -0.1f, 0.005f);
    EXPECT_NEAR(lowest_at, 0.42f, 0.01f);
    EXPECT_GT(highest, 1.09f);
}

TEST(Ease, NamedValues)
{
    EXPECT_NEAR(ease_elastic_out(0.5f), 1.0f, 1e-6f);
    EXPECT_EQ(ease_bounce_inout(0.5f), 0.5f);
    EXPECT_NEAR(ease_sine_inout(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease_sine_out(0.5f), 0.70710677f, 1e-6f);
    EXPECT_EQ(ease_quad_inout(0.25f), 0.125f);
    EXPECT_EQ(ease_cubic_inout(0.75f), 0.9375f);
    EXPECT_EQ(ease_smoothstep(0.5f), 0.5f);
}

TEST(Ease, NoClampingOutsideTheRange)
{
    EXPECT_EQ(ease_linear(2.0f), 2.0f);
    EXPECT_EQ(ease_quad_in(-1.0f), 1.0f);
    EXPECT_EQ(ease_back_in(2.0f), 4.0f * (2.70158f * 2.0f - 1.70158f));
}

TEST(Ease, ElasticCurvesOscillateAroundTheirEnd)
{
    bool above = false, below = false;
    for (int i = 1; i < 100; i++) {
        float v = ease_elastic_out((float)i / 100.0f);
        above = above || v > 1.0f;
        below = below || v < 1.0f;
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
    EXPECT_EQ(ease_elastic_inout(0.0f), 0.0f);
    EXPECT_EQ(ease_elastic_inout(1.0f), 1.0f);
    EXPECT_NEAR(ease_elastic_inout(0.5f), 0.5f, 0.05f);
}
