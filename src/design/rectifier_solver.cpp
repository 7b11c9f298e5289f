#include "design/rectifier_solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace qn {
namespace {

constexpr double pi = std::numbers::pi;
constexpr int steps_per_half_period = 200;
constexpr int most_passes = 30;
constexpr double settled_v = 1e-7;             // |P(v0) − v0| that counts as periodic
constexpr double charge_balance = 1e-3;        // mean rectified current against the load, relative
constexpr double conduction_threshold = 0.01;  // of the peak current

// The series path while the bridge conducts: the source resistance and two
// diodes' RS, and the two junctions.
struct SeriesPath {
  double ohms = 0;          // R_s + 2 RS
  double junction_v = 0;    // 2 N Vt
  double saturation_a = 0;  // IS(T)

  explicit SeriesPath(const RectifierCircuit& circuit)
      : ohms(circuit.source_ohm + 2 * circuit.diode.series_ohm),
        junction_v(2 * circuit.diode.emission * circuit.diode.thermal_v),
        saturation_a(circuit.diode.saturation_a) {}

  // d(drop)/di at current i.
  double slope(double i) const { return ohms + junction_v / (saturation_a + i); }

  // The current whose drop plus extra_ohms × i is `across`: solved on the
  // junction voltage u, where the equation u + R IS (e^(u/nVt) − 1) = across
  // is convex and increasing, so Newton converges from any start (from below,
  // its first step lands above the root, and from above it falls to it).
  // `junction` starts from the last step's voltage and is left at this one's.
  double current(double across, double extra_ohms, double& junction, double guess) const {
    if (across <= 0) {
      junction = 0;
      return 0;
    }
    const double r = ohms + extra_ohms;
    const double r_is = r * saturation_a;
    double ceiling = -1;  // found only when a step overshoots far
    auto top = [&] {
      if (ceiling < 0) ceiling = std::min(across, junction_v * std::log1p(across / r_is));
      return ceiling;
    };
    double u = guess > 0 ? std::min(guess, across) : top();
    // Quadratic convergence: once a step moves u by under 1 µV, what is left
    // is of the order of 1e-11 V.
    for (int i = 0; i < 60; ++i) {
      const double e = std::exp(u / junction_v);
      const double residual = u + r_is * (e - 1) - across;
      const double derivative = 1 + r_is * e / junction_v;
      double next = u - residual / derivative;
      if (next > u + 0.1) next = std::min(next, top());
      const bool done = std::fabs(next - u) < 1e-6;
      u = next;
      if (done) break;
    }
    junction = u;
    // What the junctions do not drop, the resistance does.
    return std::max(0.0, (across - u) / r);
  }
};

// One half period of the source from its zero crossing, with the reservoir
// starting at v0: where it ends, how that end moves with v0, and the figures.
struct HalfPeriod {
  double end_v = 0;
  double sensitivity = 1;  // d end_v / d v0
  double trough_v = 0;
  double peak_v = 0;
  double mean_v = 0;
  double mean_a = 0;
  double rms_a = 0;
  double peak_a = 0;
  double conduction_deg = 0;
};

class HalfPeriodMap {
 public:
  explicit HalfPeriodMap(const RectifierCircuit& circuit)
      : circuit_(circuit),
        path_(circuit),
        omega_(2 * pi * circuit.mains_hz),
        half_s_(0.5 / circuit.mains_hz),
        step_s_(half_s_ / steps_per_half_period),
        step_sin_(std::sin(omega_ * step_s_)),
        step_cos_(std::cos(omega_ * step_s_)),
        fall_(circuit.load_a / circuit.capacitance_f) {}

