/*
 * Turns a script text into a list of keys in one pass from left to right, where each turn of the
 * loop uses up one plain character or one bracketed item. A wait adds no key of its own: it is
 * held until the next key is added and goes with that one. The first bad item ends the parse with
 * an error, and the keys gathered before it stay in the result.
 */
#include "pc/key_script.h"

#include <charconv>
#include <utility>

#include "pc/key_codes.h"

namespace pc::keys {

namespace {
struct NamedKey {
  std::string_view name;
  std::vector<uint8_t> codes;
};

std::vector<uint8_t> Extended(uint8_t scan_code) { return {kExtendedKey, scan_code}; }

// Built once, at the first call; names are matched exactly, capitals included.
const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> k = {
        {"Enter", {kEnterKey}}, {"Esc", {kEscKey}}, {"Tab", {kTabKey}}, {"BS", {kBackspaceKey}},
        {"Space", {kSpaceKey}}, {"Up", Extended(kUpScan)}, {"Down", Extended(kDownScan)},
        {"Left", Extended(kLeftScan)}, {"Right", Extended(kRightScan)}, {"Home", Extended(kHomeScan)},
        {"End", Extended(kEndScan)}, {"PgUp", Extended(kPgUpScan)}, {"PgDn", Extended(kPgDnScan)},
        {"Ins", Extended(kInsScan)}, {"Del", Extended(kDelScan)}, {"Lt", {'<'}}, {"Gt", {'>'}},
    };
    static const char* const f_names[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    static const char* const sf_names[] = {"S-F1", "S-F2", "S-F3", "S-F4", "S-F5",
                                           "S-F6", "S-F7", "S-F8", "S-F9", "S-F10"};
    // The last turn, i = 9, gives F10 scan code 59 + 9 = 68 and S-F10 84 + 9 = 93.
    for (int i = 0; i < kFunctionKeys; ++i) {
      k.push_back({f_names[i], Extended(static_cast<uint8_t>(kF1Scan + i))});
      k.push_back({sf_names[i], Extended(static_cast<uint8_t>(kShiftF1Scan + i))});
    }
    return k;
  }();
  return keys;
}
}  // namespace

ScriptParse ParseKeyScript(std::string_view script) {
  ScriptParse result;
  bool next_timed = false;
  int next_wait_ms = 0;
  int total_wait_ms = 0;
  // Hands the held wait to this key and clears it, so the key after it is untimed again.
  auto add = [&](std::vector<uint8_t> codes) {
    result.keys.push_back(ScriptKey{std::move(codes), next_timed, next_wait_ms});
    next_timed = false;
    next_wait_ms = 0;
  };
  for (size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c != '<') {
      add({static_cast<uint8_t>(c)});
      continue;
    }
    if (i + 1 < script.size() && script[i + 1] == '<') {
      // "<<" is the character, so a "<" can stand before any text.
      add({'<'});
      ++i;
      continue;
    }
    const size_t close = script.find('>', i + 1);
    if (close == std::string_view::npos) {
      // A lone "<" at the end, or one not closing a name, is the character.
      add({'<'});
      continue;
    }
    const std::string_view name = script.substr(i + 1, close - i - 1);
    if (name.starts_with("Paste:")) {
      const std::string_view text = name.substr(6);
      if (text.empty()) {
        result.error = "an empty <Paste:> in the key script";
        return result;
      }
      // The whole text becomes one ScriptKey with many codes. It ends at the first ">", and names
      // inside it are not looked up.
      add(std::vector<uint8_t>(text.begin(), text.end()));
      result.keys.back().paste = true;
      i = close;
      continue;
    }
    if (name.starts_with("Wait:")) {
      int ms = 0;
      const std::string_view digits = name.substr(5);
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
      // from_chars stops at the first character that is no digit, so "5x" fails the end check; an
      // empty or overflowing number sets ec.
      if (ec != std::errc() || end != digits.data() + digits.size() || ms < 0) {
        result.error = "bad key name <" + std::string(name) + "> in the key script";
        return result;
      }
      // A headless run must not hang on its script: all its waits together
      // come to an hour at most.
      constexpr int kLongestScriptWaitMs = 60 * 60 * 1000;
      // Compared with what is left of the hour, so the sum cannot overflow: after 3500000 ms a
      // wait of 100000 still passes and 100001 does not.
      if (ms > kLongestScriptWaitMs - total_wait_ms) {
        result.error = "the waits in the key script add up to more than an hour (" +
                       std::to_string(kLongestScriptWaitMs) + " ms)";
        return result;
      }
      next_timed = true;
      // Waits in a row add up: <Wait:200><Wait:300>x brings x 500 ms after the key before it.
      next_wait_ms += ms;
      total_wait_ms += ms;
      i = close;
      continue;
    }
    bool found = false;
    for (const NamedKey& key : NamedKeys()) {
      if (key.name == name) {
        add(key.codes);
        found = true;
        break;
      }
    }
    if (!found) {
      result.error = "unknown key <" + std::string(name) + "> in the key script";
      return result;
    }
    i = close;
  }
  return result;
}

}  // namespace pc::keys
