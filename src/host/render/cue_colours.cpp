/*
 * Picks cue colours by measuring them in CIELAB as each vision would see them. The picture's
 * visible colours and a fixed grid of candidates are converted once for each vision, and the
 * distances then work on those stored values. ChooseCueColours ranks the candidates by their least
 * distance from the scene, keeps the front-runners, and searches their triples for the one whose
 * smallest distance is largest. No state is kept between calls.
 */
#include "host/render/cue_colours.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace host::render {
namespace {

struct Lab {
  double l = 0, a = 0, b = 0;
};

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes, "A Physiologically-based Model for Simulation of Color
// Vision Deficiency" (2009), severity 1.0, on linear RGB.
constexpr Matrix Protan = {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
                            {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix Deutan = {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
                            {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix Tritan = {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
                            {0.004733, 0.691367, 0.303900}}};

// Undoes the sRGB curve, because the simulation matrices and the XYZ sums below need linear light.
// Channel 51 is 0.2 as a fraction and comes out near 0.033.
double Linear(uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Lab SeenLab(Rgb colour, Vision vision) {
  std::array<double, 3> rgb = {Linear(colour.red), Linear(colour.green), Linear(colour.blue)};
  const Matrix* simulation = vision == Vision::Protan   ? &Protan
                             : vision == Vision::Deutan ? &Deutan
                             : vision == Vision::Tritan ? &Tritan
                                                        : nullptr;
  if (simulation) {
    // The product needs the untouched input: rgb is overwritten channel by channel, so without
    // this copy the second row would already read a changed red.
    const std::array<double, 3> in = rgb;
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& row = (*simulation)[i];
      // Negative coefficients can push a channel out of range. Pure blue under Protan gives red
      // -0.204868 and blue 1.051998, which become 0 and 1.
      rgb[i] = std::clamp(row[0] * in[0] + row[1] * in[1] + row[2] * in[2], 0.0, 1.0);
    }
  }
  // sRGB to XYZ (D65), then CIELAB.
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  // These weights add up to 1, so white has y = 1 with no division; x and z are divided by the
  // white point to get the same scale.
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  // The straight piece replaces the cube root near black, where the root is too steep. Both give
  // about 0.2069 at the threshold, and t = 0 gives 16/116, which makes l zero.
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Distance(const Lab& p, const Lab& q) { return std::hypot(p.l - q.l, p.a - q.a, p.b - q.b); }

// Six levels a channel: 216 candidates, the web's old safe palette.
std::vector<Rgb> Candidates() {
  std::vector<Rgb> all;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) all.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)});
    }
  }
  return all;
}

using SeenColour = std::array<Lab, Visions.size()>;

SeenColour Seen(Rgb colour) {
  SeenColour seen;
  for (std::size_t v = 0; v < Visions.size(); ++v) seen[v] = SeenLab(colour, Visions[v]);
  return seen;
}

// Takes the worst vision, so a pair that merges under one deficiency scores low however far apart
// it is under the others. Both arrays follow the order of Visions, so position v compares like
// with like.
double LeastDifference(const SeenColour& p, const SeenColour& q) {
  double least = Distance(p[0], q[0]);
  for (std::size_t v = 1; v < Visions.size(); ++v) least = std::min(least, Distance(p[v], q[v]));
  return least;
}

}  // namespace

double SeenDifference(Rgb a, Rgb b, Vision vision) { return Distance(SeenLab(a, vision), SeenLab(b, vision)); }

CueColours ChooseCueColours(std::span<const uint8_t> picture, std::span<const uint8_t, 768> palette,
                            std::span<const uint8_t> cue_indices) {
  std::array<bool, 256> shown{};
  for (uint8_t index : picture) shown[index] = true;
  // Has to come after the picture's loop, which would otherwise mark these indices again.
  for (uint8_t index : cue_indices) shown[index] = false;
  std::vector<SeenColour> scene;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i]) scene.push_back(Seen({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]}));
  }

  // Each candidate's least difference from the scene; the best few are tried three at a time.
  struct Scored {
    Rgb colour;
    SeenColour seen;
    // Stays at 1e9 when the scene is empty; the candidates then tie, and only their distances from
    // each other decide.
    double from_scene = 1e9;
  };
  std::vector<Scored> scored;
  for (Rgb colour : Candidates()) {
    Scored s{colour, Seen(colour)};
    for (const SeenColour& other : scene) s.from_scene = std::min(s.from_scene, LeastDifference(s.seen, other));
    scored.push_back(s);
  }
  // Must not exceed the number of candidates, since the sort below takes begin() + Tried. 25
  // colours make 2,300 triples, where all 216 would make 1,656,360.
  constexpr std::size_t Tried = 25;
  std::partial_sort(scored.begin(), scored.begin() + Tried, scored.end(),
                    [](const Scored& p, const Scored& q) { return p.from_scene > q.from_scene; });

  // Distances are never below 0, so the first triple always beats this and choice is always
  // filled.
  double best = -1;
  CueColours choice;
  for (std::size_t i = 0; i < Tried; ++i) {
    for (std::size_t j = i + 1; j < Tried; ++j) {
      const double ij = std::min({scored[i].from_scene, scored[j].from_scene,
                                  LeastDifference(scored[i].seen, scored[j].seen)});
      // A third colour can only lower the minimum: if best is 30 and this pair reaches 28, no
      // triple with it can win.
      if (ij <= best) continue;
      for (std::size_t k = j + 1; k < Tried; ++k) {
        const double all = std::min({ij, scored[k].from_scene, LeastDifference(scored[i].seen, scored[k].seen),
                                     LeastDifference(scored[j].seen, scored[k].seen)});
        // Strictly greater, so the earliest of equal triples stays. As i < j < k in the ranking,
        // the worm gets the colour of the three that is at least as far from the scene as the
        // others.
        if (all > best) {
          best = all;
          choice = {scored[i].colour, scored[j].colour, scored[k].colour};
        }
      }
    }
  }
  return choice;
}

}  // namespace host::render
