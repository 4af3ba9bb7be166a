// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The colours for colour-blind players: the three players' mark colours and
// the unmarked cells' stay pairwise apart (CIEDE2000 of 20 or more) under
// protanopia, deuteranopia and tritanopia, simulated as Machado, Oliveira
// and Fernandes (2009) do at severity 1. The adapter's own colours fail
// that, which is why the option exists. The test prints its figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

#include "hosts/pixels/palette.h"

namespace {

using Vec = std::array<double, 3>;
using Matrix = std::array<Vec, 3>;

struct Vision {
  const char* name;
  Matrix matrix;  // on linear RGB
};

// Machado, Oliveira and Fernandes 2009, severity 1.0.
const Vision Visions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

Vec Times(const Matrix& m, const Vec& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

double Linear(std::uint8_t value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIELAB (D65) of colour as seen with vision: simulated on linear sRGB,
// kept in the displayable range, then through XYZ.
Vec LabSeen(hosts::Rgb colour, const Vision& vision) {
  Vec rgb = Times(vision.matrix, {Linear(colour.r), Linear(colour.g), Linear(colour.b)});
  for (double& c : rgb) c = std::clamp(c, 0.0, 1.0);
  const Matrix toXyz = {{{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}}};
  const Vec xyz = Times(toXyz, rgb);
  const Vec white = {0.95047, 1.0, 1.08883};
  const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  const double fx = f(xyz[0] / white[0]), fy = f(xyz[1] / white[1]), fz = f(xyz[2] / white[2]);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// CIEDE2000 (Sharma, Wu and Dalal 2005), kL = kC = kH = 1.
double DeltaE2000(const Vec& lab1, const Vec& lab2) {
  constexpr double Pi = std::numbers::pi;
  const auto deg = [](double rad) { return rad * 180 / Pi; };
  const auto rad = [](double degrees) { return degrees * Pi / 180; };
  const double c1 = std::hypot(lab1[1], lab1[2]), c2 = std::hypot(lab2[1], lab2[2]);
  const double cMean7 = std::pow((c1 + c2) / 2, 7);
  const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * lab1[1], a2 = (1 + g) * lab2[1];
  const double cp1 = std::hypot(a1, lab1[2]), cp2 = std::hypot(a2, lab2[2]);
  const auto hue = [&](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = deg(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(lab1[2], a1), h2 = hue(lab2[2], a2);
  const double dL = lab2[0] - lab1[0], dC = cp2 - cp1;
  double dh = 0;
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2));
  const double lMean = (lab1[0] + lab2[0]) / 2, cpMean = (cp1 + cp2) / 2;
  double hMean = h1 + h2;
  if (cp1 * cp2 != 0) {
    if (std::abs(h1 - h2) <= 180) {
      hMean = (h1 + h2) / 2;
    } else {
      hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
  }
  const double t = 1 - 0.17 * std::cos(rad(hMean - 30)) + 0.24 * std::cos(rad(2 * hMean)) +
                   0.32 * std::cos(rad(3 * hMean + 6)) - 0.20 * std::cos(rad(4 * hMean - 63));
  const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
  const double cpMean7 = std::pow(cpMean, 7);
  const double rC = 2 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7)));
  const double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
  const double sC = 1 + 0.045 * cpMean, sH = 1 + 0.015 * cpMean * t;
  const double rT = -std::sin(rad(2 * dTheta)) * rC;
  return std::sqrt(std::pow(dL / sL, 2) + std::pow(dC / sC, 2) + std::pow(dH / sH, 2) + rT * (dC / sC) * (dH / sH));
}

// A few of the published test pairs of CIEDE2000.
TEST(ColourVision, DeltaE2000MatchesThePublishedPairs) {
  struct Pair {
    Vec lab1, lab2;
    double deltaE;
  };
  const Pair pairs[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const Pair& pair : pairs) EXPECT_NEAR(DeltaE2000(pair.lab1, pair.lab2), pair.deltaE, 1e-4);
}

struct Part {
  const char* name;
  int colour;  // the colour number whose colour tells the part apart
};

// The marks are each player's colour on the light grey of a painted cell;
// an unmarked cell shows its number in cyan on black.
const Part Parts[] = {{"player 1", 1}, {"player 2", 4}, {"player 3", 2}, {"unmarked", 3}};

// The smallest difference between two parts under each vision, printed as a table.
double SmallestDifference(const hosts::pixels::Palette& palette, const std::string& title) {
  double smallest = 1e9;
  std::printf("%s: CIEDE2000 between the parts' colours\n%-22s", title.c_str(), "");
  for (const Vision& vision : Visions) std::printf(" %12s", vision.name);
  std::printf("\n");
  for (std::size_t i = 0; i < std::size(Parts); ++i) {
    for (std::size_t j = i + 1; j < std::size(Parts); ++j) {
      std::printf("%-9s / %-10s", Parts[i].name, Parts[j].name);
      for (const Vision& vision : Visions) {
        const double difference = DeltaE2000(LabSeen(palette[static_cast<std::size_t>(Parts[i].colour)], vision),
                                             LabSeen(palette[static_cast<std::size_t>(Parts[j].colour)], vision));
        std::printf(" %12.1f", difference);
        if (std::string(vision.name) != "normal") smallest = std::min(smallest, difference);
      }
      std::printf("\n");
    }
  }
  return smallest;
}

TEST(ColourVision, TheColourBlindColoursKeepEveryPartApart) {
  EXPECT_GE(SmallestDifference(hosts::pixels::ColourBlindColours, "colour-blind colours"), 20.0);
  // Red against green for the deuteranope, cyan against green for the
  // tritanope: the adapter's own colours run together.
  EXPECT_LT(SmallestDifference(hosts::pixels::AdapterColours, "the adapter's colours"), 20.0);
}

// A mark must still read on the painted cell's grey, for every vision.
TEST(ColourVision, EveryMarkReadsOnItsGrey) {
  for (const Vision& vision : Visions) {
    for (const Part& part : Parts) {
      if (part.colour == 3) continue;
      const auto& palette = hosts::pixels::ColourBlindColours;
      EXPECT_GE(
          DeltaE2000(LabSeen(palette[static_cast<std::size_t>(part.colour)], vision), LabSeen(palette[7], vision)),
          20.0)
          << part.name << " " << vision.name;
    }
  }
}

}  // namespace
