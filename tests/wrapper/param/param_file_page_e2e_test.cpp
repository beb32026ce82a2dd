// The parameter file page (161121) against simulators: an export of one
// device imported into another leaves the second's blocks equal to the
// first's; the chosen folder and file by handle only; the file's size
// limit; an export into a missing folder, a refused export and a refused
// import; no backup kept between calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimServices.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgTypes.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"

using namespace sessiontest;

// Named apart from the other pages' tests, with which it shares a unity file.
namespace param_file_page_e2e {

constexpr int kKey = 161121;
constexpr uint16_t kMsgExport = 415;
constexpr uint16_t kMsgImport = 414;

std::string Request(int type, const Json::Value& data) {
  Json::Value request;
  request["message"] = kKey;
  request["type"] = type;
  if (!data.isNull()) request["data"] = qvwrapper::WriteJsonText(data);
  return qvwrapper::WriteJsonText(request);
}

Json::Value Names(const std::string& path, const std::string& name) {
  Json::Value v(Json::objectValue);
  v["filePath"] = path;
  v["fileName"] = name;
  return v;
}

std::string Choose(const std::string& path) {
  char handle[33] = {};
  EXPECT_EQ(qv_choose_file(path.c_str(), handle, sizeof handle), 0);
  return handle;
}

class ParamFilePageE2E : public SessionSimTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    StartSim(SessionSimConfig(2, true, "[user guest]\npassword = guest1\nparams = 0\n"));
  }

  // The export into the chosen folder: qv_query_param's result.
  int Export(CQVDevice& from, const std::string& folderHandle, const std::string& name) {
    std::vector<char> buffer(64);
    const int result = qv_query_param(&from, Request(900, Names(folderHandle, name)).c_str(), buffer.data(),
                                      static_cast<int>(buffer.size()));
    if (result == 0) {
      EXPECT_STREQ(buffer.data(), "suc");
    }
    return result;
  }
  int Import(CQVDevice& to, const std::string& fileHandle, const std::string& name) {
    return qv_set_param(&to, Request(2000, Json::Value()).c_str(),
                        qvwrapper::WriteJsonText(Names(fileHandle, name)).c_str());
  }
  size_t Requests(devsim::DevSimServer& on, uint16_t type) {
    size_t n = 0;
    for (const devsim::LogEntry& e : on.Log().Snapshot()) n += e.head.MsgType == type ? 1 : 0;
    return n;
  }
  std::string Write(const std::string& name, size_t size) {
    const std::string path = dir.file(name);
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < size; ++i) out.put(char(i * 31 + 7));
    return path;
  }

  qvtest::TempDir dir;
};

TEST_F(ParamFilePageE2E, ExportOfOneDeviceImportedIntoAnotherMakesItsBlocksEqual) {
  // Device A told apart from the seeds both simulators share.
  devsim::ParamBlock https = sim->Services().Params().Current(822).value();
  https.item[8] ^= 0xFF;
  sim->Services().Params().SetCurrent(822, https);
  const std::string folder = Choose(dir.path().string());
  ASSERT_EQ(Export(device, folder, ""), 0);
  const std::string exported = dir.file("ipcParamPage");
  const std::string bytes = qvtest::ReadFile(exported);
  const std::vector<uint8_t> file = devsim::BuildParamFile(sim->Services().Params().AllCurrent());
  EXPECT_EQ(bytes, std::string(file.begin() + 40, file.end()));  // the data part alone
  EXPECT_EQ(std::filesystem::status(exported).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
  ASSERT_EQ(Export(device, folder, "cam1.bin"), 0);
  EXPECT_EQ(qvtest::ReadFile(dir.file("cam1.bin")), bytes);
  // No temporary file is left beside them.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 2u);

  auto other = devsimtest::StartSim(SessionSimConfig(), "127.0.0.1", 120000);
  ASSERT_TRUE(other);
  wraptest::WrapperRecorder rec;
  CQVDevice b;
  const device_login_param p =
      rec.LoginParam(&b, wraptest::LoginJson(other->Endpoint().host, other->Endpoint().port, "admin", "admin1"));
  ASSERT_EQ(b.login(&p), 0);
  ASSERT_GE(rec.WaitForStatus("success", 20000), 0);
  ASSERT_NE(other->Services().Params().Current(822)->item, https.item);
  ASSERT_EQ(Import(b, Choose(exported), "cam1.bin"), 0);
  const auto mine = sim->Services().Params().AllCurrent();
  const auto theirs = other->Services().Params().AllCurrent();
  ASSERT_EQ(theirs.size(), mine.size());
  for (const auto& [type, block] : mine) {
    ASSERT_EQ(theirs.count(type), 1u) << type;
    EXPECT_EQ(theirs.at(type).item, block.item) << type;
    EXPECT_EQ(theirs.at(type).list, block.list) << type;
  }
  // The name went out in the head, cut to 31 bytes with its zero.
  const std::vector<uint8_t> imported = other->Services().ImportedFile();
  ASSERT_GE(imported.size(), 40u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(imported.data() + 8)), "cam1.bin");
  b.logout();
}

