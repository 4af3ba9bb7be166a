// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// PageShowField of page.h, in JavaScript: the page's field script
// (field.js) keeps the structure, which the module reaches as velnField.
#include <emscripten.h>

#include "hosts/web/page.h"

namespace {

// clang-format off
EM_JS(void, JsShowField, (const char* json), {
  if (typeof globalThis.velnField === "object") globalThis.velnField.show(JSON.parse(UTF8ToString(json)));
});
// clang-format on

}  // namespace

namespace hosts::web {

void PageShowField(const std::string& json) { JsShowField(json.c_str()); }

}  // namespace hosts::web
