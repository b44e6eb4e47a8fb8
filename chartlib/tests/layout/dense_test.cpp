// A dense set's pixels found run by run (each column's points searched for
// and folded whole) are the pixels found point by point, whatever the data:
// ordered or not, x standing still or falling back, runs of every length,
// numbers that are not numbers or infinite, each stored type, scrolled or
// not, the whole set or a part of it.
#include "core.h"
#include "dvec.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace qxi;

namespace {

struct DenseCase {
    const char* name;
    int n;
    double x_max; // the view runs from 0 to here
    std::function<double(int)> x, y;
};

std::vector<std::pair<int, int>> pairs(const std::vector<plat::POINT>& px)
{
    std::vector<std::pair<int, int>> out;
    out.reserve(px.size());
    for (const plat::POINT& p : px)
        out.emplace_back(p.x, p.y);
    return out;
}

double noise(int i)
{
    // The same numbers on every run, without a generator's state.
    const uint32_t h = uint32_t(i) * 2654435761u;
    return double(h >> 8) / double(1u << 24);
}

} // namespace

TEST(ChartDense, RunsFoundBySearchGiveThePointByPointPixels)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Run lengths 1, 2, ... 9 over and over: every remainder of the fold's
    // steps of four.
    std::vector<double> stepped;
    for (int col = 0, len = 1; int(stepped.size()) < 20000; ++col, len = len % 9 + 1)
        for (int k = 0; k < len; ++k)
            stepped.push_back(col);
    const DenseCase cases[] = {
        {"a sine, evenly spaced", 60000, 59999, [](int i) { return double(i); },
         [](int i) { return 50 + 40 * std::sin(i * 0.01); }},
        {"x standing still in steps", 30000, 4285, [](int i) { return double(i / 7); },
         [](int i) { return double((i * 37) % 101); }},
        {"runs of every length", int(stepped.size()), stepped.back(), [&](int i) { return stepped[size_t(i)]; },
         [](int i) { return 100 * noise(i); }},
        {"x falling back now and then", 30000, 29999, [](int i) { return double(i % 500 == 0 ? i - 300 : i); },
         [](int i) { return 100 * noise(i); }},
        {"x falling all along", 30000, 29999, [](int i) { return double(29999 - i); },
         [](int i) { return 50 + 40 * std::cos(i * 0.003); }},
        {"x at random", 20000, 1000, [](int i) { return 1000 * noise(i + 7); }, [](int i) { return 100 * noise(i); }},
        {"numbers that are not numbers or infinite", 30000, 29999,
         [&](int i) { return i % 997 == 0 ? nan : i % 1999 == 0 ? inf : double(i); },
         [&](int i) {
             return i % 389 == 0 ? nan : i % 1013 == 0 ? inf : i % 1021 == 0 ? -inf : i % 3001 == 0 ? 1e300 : 100 * noise(i);
         }},
        {"a column of nothing but not-a-numbers", 9000, 8999, [](int i) { return double(i); },
         [&](int i) { return (i / 30) % 5 == 0 ? nan : 100 * noise(i); }},
        {"sparse: a point a few columns apart", 3000, 9000, [](int i) { return 3.0 * i; },
         [](int i) { return 100 * noise(i); }},
    };
    for (const DenseCase& c : cases)
        for (int xt = 0; xt < 3; ++xt)
            for (int yt = 0; yt < 3; ++yt) {
                HGLOBAL x = vec_create(xt, c.n), y = vec_create(yt, c.n);
                ASSERT_NE(x, 0u);
                ASSERT_NE(y, 0u);
                {
                    VecLock vx(x), vy(y);
                    for (int i = 0; i < c.n; ++i) {
                        vx.set(i, c.x(i));
                        vy.set(i, c.y(i));
                    }
                }
                for (int off : {0, 37})
                    for (int part = 0; part < 2; ++part) {
                        const std::string where = std::string(c.name) + ", types " + std::to_string(xt) +
                                                  std::to_string(yt) + ", offset " + std::to_string(off) +
                                                  (part ? ", a part" : ", whole");
                        GraphRecord g;
                        g.area = plat::RECT{60, 40, 760, 340};
                        g.ax[0].view_min = 0;
                        g.ax[0].view_max = c.x_max;
                        g.ax[1].view_min = 0;
                        g.ax[1].view_max = 100;
                        compute_mapping(g);
                        g.cur_off = off;
                        const int first = part ? c.n / 3 : 0, last = part ? 2 * c.n / 3 : c.n - 1;
                        VecLock vx(x), vy(y);
                        std::vector<plat::POINT> runs, points;
                        dense_pixels(g, vx, vy, first, last, runs, false);
                        dense_pixels(g, vx, vy, first, last, points, true);
                        EXPECT_FALSE(points.empty()) << where;
                        ASSERT_EQ(pairs(runs), pairs(points)) << where;
                    }
                vec_free(x);
                vec_free(y);
            }
}
