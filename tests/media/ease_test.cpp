// The easing curves against values worked out by hand and the shapes
// their users rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "media/ease.h"

namespace {
// Pairs a curve with a printable name, because a bare function pointer in a failure message would
// not tell which curve broke.
struct curve_t {
    const char* name;
    float (*f)(float);
};
// Curves listed here get the end point and NaN checks only; checks on their shape between the ends
// need rows in ease_points.
const curve_t ease_curves[] = {
    {"linear", ease_linear},         {"smoothstep", ease_smoothstep},   {"smootherstep", ease_smootherstep},
    {"quad_in", ease_quad_in},       {"quad_out", ease_quad_out},       {"quad_inout", ease_quad_inout},
    {"cubic_in", ease_cubic_in},     {"cubic_out", ease_cubic_out},     {"cubic_inout", ease_cubic_inout},
    {"quart_in", ease_quart_in},     {"quart_out", ease_quart_out},     {"quart_inout", ease_quart_inout},
    {"quint_in", ease_quint_in},     {"quint_out", ease_quint_out},     {"quint_inout", ease_quint_inout},
    {"circ_in", ease_circ_in},       {"circ_out", ease_circ_out},       {"circ_inout", ease_circ_inout},
    {"sine_in", ease_sine_in},       {"sine_out", ease_sine_out},       {"sine_inout", ease_sine_inout},
    {"expo_in", ease_expo_in},       {"expo_out", ease_expo_out},       {"expo_inout", ease_expo_inout},
    {"back_in", ease_back_in},       {"back_out", ease_back_out},       {"back_inout", ease_back_inout},
    {"bounce_in", ease_bounce_in},   {"bounce_out", ease_bounce_out},   {"bounce_inout", ease_bounce_inout},
    {"elastic_in", ease_elastic_in}, {"elastic_out", ease_elastic_out}, {"elastic_inout", ease_elastic_inout},
};

// A value worked out by hand from the curve's closed form. The bounce arcs
// are (121/16)(x - c)^2 + h with c = 0, 6/11, 9/11, 21/22 (1.5, 2.25 and
// 2.625 over 2.75) and h = 0, 3/4, 15/16, 63/64, meeting at 4/11, 8/11 and
// 10/11, so most of their values come out as short fractions.
struct ease_point_t {
    const char* name;
    float (*f)(float);
    // Kept as float because that is what the curves take; a fraction such as 4/11 is already
    // rounded when it reaches the curve.
    float x;
    // Held in double so that the reference adds no float rounding of its own to the error being
    // measured.
    double expected;
    // Printed when a row fails and never evaluated, so it has to be kept in step with expected by
    // hand.
    const char* working;
};
const ease_point_t ease_points[] = {
    {"bounce_out", ease_bounce_out, 0.0f, 0.0, "first arc: (121/16) * 0"},
    {"bounce_out", ease_bounce_out, 0.2f, 0.3025, "first arc: 7.5625 * 0.04"},
    {"bounce_out", ease_bounce_out, 0.35f, 0.92640625, "first arc, just before 1/2.75: 7.5625 * 0.1225"},
    {"bounce_out", ease_bounce_out, 4.0f / 11.0f, 1.0, "1/2.75, second arc: 0.75 + (121/16)(2/11)^2 = 0.75 + 1/4"},
    {"bounce_out", ease_bounce_out, 0.5f, 0.765625, "second arc: 0.75 + (121/16)(1/22)^2 = 0.75 + 1/64"},
    {"bounce_out", ease_bounce_out, 6.0f / 11.0f, 0.75, "top of the second arc"},
    {"bounce_out", ease_bounce_out, 0.7f, 0.930625,
     "second arc, just before 2/2.75: 0.75 + (121/16)(1.7/11)^2 = 0.75 + 2.89/16"},
    {"bounce_out", ease_bounce_out, 8.0f / 11.0f, 1.0, "2/2.75, third arc: 0.9375 + (121/16)(1/11)^2 = 0.9375 + 1/16"},
    {"bounce_out", ease_bounce_out, 0.75f, 0.97265625, "third arc: 0.9375 + (121/16)(0.75/11)^2 = 0.9375 + 0.5625/16"},
    {"bounce_out", ease_bounce_out, 0.8f, 0.94, "third arc: 0.9375 + (121/16)(1/55)^2 = 0.9375 + 1/400"},
    {"bounce_out", ease_bounce_out, 0.9f, 0.988125,
     "third arc, just before 2.5/2.75: 0.9375 + (121/16)(0.9/11)^2 = 0.9375 + 0.81/16"},
    {"bounce_out", ease_bounce_out, 10.0f / 11.0f, 1.0, "2.5/2.75, last arc: 0.984375 + (121/16)(1/22)^2"},
    {"bounce_out", ease_bounce_out, 0.92f, 0.9934, "last arc: 0.984375 + (121/16)(0.76/22)^2 = 0.984375 + 0.5776/64"},
    {"bounce_out", ease_bounce_out, 21.0f / 22.0f, 0.984375, "top of the last arc"},
    {"bounce_out", ease_bounce_out, 1.0f, 1.0, "last arc: 0.984375 + (121/16)(1/22)^2 = 0.984375 + 1/64"},
    {"bounce_in", ease_bounce_in, 0.2f, 0.06, "1 - bounce_out(0.8) = 1 - 0.94"},
    {"bounce_in", ease_bounce_in, 0.5f, 0.234375, "1 - bounce_out(0.5) = 1 - 0.765625"},
    {"bounce_inout", ease_bounce_inout, 0.25f, 0.1171875, "0.5 * bounce_in(0.5)"},
    {"bounce_inout", ease_bounce_inout, 0.5f, 0.5, "0.5 * bounce_out(0) + 0.5"},
    {"bounce_inout", ease_bounce_inout, 0.9f, 0.97, "0.5 * bounce_out(0.8) + 0.5"},

    {"linear", ease_linear, 2.0f, 2.0, "no clamping"},
    {"smoothstep", ease_smoothstep, 0.25f, 0.15625, "0.0625 * 2.5"},
    {"smootherstep", ease_smootherstep, 0.25f, 0.103515625, "0.015625 * (0.25 * -13.5 + 10)"},
    {"quad_in", ease_quad_in, -1.0f, 1.0, "no clamping: (-1)^2"},
    {"quad_out", ease_quad_out, 0.25f, 0.4375, "0.25 * 1.75"},
    {"quad_inout", ease_quad_inout, 0.25f, 0.125, "t = 0.5: 0.5 * 0.25"},
    {"quad_inout", ease_quad_inout, 0.75f, 0.875, "t = 1.5: -0.5 * (0.5 * -1.5 - 1)"},
    {"cubic_out", ease_cubic_out, 0.5f, 0.875, "(-0.5)^3 + 1"},
    {"cubic_inout", ease_cubic_inout, 0.25f, 0.0625, "t = 0.5: 0.5 * 0.125"},
    {"cubic_inout", ease_cubic_inout, 0.75f, 0.9375, "t = 1.5: 0.5 * ((-0.5)^3 + 2)"},
    {"quart_in", ease_quart_in, 0.5f, 0.0625, "0.5^4"},
    {"quart_out", ease_quart_out, 0.5f, 0.9375, "-((-0.5)^4 - 1)"},
    {"quart_inout", ease_quart_inout, 0.75f, 0.96875, "t = 1.5: -0.5 * ((-0.5)^4 - 2)"},
    {"quint_in", ease_quint_in, 0.5f, 0.03125, "0.5^5"},
    {"quint_out", ease_quint_out, 0.5f, 0.96875, "(-0.5)^5 + 1"},
    {"quint_inout", ease_quint_inout, 0.75f, 0.984375, "t = 1.5: 0.5 * ((-0.5)^5 + 2)"},
    {"circ_in", ease_circ_in, 0.6f, 0.2, "1 - sqrt(1 - 0.36)"},
    {"circ_out", ease_circ_out, 0.4f, 0.8, "sqrt(1 - 0.36)"},
    {"circ_inout", ease_circ_inout, 0.3f, 0.1, "t = 0.6: 0.5 * (1 - 0.8)"},
    {"circ_inout", ease_circ_inout, 0.7f, 0.9, "t = 1.4: 0.5 * (0.8 + 1)"},
    {"sine_in", ease_sine_in, 1.0f / 3.0f, 0.1339745962, "1 - cos(30 deg) = 1 - sqrt(3)/2"},
    {"sine_out", ease_sine_out, 1.0f / 3.0f, 0.5, "sin(30 deg)"},
    {"sine_out", ease_sine_out, 0.5f, 0.7071067812, "sin(45 deg)"},
    {"sine_inout", ease_sine_inout, 0.25f, 0.1464466094, "(1 - cos(45 deg)) / 2"},
    {"sine_inout", ease_sine_inout, 0.5f, 0.5, "(1 - cos(90 deg)) / 2"},
    {"expo_in", ease_expo_in, 0.5f, 0.03125, "2^-5"},
    {"expo_out", ease_expo_out, 0.5f, 0.96875, "1 - 2^-5"},
    {"expo_inout", ease_expo_inout, 0.25f, 0.015625, "t = 0.5: 0.5 * 2^-5"},
    {"expo_inout", ease_expo_inout, 0.75f, 0.984375, "t = 1.5: 0.5 * (2 - 2^-5)"},
    {"back_in", ease_back_in, 0.5f, -0.0876975, "0.25 * (1.35079 - 1.70158)"},
    {"back_in", ease_back_in, 2.0f, 14.80632, "no clamping: 4 * (5.40316 - 1.70158)"},
    {"back_out", ease_back_out, 0.5f, 1.0876975, "u = -0.5: 0.25 * (-1.35079 + 1.70158) + 1"},
    {"back_inout", ease_back_inout, 0.25f, -0.0996818375, "t = 0.5: 0.125 * (3.5949094 * 0.5 - 2.5949094)"},
    {"back_inout", ease_back_inout, 0.75f, 1.0996818375, "u = -0.5: 0.5 * (0.25 * (3.5949094 * -0.5 + 2.5949094) + 2)"},
    {"elastic_in", ease_elastic_in, 0.8f, -0.25, "u = -0.2: -(2^-2 * sin(-1.5 pi))"},
    {"elastic_in", ease_elastic_in, 0.95f, 0.5, "u = -0.05: -(2^-0.5 * sin(-0.75 pi)) = sqrt(1/2) * sqrt(1/2)"},
    {"elastic_out", ease_elastic_out, 0.05f, 0.5, "2^-0.5 * sin(-pi/4) + 1 = 1 - sqrt(1/2) * sqrt(1/2)"},
    {"elastic_out", ease_elastic_out, 0.2f, 1.25, "2^-2 * sin(pi/2) + 1"},
    {"elastic_out", ease_elastic_out, 0.4f, 0.9375, "2^-4 * sin(3 pi/2) + 1"},
    {"elastic_out", ease_elastic_out, 0.5f, 1.0, "2^-5 * sin(2 pi) + 1"},
    {"elastic_inout", ease_elastic_inout, 0.25f, 0.0119694444,
     "u = -0.5: -0.5 * 2^-5 * sin(-490 deg) = 2^-6 * sin(50 deg)"},
    {"elastic_inout", ease_elastic_inout, 0.5f, 0.5, "u = 0: 0.5 * sin(-90 deg) + 1"},
    {"elastic_inout", ease_elastic_inout, 0.75f, 0.9880305556,
     "u = 0.5: 0.5 * 2^-5 * sin(310 deg) + 1 = 1 - 2^-6 * sin(50 deg)"},
};
} // namespace

