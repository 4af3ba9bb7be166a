// The game's texts and places as the page's screen reader needs them, taken
// from the game's own definitions.
#pragma once

#include "hosts/web/reader.h"

hosts::web::ScreenGuide VelnScreenGuide();
