#pragma once
// pairs_synth's building blocks: the sample rate, buffers, a sine table, noise and filters.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

inline std::size_t samplesFor(double seconds) {
  return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kRate));
}

inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }


// Table lookup keeps the music fast; with linear interpolation the error is
// around -130 dB, far below 16-bit resolution.
class SineTable {
 public:
  SineTable() {
    for (int i = 0; i <= kSize; ++i) table_[i] = std::sin(2.0 * kPi * i / kSize);
  }
  // Phase in cycles; any value, negative included.
  double operator()(double cycles) const {
    const double x = (cycles - std::floor(cycles)) * kSize;
    const int i = std::min(static_cast<int>(x), kSize - 1);
    return table_[i] + (table_[i + 1] - table_[i]) * (x - i);
  }
  // Phase already in [0, 1): the hot path of every oscillator.
  double wrapped(double phase) const {
    const double x = phase * kSize;
    const int i = std::min(static_cast<int>(x), kSize - 1);
    return table_[i] + (table_[i + 1] - table_[i]) * (x - i);
  }

 private:
  static constexpr int kSize = 4096;
  std::array<double, kSize + 1> table_{};
};

inline const SineTable& sine() {
  static const SineTable table;
  return table;
}

// Half-cosine 0 -> 1: no corner at either end, so fades never click.
inline double smoothRamp(double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  return 0.5 - 0.5 * std::cos(kPi * x);
}

// xorshift32: tiny, and identical on every platform, unlike std distributions.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
  double operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483648.0 - 1.0;
  }
  double uniform(double lo, double hi) { return lo + (hi - lo) * 0.5 * ((*this)() + 1.0); }

 private:
  std::uint32_t state_;
};

class OnePole {
 public:
  explicit OnePole(double hz) : a_(1.0 - std::exp(-2.0 * kPi * hz / kRate)) {}
  double operator()(double x) { return z_ += a_ * (x - z_); }

 private:
  double a_;
  double z_ = 0.0;
};

// State-variable filter (trapezoidal form): stays stable while its cutoff
// sweeps, which the paper swish relies on.
class Svf {
 public:
  void set(double hz, double q) {
    const double g = std::tan(kPi * std::min(hz, 0.45 * kRate) / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  // Band-pass with unity gain at the centre frequency.
  double bandpass(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return k_ * v1;
  }

 private:
  double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

}  // namespace synth
