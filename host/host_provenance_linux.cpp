// The machine a measurement runs on, from read-only sources:
//   uname                                  the host's name and the kernel
//   /proc/cpuinfo                          "model name" (or "Model", "Hardware")
//   /sys/devices/system/cpu/online         the CPUs online, "0-3,6"
//   /sys/devices/system/cpu/cpufreq/policyN/scaling_governor
//   /proc/loadavg                          the load averages
//   /proc/pressure/io, /proc/pressure/cpu  "some avg10=0.00 avg60=0.00 avg300=0.00 total=0", "full ..."
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "host/provenance_files.h"

namespace host::provenance {
namespace {

namespace fs = std::filesystem;

// The keys are tried in order of preference over the whole file, so a "model name" near the end
// still wins over a "Model" near the top.
TextFact CpuModelOf(const fs::path& cpuinfo) {
  std::ifstream in(cpuinfo);
  if (!in) return {std::nullopt, std::string("/proc/cpuinfo cannot be read: ") + std::strerror(errno)};
  std::string line;
  for (const char* key : {"model name", "Model", "Hardware", "cpu model"}) {
    // Reading to the end leaves the stream failed, and seekg does nothing until that is cleared.
    in.clear();
    in.seekg(0);
    while (std::getline(in, line)) {
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      // The kernel pads its keys with tabs before the colon, and the comparison needs them gone. A
      // name of nothing but blanks becomes empty.
      name.erase(name.find_last_not_of(" \t") + 1);
      if (name != key) continue;
      const auto first = line.find_first_not_of(" \t", colon + 1);
      // A key without a value is passed over, and the search goes on.
      if (first != std::string::npos) return {line.substr(first), {}};
    }
  }
  return {std::nullopt, "/proc/cpuinfo names no model"};
}

// "0-3,6" is five CPUs.
NumberFact CpusOnline(const fs::path& online) {
  const TextFact list = TextOf(ReadTrimmed(online), "sysfs does not list the CPUs online");
  if (!list.value) return {std::nullopt, list.reason};
  int64_t cpus = 0;
  std::istringstream ranges(*list.value);
  std::string range;
  while (std::getline(ranges, range, ',')) {
    long first = 0, last = 0;
    // The count of numbers read tells the forms apart: "6" gives one and adds 1 CPU, "0-3" gives
    // two and adds 4. A range that runs backwards adds nothing.
    const int read = std::sscanf(range.c_str(), "%ld-%ld", &first, &last);
    if (read == 1) cpus += 1;
    else if (read == 2 && last >= first) cpus += last - first + 1;
  }
  if (cpus == 0) return {std::nullopt, "sysfs does not list the CPUs online"};
  return {cpus, {}};
}

// The governors in use, each named once, in name order.
TextFact GovernorsOf(const fs::path& cpufreq) {
  // Used both for a policy without a governor and for finding none at all.
  constexpr const char* kNoScaling = "no CPU frequency scaling in sysfs";
  std::error_code error;
  std::set<std::string> governors;
  std::string refused;
  // With the error code given, a missing cpufreq folder yields an empty loop instead of an
  // exception.
  for (const auto& item : fs::directory_iterator(cpufreq, error)) {
    if (item.path().filename().string().rfind("policy", 0) != 0) continue;
    const TextFact governor = TextOf(ReadTrimmed(item.path() / "scaling_governor"), kNoScaling);
    // The set drops repeats and sorts. A refusal is only remembered, as another policy may still
    // be readable.
    if (governor.value) governors.insert(*governor.value);
    else if (governor.reason == kNotReadableWithoutRoot) refused = governor.reason;
  }
  // When nothing could be read, a refusal is the better reason, because scaling may well exist.
  if (governors.empty()) return {std::nullopt, refused.empty() ? kNoScaling : refused};
  std::string text;
  for (const std::string& governor : governors) text += (text.empty() ? "" : ", ") + governor;
  return {text, {}};
}

// Only the first three numbers are taken; the fields after them on the line are ignored.
Fact<LoadAverage> LoadOf(const fs::path& loadavg) {
  const FileText read = ReadTrimmed(loadavg);
  if (!read.text) return {std::nullopt, std::string("/proc/loadavg cannot be read: ") + std::strerror(read.error)};
  LoadAverage load;
  if (std::sscanf(read.text->c_str(), "%lf %lf %lf", &load.one_minute, &load.five_minutes, &load.fifteen_minutes) != 3)
    return {std::nullopt, "/proc/loadavg is not in the form known"};
  return {load, {}};
}

// A line counts only when all five fields are read and its first word is exactly kind; others are
// passed over. Nothing is returned when no line fits.
std::optional<PressureLine> PressureLineOf(const std::string& text, const char* kind) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    PressureLine figures;
    unsigned long long total = 0;
    // Room for the seven characters that %7s may store and the closing zero.
    char name[8] = {};
    if (std::sscanf(line.c_str(), "%7s avg10=%lf avg60=%lf avg300=%lf total=%llu", name, &figures.avg10,
                    &figures.avg60, &figures.avg300, &total) == 5 &&
        std::strcmp(name, kind) == 0) {
      figures.total_us = total;
      return figures;
    }
  }
  return std::nullopt;
}

// The "some" line is required, but "full" may be missing, as it can be for the CPU, and is then
// left empty.
Fact<Pressure> PressureOf(const fs::path& file) {
  const FileText read = ReadTrimmed(file);
  if (!read.text) {
    // Told apart from the other failures because running as root can cure it.
    if (read.error == EACCES || read.error == EPERM) return {std::nullopt, kNotReadableWithoutRoot};
    if (read.error == ENOENT) return {std::nullopt, "the kernel gives no pressure figures (no /proc/pressure)"};
    // A kernel built with them but started without them refuses the read.
    return {std::nullopt, std::string("the kernel gives no pressure figures: ") + std::strerror(read.error)};
  }
  const auto some = PressureLineOf(*read.text, "some");
  if (!some) return {std::nullopt, "the pressure figures are not in the form known"};
  return {Pressure{*some, PressureLineOf(*read.text, "full")}, {}};
}

}  // namespace

// Each figure carries its own reason when it is missing, so one unreadable file does not cost the
// others.
LoadFigures LoadFiguresNow(const ProvenanceRoots& roots) {
  const fs::path proc(roots.proc);
  return {LoadOf(proc / "loadavg"), PressureOf(proc / "pressure" / "io"), PressureOf(proc / "pressure" / "cpu")};
}

// The roots stand in for /proc and /sys, so the files can come from another tree; uname always
// asks the running kernel.
HostProvenance HostProvenanceNow(const ProvenanceRoots& roots) {
  HostProvenance host;
  struct utsname names{};
  if (::uname(&names) == 0) {
    host.hostname = {std::string(names.nodename), {}};
    host.kernel = {std::string(names.sysname) + " " + names.release + " " + names.machine, {}};
  } else {
    // Both facts come from the one call, so they fail together with the same reason.
    host.hostname = host.kernel = {std::nullopt, std::string("uname failed: ") + std::strerror(errno)};
  }
  const fs::path cpu = fs::path(roots.sys) / "devices" / "system" / "cpu";
  host.cpu_model = CpuModelOf(fs::path(roots.proc) / "cpuinfo");
  host.cpus = CpusOnline(cpu / "online");
  host.governor = GovernorsOf(cpu / "cpufreq");
  // One reading fills both, so they show no change until after is set anew.
  host.before = host.after = LoadFiguresNow(roots);
  return host;
}

}  // namespace host::provenance
