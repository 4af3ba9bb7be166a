// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// What the web page does for the browser host: its clock, its waits, its
// keys, the canvas, the text layer, the live region and the speaker. The
// page's script (glue.js) does the work; these calls reach it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/pixels/pixels.h"

namespace hosts::web {

// Milliseconds on the page's monotonic clock (performance.now).
double PageNowMs();
// Milliseconds since local midnight, for the machine's time of day.
double PageTimeOfDayMs();

// Lets the browser run until ms have passed (at once for 0, never for a
// negative value) or, when keyWakes, until the next key. The program's
// stack waits meanwhile.
void PageWait(double ms, bool keyWakes);

// Whether the page asks for a steady screen: nothing blinks (the player
// asks for less motion, or ticked the page's box).
bool PageSteady();

// Whether the page's option of that name (a box the program's page offers)
// is ticked; the program says what it means.
bool PageOptionOn(const char* name);

// Lets the page translate its keys through the key table.
void PageBindKeys();

// The next key the page has taken for the game, or -1: a packed stroke
// (see PackStroke in host.cpp).
int PageTakeKey();

// How the page's controls ask the screen to look (read once, as a run
// starts: the monochrome adapter is another machine).
pixels::Appearance PageAppearance();
// The screen's image, its cells and its height on the 4:3 monitor: the
// page shapes its canvas for it.
void PageScreen(const pixels::Geometry& geometry);

// Copies the rectangle area of the RGBA image at rgba (width x height
// pixels) to the canvas, which takes the image's size.
void PageDraw(const std::uint8_t* rgba, int width, int height, const pixels::Rect& area);
void PageSetRow(int row, const std::string& text);
void PageAnnounce(const std::string& text);
// The playing field as structure for assistive technology (FieldJson's text).
void PageShowField(const std::string& json);

void PageTone(unsigned hz);  // 0 silences the speaker
void PageBeep(unsigned hz, unsigned ms);

// The run the page asks for: a new one, one it kept to go on with (a
// reload came in the middle), or one shared with it to watch (the record's
// text for these two), or none, only the tally of the runs it keeps. The program keeps the run's record through
// PageKeep, each piece before the machine goes on, and says why a record
// cannot be played with PageRefuse, which ends the run before it starts.
enum class PageRunMode : std::uint8_t { New, Continue, Watch, Tally };
PageRunMode PageMode();
std::string PageRecord();
bool PageKeep(std::string_view text);
void PageRefuse(int line, const std::string& what);

// The runs the page keeps that the program has not yet tallied: the next
// one's record (empty: none), the program's rows for it (a name and its
// counts) and its end. The page sums the rows by name, each count in its
// column, and shows them under the program's headings.
std::string PageUncounted();
void PageTally(const std::string& name, const std::vector<int>& counts);
void PageCounted();

// The program has ended with code; report is its last report line, or empty.
void PageEnded(int code, const std::string& report);

}  // namespace hosts::web
