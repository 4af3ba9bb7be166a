#include "hosts/window/keyinput.h"

#include "hosts/keyboard/keytable.h"

namespace pc::window {

namespace {

// The characters of a UTF-8 text, as a desktop's text event holds them.
std::vector<char32_t> Characters(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > utf8.size()) break;  // not UTF-8: the rest is dropped
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(ch);
    i += length;
  }
  return out;
}

}  // namespace

void KeyInput::KeyDown(std::uint16_t usage, unsigned modifiers, bool repeat, std::uint64_t nowNs) {
  if (repeat) {  // the PC keyboard repeats by itself
    dropText_ = true;
    return;
  }
  const keyboard::Stroke stroke = keyboard::Translate(usage, modifiers);
  switch (stroke.kind) {
    case keyboard::Stroke::Kind::None: return;
    case keyboard::Stroke::Kind::Text:
      textUsage_ = usage;
      textScan_ = stroke.key.scan;
      dropText_ = false;
      return;
    case keyboard::Stroke::Kind::Key:
      inputs_.push_back({false, stroke.key});
      typematic_.Press(usage, stroke.key, nowNs);
      break;
    case keyboard::Stroke::Kind::Break:
      inputs_.push_back({true, {}});
      typematic_.Stop();
      break;
  }
  textUsage_ = 0;
  dropText_ = true;
}

void KeyInput::KeyUp(std::uint16_t usage) {
  typematic_.Release(usage);
  if (usage == textUsage_) textUsage_ = 0;
  dropText_ = false;
}

void KeyInput::Text(std::string_view utf8, std::uint64_t nowNs) {
  if (dropText_) {
    dropText_ = false;
    return;
  }
  for (const char32_t ch : Characters(utf8)) {
    const std::optional<Key> key = keyboard::TextKey(ch, textUsage_ != 0 ? textScan_ : 0);
    if (key) {
      inputs_.push_back({false, *key});
      if (textUsage_ != 0) typematic_.Press(textUsage_, *key, nowNs);
    }
    textUsage_ = 0;  // further characters of the same event came with no key
  }
}

void KeyInput::FocusLost() {
  typematic_.Stop();
  textUsage_ = 0;
  dropText_ = false;
}

void KeyInput::Repeat(std::uint64_t nowNs) {
  for (int n = typematic_.Due(nowNs); n > 0; --n) inputs_.push_back({false, typematic_.key()});
}

std::vector<KeyInput::Input> KeyInput::Take() {
  std::vector<Input> out;
  out.swap(inputs_);
  return out;
}

}  // namespace pc::window
