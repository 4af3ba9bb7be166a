// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The monochrome adapter's attribute rules, shared by every host that shows
// mode 7: black on black shows nothing, 0x70 is reverse video, every other
// pair is normal text, underlined for foreground 1; bit 3 makes it bright.
#pragma once

#include <cstdint>

namespace hosts {

struct MonochromeLook {
  bool invisible = false;  // neither glyph nor underline, only black
  bool reverse = false;    // black on the phosphor
  bool underline = false;
  bool bright = false;
  friend bool operator==(const MonochromeLook&, const MonochromeLook&) = default;
};

constexpr MonochromeLook MonochromeLookOf(std::uint8_t attribute) {
  MonochromeLook look;
  if ((attribute & 0x77) == 0x00) {
    look.invisible = true;
  } else {
    look.reverse = (attribute & 0x77) == 0x70;
    look.underline = (attribute & 0x07) == 1;
    look.bright = (attribute & 0x08) != 0;
  }
  return look;
}

}  // namespace hosts
