/*
 * Shortens a text to its first max_length bytes, if longer.
 */
#include "settings/run_settings.h"

namespace settings {

std::string Cut(const std::string& text, size_t max_length) {
  return text.size() > max_length ? text.substr(0, max_length) : text;
}

}  // namespace settings
