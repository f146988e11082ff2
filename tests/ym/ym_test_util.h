// Helpers for the YM tests: register-frame builders, rendering and a small
// FFT for spectral checks.
#ifndef TESTS_YM_TEST_UTIL_H
#define TESTS_YM_TEST_UTIL_H

#include "ym/ym.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <complex>
#include <string>
#include <vector>

namespace ymtest {

typedef std::vector<uint8_t> bytes_t;

// `count` frames all holding `regs` (register 13 = 0xFF unless set).
inline bytes_t steady_frames(uint32_t count, const uint8_t regs[16]) {
  bytes_t f((size_t)count * 16);
  for (uint32_t i = 0; i < count; i++) memcpy(&f[(size_t)i * 16], regs, 16);
  return f;
}

// Register frame for one tone on voice A: period, fixed volume, mixer.
inline void tone_regs(uint8_t r[16], int period, int volume, uint8_t mixer = 0x3E) {
  memset(r, 0, 16);
  r[0] = (uint8_t)(period & 0xFF);
  r[1] = (uint8_t)((period >> 8) & 15);
  r[7] = mixer;
  r[8] = (uint8_t)volume;
  r[13] = 0xFF;
}

inline bytes_t ym5(const bytes_t& frames, uint32_t rate = 50, uint32_t clock = 2000000,
                   uint32_t loop = 0) {
  size_t n = 0;
  uint8_t* p = ym5_write(frames.data(), (uint32_t)(frames.size() / 16), rate, clock, loop, "name",
                         "author", "comment", &n);
  bytes_t out(p, p + n);
  ym_free(p);
  return out;
}

struct render_opts {
  bool loop = false;
  bool lowpass = false;
  uint32_t rate = 44100;
};

// Mono samples (the left channel) of `count` frames.
inline std::vector<int16_t> render(const bytes_t& file, size_t count, render_opts o = render_opts()) {
  std::vector<int16_t> mono;
  ym_t* ym = ym_create(o.rate);
  if (!ym) return mono;
  if (ym_load_memory(ym, file.data(), file.size())) {
    ym_set_loop(ym, o.loop);
    ym_set_lowpass(ym, o.lowpass);
    ym_play(ym);
    std::vector<int16_t> st(count * 2);
    size_t done = 0;
    while (done < count) {
      int n = (int)(count - done > 2920 ? 2920 : count - done);
      ym_compute_stereo(ym, &st[done * 2], n);
      done += (size_t)n;
    }
    mono.resize(count);
    for (size_t i = 0; i < count; i++) mono[i] = st[i * 2];
  }
  ym_destroy(ym);
  return mono;
}

inline void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; i++) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    double ang = -2.0 * M_PI / (double)len;
    std::complex<double> wl(cos(ang), sin(ang));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (size_t k = 0; k < len / 2; k++) {
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
}

// Power spectrum (linear) of n samples from `start`, Blackman-Harris window.
inline std::vector<double> power_spectrum(const std::vector<int16_t>& x, size_t start, size_t n) {
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; i++) {
    double t = 2.0 * M_PI * (double)i / (double)(n - 1);
    double w = 0.35875 - 0.48829 * cos(t) + 0.14128 * cos(2 * t) - 0.01168 * cos(3 * t);
    a[i] = std::complex<double>(x[start + i] * w, 0.0);
  }
  fft(a);
  std::vector<double> p(n / 2);
  for (size_t i = 0; i < n / 2; i++) p[i] = std::norm(a[i]);
  return p;
}

// Frequency of the strongest bin above min_hz, refined by a parabola
// through the log magnitudes of its neighbours.
inline double peak_hz(const std::vector<double>& p, double rate, double min_hz = 20.0) {
  size_t n = p.size() * 2;
  size_t lo = (size_t)(min_hz * n / rate) + 1, best = lo;
  for (size_t i = lo; i + 1 < p.size(); i++)
    if (p[i] > p[best]) best = i;
  double a = log(p[best - 1] + 1e-30), b = log(p[best] + 1e-30), c = log(p[best + 1] + 1e-30);
  double d = 0.5 * (a - c) / (a - 2 * b + c);
  return ((double)best + d) * rate / (double)n;
}

inline double rms(const std::vector<int16_t>& x, size_t start, size_t n) {
  double s = 0;
  for (size_t i = start; i < start + n; i++) s += (double)x[i] * x[i];
  return sqrt(s / (double)n);
}

inline double mean(const std::vector<int16_t>& x, size_t start, size_t n) {
  double s = 0;
  for (size_t i = start; i < start + n; i++) s += x[i];
  return s / (double)n;
}

}  // namespace ymtest

#endif