  // `wave`, when given, receives the reservoir and the current at the start,
  // the onset, every step and the end.
  HalfPeriod operator()(double v0, std::vector<WaveSample>* wave = nullptr) const {
    const double vp = circuit_.emf_peak_v;
    const double load = circuit_.load_a;
    const double c = circuit_.capacitance_f;
    HalfPeriod out;
    const double onset = onset_s(v0);
    if (wave) wave->push_back({0, v0, 0});
    if (onset >= half_s_) {
      // The bridge never conducts: the reservoir only runs down.
      out.end_v = v0 - fall_ * half_s_;
      if (wave) wave->push_back({half_s_, out.end_v, 0});
      out.trough_v = out.end_v;
      out.peak_v = v0;
      out.mean_v = (v0 + out.end_v) / 2;
      return out;
    }
    double t = onset;
    double v = v0 - fall_ * onset;
    double i = 0;
    double dv = 1;  // the vector field is continuous at the onset (i = 0 there), so no jump
    double di = 0;
    double area_v = (v0 + v) / 2 * onset;
    double area_i = 0;
    double area_i2 = 0;
    double trough = std::min(v0, v);
    double peak = v0;
    double peak_a = 0;
    std::array<double, steps_per_half_period + 8> times{};
    std::array<double, steps_per_half_period + 8> currents{};
    std::size_t samples = 0;
    times[samples] = t;
    currents[samples++] = 0;
    if (wave) wave->push_back({t, v, 0});
    bool conducted = false;
    double junction = 0;
    double previous_junction = 0;
    // The source on the step grid by rotation: one sine and cosine a half period.
    double sine = std::sin(omega_ * t);
    double cosine = std::cos(omega_ * t);
    while (t < half_s_) {
      const double h = std::min(step_s_, half_s_ - t);
      const double t1 = h < step_s_ ? half_s_ : t + h;
      const double g = h / (2 * c);
      // Trapezoidal: v1 = v + g (i + i1 − 2 I), with i1 from the source at t1.
      const double a = v + g * (i - 2 * load);
      if (h < step_s_) {
        sine = std::sin(omega_ * t1);
        cosine = std::cos(omega_ * t1);
      } else {
        const double next_sine = sine * step_cos_ + cosine * step_sin_;
        cosine = cosine * step_cos_ - sine * step_sin_;
        sine = next_sine;
      }
      const double source = vp * sine;
      // The junction's voltage moves smoothly from step to step: the next is
      // guessed on the line through the last two.
      const double guess = previous_junction > 0 ? 2 * junction - previous_junction : junction;
      previous_junction = junction;
      const double i1 = path_.current(source - a, g, junction, guess);
      const double da = dv + g * di;
      const double di1 = i1 > 0 ? -da / (path_.slope(i1) + g) : 0;
      const double v1 = a + g * i1;
      const double dv1 = da + g * di1;
      area_v += (v + v1) / 2 * h;
      area_i += (i + i1) / 2 * h;
      area_i2 += (i * i + i1 * i1) / 2 * h;
      // Inside a step the current is taken as linear: where it crosses the
      // load, the reservoir turns, at v + hθ(i − I)/(2C).
      if ((i - load) * (i1 - load) < 0) {
        const double theta = (load - i) / (i1 - i);
        const double turn = v + h * theta * (i - load) / (2 * c);
        trough = std::min(trough, turn);
        peak = std::max(peak, turn);
      }
      trough = std::min(trough, v1);
      peak = std::max(peak, v1);
      peak_a = std::max(peak_a, i1);
      if (samples < times.size()) {
        times[samples] = t1;
        currents[samples++] = i1;
      }
      if (wave) wave->push_back({t1, v1, i1});
      conducted = conducted || i1 > 0;
      t = t1;
      v = v1;
      i = i1;
      dv = dv1;
      di = di1;
      // Once the bridge is off and the source falls faster than the
      // reservoir, it stays off: run down to the end in one step.
      if (conducted && i1 == 0 && t < half_s_ && vp * omega_ * cosine + fall_ <= 0) {
        const double end = v - fall_ * (half_s_ - t);
        area_v += (v + end) / 2 * (half_s_ - t);
        trough = std::min(trough, end);
        if (wave) wave->push_back({half_s_, end, 0});
        v = end;
        t = half_s_;
      }
    }
    out.end_v = v;
    out.sensitivity = dv;
    out.trough_v = trough;
    out.peak_v = peak;
    out.mean_v = area_v / half_s_;
    out.mean_a = area_i / half_s_;
    out.rms_a = std::sqrt(area_i2 / half_s_);
    out.peak_a = peak_a;
    out.conduction_deg = conducting_s(times, currents, samples, conduction_threshold * peak_a) * 180 / half_s_;
    return out;
  }

