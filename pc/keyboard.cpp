// The type-ahead queue and the key script. Plain script keys are typed only
// when the program waits for a key, so no flush can eat them; a key after a
// <Wait:MS> arrives at its time, as a real key would, waiting or not.
#include "pc/keyboard.h"

#include "host/clock.h"
#include "pc/display.h"
#include "pc/key_read_clock.h"
#include "pc/virtual_pc.h"
#include "pc/machine_clock.h"

namespace pc::keyboard {

namespace {
KeyScriptState& Script() { return machine.key_script; }

// The script's next key; nullptr when the script is used up.
const keys::ScriptKey* NextKey() {
  const KeyScriptState& script = Script();
  return script.next_key < script.keys.size() ? &script.keys[script.next_key] : nullptr;
}

bool NextIsTimed() { return NextKey() != nullptr && NextKey()->timed; }
int64_t NextDueMs() { return Script().last_typed_ms + NextKey()->wait_ms; }

void TypeNext() {
  Push(NextKey()->codes, NextKey()->paste);
  ++Script().next_key;
}

bool TypeAheadIsStale() { return key_read_clock::WorkSinceKeyReadMs() > key_read_clock::kStaleKeysAfterWorkMs; }

void TypeDueKeys() {
  while (NextIsTimed() && pc::clock::MonotonicMs() >= NextDueMs()) {
    Script().last_typed_ms = NextDueMs();
    TypeNext();
  }
}
}  // namespace

void SetScript(std::vector<pc::keys::ScriptKey> keys) {
  Script().keys = std::move(keys);
  Script().next_key = 0;
  Script().last_typed_ms = pc::clock::MonotonicMs();
  key_read_clock::NoteKeyRead();  // the work before the first key is timed from here
}

void Pump(int timeout_ms) {
  TypeDueKeys();
  int wait_ms = timeout_ms;
  if (NextIsTimed()) {
    const int64_t until_due = NextDueMs() - pc::clock::MonotonicMs();
    if (until_due < wait_ms) wait_ms = static_cast<int>(until_due < 0 ? 0 : until_due);
  }
  display::Poll(wait_ms);
  TypeDueKeys();
}

uint8_t TakeKey() {
  if (machine.keys.empty()) {
    display::Snap();
    display::Present(true);
  }
  while (machine.keys.empty()) {
    if (NextKey() != nullptr && !NextKey()->timed) {
      Script().last_typed_ms = pc::clock::MonotonicMs();
      TypeNext();
      break;
    }
    if (NextKey() == nullptr && display::Attached().Headless()) throw KeysExhausted{};
    Pump(100);
  }
  const uint8_t code = machine.keys.front();
  machine.keys.pop_front();
  if (machine.paste_keys > 0) --machine.paste_keys;
  key_read_clock::NoteKeyRead();
  return code;
}

bool KeyWaiting() {
  Pump(0);
  return !machine.keys.empty();
}

void Flush() {
  Pump(0);
  if (!TypeAheadIsStale()) return;
  machine.keys.clear();
  machine.paste_keys = 0;
}

void FlushKeepingPaste() {
  Pump(0);
  if (!TypeAheadIsStale()) return;
  if (machine.paste_keys > machine.keys.size()) machine.paste_keys = machine.keys.size();
  machine.keys.resize(machine.paste_keys);
}

void Push(const std::vector<uint8_t>& codes, bool paste) {
  for (uint8_t code : codes) machine.keys.push_back(code);
  if (paste) machine.paste_keys = machine.keys.size();
}

}  // namespace pc::keyboard
