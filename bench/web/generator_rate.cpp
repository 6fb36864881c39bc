// The heat-bath attempt on a 100 x 100 lattice at T = 2.269, written out once per
// candidate generator, so that the choice of generator can be made by measurement in
// both builds: the same source built natively and for WebAssembly (node). Each
// attempt takes 32 bits for the site (an unbiased multiply-shift with rejection) and
// 32 bits for the acceptance (against integer thresholds), from two streams or
// from one 64-bit draw split in two. Prints nanoseconds per attempt for each.
//   generator_rate [seconds-per-candidate]
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <pcg_random.hpp>

namespace {

constexpr int side = 100;
std::int32_t cells[side][side];
volatile int runtimeSide = side; // read at run time, as the program reads its file
std::uint64_t thresholds[5];

void prepare() {
    pcg32 fill(1, 1);
    for (auto& column : cells)
        for (auto& cell : column)
            cell = static_cast<std::int32_t>(fill() >> 31);
    for (int n = 0; n <= 4; ++n) {
        const double a = 2.0 * (2.0 * n - 4.0) / 2.269;
        thresholds[n] = static_cast<std::uint64_t>(std::ldexp(1.0 / (1.0 + std::exp(-a)), 32));
    }
}

// One attempt from 32 site bits and 32 acceptance bits; `redraw` supplies fresh site
// bits on the rare rejection.
template <class Redraw>
inline std::int32_t attempt(std::uint32_t siteBits, std::uint32_t acceptBits, int width, int height,
                            std::uint32_t sites, std::uint32_t rejectBelow,
                            std::uint64_t reciprocal, Redraw&& redraw) {
    std::uint64_t product = static_cast<std::uint64_t>(siteBits) * sites;
    while (static_cast<std::uint32_t>(product) < rejectBelow)
        product = static_cast<std::uint64_t>(redraw()) * sites;
    const auto k = static_cast<std::uint32_t>(product >> 32);
    const auto j = static_cast<std::uint32_t>((k * reciprocal) >> 32);
    const auto i = k - j * static_cast<std::uint32_t>(width);
    const int ip = static_cast<int>(i) + 1 == width ? 0 : static_cast<int>(i) + 1;
    const int im = i == 0 ? width - 1 : static_cast<int>(i) - 1;
    const int jp = static_cast<int>(j) + 1 == height ? 0 : static_cast<int>(j) + 1;
    const int jm = j == 0 ? height - 1 : static_cast<int>(j) - 1;
    const std::int32_t n = cells[ip][j] + cells[im][j] + cells[i][jp] + cells[i][jm];
    const std::int32_t s = acceptBits < thresholds[n] ? 1 : 0;
    const std::int32_t changed = s ^ cells[i][j];
    cells[i][j] = s;
    return changed;
}

struct Geometry {
    int width, height;
    std::uint32_t sites, rejectBelow;
    std::uint64_t reciprocal;
};

Geometry geometry() {
    Geometry g{runtimeSide, runtimeSide, 0, 0, 0};
    g.sites = static_cast<std::uint32_t>(g.width * g.height);
    g.rejectBelow = static_cast<std::uint32_t>(-g.sites) % g.sites;
    g.reciprocal = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(g.width) + 1;
    return g;
}

template <class Engine>
std::int64_t twoStreams(long long attempts) {
    Engine a(1, 2), b(3, 4);
    const Geometry g = geometry();
    std::int64_t changes = 0;
    for (long long t = 0; t < attempts; ++t) {
        const auto siteBits = static_cast<std::uint32_t>(a() >> (sizeof(a()) * 8 - 32));
        const auto acceptBits = static_cast<std::uint32_t>(b() >> (sizeof(b()) * 8 - 32));
        changes +=
            attempt(siteBits, acceptBits, g.width, g.height, g.sites, g.rejectBelow, g.reciprocal,
                    [&a] { return static_cast<std::uint32_t>(a() >> (sizeof(a()) * 8 - 32)); });
    }
    return changes;
}

template <class Engine>
std::int64_t oneStreamSplit(long long attempts) {
    Engine a(1, 2);
    const Geometry g = geometry();
    std::int64_t changes = 0;
    for (long long t = 0; t < attempts; ++t) {
        const std::uint64_t bits = a();
        changes += attempt(static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32),
                           g.width, g.height, g.sites, g.rejectBelow, g.reciprocal,
                           [&a] { return static_cast<std::uint32_t>(a()); });
    }
    return changes;
}

// The loop is called through a pointer the optimizer cannot see through: Binaryen
// would inline it, and V8 puts a function's optimized code in place of its baseline
// code only at its next call, which an inlined loop never has.
void measure(const char* name, std::int64_t (*candidate)(long long), double seconds) {
    std::int64_t (*const volatile loop)(long long) = candidate;
    using Clock = std::chrono::steady_clock;
    constexpr long long chunk = 10'000'000;
    long long attempts = 0;
    std::int64_t changes = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        changes += loop(chunk);
        attempts += chunk;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    std::printf("%-40s %6.2f ns per attempt (%lld changes)\n", name,
                elapsed * 1e9 / static_cast<double>(attempts),
                static_cast<long long>(changes % 1000));
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    prepare();
    measure("pcg64, two streams", twoStreams<pcg64>, seconds);
    measure("pcg64, one stream split", oneStreamSplit<pcg64>, seconds);
    measure("pcg32, two streams", twoStreams<pcg32>, seconds);
    measure("pcg64_once_insecure (64-bit), split", oneStreamSplit<pcg64_once_insecure>, seconds);
    return 0;
}