// Callers can chain or reverse animations only if the ends are met, so this also covers the back
// and elastic curves, which leave 0..1 in between.
TEST(Ease, EveryCurveRunsFromZeroToOne)
{
    for (const curve_t& c : ease_curves) {
        // The tolerance is about eight float steps at 1, room for the rounding in sine, root and
        // power formulas.
        EXPECT_NEAR(c.f(0.0f), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(c.f(1.0f), 1.0f, 1e-6f) << c.name;
        // One half is where the inout curves change branch. The test is needed here because it
        // asks only for a number, whatever its value.
        EXPECT_FALSE(std::isnan(c.f(0.5f))) << c.name;
    }
}

// Runs the whole table and reports the curve, input and derivation of a failing row, so the
// message alone shows which branch to look at.
TEST(Ease, CurvesGiveTheirValuesWorkedOutByHand)
{
    for (const ease_point_t& p : ease_points) {
        // A few float roundings: far below any slip in a constant or a branch.
        double tolerance = 2e-6 * std::max(1.0, std::fabs(p.expected));
        // The allowance is absolute up to magnitude 1 and relative above it: back_in(2) expects
        // 14.80632 and so may be off by about 3e-5, while small values such as 0.0119694 still get
        // 2e-6.
        EXPECT_NEAR(p.f(p.x), p.expected, tolerance) << p.name << "(" << p.x << "): " << p.working;
    }
}

// At x = 0 the formula 2^(10(x - 1)) gives 2^-10 = 0.0009765625, not 0, so the curves need
// explicit tests for the ends. Exact comparison proves those tests are taken.
TEST(Ease, ExponentialEndsComeFromTheirTestsAlone)
{
    EXPECT_EQ(ease_expo_in(0.0f), 0.0f);
    EXPECT_EQ(ease_expo_out(1.0f), 1.0f);
    // The inout curve joins two halves, so it needs a test at both ends, where the one-sided
    // curves need just one.
    EXPECT_EQ(ease_expo_inout(0.0f), 0.0f);
    EXPECT_EQ(ease_expo_inout(1.0f), 1.0f);
    // Just inside the ends the formula itself leaves the 2^-10 step.
    EXPECT_NEAR(ease_expo_in(1e-7f), 0.0009765625f, 1e-7f);
    // Floats just below 1 are about 6e-8 apart, so this argument rounds to two steps under 1 and
    // does not collapse into the exact end.
    EXPECT_NEAR(ease_expo_out(1.0f - 1e-7f), 1.0f - 0.0009765625f, 1e-6f);
}

// By hand, the closing values are (121/16)(4/11)^2 = 1 for the first arc, 3/4 + (121/16)(2/11)^2 =
// 1 for the second and 15/16 + (121/16)(1/11)^2 = 1 for the third. Stepping one float towards 0
// from a breakpoint samples the end of the earlier arc.
TEST(Ease, BounceOutArcsMeetAtTheirBreakpoints)
{
    // The next arc starts at 1 on each breakpoint (see the worked values);
    // the arc before it must end there too, or the ball jumps.
    for (float b : {4.0f / 11.0f, 8.0f / 11.0f, 10.0f / 11.0f})
        EXPECT_NEAR(ease_bounce_out(std::nextafter(b, 0.0f)), 1.0, 2e-6) << "just before " << b;
}

TEST(Ease, BackCurvesOvershootByTenPercent)
{
    // x^2((s + 1)x - s) is lowest where its slope 3(s + 1)x^2 - 2sx is 0:
    // x = 2s / (3(s + 1)) = 0.4198975, value -4s^3 / (27(s + 1)^2) = -0.1000041.
    // back_out is the same curve turned about (0.5, 0.5).
    EXPECT_NEAR(ease_back_in(0.4198975f), -0.1000041, 1e-6);
    // The half turn maps x to 1 - x and the value v to 1 - v, so the low point at 0.4198975
    // becomes a peak at 0.5801025.
    EXPECT_NEAR(ease_back_out(0.5801025f), 1.1000041, 1e-6);
    // The point checks show that the extreme value is reached; this sweep shows that no sampled
    // input goes beyond it.
    for (int i = 0; i <= 1000; i++) {
        // Dividing the counter each time avoids the drift of adding 0.001 repeatedly, and the last
        // sample is exactly 1.
        float x = (float)i / 1000.0f;
        EXPECT_GE(ease_back_in(x), -0.1000041 - 1e-6) << x;
        EXPECT_LE(ease_back_out(x), 1.1000041 + 1e-6) << x;
    }
}

// The curve swings past its target and back: elastic_out(0.2) is 1.25 and elastic_out(0.4) is
// 0.9375, both among the points sampled here.
TEST(Ease, ElasticCurvesOscillateAroundTheirEnd)
{
    bool above = false, below = false;
    for (int i = 1; i < 100; i++) {
        float v = ease_elastic_out((float)i / 100.0f);
        // The flags latch, so one sample on a side is enough and later samples cannot clear it.
        above = above || v > 1.0f;
        below = below || v < 1.0f;
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
    // Exact ends need their own tests in the curve. The formula at u = -1 would give -0.5 * 2^-10
    // * sin(-890 deg), about 0.000085, and at u = 1 it would miss 1 by the same amount.
    EXPECT_EQ(ease_elastic_inout(0.0f), 0.0f);
    EXPECT_EQ(ease_elastic_inout(1.0f), 1.0f);
}