 private:
  // The first moment the source reaches the running-down reservoir, or the
  // half period's end when it never does. h(t) = Vp sin ωt − v0 + I t / C is
  // concave over the half period, so it rises to one maximum and falls.
  double onset_s(double v0) const {
    if (v0 <= 0) return 0;
    const double vp = circuit_.emf_peak_v;
    auto gap = [&](double t) { return vp * std::sin(omega_ * t) - v0 + fall_ * t; };
    const double turning = -fall_ / (vp * omega_);
    const double top = turning >= -1 ? std::acos(turning) / omega_ : half_s_;
    if (gap(top) <= 0) return half_s_;
    double low = 0;
    double high = top;
    double t = std::min(top, std::asin(std::min(1.0, v0 / vp)) / omega_);
    // Newton, kept within a bracket that every evaluation narrows; the
    // converged iterate itself is the onset, from whichever side it came.
    for (int i = 0; i < 100; ++i) {
      const double value = gap(t);
      if (value > 0) {
        high = t;
      } else {
        low = t;
      }
      const double derivative = vp * omega_ * std::cos(omega_ * t) + fall_;
      double next = derivative > 0 ? t - value / derivative : 0.5 * (low + high);
      if (!(next > low && next < high)) next = 0.5 * (low + high);
      const bool done = std::fabs(next - t) < 1e-15 || high - low < 1e-15;
      t = next;
      if (done) break;
    }
    return t;
  }

  // How long the current stays above `threshold`, its crossings found by
  // linear interpolation within their steps.
  template <std::size_t N>
  static double conducting_s(const std::array<double, N>& times, const std::array<double, N>& currents,
                             std::size_t samples, double threshold) {
    double total = 0;
    for (std::size_t k = 0; k + 1 < samples; ++k) {
      const double i0 = currents[k] - threshold;
      const double i1 = currents[k + 1] - threshold;
      const double span = times[k + 1] - times[k];
      if (i0 > 0 && i1 > 0) {
        total += span;
      } else if (i0 > 0 || i1 > 0) {
        total += span * std::max(i0, i1) / std::fabs(i1 - i0);
      }
    }
    return total;
  }

  const RectifierCircuit& circuit_;
  SeriesPath path_;
  double omega_;
  double half_s_;
  double step_s_;
  double step_sin_;
  double step_cos_;
  double fall_;  // the reservoir's fall while the bridge is off, V/s
};

std::string figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

RectifierPoint infeasible_point() {
  RectifierPoint point;
  point.feasible = false;
  return point;
}

}  // namespace

std::vector<WaveSample> rectifier_waveform(const RectifierCircuit& circuit, double start_v) {
  std::vector<WaveSample> wave;
  wave.reserve(steps_per_half_period + 8);
  const HalfPeriodMap map(circuit);
  map(start_v, &wave);
  return wave;
}

RectifierEstimate estimate_rectifier(const RectifierCircuit& circuit) {
  RectifierEstimate estimate;
  const double vp = circuit.emf_peak_v;
  const double load = std::max(circuit.load_a, 1e-12);
  const SeriesPath path(circuit);
  const double omega = 2 * pi * circuit.mains_hz;
  double peak_a = 5 * load;
  double alpha = 0;
  double r = path.ohms;
  double knee_v = 0;
  for (int round = 0; round < 8; ++round) {
    const double linearised_at = peak_a / 2;
    r = path.ohms + path.junction_v / linearised_at;
    knee_v = path.junction_v * (std::log(linearised_at / path.saturation_a) - 1);
    // The mean of the chopped cosine is the load: sin α − α cos α = π I R / (2 Vp).
    const double wanted = pi * load * r / (2 * vp);
    if (!(wanted < pi) || vp <= 0) {
      estimate.feasible = false;
      return estimate;
    }
    double low = 0;
    double high = pi;
    alpha = std::min(std::cbrt(3 * wanted), 0.999 * pi);
    for (int i = 0; i < 60; ++i) {
      const double value = std::sin(alpha) - alpha * std::cos(alpha) - wanted;
      if (value > 0) {
        high = alpha;
      } else {
        low = alpha;
      }
      const double derivative = alpha * std::sin(alpha);
      double next = derivative > 0 ? alpha - value / derivative : 0.5 * (low + high);
      if (!(next > low && next < high)) next = 0.5 * (low + high);
      if (std::fabs(next - alpha) < 1e-14) {
        alpha = next;
        break;
      }
      alpha = next;
    }
    peak_a = vp * (1 - std::cos(alpha)) / r;
  }
  const double cos_alpha = std::cos(alpha);
  const double sin_alpha = std::sin(alpha);
  const double level = vp * cos_alpha - knee_v;
  const double beta = std::acos(std::min(1.0, cos_alpha + load * r / vp));
  const double charge =
      ((vp / r) * 2 * (std::sin(beta) - beta * cos_alpha) - 2 * beta * load) / (omega * circuit.capacitance_f);
  estimate.trough_v = level - charge / 2;
  estimate.peak_v = level + charge / 2;
  estimate.mean_v = level;
  estimate.secondary_rms_a =
      (vp / r) * std::sqrt(std::max(0.0, (alpha * (1 + 2 * cos_alpha * cos_alpha) - 3 * sin_alpha * cos_alpha) / pi));
  estimate.diode_peak_a = peak_a;
  estimate.conduction_deg = 2 * alpha * 180 / pi;
  // From its peak, as the charging ends, the reservoir runs down to the zero crossing.
  estimate.start_v = estimate.peak_v - load * std::max(0.0, pi / 2 - beta) / (omega * circuit.capacitance_f);
  return estimate;
}

