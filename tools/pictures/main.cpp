// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Renders the README's pictures from scripted games, or checks that the
// committed ones still show what the code draws.
//
//   veln_pictures render DIR          the still pictures and icons into DIR,
//                                     the sweep's frames into DIR/sweep
//   veln_pictures check PICTURES FRAMES   compares PICTURES' and the sweep's
//                                     frames in FRAMES (apngdis output)
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/pixels/png.h"
#include "tools/pictures/animation.h"
#include "tools/pictures/scenes.h"

namespace {

using hosts::pixels::Image;

struct Picture {
  std::string name;
  Image image;
};

Image Crop(const Image& from, int x, int y, int width, int height) {
  Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) image.Set(column, row, from.At(x + column, y + row));
  return image;
}

// Each pixel as a square of factor pixels, placed in a size x size black square.
Image Enlarged(const Image& from, int factor, int size) {
  Image image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
  const int left = (size - from.width * factor) / 2, top = (size - from.height * factor) / 2;
  for (int y = 0; y < from.height * factor; ++y)
    for (int x = 0; x < from.width * factor; ++x) image.Set(left + x, top + y, from.At(x / factor, y / factor));
  return image;
}

// Each 2x2 square as its average, placed in a size x size black square.
Image Halved(const Image& from, int size) {
  Image image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
  const int left = (size - from.width / 2) / 2, top = (size - from.height / 2) / 2;
  for (int y = 0; y < from.height / 2; ++y)
    for (int x = 0; x < from.width / 2; ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const hosts::Rgb colour = from.At(2 * x + dx, 2 * y + dy);
          r += colour.r, g += colour.g, b += colour.b;
        }
      image.Set(left + x, top + y,
                {static_cast<std::uint8_t>((r + 2) / 4), static_cast<std::uint8_t>((g + 2) / 4),
                 static_cast<std::uint8_t>((b + 2) / 4)});
    }
  return image;
}

// Scaled to shown x shown pixels, each pixel the average of the pixels it
// covers weighted by the area it covers (so every row and column keeps the
// same weight), placed in a size x size black square.
Image Fitted(const Image& from, int shown, int size) {
  Image image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
  const int offset = (size - shown) / 2;
  const double ratioX = static_cast<double>(from.width) / shown, ratioY = static_cast<double>(from.height) / shown;
  for (int y = 0; y < shown; ++y)
    for (int x = 0; x < shown; ++x) {
      double sum[3] = {0, 0, 0};
      for (int sy = static_cast<int>(y * ratioY); sy < from.height && sy < (y + 1) * ratioY; ++sy) {
        const double rows = std::min((y + 1) * ratioY, sy + 1.0) - std::max(y * ratioY, static_cast<double>(sy));
        for (int sx = static_cast<int>(x * ratioX); sx < from.width && sx < (x + 1) * ratioX; ++sx) {
          const double share =
              rows * (std::min((x + 1) * ratioX, sx + 1.0) - std::max(x * ratioX, static_cast<double>(sx)));
          const hosts::Rgb colour = from.At(sx, sy);
          sum[0] += colour.r * share, sum[1] += colour.g * share, sum[2] += colour.b * share;
        }
      }
      const double area = ratioX * ratioY;
      image.Set(
          offset + x, offset + y,
          {static_cast<std::uint8_t>(std::lround(sum[0] / area)), static_cast<std::uint8_t>(std::lround(sum[1] / area)),
           static_cast<std::uint8_t>(std::lround(sum[2] / area))});
    }
  return image;
}

std::vector<Picture> Stills(const pictures::Scenes& scenes) {
  std::vector<Picture> stills = {
      {"names.png", hosts::pixels::RenderScreen(scenes.names)},
      {"game.png", hosts::pixels::RenderScreen(scenes.game)},
      {"winner.png", hosts::pixels::RenderScreen(scenes.winner)},
  };
  // The icon: one board of the finished game with its frame, in a square
  // of black 14 cells wide and 7 rows high.
  const Image board = Crop(stills[2].image, (scenes.iconColumn - 4) * hosts::pixels::CellWidth,
                           (scenes.iconRow - 2) * hosts::pixels::CellHeight, 14 * hosts::pixels::CellWidth,
                           7 * hosts::pixels::CellHeight);
  // The desktop's sizes: the icon theme's 48, the software centres' 64
  // and 128, and 256; the board keeps the same share of each square.
  stills.push_back({"icon-48.png", Fitted(board, 42, 48)});
  stills.push_back({"icon-64.png", Halved(board, 64)});
  stills.push_back({"icon-128.png", Enlarged(board, 1, 128)});
  stills.push_back({"icon-256.png", Enlarged(board, 2, 256)});
  // The web page's icons; the maskable one keeps the board inside the
  // circle a launcher may cut out of it (80% of its width).
  stills.push_back({"icon-192.png", Fitted(board, 168, 192)});
  stills.push_back({"icon-512.png", Enlarged(board, 4, 512)});
  stills.push_back({"icon-maskable-512.png", Enlarged(board, 2, 512)});
  return stills;
}

