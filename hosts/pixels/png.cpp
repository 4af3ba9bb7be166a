// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/pixels/png.h"

#include <png.h>

#include <stdexcept>

namespace hosts::pixels {

// Turns images into PNG files and back through libpng's simplified API, with tightly packed 8-bit
// RGB rows on both sides. A libpng failure becomes an exception that carries the path and libpng's
// own message.
void WritePng(const std::string& path, const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) == 0)
    throw std::runtime_error("cannot write " + path + ": " + png.message);
}

Image ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
    throw std::runtime_error("cannot read " + path + ": " + png.message);
  // Set only after the header is read, because that call fills in the file's own format; this
  // value asks libpng to convert to RGB.
  png.format = PNG_FORMAT_RGB;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  // The size follows from the format just set: 640x400 takes 768000 bytes.
  image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
  // Composed over black, so that a picture with transparency reads as it shows.
  const png_color black{0, 0, 0};
  if (png_image_finish_read(&png, &black, image.rgb.data(), 0, nullptr) == 0)
    throw std::runtime_error("cannot read " + path + ": " + png.message);
  return image;
}

void WriteScreenPng(const std::string& path, const pc::ScreenSnapshot& screen, BlinkPhase phase) {
  WritePng(path, RenderScreen(screen, phase));
}

}  // namespace hosts::pixels
