// The rule for links on the way to a file the program writes, and the
// resolver that applies it: in a shared sticky folder only the running
// user's links and the folder owner's are followed, whatever the kernel's
// own setting.
#include "host/link_rule.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/run_program.h"

namespace {

namespace files = host::files;
namespace fs = std::filesystem;

TEST(LinkRule, OnlyTheUsersAndTheFolderOwnersLinksAreFollowedInASharedFolder) {
  constexpr uid_t kUser = 1000, kOwner = 0, kOther = 65534;
  const struct {
    const char* what;
    mode_t folder_mode;
    uid_t link_owner;
    bool followed;
  } cases[] = {
      {"shared sticky folder, another user's link", 01777, kOther, false},
      {"shared sticky folder, the user's own link", 01777, kUser, true},
      {"shared sticky folder, the folder owner's link", 01777, kOwner, true},
      {"sticky but not writable by all", 01775, kOther, true},
      {"writable by all but not sticky", 0777, kOther, true},
      {"a private folder", 0755, kOther, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(files::MayFollowLink(c.folder_mode, kOwner, c.link_owner, kUser), c.followed);
  }
}

// The resolver walks every link on the way, relative and absolute, and
// stops at the first one the rule refuses; run as root, which can give a
// link to another user.
TEST(LinkRule, TheResolverAppliesTheRuleToEveryLinkOnTheWay) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a link to another user";
  testsupport::TempDir dir;
  const std::string shared = dir / "shared", real = dir / "real";
  fs::create_directory(shared);
  fs::create_directory(real);
  ::chmod(shared.c_str(), 01777);
  std::ofstream(real + "/own.log") << "mine\n";
  fs::create_symlink(real + "/own.log", shared + "/planted.log");
  ASSERT_EQ(::lchown((shared + "/planted.log").c_str(), 65534, 65534), 0);
  fs::create_symlink("../real/own.log", shared + "/mine.log");
  fs::create_symlink("mine.log", shared + "/chain.log");
  fs::create_symlink(real, dir / "to-real");
  fs::create_symlink("planted.log", shared + "/via-planted.log");
  const struct {
    const char* what;
    std::string path;
    std::string resolved;   // the path reached, or on a refusal the link refused
    bool refused;
  } cases[] = {
      {"another user's link in the shared folder", shared + "/planted.log", shared + "/planted.log", true},
      {"the user's own relative link", shared + "/mine.log", real + "/own.log", false},
      {"a chain of the user's links", shared + "/chain.log", real + "/own.log", false},
      {"the user's link through a planted one", shared + "/via-planted.log", shared + "/planted.log", true},
      {"a folder link on the way, to a file not made yet", dir / "to-real/new.log", real + "/new.log", false},
      {"dots on the way", shared + "/../real/./own.log", real + "/own.log", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const files::LinkResolution resolution = files::ResolveLinks(c.path);
    EXPECT_EQ(resolution.path, c.resolved);
    EXPECT_EQ(resolution.Refused(), c.refused) << resolution.refusal;
    if (c.refused) {
      EXPECT_NE(resolution.refusal.find("is a link that another user (nobody) made in the shared folder"),
                std::string::npos)
          << resolution.refusal;
    }
  }
}

// The open on the resolved name never follows a link that took its place.
TEST(LinkRule, TheOpenTakesOnlyTheFileThatWasLookedAt) {
  testsupport::TempDir dir;
  std::ofstream(dir / "plain.txt") << "plain\n";
  fs::create_symlink("plain.txt", dir / "link.txt");
  const int plain = files::OpenResolved(dir / "plain.txt", O_RDONLY | O_CLOEXEC, 0);
  EXPECT_GE(plain, 0);
  if (plain >= 0) ::close(plain);
  errno = 0;
  EXPECT_EQ(files::OpenResolved(dir / "link.txt", O_WRONLY | O_APPEND | O_CLOEXEC, 0), -1);
  EXPECT_EQ(errno, ELOOP);
}

}  // namespace
