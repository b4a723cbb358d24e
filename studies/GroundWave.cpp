#include "studies/GroundWave.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "studies/DipoleModel.h"
#include "studies/PlotAxes.h"

namespace tarvik::studies {

namespace {

constexpr double kVacuumPermittivity = 8.854188e-12;
constexpr double kAiryZero = -2.338107410459767;      // a1, first zero of Ai
constexpr double kAiryPrimeZero = -1.018792971647471; // a1', first zero of Ai'
constexpr int kRootSteps = 400;
constexpr double kClip = 10000;

// Complex helpers in the studies' own terms.
Complex Sqrt(Complex z)
{
    // Full-circle angle: the root of z, also when the real part is negative.
    const double r = std::pow(z.real() * z.real() + z.imag() * z.imag(), 0.25);
    const double theta = std::atan2(z.imag(), z.real());
    // Halving an angle between -π and π keeps the real part from going negative, which picks one
    // root consistently: -4 gives r = 2 and an angle of π/2, so about 2i.
    return {r * std::cos(theta / 2), r * std::sin(theta / 2)};
}

double Argument(Complex z)
{
    // Finds the angle within the first quadrant, then the signs place it: -1 + i gives 0.7854 here
    // and 2.3562 after the first test.
    const double alpha = std::atan(std::fabs(z.imag() / z.real()));
    if (z.real() < 0 && z.imag() > 0)
        return 3.14159 - alpha;
    if (z.real() < 0 && z.imag() < 0)
        return -3.14159 + alpha;
    if (z.real() > 0 && z.imag() < 0)
        return -alpha;
    return alpha;
}

double ArcCos(double v)
{
    // Rounding can push a cosine slightly past 1 in size, which would make the square root NaN.
    // The two ends are returned separately because the formula below divides by zero there.
    v = std::clamp(v, -1.0, 1.0);
    if (v == 1)
        return 0;
    if (v == -1)
        return kPi;
    return 1.570796 - std::atan(v / std::sqrt(1 - v * v));
}

double CubeRoot(double v)
{
    // Needs a positive v, since it goes through the logarithm; the callers pass products of
    // wavelength and radius.
    return std::exp(std::log(v) / 3);
}

template <class F>
Complex IntegrateRk4(Complex start, F&& slope)
{
    // Classic fourth-order Runge-Kutta over t from 0 to 1. The slope function must already include
    // the factor for the real path, so that t = 1 is the wanted end point.
    Complex tau = start;
    const double h = 1.0 / kRootSteps;
    for (int i = 0; i < kRootSteps; ++i) {
        const double t = i * h;
        const Complex k1 = slope(t, tau);
        const Complex k2 = slope(t + h / 2, tau + h / 2 * k1);
        const Complex k3 = slope(t + h / 2, tau + h / 2 * k2);
        const Complex k4 = slope(t + h, tau + h * k3);
        tau += h / 6 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
    }
    return tau;
}

void RunFlat(GroundWaveRun& run, double d, double& f)
{
    f = TwoRayFactor(run.ht, run.hr, d, run.k, run.permittivity, run.lossTerm, run.vertical);
}

void RunRound(GroundWaveRun& run, double d, double& f)
{
    const double a = run.earthRadius;
    // Solves the cubic for the reflection point on the sphere in closed trigonometric form. Equal
    // heights give phi = π/2 and a cosine of 0, so dr = d/2; a higher receiver moves the point
    // away from it. Positive heights keep q above 0 for the logarithm.
    const double q = d * d / 12 + (run.ht + run.hr) * a / 3;
    const double phi = ArcCos(a * d * (run.hr - run.ht) / (4 * std::exp(1.5 * std::log(q))));
    const double dr = d / 2 + 2 * std::sqrt(q) * std::cos(phi / 3 + kPi / 3);
    const double dt = d - dr;
    // The earth falls away by about x²/(2a) at distance x from the reflection point, so the
    // heights are reduced to those above the tangent plane there, which lets the flat-earth
    // formula be used.
    const double htEff = run.ht - dt * dt / (2 * a);
    const double hrEff = run.hr - dr * dr / (2 * a);
    f = d < 1.1 * run.horizon
            ? TwoRayFactor(htEff, hrEff, d, run.k, run.permittivity, run.lossTerm, run.vertical)
            : 0;
    // Fades the two-ray result out instead of cutting it off at the limit. The factor is 1 at 0.7
    // of the horizon, about 0.0003 at the horizon and below 1e-10 at 1.1, where F is set to 0, so
    // no visible step remains.
    if (0.7 * run.horizon < d && d < 1.1 * run.horizon)
        f *= std::exp(-1000 * std::pow(d / run.horizon - 0.7, 4));
}

struct Diffraction {
    double unitL = 0;
    Complex tau, denominator;
    double heightGain = 0;
};

Diffraction PrepareDiffraction(GroundWaveRun& run, double frequencyMHz)
{
    const double a = run.earthRadius;
    const double lambda = kSpeedOfLight / (frequencyMHz * 1000000);
    Diffraction dif;
    // Distances and heights are measured in these natural units from here on, so the root depends
    // on q alone and not on distance.
    dif.unitL = CubeRoot(lambda * a * a / kPi);
    const double unitH = CubeRoot(lambda * lambda * a / (kPi * kPi)) / 2;
    const double etaT = run.ht / unitH, etaR = run.hr / unitH;
    const Complex w = 1.0 / Sqrt({run.permittivity, -run.lossTerm});
    const double c = CubeRoot(kPi * a / lambda);
    // This is i times c times w, written out in parts.
    const Complex q{-c * w.imag(), c * w.real()};
    run.q = q;
    // One root serves the entire run, so the integration is done once and not for each distance.
    dif.tau = DiffractionRoot(q);
    run.root = dif.tau;
    // Each antenna contributes a factor linear in its height, which would be 1 at height 0.
    dif.heightGain = std::abs(1.0 + etaT * q) * std::abs(1.0 + etaR * q);
    dif.denominator = dif.tau + q * q;
    return dif;
}

} // namespace

StudySettings RepairGroundWaveSettings(StudySettings s)
{
    // The arm length fields hold the start and end distances in kilometres here. As in the gain
    // study, the second test sees the first repair: both at 0 become 1 and 2, so a repair does not
    // leave an empty range.
    if (s.armLength <= 0)
        s.armLength = s.endArmLength == 1 ? 2 : 1;
    if (s.endArmLength <= 0)
        s.endArmLength = s.armLength == 1 ? 2 : 1;
    if (s.txHeight <= 0)
        s.txHeight = 0.1;
    if (s.rxHeight <= 0)
        s.rxHeight = 0.1;
    return s;
}

double EffectiveEarthRadius(const StudySettings& s)
{
    if (!s.refraction)
        return kEarthRadius;
    // The sign entered does not matter; the gradient is taken as falling with height, which
    // enlarges the radius.
    const double gradient = -std::fabs(s.refractionGradient);
    // A strong gradient would bring the factor to 0 or below, an infinite or negative radius. The
    // floor limits the result to 100 times the real one.
    const double factor = std::max(1 + kEarthRadius * gradient * 1e-6, 0.01);
    return kEarthRadius / factor;
}

double TwoRayFactor(double h1, double h2, double d, double k, double permittivity, double lossTerm,
                    bool vertical)
{
    // Path difference of the direct and reflected rays for distances much larger than the heights:
    // 10 m, 10 m and 1000 m give 0.2 m.
    const double delta = 2 * h1 * h2 / d;
    const double psi = std::atan((h1 + h2) / d);
    const Complex eps{permittivity, -lossTerm};
    const double cosPsi = std::cos(psi), sinPsi = std::sin(psi);
    const Complex s = Sqrt({permittivity - cosPsi * cosPsi, -lossTerm});
    // The polarisations differ in this one term: the vertical reflection coefficient weights sin
    // psi by the complex permittivity.
    const Complex near = vertical ? eps * sinPsi : Complex{sinPsi, 0};
    const Complex gamma = (near - s) / (near + s);
    const double g = std::abs(gamma);
    // Squared length of the sum of the direct ray, 1, and a reflected ray of size g. With g = 1
    // the factor runs from 2 in phase to 0 in opposition, where rounding can leave v just below 0;
    // hence the max before the root.
    const double v = g * g + 1 + 2 * g * std::cos(k * delta - Argument(gamma));
    return std::sqrt(std::max(v, 0.0));
}

Complex DiffractionRootAtZero()
{
    // Turning the negative Airy zero by -60 degrees gives about -0.509 + 0.882i. The positive
    // imaginary part is what makes the wave decay with distance.
    return kAiryPrimeZero * Complex{0.5, -std::sqrt(3.0) / 2};
}

Complex DiffractionRootAtInfinity()
{
    return kAiryZero * Complex{0.5, -std::sqrt(3.0) / 2};
}

Complex DiffractionRoot(Complex q)
{
    // The root obeys dτ/dq = -1/(τ + q²), followed along the straight line from 0 to q; the q in
    // the numerator comes from the change to t. With q = 0 the slope vanishes and the starting
    // root is returned.
    if (std::abs(q) <= 1) {
        return IntegrateRk4(DiffractionRootAtZero(),
                            [q](double t, Complex tau) { return -q / (tau + t * t * q * q); });
    }
    // For large q the same equation is written in p = 1/q and started from the root at infinity,
    // so the path length stays below 1 in this branch too.
    const Complex p = 1.0 / q;
    return IntegrateRk4(DiffractionRootAtInfinity(),
                        [p](double t, Complex tau) { return p / (1.0 + t * t * p * p * tau); });
}

GroundWaveRun ComputeGroundWave(const StudySettings& settings, GroundWaveMode mode)
{
    GroundWaveRun run;
    run.mode = mode;
    run.settings = RepairGroundWaveSettings(settings);
    const StudySettings& s = run.settings;
    run.start = s.armLength * 1000;
    run.stop = s.endArmLength * 1000;
    if (run.start > run.stop)
        std::swap(run.start, run.stop);
    run.kmPerDivision = (run.stop - run.start) / 10 / 1000;
    // The sweep advances by an eighth of this, 640 increments over the range: 1 to 2 km gives a
    // step of 12.5 m and points 1.5625 m apart.
    run.step = (run.stop - run.start) / 10 / 8;
    run.k = Wavenumber(s.frequency * 1000000);
    run.ht = s.txHeight;
    run.hr = s.rxHeight;
    run.permittivity = s.permittivity;
    run.conductivity = s.conductivity;
    // Imaginary part of the relative permittivity, conductivity over ωε0: 0.005 at 10 MHz gives
    // about 9.
    run.lossTerm = s.conductivity / (2 * kPi * s.frequency * 1000000 * kVacuumPermittivity);
    // Turns the gain from decibels into a ratio before the root: a power of 1 with 10 dB gives
    // about 3.16.
    run.sqrtPG = std::sqrt(s.txPower * std::exp(s.txGain / 10 * std::log(10.0)));
    run.vertical = s.vertical != 0 || mode == GroundWaveMode::Diffraction;
    run.earthRadius = EffectiveEarthRadius(s);
    // Sum of the two horizon distances, each the root of 2ah: heights of 10 m over a radius of
    // 6371 km give about 22.6 km.
    run.horizon = std::sqrt(2 * run.earthRadius) * (std::sqrt(run.ht) + std::sqrt(run.hr));

    Diffraction dif;
    if (mode == GroundWaveMode::Diffraction) {
        dif = PrepareDiffraction(run, s.frequency);
        // The exponent grows in proportion to distance, so testing the two ends covers the range.
        // The return comes before the loop, leaving the arrays unfilled.
        if (std::fabs(run.start / dif.unitL * dif.tau.imag()) > 88
            || std::fabs(run.stop / dif.unitL * dif.tau.imag()) > 88) {
            run.overflow = true;
            return run;
        }
    }
    int n = 0;
    // The bound on n protects the arrays and also ends the loop when both distances are equal and
    // d does not advance.
    for (double d = run.start; d <= run.stop && n < kGroundWavePoints; d += run.step / 8, ++n) {
        double f = 0;
        switch (mode) {
        case GroundWaveMode::RoundEarth: RunRound(run, d, f); break;
        case GroundWaveMode::Diffraction: {
            const double u = d / dif.unitL;
            // This is exp(i u τ) split into decay and phase, since multiplying by i makes the
            // imaginary part of τ the decay rate.
            const Complex e = std::exp(-u * dif.tau.imag()) * Complex{std::cos(u * dif.tau.real()),
                                                                      std::sin(u * dif.tau.real())};
            f = 2 * std::sqrt(kPi * u) * std::abs(e / dif.denominator) * dif.heightGain;
            break;
        }
        default: RunFlat(run, d, f); break;
        }
        const double e = 173000000 * run.sqrtPG / d * f;
        run.attenuation[std::size_t(n)] = f;
        // 8.6859 is 20 / ln 10, so this is 20 log10 of e. With sqrtPG = 1 and F = 1 at 1000 m, e
        // is 173000 and the result about 104.8 dB. A zero field, as beyond the round-earth limit,
        // has no logarithm and gets -500.
        run.fieldStrength[std::size_t(n)] = e > 0 ? 8.6859 * std::log(e) : -500;
        run.lastF = f;
        run.lastE = e;
        run.lastD = d;
    }
    run.points = n;
    return run;
}

double GroundWaveDistanceKm(const GroundWaveRun& run, int n)
{
    // Repeats the additions of the sweep so that the distance carries the same rounding as the
    // point it belongs to.
    double d = run.start;
    for (int i = 0; i < n; ++i)
        d += run.step / 8;
    return d / 1000;
}

void DrawGroundWave(GroundWaveRun& run, int w, int h, StudyCanvas& canvas)
{
    using namespace detail;
    const StudySettings& s = run.settings;
    const double dw = (w - 70) / 10.0;
    const int hb = RoundToPixel((h - 40) / 2.0) - 33;
    const int top[2] = {40, hb + 80};
    const double t1 = s.tick1, t2 = s.tick2;
    const Pen green{kGreen, 2};
    const Pen grid{kDarkGrey, 1};
    const TextStyle greenText{StudyFont::Text, kGreen, false, kWhite};

    const std::string legend = "Frequency: " + FormatFixed(s.frequency, 2) + "MHz";
    if (hb < 1) {
        // Too low for the bands: only the legend fits.
        DrawLegend(canvas, top[0], legend, kRed);
        canvas.Flush();
        return;
    }
    DrawBand(canvas, w, top[0], hb, "Attenuation Factor");
    DrawBand(canvas, w, top[1], hb, "Electric Field E dBuV/m");
    DrawLegend(canvas, top[0], legend, kRed);
    const int axisY = top[1] + hb;
    canvas.Text({20, axisY + 10}, "Km", greenText);
    double xf = 60;
    double v = run.start / 1000;
    const double stopKm = run.stop / 1000;
    int labelEnd = std::numeric_limits<int>::min();
    for (int n = 0; n < 10; ++n) {
        const int x = RoundToPixel(xf);
        canvas.Line({x, axisY + 4}, {x, axisY + 10}, green);
        for (const int t : top)
            canvas.Line({x, t}, {x, t + hb}, grid);
        // The division comes back from the desktop file as a 6-byte real
        // (3.3 as 3.2999...): the label is taken to a millionth of a km first,
        // so that a stored and restored window reads the same ("24", not "23").
        labelEnd = detail::DrawAxisLabel(canvas, {x - 6, axisY + 10}, FormatFixed(std::round(v * 1e6) / 1e6, 0),
                                         labelEnd);
        v += run.kmPerDivision;
        xf += dw;
        if (!(run.kmPerDivision > 0) || v > stopKm - run.kmPerDivision / 2)
            break;
    }
    const int rowStep = RoundToPixel(hb / 10.0);
    DrawYAxis(canvas, w, {0, t1, hb + 40, 40, rowStep, 4, 1, 22});
    DrawYAxis(canvas, w, {-40, t2, 2 * hb + 80, hb + 80, rowStep, 7, 0, 4});
    canvas.Flush();
    if (hb <= 0)
        return;

    const Pen red{kRed, 1};
    const double perRow = hb / 10.0;
    const int count = std::min(run.points, kGroundWavePoints - 1);
    canvas.SetClip({60, top[0]}, {w - 10, top[0] + hb + 1});
    double x = 60;
    int xCur = 0, yPrev = 0;
    for (int i = 0; i < count; ++i) {
        const int xPrev = xCur;
        xCur = RoundToPixel(x);
        double& a = run.attenuation[std::size_t(i)];
        a = std::min(a, kClip);
        const int y = RoundToPixel(hb - a / (t1 / perRow)) + top[0];
        if (xCur != 60)
            canvas.Line({xPrev, yPrev}, {xCur, y}, red);
        yPrev = y;
        x += dw / 64;
    }
    canvas.SetClip({60, top[1]}, {w - 10, top[1] + hb + 1});
    x = 60;
    xCur = 0;
    for (int i = 0; i < count; ++i) {
        const int xPrev = xCur;
        xCur = RoundToPixel(x);
        double& e = run.fieldStrength[std::size_t(i)];
        e = std::clamp(e, -kClip, kClip);
        const int y = RoundToPixel(hb - (e + 40) / (t2 / perRow)) + top[1];
        if (i == 0)
            yPrev = y;
        else
            yPrev = DrawWrappingSegment(canvas, xPrev, yPrev, xCur, y, top[1], hb, red);
        x += dw / 64;
    }
    canvas.ClearClip();
    run.drawState = {x, dw, t2 / perRow, t1 / perRow, std::int16_t(xCur), std::int16_t(xCur), 0,
                     std::int16_t(yPrev)};
    canvas.Flush();
}

} // namespace tarvik::studies
