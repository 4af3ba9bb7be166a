// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Pictures of the screen as PNG files, through libpng. Kept apart from the
// renderer so that hosts that only draw pixels do not link libpng.
#pragma once

#include <string>

#include "hosts/pixels/pixels.h"

namespace hosts::pixels {

// Writes image as an 8-bit RGB PNG; throws std::runtime_error on failure.
void WritePng(const std::string& path, const Image& image);
// Reads any PNG as 8-bit RGB (alpha dropped); throws std::runtime_error.
Image ReadPng(const std::string& path);
// The screen as the adapter shows it at phase, as a 640x400 PNG.
void WriteScreenPng(const std::string& path, const pc::ScreenSnapshot& screen, BlinkPhase phase = {});

}  // namespace hosts::pixels
