// The keys of a finished graph and the name prompts afterwards, run
// in-process with a key script, in a folder of the test's own.
#include "graph/graph_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export/pcx_format.h"
#include "graph/graph_screen.h"
#include "graph/palette.h"
#include "pc/graphics.h"
#include "frontend/frontend.h"
#include "pc/key_script.h"
#include "pc/keyboard.h"
#include "host/printer.h"
#include "frontend/snap.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/export/export_test_support.h"
#include "tests/support/run_program.h"
#include "tests/support/headless_front_end.h"

namespace graph {
namespace {

namespace fs = std::filesystem;

// A graph on the screen, the keys the user will type, the screens caught
// at every wait for a key.
struct GraphActionsTest : ::testing::Test {
  export_test::TempDir dir{true};
  std::string snaps = (fs::current_path() / "snaps").string();
  Palettes palettes;  // as the program hands them over

  void Keys(const std::string& script) {
    testsupport::StartHeadless();
    pc::con::SetTextMode();
    ASSERT_EQ(pc::gfx::Start(), pc::gfx::kOk);   // the graph is on the screen
    auto parsed = pc::keys::ParseKeyScript(script);
    ASSERT_EQ(parsed.error, "");
    pc::machine.keys.clear();
    pc::keyboard::SetScript(parsed.keys);
    testsupport::SnapInto(snaps);
    pc::machine.frame.fill(0);
    for (int x = 100; x < 300; ++x) pc::machine.frame[240 * 640 + x] = 12;
  }
  ~GraphActionsTest() override {
    testsupport::SnapInto("");
    pc::keyboard::SetScript({});
  }
  bool Shown(const std::string& text) { return testsupport::AnySnapShows(snaps, text); }
  // How many snaps show the text, in the order taken: the index of the first.
  int FirstSnapShowing(const std::string& text) {
    const auto files = testsupport::SnapFiles(snaps);
    for (size_t i = 0; i < files.size(); ++i) {
      if (files[i].ends_with(".txt")) {
        for (const std::string& row : testsupport::SnapRows(files[i])) {
          if (row.find(text) != std::string::npos) return static_cast<int>(i);
        }
      }
    }
    return -1;
  }
  int SnapsShowing(const std::string& text) {
    int count = 0;
    for (const std::string& file : testsupport::SnapFiles(snaps)) {
      if (!file.ends_with(".txt")) continue;
      for (const std::string& row : testsupport::SnapRows(file)) {
        if (row.find(text) != std::string::npos) {
          ++count;
          break;
        }
      }
    }
    return count;
  }
};

constexpr char kPcxPrompt[] = "Enter a name for the PCX graphic file just saved: ";
constexpr char kEpsPrompt[] = "Enter a name for the EPS postscript printer file just saved: ";

TEST_F(GraphActionsTest, EnterAndEscLeaveAndOtherKeysDoNothing) {
  for (const char* script : {"a1 <Tab><F1><F5><Up><Enter>", "q<Esc>"}) {
    Keys(script);
    OfferGraphActions(palettes, false, 'C', "(R) test");
    EXPECT_FALSE(pc::gfx::Active());
    EXPECT_FALSE(Shown("Enter a name"));
    EXPECT_FALSE(fs::exists("Ratebox.pcx"));
    EXPECT_FALSE(fs::exists("ratebox.eps"));
  }
}

TEST_F(GraphActionsTest, TwoSavesThenEscAskOnce) {
  Keys("<F2><F2><Esc><Enter>");
  OfferGraphActions(palettes, false, 'C', "(R) test");
  EXPECT_EQ(SnapsShowing(kPcxPrompt), 1);
  EXPECT_FALSE(Shown(kEpsPrompt));
  ASSERT_TRUE(fs::exists("Ratebox.pcx")) << "an empty name keeps it";
  const std::string file = export_test::ReadFile("Ratebox.pcx");
  EXPECT_EQ(file[file.size() - 53], 'C');
  EXPECT_EQ(file.substr(file.size() - 50, 8), "(R) test");
}

// netpbm's reader decodes the saved graph to the frame buffer's pixels in
// the standard colours; the message bar shows the maker's line while the
// screen is saved.
TEST_F(GraphActionsTest, SavedGraphReadsBackPixelForPixel) {
  if (!export_test::HaveTool("pcxtoppm")) GTEST_SKIP() << "netpbm is not installed";
  Keys("<F2><Esc><Enter>");
  for (size_t i = 0; i < pc::machine.frame.size(); ++i) {
    pc::machine.frame[i] = static_cast<uint8_t>((i / 640 / 30 + i % 640 / 40) % 16);
  }
  const auto shown = pc::machine.frame;
  OfferGraphActions(palettes, false, 'C', "");
  ASSERT_EQ(export_test::Run("pcxtoppm Ratebox.pcx > graph.ppm 2>/dev/null"), 0);
  export_test::Netpbm image;
  ASSERT_TRUE(export_test::ParseNetpbm(export_test::ReadFile("graph.ppm"), image));
  ASSERT_EQ(image.width * image.height, 640 * 480);
  constexpr size_t kMessageBarTop = 466;
  for (size_t i = 0; i < kMessageBarTop * 640; ++i) {
    for (size_t c = 0; c < 3; ++c) {
      ASSERT_EQ(static_cast<uint8_t>(image.samples[3 * i + c]),
                exporter::kStandardPcxPalette[3 * shown[i] + c])
          << "pixel " << i % 640 << "," << i / 640;
    }
  }
  // The bar: white outline and text on black, nothing else.
  size_t white = 0;
  for (size_t i = kMessageBarTop * 640; i < 480 * 640; ++i) {
    const std::string rgb = image.samples.substr(3 * i, 3);
    ASSERT_TRUE(rgb == std::string(3, '\xFF') || rgb == std::string(3, '\0')) << i % 640 << "," << i / 640;
    if (rgb[0] != 0) ++white;
  }
  EXPECT_GT(white, 2u * 640 + 200) << "outline and the maker's line";
}

TEST_F(GraphActionsTest, PcxPromptComesBeforeTheEpsPrompt) {
  Keys("<F4><F2><Esc><Enter><Enter>");
  OfferGraphActions(palettes, false, 'D', "");
  const int pcx = FirstSnapShowing(kPcxPrompt);
  const int eps = FirstSnapShowing(kEpsPrompt);
  ASSERT_GE(pcx, 0);
  ASSERT_GE(eps, 0);
  EXPECT_LT(pcx, eps);
  EXPECT_TRUE(fs::exists("Ratebox.pcx"));
  EXPECT_TRUE(fs::exists("ratebox.eps"));
}

TEST_F(GraphActionsTest, ANameRenamesTheSavedFiles) {
  Keys("<F2><F4><Enter>TEST1<Enter>GRAPH_2<Enter>");
  OfferGraphActions(palettes, false, 'C', "x");
  EXPECT_TRUE(fs::exists("TEST1.pcx"));
  EXPECT_TRUE(fs::exists("GRAPH_2.eps"));
  EXPECT_FALSE(fs::exists("Ratebox.pcx"));
  EXPECT_FALSE(fs::exists("ratebox.eps"));
  EXPECT_EQ(export_test::ReadFile("TEST1.pcx").substr(0, 3), "\x0A\x05\x01");
  EXPECT_EQ(export_test::ReadFile("GRAPH_2.eps").substr(0, 11), "%!PS-Adobe-");
}

TEST_F(GraphActionsTest, ANameThatExistsIsRefusedAndAskedAgain) {
  export_test::WriteFile("TAKEN.pcx", "an older picture");
  Keys("<F2><Esc>TAKEN<Enter><Enter>FREE<Enter>");
  OfferGraphActions(palettes, false, 'C', "");
  EXPECT_TRUE(Shown(" Problem using the name: TAKEN.pcx"));
  EXPECT_TRUE(Shown(" The name probably already exists. Please choose a different name."));
  EXPECT_TRUE(Shown(" Press Enter when ready."));
  EXPECT_EQ(export_test::ReadFile("TAKEN.pcx"), "an older picture");
  EXPECT_TRUE(fs::exists("FREE.pcx"));
  EXPECT_FALSE(fs::exists("Ratebox.pcx"));
}

TEST_F(GraphActionsTest, UnattendedRunAsksNothing) {
  Keys("");
  OfferGraphActions(palettes, true, 'C', "");
  EXPECT_FALSE(pc::gfx::Active());
  EXPECT_FALSE(Shown("Enter a name"));
  EXPECT_FALSE(fs::exists("Ratebox.pcx"));
}

TEST_F(GraphActionsTest, PrintingAsksOrientationAndQuality) {
  // "x" and an arrow key show the orientation question again, lower-case
  // "l" counts; "0", "3" and a letter at the quality question are passed
  // over; "2" is draft.
  const std::string printout = (fs::current_path() / "printout.prn").string();
  pc::ConnectPrinter(printout);
  Keys("<F3>x<Down>l03q2<Esc>");
  OfferGraphActions(palettes, false, 'C', "");
  pc::ConnectPrinter("");
  const std::string bytes = export_test::ReadFile(printout);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 4), "\x0D\x1BJ\x18");
  EXPECT_NE(bytes.find("\x1BK\x90\x01"), std::string::npos) << "landscape draft bands";
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\x0D\x0A\x0C");
}

