// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// veln in a web page: the game on the virtual PC, its host the page, and
// the narrator telling the page's screen reader what the screen shows.
#include <string>

#include "hosts/pixels/pixels.h"
#include "hosts/web/host.h"
#include "hosts/web/page.h"
#include "narrator/field.h"
#include "narrator/narrator.h"
#include "programs/launch/game.h"

namespace {

// The narration as the page takes it: the live region, the field's
// structure and the text layer.
class PageNarration final : public narrator::Listener {
 public:
  void Say(const std::string& line) override { hosts::web::PageAnnounce(line); }
  void ShowField(const narrator::FieldView& field) override { hosts::web::PageShowField(narrator::FieldJson(field)); }
  void ShowRow(int row, const std::string& text) override { hosts::web::PageSetRow(row, text); }
};

}  // namespace

int main() {
  hosts::web::PageBindKeys();
  const hosts::pixels::Appearance appearance = hosts::web::PageAppearance();
  hosts::web::WebHost host(appearance);
  PageNarration page;
  narrator::Narrator narrator(page);
  host.Watch(narrator);
  const bool monochrome = appearance.look == hosts::pixels::Look::Monochrome;
  // The page's box "Strong computer" is the game's option.
  const launch::GameOptions options{.strongComputer = hosts::web::PageOptionOn("strong")};
  launch::Session session(host, monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour, options,
                          static_cast<std::uint64_t>(hosts::web::PageTimeOfDayMs()));
  host.Start(session.Machine());
  const launch::Ended end = session.Run();
  // The page repeats the line the exit report wrote on the screen.
  host.Finish(session.Machine(), {end.exitCode, end.report, true});
  return 0;
}
