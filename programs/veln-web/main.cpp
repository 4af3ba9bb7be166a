// veln in a web page: the game on the virtual PC, its host the page, and
// the narrator telling the page's screen reader what the screen shows.
#include <string>

#include "exitreport/exitreport.h"
#include "game/lookahead.h"
#include "game/program.h"
#include "hosts/launch/run.h"
#include "hosts/pixels/pixels.h"
#include "hosts/web/host.h"
#include "hosts/web/page.h"
#include "narrator/field.h"
#include "narrator/narrator.h"
#include "pc/host.h"

namespace {

// The narration as the page takes it: the live region, the field's
// structure and the text layer.
class PageNarration final : public narrator::Listener {
 public:
  void Say(const std::string& line) override { pc::web::PageAnnounce(line); }
  void ShowField(const narrator::FieldView& field) override { pc::web::PageShowField(narrator::FieldJson(field)); }
  void ShowRow(int row, const std::string& text) override { pc::web::PageSetRow(row, text); }
};

}  // namespace

int main() {
  pc::web::PageBindKeys();
  if (pc::web::PageStrongComputer()) ChosenComputerStrategy = ComputerStrategy::LookAhead;
  const pc::pixels::Appearance appearance = pc::web::PageAppearance();
  pc::web::WebHost host(appearance);
  PageNarration page;
  narrator::Narrator narrator(page);
  host.Watch(narrator);
  const bool monochrome = appearance.look == pc::pixels::Look::Monochrome;
  pc::MachineConfig config = pc::ShippedConfig(monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour);
  config.timeOfDayStartMs = static_cast<std::uint64_t>(pc::web::PageTimeOfDayMs());
  pc::Machine machine(host, config);
  const pc::RunEnd end = pc::RunProgram(machine, VelnMain);
  // The page repeats the line the exit report wrote on the screen.
  const std::string report =
      end.how == pc::RunEnd::How::Failed ? std::string(pc::RunEnd::FailureNote) : ExitReportLine(end.exitCode);
  host.Finish(machine, end.exitCode, report);
  return 0;
}
