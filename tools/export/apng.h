// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// An animated PNG (APNG) written by hand from zlib: the first frame whole,
// each later one as the rectangle that changed, shown for its delay.
#pragma once

#include <string>
#include <vector>

#include "hosts/pixels/pixels.h"

namespace record_export {

struct Picture {
  hosts::pixels::Image image;
  int ms = 0;  // how long it shows
};

// Writes pictures (all of one size) as an APNG that plays once round and
// again; throws std::runtime_error when the file cannot be written.
void WriteApng(const std::string& path, const std::vector<Picture>& pictures);

}  // namespace record_export