TEST_F(ParamFilePageE2E, ImportFilesUpTo393216BytesOnlyAndNeverAnEarlierBackup) {
  const size_t before = Requests(*sim, kMsgImport);
  EXPECT_EQ(Import(device, Choose(Write("long.bin", 393217)), "long.bin"), -1);
  EXPECT_EQ(Requests(*sim, kMsgImport), before);
  // Exactly the limit goes out whole (this simulator then cannot read it).
  Import(device, Choose(Write("full.bin", 393216)), std::string(40, 'n'));
  size_t whole = 0;
  for (const devsim::LogEntry& e : sim->Log().Snapshot())
    if (e.head.MsgType == kMsgImport && e.body.size() == 40 + 393216) {
      ++whole;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.body.data() + 8)), std::string(31, 'n'));
    }
  EXPECT_EQ(whole, 1u);
  // An empty name or file, a path in place of a handle, "null": nothing sent.
  ASSERT_EQ(Export(device, Choose(dir.path().string()), "backup.bin"), 0);
  const size_t sent = Requests(*sim, kMsgImport);
  EXPECT_EQ(Import(device, "", "backup.bin"), -1);
  EXPECT_EQ(Import(device, Choose(dir.file("backup.bin")), ""), -1);
  EXPECT_EQ(Import(device, dir.file("backup.bin"), "backup.bin"), -1);
  EXPECT_EQ(qv_set_param(&device, Request(2000, Json::Value()).c_str(), "null"), -1);
  EXPECT_EQ(Requests(*sim, kMsgImport), sent);
}

TEST_F(ParamFilePageE2E, ExportsThatCannotBeWrittenOrAreRefusedLeaveNoFile) {
  const std::string missing = dir.file("missing");
  EXPECT_EQ(Export(device, Choose(missing), "x.bin"), -1);
  EXPECT_FALSE(std::filesystem::exists(missing));
  // A folder by path, an empty folder, a name with a folder in it: the
  // device is not asked.
  const size_t asked = Requests(*sim, kMsgExport);
  EXPECT_EQ(Export(device, dir.path().string(), "x.bin"), -1);
  EXPECT_EQ(Export(device, "", "x.bin"), -1);
  EXPECT_EQ(Export(device, Choose(dir.path().string()), "../x.bin"), -1);
  EXPECT_EQ(Requests(*sim, kMsgExport), asked);

  wraptest::WrapperRecorder rec;
  CQVDevice guest;
  Login(guest, rec, "guest", "guest1");
  EXPECT_EQ(Export(guest, Choose(dir.path().string()), "refused.bin"), -1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("refused.bin")));
  EXPECT_EQ(Import(guest, Choose(Write("small.bin", 100)), "small.bin"), -18);
  guest.logout();
}

}  // namespace param_file_page_e2e
