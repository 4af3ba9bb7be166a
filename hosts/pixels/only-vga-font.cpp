// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The CGA's and the monochrome adapter's fonts, empty, for the web page's
// small module: it shows only the colour adapter's look, and the page
// starts a run in another look with its whole module.
#include "hosts/pixels/font.h"

namespace hosts::pixels {

const Font CgaFont{};
const Font MdaFont{};

}  // namespace hosts::pixels
