#include "frontend/progress_title.h"

namespace frontend {

namespace {
constexpr std::string_view kSaveTitle = "\x1b[22;0t";
constexpr std::string_view kRestoreTitle = "\x1b[23;0t";
constexpr std::string_view kClearToEnd = "\x1b[K";

// A title holds no control characters: they would end or break the OSC.
std::string Printable(const std::string& text) {
  std::string out;
  for (char ch : text) out += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F ? ' ' : ch;
  return out;
}
}  // namespace

bool TakeProgressChange(ProgressShown& shown, const pc::ProgressLine& line, int64_t now_ms) {
  if (line.generation == shown.generation) return false;
  // The first line and the end of a run show at once.
  if (!PaceAllows(shown.pacing, now_ms, line.text.empty() || !shown.showing)) return false;
  shown.generation = line.generation;
  NoteShown(shown.pacing, now_ms);
  return true;
}

void AppendTerminalTitle(ProgressShown& shown, const std::string& text, std::string& out) {
  if (text.empty()) {
    AppendTitleRestore(shown, out);
    return;
  }
  if (!shown.showing) out += kSaveTitle;
  shown.showing = true;
  out += "\x1b]2;" + Printable(text) + "\a";
}

void AppendTitleRestore(ProgressShown& shown, std::string& out) {
  if (!shown.showing) return;
  out += kRestoreTitle;
  shown.showing = false;
}

std::string ProgressStatusLine(ProgressShown& shown, const std::string& text) {
  if (text.empty() && !shown.showing) return {};
  shown.showing = !text.empty();
  return "\r" + Printable(text) + std::string(kClearToEnd);
}

}  // namespace frontend
