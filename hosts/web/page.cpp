// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The calls of page.h, written in JavaScript: each hands its work to the
// page's script (glue.js), which the module reaches as Module.page.
#include "hosts/web/page.h"

#include <emscripten.h>

#include <array>

#include "hosts/web/keys.h"

namespace {

// The bodies are JavaScript, which clang-format would break. Texts go
// into the program's memory through the browser's own UTF-8 encoder.
// clang-format off
EM_JS(double, JsNowMs, (), { return performance.now(); });
EM_JS(double, JsTimeOfDayMs, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});
EM_ASYNC_JS(void, JsWait, (double ms, int keyWakes), { await Module.page.wait(ms, keyWakes !== 0); });
EM_JS(int, JsTakeKey, (), { return Module.page.takeKey(); });
EM_JS(int, JsOptionOn, (const char* name), { return Module.page.option(UTF8ToString(name)) ? 1 : 0; });
EM_JS(int, JsSteady, (), { return Module.page.steady() ? 1 : 0; });
EM_JS(int, JsLook, (), { return Module.page.look(); });
EM_JS(int, JsColourBlind, (), { return Module.page.colourBlind() ? 1 : 0; });
EM_JS(void, JsScreen, (int width, int height, int cellWidth, int cellHeight, int monitorHeight), {
  Module.page.screen(width, height, cellWidth, cellHeight, monitorHeight);
});
EM_JS(void, JsDraw, (const std::uint8_t* rgba, int imageWidth, int imageHeight, int x, int y, int width, int height), {
  Module.page.draw(new Uint8ClampedArray(HEAPU8.buffer, rgba, imageWidth * imageHeight * 4), x, y, width, height);
});
EM_JS(void, JsSetRow, (int row, const char* text), { Module.page.setRow(row, UTF8ToString(text)); });
EM_JS(void, JsAnnounce, (const char* text), { Module.page.announce(UTF8ToString(text)); });
EM_JS(void, JsTone, (unsigned hz), { Module.page.tone(hz); });
EM_JS(void, JsBeep, (unsigned hz, unsigned ms), { Module.page.beep(hz, ms); });
EM_JS(int, JsMode, (), { return Module.page.mode(); });
EM_JS(int, JsRecordSize, (), { return new TextEncoder().encode(Module.page.record()).length + 1; });
EM_JS(void, JsRecord, (char* to, int size), {
  HEAPU8[to + new TextEncoder().encodeInto(Module.page.record(), HEAPU8.subarray(to, to + size - 1)).written] = 0;
});
EM_JS(int, JsKeep, (const char* text, int size), { return Module.page.keep(UTF8ToString(text, size)) ? 1 : 0; });
EM_JS(void, JsRefuse, (int line, const char* what), { Module.page.refuse(line, UTF8ToString(what)); });
EM_JS(int, JsUncountedSize, (), { return new TextEncoder().encode(Module.page.uncounted()).length + 1; });
EM_JS(void, JsUncounted, (char* to, int size), {
  HEAPU8[to + new TextEncoder().encodeInto(Module.page.uncounted(), HEAPU8.subarray(to, to + size - 1)).written] = 0;
});
EM_JS(void, JsTally, (const char* name, const int* counts, int size), {
  Module.page.tally(UTF8ToString(name), Array.from(HEAP32.subarray(counts >> 2, (counts >> 2) + size)));
});
EM_JS(void, JsCounted, (), { Module.page.counted(); });
EM_JS(void, JsEnded, (int code, const char* report), { Module.page.ended(code, UTF8ToString(report)); });
// The page asks the key table about each key as it comes, while the
// program's stack waits: a call that does not wait itself is safe then.
// The small runtime keeps its exports to itself: the key table's is given
// to the page's Module as the usual runtime gives it.
EM_JS(void, JsBindKeys, (char* code, int size), {
  Module._veln_stroke = _veln_stroke;
  Module.page.bindKeys((name, modifiers, typed) => {
    HEAPU8[code + new TextEncoder().encodeInto(name, HEAPU8.subarray(code, code + size - 1)).written] = 0;
    return _veln_stroke(code, modifiers, typed);
  });
});
// clang-format on

std::array<char, 32> codeName{};

}  // namespace

// KeyboardEvent.code in codeName, its modifiers and the character typed
// (0 if none) as a packed stroke, or -1 for a key the PC does not have.
extern "C" EMSCRIPTEN_KEEPALIVE int veln_stroke(const char* code, int modifiers, int typed) {
  const auto stroke = hosts::web::StrokeOf(code, static_cast<unsigned>(modifiers), static_cast<char32_t>(typed));
  return stroke ? hosts::web::PackStroke(*stroke) : -1;
}

namespace hosts::web {

double PageNowMs() { return JsNowMs(); }
double PageTimeOfDayMs() { return JsTimeOfDayMs(); }
void PageWait(double ms, bool keyWakes) { JsWait(ms, keyWakes ? 1 : 0); }
int PageTakeKey() { return JsTakeKey(); }
bool PageOptionOn(const char* name) { return JsOptionOn(name) != 0; }
bool PageSteady() { return JsSteady() != 0; }
pixels::Appearance PageAppearance() {
  // The page's look control: 0 the colour adapter, 1 the CGA, 2 the
  // monochrome adapter, 3 the monochrome adapter with styles.
  const int look = JsLook();
  return {look >= 2   ? pixels::Look::Monochrome
          : look == 1 ? pixels::Look::Cga
                      : pixels::Look::Colour,
          JsColourBlind() != 0, look == 3};
}
void PageScreen(const pixels::Geometry& geometry) {
  JsScreen(geometry.width, geometry.height, geometry.cellWidth, geometry.cellHeight, geometry.monitorHeight);
}
void PageDraw(const std::uint8_t* rgba, int width, int height, const pixels::Rect& area) {
  JsDraw(rgba, width, height, area.x, area.y, area.width, area.height);
}
void PageSetRow(int row, const std::string& text) { JsSetRow(row, text.c_str()); }
void PageAnnounce(const std::string& text) { JsAnnounce(text.c_str()); }
void PageTone(unsigned hz) { JsTone(hz); }
void PageBeep(unsigned hz, unsigned ms) { JsBeep(hz, ms); }
PageRunMode PageMode() {
  const int mode = JsMode();
  return mode == 1   ? PageRunMode::Continue
         : mode == 2 ? PageRunMode::Watch
         : mode == 3 ? PageRunMode::Tally
                     : PageRunMode::New;
}
std::string PageRecord() {
  std::string text(static_cast<std::size_t>(JsRecordSize()), '\0');
  JsRecord(text.data(), static_cast<int>(text.size()));
  text.pop_back();
  return text;
}
bool PageKeep(std::string_view text) { return JsKeep(text.data(), static_cast<int>(text.size())) != 0; }
void PageRefuse(int line, const std::string& what) { JsRefuse(line, what.c_str()); }
std::string PageUncounted() {
  std::string text(static_cast<std::size_t>(JsUncountedSize()), '\0');
  JsUncounted(text.data(), static_cast<int>(text.size()));
  text.pop_back();
  return text;
}
void PageTally(const std::string& name, const std::vector<int>& counts) {
  JsTally(name.c_str(), counts.data(), static_cast<int>(counts.size()));
}
void PageCounted() { JsCounted(); }
void PageEnded(int code, const std::string& report) { JsEnded(code, report.c_str()); }
void PageBindKeys() { JsBindKeys(codeName.data(), static_cast<int>(codeName.size())); }

}  // namespace hosts::web
