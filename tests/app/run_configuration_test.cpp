// The run's configuration, handed over once: what it holds is what the
// program reads, and the waits' clock and the printer take theirs from it.
#include "app/run_configuration.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "host/clock.h"
#include "host/printer.h"

namespace {

TEST(RunConfiguration, TheHandOverSetsTheClockThePrinterAndTheCommandLine) {
  app::RunConfiguration configuration;
  configuration.platform.pause_clock = host::clock::PauseClock::Virtual;
  configuration.platform.printer = "|lpr";
  configuration.platform.json_file = "-";
  ASSERT_EQ(app::SplitCommandLine("/c9:fast y", configuration.command_line).error, app::ParseError::None);
  app::UseConfiguration(configuration);
  EXPECT_EQ(host::clock::CurrentPauseClock(), host::clock::PauseClock::Virtual);
  EXPECT_EQ(host::printer::Destination(), "|lpr");
  EXPECT_TRUE(host::printer::Found());
  EXPECT_EQ(app::Configuration().platform.json_file, "-");
  EXPECT_EQ(app::SwitchNumber('c', true), 9);
  EXPECT_EQ(app::SwitchText('C', false), "fast");
  EXPECT_EQ(app::PlainWord(1), "y");

  app::UseConfiguration({});
  EXPECT_EQ(host::clock::CurrentPauseClock(), host::clock::PauseClock::Real);
  EXPECT_NE(host::printer::Destination(), "|lpr");
  EXPECT_FALSE(app::SwitchPresent('C', false));
  EXPECT_EQ(app::PlainWordCount(), 0u);
}

}  // namespace
