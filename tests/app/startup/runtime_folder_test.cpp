// The runtime folder the program gives itself when the environment has
// none: made private, taken over from an earlier start of the same user,
// never through a link or a file planted under its name, and never in place
// of a folder the environment names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "app/startup/QVRuntimeFolder.h"
#include "support/TempDir.h"

namespace qvtest {
namespace {

unsigned modeOf(const QString& path) {
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

TEST(RuntimeFolder, MadePrivateWhereTheEnvironmentHasNoneAndKeptWhereItHasOne) {
  struct Case {
    const char* name;
    std::function<void(const QString& path, const QString& temp)> prepare;
    int result;
    bool variableSet;          // XDG_RUNTIME_DIR names the folder afterwards
    const char* untouched;     // a folder of the temp folder that keeps its mode 0755
  };
  const Case cases[] = {
      {"no folder yet", [](const QString&, const QString&) {}, 0, true, nullptr},
      {"an earlier start's folder, open to others",
       [](const QString& path, const QString&) {
         ASSERT_TRUE(QDir().mkpath(path));
         ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
       },
       0, true, nullptr},
      {"a link to another folder under its name",
       [](const QString& path, const QString& temp) {
         ASSERT_TRUE(QDir().mkpath(temp + "/elsewhere"));
         ASSERT_EQ(::chmod(QFile::encodeName(temp + "/elsewhere").constData(), 0755), 0);
         ASSERT_TRUE(QFile::link(temp + "/elsewhere", path));
       },
       -1, false, "elsewhere"},
      {"a file under its name",
       [](const QString& path, const QString&) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       },
       -1, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qunsetenv("TMPDIR");  // the last case's temp folder is gone
    TempDir temp;
    const QString tempPath = QString::fromStdString(temp.path().string());
    qputenv("TMPDIR", QFile::encodeName(tempPath));
    qunsetenv("XDG_RUNTIME_DIR");
    const QString path = QVRuntimeFolder::pathFor(QStringLiteral("qvclient"));
    EXPECT_EQ(path, tempPath + "/qvclient-runtime-" + QString::number(::getuid()));
    c.prepare(path, tempPath);

    EXPECT_EQ(QVRuntimeFolder::ensure(QStringLiteral("qvclient")), c.result);
    if (c.variableSet) {
      EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), path);
      EXPECT_TRUE(QFileInfo(path).isDir());
      EXPECT_EQ(modeOf(path), 0700u);
    } else {
      EXPECT_TRUE(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
    }
    if (c.untouched) {
      EXPECT_EQ(modeOf(tempPath + "/" + c.untouched), 0755u);
    }
  }
  qunsetenv("TMPDIR");
}

TEST(RuntimeFolder, TheEnvironmentsFolderIsLeftAlone) {
  TempDir temp;
  const QString own = QString::fromStdString(temp.path().string());
  qputenv("TMPDIR", QFile::encodeName(own));
  qputenv("XDG_RUNTIME_DIR", "/run/user/elsewhere");
  EXPECT_EQ(QVRuntimeFolder::ensure(QStringLiteral("qvclient")), 0);
  EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/elsewhere"));
  EXPECT_FALSE(QFileInfo::exists(QVRuntimeFolder::pathFor(QStringLiteral("qvclient"))));
  qunsetenv("TMPDIR");
}

}  // namespace
}  // namespace qvtest
