// Synthesises the program's two sounds as PCM wave files, mono, 16 bit, 22050 samples per second:
//   snd_tele.wav  the telephone ring, 1.06 s: two bursts of a two-tone bell struck 25 times a
//                 second, so that played again while calls wait it sounds like a ringing phone;
//   snd_aank.wav  the announcement chime, 0.48 s: a falling two-note "ding-dong" with bell-like
//                 overtones and decay.
// The output is the same on every run.
//
// Usage: Sounds <output folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;  // -1 to 1

// Rises and falls over `ramp` seconds at both ends, so that a sound never starts or stops with a
// click.
double Envelope(double t, double length, double ramp) {
  return std::clamp(std::min(t, length - t) / ramp, 0.0, 1.0);
}

Samples Ring() {
  const double length = 1.06;
  const double burst = 0.42;
  const double secondStart = 0.58;
  Samples out(static_cast<std::size_t>(std::lround(length * kRate)));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double local = -1;
    if (t < burst) local = t;
    if (t >= secondStart && t < secondStart + burst) local = t - secondStart;
    if (local < 0) continue;
    // The clapper hits the bell 25 times a second; each strike dies away quickly.
    const double strike = std::exp(-std::fmod(local, 0.04) * 45);
    const double bell = 0.55 * std::sin(2 * kPi * 1150 * t) + 0.35 * std::sin(2 * kPi * 1450 * t) +
                        0.10 * std::sin(2 * kPi * 2900 * t);
    out[i] = 0.6 * Envelope(local, burst, 0.005) * (0.35 + 0.65 * strike) * bell;
  }
  return out;
}

Samples Chime() {
  const double length = 0.48;
  const double note = 0.24;
  const double pitches[] = {659.26, 523.25};  // E5, C5
  Samples out(static_cast<std::size_t>(std::lround(length * kRate)));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const int which = t < note ? 0 : 1;
    const double local = t - which * note;
    // The first note still sounds softly under the second.
    double value = 0;
    for (int n = 0; n <= which; ++n) {
      const double since = t - n * note;
      const double f = pitches[n];
      const double tone = std::sin(2 * kPi * f * t) + 0.4 * std::sin(2 * kPi * 2 * f * t) +
                          0.15 * std::sin(2 * kPi * 3 * f * t);
      value += (n == which ? 1.0 : 0.3) * std::exp(-since * 7) * tone;
    }
    const double fadeIn = std::min(local / 0.004, 1.0);
    out[i] = 0.4 * fadeIn * Envelope(t, length, 0.01) * value;
  }
  return out;
}

void PutLE(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteWave(const Samples& samples, const std::string& path) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  PutLE(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLE(out, 16, 4);         // format chunk size
  PutLE(out, 1, 2);          // PCM
  PutLE(out, 1, 2);          // mono
  PutLE(out, kRate, 4);      // samples per second
  PutLE(out, kRate * 2, 4);  // bytes per second
  PutLE(out, 2, 2);          // bytes per sample frame
  PutLE(out, 16, 2);         // bits per sample
  out += "data";
  PutLE(out, dataBytes, 4);
  for (double s : samples) {
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
    PutLE(out, static_cast<std::uint16_t>(v), 2);
  }
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: Sounds <output folder>\n";
    return 2;
  }
  const std::string folder = argv[1];
  if (!WriteWave(Ring(), folder + "/snd_tele.wav") ||
      !WriteWave(Chime(), folder + "/snd_aank.wav")) {
    std::cerr << "cannot write the sounds to " << folder << "\n";
    return 1;
  }
  return 0;
}
