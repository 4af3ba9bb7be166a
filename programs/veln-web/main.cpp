// veln in a web page: the game on the virtual PC, its host the page.
#include "hosts/pixels/pixels.h"
#include "hosts/web/host.h"
#include "hosts/web/page.h"
#include "programs/launch/game.h"
#include "programs/veln-web/guide.h"

int main() {
  hosts::web::PageBindKeys();
  const hosts::pixels::Appearance appearance = hosts::web::PageAppearance();
  hosts::web::WebHost host(VelnScreenGuide(), appearance);
  const bool monochrome = appearance.look == hosts::pixels::Look::Monochrome;
  const launch::GameOptions options{.strongComputer = hosts::web::PageStrongComputer()};
  launch::Session session(host, monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour, options,
                          static_cast<std::uint64_t>(hosts::web::PageTimeOfDayMs()));
  const launch::Ended end = session.Run();
  // The page repeats the line the exit report wrote on the screen.
  host.Finish(session.Machine(), end.exitCode, end.report);
  return 0;
}