int Render(const std::string& dir) {
  const pictures::Scenes scenes = pictures::PlayScenes();
  for (const Picture& still : Stills(scenes)) hosts::pixels::WritePng(dir + "/" + still.name, still.image);
  std::filesystem::create_directories(dir + "/sweep");
  const std::vector<pictures::Frame> frames = pictures::Animate(scenes.sweep);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "/sweep/frame%03zu", i + 1);
    hosts::pixels::WritePng(dir + name + ".png", frames[i].image);
    std::ofstream(dir + name + ".txt") << "delay=" << frames[i].ms << "/1000\n";
  }
  std::printf("%zu still pictures, %zu frames of the sweep\n", Stills(scenes).size(), frames.size());
  return 0;
}

// A frame's delay as apngdis writes it: "delay=NUM/DEN", in milliseconds.
int DelayMs(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  const std::string_view prefix = "delay=";
  if (!text.starts_with(prefix)) return -1;
  const char* const end = text.data() + text.size();
  int num = 0, den = 0;
  const auto parsedNum = std::from_chars(text.data() + prefix.size(), end, num);
  if (parsedNum.ec != std::errc() || parsedNum.ptr == end || *parsedNum.ptr != '/') return -1;
  const auto parsedDen = std::from_chars(parsedNum.ptr + 1, end, den);
  if (parsedDen.ec != std::errc() || den <= 0) return -1;
  return (num * 1000 + den / 2) / den;
}

// apngdis's frames in dir, in order, without ".png": apngframe1 or
// apngframe01 and so on, as many digits as the count needs.
std::vector<std::string> FramesIn(const std::string& dir) {
  std::vector<std::pair<int, std::string>> numbered;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() == ".png" && stem.rfind("apngframe", 0) == 0)
      numbered.emplace_back(std::stoi(stem.substr(9)), (entry.path().parent_path() / stem).string());
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> frames;
  frames.reserve(numbered.size());
  for (const auto& [number, path] : numbered) frames.push_back(path);
  return frames;
}

int Check(const std::string& picturesDir, const std::string& framesDir) {
  const pictures::Scenes scenes = pictures::PlayScenes();
  int faults = 0;
  for (const Picture& still : Stills(scenes)) {
    if (hosts::pixels::ReadPng(picturesDir + "/" + still.name) == still.image) continue;
    std::fprintf(stderr, "%s/%s no longer shows what the code draws\n", picturesDir.c_str(), still.name.c_str());
    ++faults;
  }
  const std::vector<pictures::Frame> frames = pictures::Animate(scenes.sweep);
  const std::vector<std::string> found = FramesIn(framesDir);
  if (found.size() != frames.size()) {
    std::fprintf(stderr, "the sweep has %zu frames, the code draws %zu\n", found.size(), frames.size());
    return 1;
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (hosts::pixels::ReadPng(found[i] + ".png") != frames[i].image) {
      std::fprintf(stderr, "frame %zu of the sweep no longer shows what the code draws\n", i + 1);
      ++faults;
    }
    if (DelayMs(found[i] + ".txt") != frames[i].ms) {
      std::fprintf(stderr, "frame %zu of the sweep shows %d ms, the code %d ms\n", i + 1, DelayMs(found[i] + ".txt"),
                   frames[i].ms);
      ++faults;
    }
  }
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "render") return Render(args[1]);
    if (args.size() == 3 && args[0] == "check") return Check(args[1], args[2]);
    std::fprintf(stderr, "usage: veln_pictures render DIR | veln_pictures check PICTURES FRAMES\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veln_pictures: %s\n", e.what());
    return 1;
  }
}
