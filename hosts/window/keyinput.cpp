#include "hosts/window/keyinput.h"

#include "hosts/keyboard/keytable.h"
#include "hosts/text/utf8.h"

namespace pc::window {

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

void KeyInput::Text(std::string_view text, std::uint64_t nowNs) {
  if (dropText_) {
    dropText_ = false;
    return;
  }
  for (const char32_t ch : utf8::Characters(text)) {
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
