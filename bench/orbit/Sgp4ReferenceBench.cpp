// The plain reference SGP4/SDP4 (Vallado's C++, as python-sgp4 bundles it in
// its extension/ folder: SGP4.cpp and SGP4.h) timed beside sgp4_bench: the
// same sets and steps as Sgp4Bench.cpp, one day after epoch, one minute a
// call. Not part of the CMake build (the reference is not a Debian package):
// bench/side_by_side.sh --reference DIR compiles it with DIR's SGP4.cpp at -O2.
//
//  - BM_RefPosition: sgp4() alone (position and velocity), beside
//    BM_Sgp4Propagate;
//  - BM_RefLookAngles: sgp4(), GMST, TEME to Earth-fixed and the plain look
//    angles (range vector, atan2, asin), beside BM_LookAngles.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>

#include "SGP4.h"

namespace {

elsetrec Make(const char* l1, const char* l2)
{
    char a[130], b[130];
    std::strcpy(a, l1);
    std::strcpy(b, l2);
    double startmfe, stopmfe, deltamin;
    elsetrec s;
    SGP4Funcs::twoline2rv(a, b, 'c', 'e', 'i', wgs72, startmfe, stopmfe, deltamin, s);
    return s;
}

elsetrec Low()
{
    return Make("1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992",
                "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614");
}

elsetrec Molniya()
{
    return Make("1 13070U 82015A   18019.33649993  .00000405  00000-0 -24669-3 0  9992",
                "2 13070  62.4528 108.1401 7349782 265.0722  44.8738  2.00563378262951");
}

void BM_RefPosition(benchmark::State& state)
{
    elsetrec s = state.range(0) ? Molniya() : Low();
    double t = 1440.0;
    double r[3], v[3];
    for (auto _ : state) {
        SGP4Funcs::sgp4(s, t, r, v);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(v);
        t += 1.0;
    }
}

struct Station {
    double o[3], u[3], e[3], n[3];
};

Station Tallinn()
{
    const double lat = 59.4333 * M_PI / 180, lon = 24.75 * M_PI / 180, h = 0.030;
    const double a = 6378.135, f = 1 / 298.26;
    const double e2 = f * (2 - f);
    const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
    const double N = a / std::sqrt(1 - e2 * sl * sl);
    Station st{{(N + h) * cl * co, (N + h) * cl * so, (N * (1 - e2) + h) * sl},
               {cl * co, cl * so, sl},
               {-so, co, 0},
               {-sl * co, -sl * so, cl}};
    return st;
}

/// SGP4 and the plain look angles: GMST, TEME to Earth-fixed, range vector,
/// azimuth by atan2, elevation by asin, range.
void BM_RefLookAngles(benchmark::State& state)
{
    elsetrec s = state.range(0) ? Molniya() : Low();
    const Station st = Tallinn();
    const double jd0 = s.jdsatepoch + s.jdsatepochF;
    double t = 1440.0;
    double r[3], v[3];
    for (auto _ : state) {
        SGP4Funcs::sgp4(s, t, r, v);
        const double g = SGP4Funcs::gstime_SGP4(jd0 + t / 1440.0);
        const double c = std::cos(g), sn = std::sin(g);
        const double x = c * r[0] + sn * r[1] - st.o[0];
        const double y = -sn * r[0] + c * r[1] - st.o[1];
        const double z = r[2] - st.o[2];
        const double range = std::sqrt(x * x + y * y + z * z);
        const double up = (x * st.u[0] + y * st.u[1] + z * st.u[2]) / range;
        const double east = x * st.e[0] + y * st.e[1] + z * st.e[2];
        const double north = x * st.n[0] + y * st.n[1] + z * st.n[2];
        double az = std::atan2(east, north);
        if (az < 0)
            az += 2 * M_PI;
        const double el = std::asin(up);
        benchmark::DoNotOptimize(az);
        benchmark::DoNotOptimize(el);
        benchmark::DoNotOptimize(range);
        t += 1.0;
    }
}

} // namespace

BENCHMARK(BM_RefPosition)->ArgName("molniya")->Arg(0)->Arg(1);
BENCHMARK(BM_RefLookAngles)->ArgName("molniya")->Arg(0)->Arg(1);

BENCHMARK_MAIN();
