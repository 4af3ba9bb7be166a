// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Browser keys as the PC's: a KeyboardEvent's code, modifiers and typed
// character become a stroke of the key table, and survive packing.
#include <gtest/gtest.h>

#include <optional>

#include "hosts/keyboard/keytable.h"
#include "hosts/web/keys.h"

namespace {

using hosts::keyboard::Modifier;
using Kind = pc::Stroke::Kind;

struct KeyCase {
  const char* code;  // KeyboardEvent.code
  unsigned modifiers;
  char32_t typed;  // KeyboardEvent.key when it is one character
  std::optional<pc::Stroke> expected;
};

const KeyCase KeyCases[] = {
    {"KeyA", Modifier::NoModifier, U'a', {{Kind::Text, {0x1E, 'a'}}}},
    {"KeyQ", Modifier::NoModifier, U'a', {{Kind::Text, {0x10, 'a'}}}},   // a French layout's A key
    {"Digit2", Modifier::Shift, U'"', {{Kind::Text, {0x03, '"'}}}},      // a British layout's Shift+2
    {"KeyE", Modifier::NoModifier, U'é', {{Kind::Text, {0x12, 0x82}}}},  // in code page 437
    {"KeyE", Modifier::NoModifier, U'€', std::nullopt},                  // not in it
    {"KeyA", Modifier::Ctrl, 0, {{Kind::Key, {0x1E, 1}}}},
    {"Backspace", Modifier::NoModifier, 0, {{Kind::Key, {0x0E, 8}}}},
    {"F1", Modifier::NoModifier, 0, {{Kind::Key, {59, 0}}}},
    {"Backslash", Modifier::Ctrl, 0, {{Kind::Break, {}}}},
    {"Pause", Modifier::Ctrl, 0, {{Kind::Break, {}}}},
    {"ShiftLeft", Modifier::Shift, 0, std::nullopt},
    {"MediaPlayPause", Modifier::NoModifier, 0, std::nullopt},
    // Text with no key (a phone's keyboard, a composition): the US key that types it, if any.
    {"", Modifier::NoModifier, U'7', {{Kind::Text, {0x08, '7'}}}},
    {"", Modifier::NoModifier, U'é', {{Kind::Text, {0, 0x82}}}},
    {"", Modifier::NoModifier, U'あ', std::nullopt},
    {"", Modifier::NoModifier, 0, std::nullopt},
};

TEST(WebKeys, BrowserKeysBecomeThePcsAndSurvivePacking) {
  for (const KeyCase& c : KeyCases) {
    SCOPED_TRACE(c.code);
    const auto stroke = hosts::web::StrokeOf(c.code, c.modifiers, c.typed);
    EXPECT_EQ(stroke, c.expected);
    if (stroke) {
      EXPECT_GE(hosts::web::PackStroke(*stroke), 0);
      EXPECT_EQ(hosts::web::UnpackStroke(hosts::web::PackStroke(*stroke)), *stroke);
    }
  }
}

}  // namespace
