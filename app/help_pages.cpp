/*
 * Shows two pages of help text one after the other in the current window. The pages share the
 * console's colours, which stay as the last call set them, so each page sets its own before
 * writing plain lines. The first page waits once for Enter and the second twice.
 */
#include "app/help_pages.h"

#include "console/text_utils.h"
#include "pc/text_console.h"

namespace app {

namespace con = pc::con;

namespace {
// The colours remain in force after the call. Leaving out the background puts it back to black,
// which ends the magenta or blue of a heading.
void Put(const char* text, uint8_t colour, uint8_t background = con::Black) {
  con::TextColor(colour);
  con::TextBackground(background);
  con::Write(text);
}

// A help page stands until a line is typed and ended with Enter (what is
// typed shows, as on the DOS console).
void WaitForTypedLine() { con::ReadLine(); }

void CommandLinePage() {
  con::ClrScr();
  con::WriteLn();
  Put("Command Line Instructions:  ", con::Yellow, con::Magenta);
  Put(" (... no command line = Manual interactive mode)", con::White);
  con::WriteLn();
  con::WriteLn();
  Put(" Ratebox ", con::White);
  Put("/[drive letter]", con::LightGreen);
  Put("[Passes]", con::LightRed);
  Put(":[Comment (NO spaces!)]", con::Yellow);
  con::WriteLn();
  con::WriteLn();
  Put(" example:", con::Yellow, con::Magenta);
  Put(" Ratebox ", con::White);
  Put("/c", con::LightGreen);
  Put("9", con::LightRed);
  Put(":MD-123_with_cache", con::Yellow);
  con::WriteLn();
  // The plain lines below take their colour from here; without it they would come out in the
  // yellow of the sample comment.
  con::TextColor(con::White);
  con::WriteLn();
  con::WriteLn("        = C: drive to test, with 9 calibration passes,");
  con::WriteLn("          and the comment \"MD-123_with_cache\" ");
  con::WriteLn();
  Put("  See README.md for more options!", con::LightCyan, con::Blue);
  con::WriteLn();
  console::FlushKeyboard();
  WaitForTypedLine();
}

void AveragePage() {
  // The first page ends in light cyan on blue, so white on black is set before the screen is
  // cleared.
  con::TextColor(con::White);
  con::TextBackground(con::Black);
  con::ClrScr();
  Put("A word about our \"Average\"... ", con::Yellow, con::Magenta);
  con::WriteLn();
  con::TextColor(con::White);
  con::TextBackground(con::Black);
  con::WriteLn();
  con::WriteLn("At the conclusion of a test, you will see a single number which is placed");
  con::WriteLn("in front of the comment.  This value is an Average Data Transfer Rate.");
  con::WriteLn("Although there are several methods available to calculate an average Data");
  con::WriteLn("Transfer Rate, each with its own valid arguments, we chose a Linear");
  con::WriteLn("Regression method and use its \"line of best fit\" to calculate a midway");
  con::WriteLn("point.  This assumes that any point on the resulting line has equal");
  con::WriteLn("weight.  Clearly, there must be a distribution of use that can be");
  con::WriteLn("measured that would show a system's actual pattern of use.");
  // The page pauses here without clearing; the lines that follow continue below the text already
  // shown.
  WaitForTypedLine();
  con::WriteLn("The following screens show the basic formulas.....");
  con::WriteLn();
  con::WriteLn("SPB = Sectors per Block, MaxSec = 127 (which is the largest block size request");
  con::WriteLn("made by DOS operating systems.");
  WaitForTypedLine();
}
}  // namespace

void ShowHelpPages() {
  CommandLinePage();
  AveragePage();
}

}  // namespace app