// A printer that cannot be opened ends the actions at once: the graph stays
// on the screen, nothing is asked, and the failure goes to the program.
TEST_F(GraphActionsTest, AFailedPrintoutIsAnsweredAtOnce) {
  pc::ConnectPrinter("/nonexistent-folder/lp0");
  Keys("<F2><F3>l1<Esc>");
  const exporter::ExportFailure failure = OfferGraphActions(palettes, false, 'C', "");
  EXPECT_EQ(failure.kind, exporter::ExportFailureKind::Printer);
  EXPECT_NE(failure.message.find("/nonexistent-folder/lp0"), std::string::npos) << failure.message;
  EXPECT_TRUE(pc::gfx::Active());
  EXPECT_FALSE(Shown(kPcxPrompt));
  EXPECT_EQ(pc::con::ReadKey(), 27) << "the Esc is left unread";
  pc::ConnectPrinter("");
}

// With no printer to be found F3 says so on the footer until the next
// key, and the graph stays for the other keys.
TEST_F(GraphActionsTest, F3WithNoPrinterSaysHowToNameOne) {
  if (fs::exists("/dev/usb/lp0") || fs::exists("/dev/lp0")) GTEST_SKIP() << "this machine has a printer";
  pc::ConnectPrinter("");
  Keys("<F3><F2><Esc><Enter>");
  EnterGraphics(palettes);
  FadePalette(palettes.startup, 1);
  const auto graph_frame = pc::machine.frame;
  ShowFooter("No printer found: start ratebox with --printer=DEVICE, FILE or |COMMAND");
  const std::vector<uint8_t> expected = frontend::FramePng();
  ShowFooter("L-Landscape          P-Portrait");
  const std::vector<uint8_t> orientation = frontend::FramePng();
  pc::machine.frame = graph_frame;

  const exporter::ExportFailure failure = OfferGraphActions(palettes, false, 'C', "");
  EXPECT_FALSE(exporter::Failed(failure)) << failure.message;
  bool message_shown = false, orientation_asked = false;
  for (const std::string& file : testsupport::SnapFiles(snaps)) {
    if (!file.ends_with(".png")) continue;
    const std::string png = export_test::ReadFile(file);
    message_shown = message_shown || png == std::string(expected.begin(), expected.end());
    orientation_asked = orientation_asked || png == std::string(orientation.begin(), orientation.end());
  }
  EXPECT_TRUE(message_shown) << "the footer names the option while the next key is awaited";
  EXPECT_FALSE(orientation_asked);
  EXPECT_TRUE(fs::exists("Ratebox.pcx")) << "the graph took F2 after the message";
}

// A paste at the name prompt is typed whole; the prompt keeps at most 18
// characters, as many as fit after the longest prompt.
TEST_F(GraphActionsTest, APasteAtTheNamePromptNamesTheFile) {
  const struct {
    const char* paste;
    const char* file;
  } cases[] = {{"first", "first.pcx"}, {"first_graph", "first_graph.pcx"},
                 {"a_name_of_twenty_chars", "a_name_of_twenty_c.pcx"}};
  for (const auto& c : cases) {
    Keys(std::string("<F2><Esc><Paste:") + c.paste + "><Enter>");
    OfferGraphActions(palettes, false, 'C', "");
    EXPECT_TRUE(fs::exists(c.file)) << c.paste;
  }
}

TEST_F(GraphActionsTest, ReadDigitKeyPassesOverOtherKeys) {
  Keys("a<F2>.7");
  EXPECT_EQ(ReadDigitKey(), 7);
}

}  // namespace
}  // namespace graph
