// A picture save that fails part-way leaves the earlier picture of that
// name as it was, leaves no temporary behind, and names the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "export/eps_writer.h"
#include "export/pcx_file.h"
#include "pc/virtual_pc.h"
#include "tests/export/export_test_support.h"
#include "tests/support/limited_child.h"

namespace exporter {
namespace {

TEST(PictureSave, AFailedSaveKeepsTheEarlierPicture) {
  const struct {
    const char* name;
    std::function<ExportFailure(const std::string&)> save;
  } cases[] = {
      {"Ratebox.pcx", [](const std::string& path) { return SavePcx(path, 'C', "kept"); }},
      {"ratebox.eps",
       [](const std::string& path) {
         ExportFailure failure;
         SaveEps(path, failure);
         return failure;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    export_test::TempDir dir;
    const std::string path = dir / c.name;
    const std::string earlier(50000, 'e');   // a good earlier picture, larger than the limit
    export_test::WriteFile(path, earlier);
    pc::machine.frame.fill(0);
    for (size_t i = 0; i < pc::machine.frame.size(); i += 7) pc::machine.frame[i] = uint8_t(i % 16);
    // 1 when the save answered its failure naming the file, 2 when it
    // answered success, 3 when the failure did not name the file.
    const int answer = testsupport::RunWithFileSizeLimit(4096, [&] {
      const ExportFailure failure = c.save(path);
      if (!Failed(failure)) return 2;
      return failure.message.find(path) != std::string::npos ? 1 : 3;
    });
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(export_test::ReadFile(path) == earlier) << "the earlier picture changed";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1) << "a temporary was left";
  }
}

}  // namespace
}  // namespace exporter