RectifierSolution solve_rectifier(const RectifierCircuit& circuit) {
  RectifierSolution solution;
  if (!(circuit.emf_peak_v > 0) || !(circuit.capacitance_f > 0) || !(circuit.load_a >= 0) || !(circuit.mains_hz > 0) ||
      !(circuit.source_ohm >= 0)) {
    solution.failure = "the rectifier's figures are out of range";
    return solution;
  }
  const HalfPeriodMap map(circuit);
  const double vp = circuit.emf_peak_v;
  const RectifierEstimate estimate = estimate_rectifier(circuit);

  // G(v0) = P(v0) − v0 falls with v0; its root is the settled start. Newton
  // on it, kept within a bracket that every evaluation narrows.
  double low = 0;
  double high = vp;
  bool low_known = false;
  auto below_zero_is_infeasible = [&]() {
    ++solution.passes;
    const HalfPeriod from_zero = map(0);
    low_known = true;
    return from_zero.end_v < 0;
  };
  if (!estimate.feasible && below_zero_is_infeasible()) {
    solution.point = infeasible_point();
    return solution;
  }
  double v0 = std::clamp(estimate.feasible ? estimate.start_v : vp / 2, 0.0, vp);
  HalfPeriod settled;
  bool converged = false;
  while (solution.passes < most_passes) {
    ++solution.passes;
    const HalfPeriod half = map(v0);
    const double residual = half.end_v - v0;
    if (std::fabs(residual) < settled_v) {
      settled = half;
      v0 = half.end_v;
      converged = true;
      break;
    }
    if (residual > 0) {
      low = v0;
      low_known = true;
    } else {
      high = v0;
    }
    double next = v0 - residual / (half.sensitivity - 1);
    if (!(next > low && next < high)) {
      if (!low_known && next <= low) {
        if (below_zero_is_infeasible()) {
          solution.point = infeasible_point();
          return solution;
        }
      }
      next = 0.5 * (low + high);
    }
    v0 = next;
  }
  if (!converged) {
    solution.failure = "the rectifier did not settle within " + std::to_string(most_passes) + " passes (last start " +
                       figure(v0) + " V)";
    return solution;
  }
  if (std::fabs(settled.mean_a - circuit.load_a) > charge_balance * std::max(circuit.load_a, 1e-9)) {
    solution.failure = "the rectifier's charge does not balance: " + figure(settled.mean_a) + " A rectified for a " +
                       figure(circuit.load_a) + " A load";
    return solution;
  }
  RectifierPoint& point = solution.point;
  point.trough_v = settled.trough_v;
  point.peak_v = settled.peak_v;
  point.mean_v = settled.mean_v;
  point.start_v = v0;
  point.secondary_rms_a = settled.rms_a;
  point.diode_peak_a = settled.peak_a;
  point.ripple_rms_a = std::sqrt(std::max(0.0, settled.rms_a * settled.rms_a - circuit.load_a * circuit.load_a));
  point.conduction_deg = settled.conduction_deg;
  return solution;
}

}  // namespace qn
