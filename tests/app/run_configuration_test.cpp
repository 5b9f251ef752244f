// The run's configuration, made once into the program's records: what it
// holds is what the program reads; the waits' clock and the printer are
// main's to set, so a test that chose its clock keeps it.
#include "app/run_configuration.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/program_records.h"
#include "host/clock.h"
#include "host/printer.h"

namespace {

TEST(RunConfiguration, TheProgramKeepsItsConfigurationButSetsNeitherTheClockNorThePrinter) {
  app::RunConfiguration configuration;
  configuration.platform.pause_clock = host::clock::PauseClock::Virtual;
  configuration.platform.printer = "|lpr";
  configuration.platform.json_file = "-";
  ASSERT_EQ(app::SplitCommandLine("/c9:fast y", configuration.command_line).error, app::ParseError::None);
  const app::Program program(configuration);
  EXPECT_EQ(host::clock::CurrentPauseClock(), host::clock::PauseClock::Real);
  EXPECT_NE(host::printer::Destination(), "|lpr");
  const app::RunConfiguration& kept = program.configuration;
  EXPECT_EQ(kept.platform.printer, "|lpr");
  EXPECT_EQ(kept.platform.json_file, "-");
  EXPECT_EQ(app::SwitchNumber(kept.command_line, 'c', true), 9);
  EXPECT_EQ(app::SwitchText(kept.command_line, 'C', false), "fast");
  EXPECT_EQ(app::PlainWord(kept.command_line, 1), "y");

  host::clock::SetPauseClock(host::clock::PauseClock::Virtual);
  const app::Program unconfigured;
  EXPECT_EQ(host::clock::CurrentPauseClock(), host::clock::PauseClock::Virtual);
  host::clock::SetPauseClock(host::clock::PauseClock::Real);
  EXPECT_FALSE(app::SwitchPresent(unconfigured.configuration.command_line, 'C', false));
  EXPECT_EQ(app::PlainWordCount(unconfigured.configuration.command_line), 0u);
}

}  // namespace
