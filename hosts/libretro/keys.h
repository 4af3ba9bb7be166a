// The frontend's keyboard events as the PC's keys: a libretro key code
// (RETROK_*) with the modifiers held, and the character it typed.
#pragma once

#include <cstdint>

#include "pc/host.h"

namespace hosts::libretro {

// The USB HID usage of a RETROK_* key code (the PC keyboard table's
// names for keys); 0 for a key the PC has no use for.
std::uint16_t UsageOfKeycode(unsigned keycode);

// What a key pressed gives the program: keycode with the RETROKMOD_*
// modifiers held, and the character the frontend says it typed (0: none).
// A character alone (keycode 0, as from an input method) is text.
pc::Stroke StrokeOf(unsigned keycode, char32_t character, unsigned modifiers);

}  // namespace hosts::libretro
