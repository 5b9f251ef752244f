/*
 * Turns small text files into facts, each a value or the reason there is none. ReadTrimmed keeps
 * the errno beside the text, TextOf maps that pair to a reason, and FirstTextOf and NumberOf build
 * on it, so a refusal for want of rights reads the same from each. The udev and mount lookups scan
 * line by line and come back empty when their file cannot be opened.
 */
#include <cerrno>
#include <fstream>
#include <sstream>

#include "host/provenance_files.h"

namespace host::provenance {

namespace fs = std::filesystem;

FileText ReadTrimmed(const fs::path& file) {
  // Cleared so that a failed open cannot report an older error.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) return {std::nullopt, errno != 0 ? errno : ENOENT};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return {std::nullopt, EIO};
  std::string whole = text.str();
  const auto last = whole.find_last_not_of(" \t\r\n");
  // A blank file counts as read: empty text with error 0, which TextOf answers with absent_reason.
  if (last == std::string::npos) return {std::string(), 0};
  const auto first = whole.find_first_not_of(" \t\r\n");
  return {whole.substr(first, last + 1 - first), 0};
}

TextFact TextOf(const FileText& read, const std::string& absent_reason) {
  if (read.text && !read.text->empty()) return {*read.text, {}};
  if (read.error == EACCES || read.error == EPERM) return {std::nullopt, kNotReadableWithoutRoot};
  return {std::nullopt, absent_reason};
}

TextFact FirstTextOf(std::initializer_list<fs::path> files, const std::string& absent_reason) {
  TextFact first_refused;
  for (const fs::path& file : files) {
    const TextFact fact = TextOf(ReadTrimmed(file), absent_reason);
    if (fact.value) return fact;
    // A refusal is only remembered, as a later file that holds a value still wins.
    if (fact.reason == kNotReadableWithoutRoot && first_refused.reason.empty()) first_refused = fact;
  }
  if (!first_refused.reason.empty()) return first_refused;
  return {std::nullopt, absent_reason};
}

NumberFact NumberOf(const FileText& read, const std::string& absent_reason) {
  const TextFact text = TextOf(read, absent_reason);
  if (!text.value) return {std::nullopt, text.reason};
  char* end = nullptr;
  const long long value = std::strtoll(text.value->c_str(), &end, 10);
  // Text after the number is ignored: "128 kB" gives 128, "kB" no value.
  if (end == text.value->c_str()) return {std::nullopt, absent_reason};
  return {static_cast<int64_t>(value), {}};
}

std::map<std::string, std::string> UdevProperties(const std::string& udev_data, uint32_t major, uint32_t minor) {
  std::map<std::string, std::string> properties;
  std::ifstream in(fs::path(udev_data) / ("b" + std::to_string(major) + ":" + std::to_string(minor)));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("E:", 0) != 0) continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Split at the first '=': in "E:KEY=a=b" it is at 5, so the key is 3 characters from 2 and the
    // value "a=b".
    properties[line.substr(2, equals - 2)] = line.substr(equals + 1);
  }
  return properties;
}

std::optional<MountOf> MountOfDevice(const std::string& proc, uint32_t major, uint32_t minor) {
  // Each line: id parent MAJ:MIN root mount-point options [optional...] - type source super-options
  std::ifstream in(fs::path(proc) / "self" / "mountinfo");
  const std::string device = std::to_string(major) + ":" + std::to_string(minor);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, numbers;
    fields >> id >> parent >> numbers;
    if (numbers != device) continue;
    // The optional fields vary in number, so type and source are found from the separator, not by
    // counting.
    const auto separator = line.find(" - ");
    if (separator == std::string::npos) continue;
    std::istringstream tail(line.substr(separator + 3));
    MountOf mount;
    tail >> mount.type >> mount.source;
    if (!mount.type.empty()) return mount;
  }
  return std::nullopt;
}

}  // namespace host::provenance
