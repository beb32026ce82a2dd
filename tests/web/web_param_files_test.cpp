// The camera parameter files (msgID 139), the asynchronous JSON exchange
// (138) and the spreadsheets of the pages' tables (109): tables of names,
// replies and requests; through the page host against the simulator: an
// export writes each channel's blob into the folder the operator chose
// (failing channels, hostile or missing names and oversized replies fail
// alone, an existing file is never truncated), an import sends the chosen
// file's bytes and answers "Status" for every channel even when it cannot
// start, a replaced exchange's late answers never reach the page, and a
// table lands as a spreadsheet read back by openpyxl.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "devsim/DevSimIpcParams.h"
#include "devsim/DevSimServices.h"
#include "sdk/net/msg/MsgTypes.h"
#include "support/Files.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XlsxReadBack.h"
#include "web/WebSimPage.h"
#include "web/paramfile/QVCamParamFiles.h"
#include "web/host/qvWebConext.h"
#include "web/host/qvWebPage.h"
#include "web/sheet/QVWebSpreadsheet.h"

namespace {

using F = QVCamParamFiles;
using S = QVWebSpreadsheet;

// The length is passed along, so NUL bytes inside a parameter blob survive the conversion;
// building from c_str() would cut the blob at the first one.
QByteArray bytesOf(const std::string& v) { return QByteArray(v.data(), int(v.size())); }

// A missing file reads as the text "<missing>", not as empty bytes, so a comparison with an
// expected empty or short content cannot pass because the file was not written.
QByteArray readFile(const QString& path) {
  return QFile::exists(path) ? bytesOf(qvtest::ReadFile(path.toStdString())) : QByteArray("<missing>");
}

// Opening with WriteOnly truncates what is there. A short write counts as failure, and the QFile
// going out of scope flushes and closes, so the bytes are on disk before the caller hands the path
// to the page.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Separators are taken out, not cut at: "/etc/passwd" keeps its directory part as "etcpasswd".
// What remains of "../../evil.bin" must have lost its dots as well, while single dots inside a
// name such as "cam.2024.bin" stay.
TEST(WebParamFiles, NamesKeepOnlyAPlainName) {
  const std::pair<const char*, const char*> cases[] = {
      {"IPC_cam1.bin", "IPC_cam1.bin"},
      {"cam.2024.bin", "cam.2024.bin"},
      {"../../evil.bin", "evil.bin"},
      {"/etc/passwd", "etcpasswd"},
      {"a\\b", "ab"},
      {"..", ""},
      {"....", ""},
      {".../x", ".x"},  // no ".." may be left behind by taking one out
      {".", ""},
      {"", ""},
      {"bad\nname\t1", "badname1"},
      {"x\x7f" "y", "xy"},
      {"Kamera ü", "Kamera ü"},
  };
  // Both columns are read as UTF-8, so the umlaut row compares characters and not the bytes of the
  // literal.
  for (const auto& c : cases)
    EXPECT_EQ(F::plainName(QString::fromUtf8(c.first)), QString::fromUtf8(c.second)) << c.first;
}

TEST(WebParamFiles, RequestsQueriesAndReplies) {
  // Of the four channel entries the fraction 1.5 and the text "9" are dropped without failing the
  // request, which leaves 7 and 8.
  const F::ExportRequest ex = F::exportRequest(QJsonObject{
      {"Channel", QJsonArray{7, 8, 1.5, "9"}}, {"filePath", "h"}, {"fileName", QJsonArray{"a", "b"}}});
  EXPECT_EQ(ex.channels, (QVector<qint64>{7, 8}));
  EXPECT_EQ(ex.folder, "h");
  EXPECT_EQ(ex.names, (QVector<QString>{"a", "b"}));
  // An import names its channels under "ChArr", an export under "Channel"; the two parsers are not
  // interchangeable.
  const F::ImportRequest im = F::importRequest(QJsonObject{{"filePath", "f"}, {"fileName", "n"}, {"ChArr", QJsonArray{1, 2}}});
  EXPECT_EQ(im.channels, (QVector<qint64>{1, 2}));

  // Only the first channel of an export is asked with "Async" true.
  for (bool first : {true, false}) {
    // The query is JSON text inside the envelope's "data" string, so it has to be parsed twice:
    // first the envelope, then that string.
    const QJsonObject envelope = QJsonDocument::fromJson(F::queryEnvelope(7, first)).object();
    EXPECT_EQ(envelope.value("message").toInt(), 429);
    EXPECT_EQ(envelope.value("type").toInt(), 900);
    const QJsonObject query = QJsonDocument::fromJson(envelope.value("data").toString().toUtf8()).object();
    EXPECT_EQ(query.value("msgType").toString(), "getIpcParam");
    // The default handed to toBool is the opposite of the expected value, so a missing or
    // non-boolean "Async" fails in both rounds instead of passing as false.
    EXPECT_EQ(query.value("Async").toBool(!first), first);
    EXPECT_EQ(query.value("data").toObject().value("Channel").toArray(), QJsonArray{7});
  }

  // The bytes column is what the output must hold afterwards, for refused replies too: there it is
  // empty.
  struct Case {
    QByteArray reply;
    F::Reply kind;
    QByteArray bytes;
  };
  // The loop runs to kFileBytes inclusive, which makes kFileBytes + 1 elements: the smallest array
  // that is over the limit.
  QJsonArray big;
  for (int i = 0; i <= F::kFileBytes; ++i) big.append(1);
  const QByteArray oversized = QJsonDocument(QJsonObject{{"data", QJsonObject{{"result", "success"},
                                                         {"Param", QJsonArray{QJsonObject{{"Info", big}}}}}}})
                                   .toJson(QJsonDocument::Compact);
  // Numbers are reduced to their low eight bits: 255 gives FF, -128 gives 80, and 384 = 256 + 128
  // gives 80 again. Base64 text passes through undecoded, so "AQL/" stays four characters. An
  // empty array is a valid empty file. Text without "InfoType" is refused, and so is a "result"
  // that stands outside "data".
  const Case cases[] = {
      {R"({"data":{"result":"success","Param":[{"Info":[1,255,-128,384]}]}})", F::Reply::Ok, QByteArray("\x01\xff\x80\x80", 4)},
      {R"({"data":{"result":"success","InfoType":"base64","Param":[{"Info":"AQL/"}]}})", F::Reply::Ok, "AQL/"},
      {R"({"data":{"result":"success","Param":[{"Info":[]}]}})", F::Reply::Ok, ""},
      {R"({"data":{"result":"failed"}})", F::Reply::NotSuccess, ""},
      {R"({"result":"success","Param":[{"Info":[1]}]})", F::Reply::NotSuccess, ""},
      {R"({"data":{"result":"success","InfoType":"hex","Param":[{"Info":"01"}]}})", F::Reply::NotSuccess, ""},
      {R"({"data":{"result":"success","Param":[{"Info":"AQ=="}]}})", F::Reply::NotSuccess, ""},
      {"err", F::Reply::NotSuccess, ""},
      {oversized, F::Reply::TooLong, ""},
  };
  for (const Case& c : cases) {
    // The output starts filled, so a parser that appends to it, or that leaves it alone on a
    // refusal, is caught by the comparison of the bytes.
    QByteArray out("stale");
    EXPECT_EQ(F::fileBytes(c.reply, out), c.kind) << c.reply.left(80).constData();
    EXPECT_EQ(out, c.bytes) << c.reply.left(80).constData();
  }
}

TEST(WebParamFiles, ImportMessagesAndResults) {
  // The three-byte file 01 FF 80 goes as signed values.
  const QJsonObject message =
      QJsonDocument::fromJson(F::importMessage(QByteArray("\x01\xff\x80", 3), {1, 2}, false)).object();
  // The opposite direction of the export: file bytes go into "Info", and one message carries the
  // whole channel list, so a single exchange serves both channels.
  EXPECT_EQ(message.value("msgType").toString(), "setIpcParam");
  EXPECT_TRUE(message.value("Async").toBool());
  // As signed eight-bit values FF is -1 and 80 is -128; 01 is unchanged.
  EXPECT_EQ(message.value("data").toObject().value("Info").toArray(), (QJsonArray{1, -1, -128}));
  EXPECT_EQ(message.value("data").toObject().value("Channel").toArray(), (QJsonArray{1, 2}));
  // With the last argument true the file's content is taken as Base64 text and ends at its first
  // NUL: of the five bytes "AQ\0zz" just "AQ" is sent. The explicit length 5 is needed, since a
  // plain literal would already stop at that NUL.
  const QJsonObject text = QJsonDocument::fromJson(F::importMessage(QByteArray("AQ\0zz", 5), {3}, true)).object();
  EXPECT_EQ(text.value("data").toObject().value("InfoType").toString(), "base64");
  EXPECT_EQ(text.value("data").toObject().value("Info").toString(), "AQ");

  // A failed import has one -1 per channel asked for and no "result" key. The objects are compared
  // whole, so an extra key would fail the test.
  const QJsonObject failed{{"Status", QJsonArray{-1, -1}}};
  // Success needs "success" on the outer object and in "data". The second row has good statuses
  // inside but a failed outer result, and its two zeros must not get through.
  const std::pair<QByteArray, QJsonObject> cases[] = {
      {R"({"result":"success","data":{"result":"success","Status":[0,-1]}})",
       QJsonObject{{"result", "success"}, {"Status", QJsonArray{0, -1}}}},
      {R"({"result":"failed","data":{"result":"success","Status":[0,0]}})", failed},
      {R"({"data":{"result":"failed"}})", failed},
      {R"({"result":"success"})", failed},
      {"", failed},
      {"{x", failed},
  };
  // The 2 is the number of channels asked for; it sets the length of the failed list when the
  // reply has no usable "Status" to take it from.
  for (const auto& c : cases) EXPECT_EQ(F::importResult(c.first, 2), c.second) << c.first.constData();
  // With no channels the key is still there, holding an empty array, because the page waits for
  // "Status".
  EXPECT_EQ(F::failedImport(0), (QJsonObject{{"Status", QJsonArray{}}}));
}

TEST(WebSpreadsheet, NamesRowsAndKinds) {
  // Unlike the camera files, a table's name is cut at its first dot before separators go:
  // "a/b.xls" becomes "a/b", then "ab", then gets the new ending. An empty result means there is
  // no usable name.
  const std::pair<const char*, const char*> names[] = {
      {"DeviceLog.2024.xls", "DeviceLog.xlsx"},  // two dots: only the part before the first
      {"log", "log.xlsx"},
      {"../../x.xls", ""},                      // nothing before the first dot
      {"a/b.xls", "ab.xlsx"},
      {".hidden", ""},
      {"", ""},
  };
  for (const auto& n : names) EXPECT_EQ(S::fileName(QString::fromUtf8(n.first)), QString::fromUtf8(n.second)) << n.first;

  const QJsonArray three{QJsonObject{}, QJsonObject{}, QJsonObject{}};
  // The count is the smaller of "FileRow" and the length of "FileData", and at least 0: 2 of three
  // gives 2, 10 of three gives 3, -4 gives 0. Either key missing also gives 0.
  const std::pair<QJsonObject, int> rows[] = {
      {{{"FileRow", 0}, {"FileData", three}}, 0},
      {{{"FileRow", 2}, {"FileData", three}}, 2},
      {{{"FileRow", 10}, {"FileData", three}}, 3},  // no empty tail
      {{{"FileRow", -4}, {"FileData", three}}, 0},
      {{{"FileData", three}}, 0},
      {{{"FileRow", 5}}, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(S::rowCount(r.first), r.second);

  // The order matters as well as the names, because it fixes the order of the cells in a written
  // row.
  EXPECT_EQ(S::columns(1), (QStringList{"time", "oper", "info"}));
  EXPECT_EQ(S::columns(2), (QStringList{"ch", "type", "time", "oper", "rec", "ip"}));
  for (int kind : {0, 3, 99}) EXPECT_EQ(S::columns(kind), (QStringList{"time", "num"})) << kind;
}

TEST(WebSpreadsheet, TablesReadBackAsText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // "=1+1" would turn into a formula and "007" into the number 7 if cells were typed by their
  // content. The second row brings a real number and lacks "info".
  const QJsonArray data{
      QJsonObject{{"time", "2024-01-02 03:04:05"}, {"oper", "=1+1"}, {"info", "007"}},
      QJsonObject{{"time", 12}, {"oper", "login"}},
  };
  // "FileRow" asks for 9 rows while the data has two. "Path" just has to be present here: the
  // folder comes from the second argument, and "h" is not looked up.
  ASSERT_TRUE(S::write(QJsonObject{{"Path", "h"}, {"FileName", "log.1.xls"}, {"FileRow", 9}, {"ExcelType", 1},
                                   {"FileData", data}},
                       dir.path()));
  const qvtest::XlsxReadBack book = qvtest::readXlsx(dir.filePath("log.xlsx"));
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  // Together with the kind check on "=1+1" below, this shows that the text was stored as text and
  // not as something a spreadsheet program would calculate.
  EXPECT_FALSE(book.formulas);
  // This has to be an ASSERT, because the lines below index into the rows.
  ASSERT_EQ(book.rowCount(), 2);
  const auto& r = book.sheets[0].rows;
  EXPECT_EQ(r[0][0].value, "2024-01-02 03:04:05");
  EXPECT_EQ(r[0][1].value, "=1+1");
  EXPECT_EQ(r[0][1].kind, "s");
  EXPECT_EQ(r[0][2].value, "007");
  EXPECT_EQ(r[1][0].value, "12");
  // The JSON number 12 also lands as a string cell, not as a numeric one.
  EXPECT_EQ(r[1][0].kind, "s");
  EXPECT_EQ(r[1][1].value, "login");

  // "FileRow" 0 still writes a workbook; a kind other than 1 and 2 writes "time" and "num".
  ASSERT_TRUE(S::write(QJsonObject{{"Path", "h"}, {"FileName", "empty"}, {"FileRow", 0}, {"FileData", data}}, dir.path()));
  // "FileRow" 0 wins over the two rows in the data: the workbook exists and has no rows.
  EXPECT_EQ(qvtest::readXlsx(dir.filePath("empty.xlsx")).rowCount(), 0);
  ASSERT_TRUE(S::write(QJsonObject{{"Path", "h"}, {"FileName", "stats"}, {"FileRow", 1}, {"ExcelType", 3},
                                   {"FileData", QJsonArray{QJsonObject{{"time", "t"}, {"num", 5}, {"oper", "x"}}}}},
                       dir.path()));
  const qvtest::XlsxReadBack stats = qvtest::readXlsx(dir.filePath("stats.xlsx"));
  ASSERT_EQ(stats.rowCount(), 1);
  // The row's "oper" is not a column of this kind, so it is left out and two cells remain.
  ASSERT_EQ(stats.sheets[0].rows[0].size(), 2);
  EXPECT_EQ(stats.sheets[0].rows[0][1].value, "5");

  // Missing keys or an unwritable folder: no file.
  EXPECT_FALSE(S::write(QJsonObject{{"FileName", "x"}, {"FileData", data}}, dir.path()));
  EXPECT_FALSE(S::write(QJsonObject{{"Path", "h"}, {"FileData", data}}, dir.path()));
  // The folder "none" was not created, and the writer is expected to fail rather than make it.
  EXPECT_FALSE(S::write(QJsonObject{{"Path", "h"}, {"FileName", "x"}, {"FileData", data}}, dir.filePath("none")));
  EXPECT_FALSE(QFile::exists(dir.filePath("x.xlsx")));
}

// ---- Through the page host, against the simulator ------------------------------

class WebParamFilesSim : public WebSimPage {
 protected:
  // Sets up the channels the tests below rely on: 8 fails, 3 answers in Base64, 5 sends an
  // oversized reply, and the blobs have 3000 bytes. The two log entries lie in the year the
  // asynchronous test queries and give it an answer in two chunks.
  std::string simConfig() const override {
    return WebSimPage::simConfig() + "[ipc_param]\nbytes = 3000\nfail = 8\nbase64 = 3\noversize = 5\n" +
           "[device_log]\nentry = 2020-05-01 10:00:00 2 5 0\nentry = 2020-06-01 10:00:00 3 1 admin 127.0.0.1\n";
  }
  // The base class goes first, as the page is used right after it. The chooser stands in for the
  // operator's dialog and reads the member at the time of the call, so a test changes the pick by
  // assigning answer before it sends the request.
  void SetUp() override {
    WebSimPage::SetUp();
    ASSERT_TRUE(folder.isValid());
    page->setPathChooser([this](qvWebPage::PathChoice, const QString&, const QString&) { return answer; });
  }
  // Requests enter as the JSON text a page would send, so the host's own parsing is part of these
  // tests.
  void send(int msgID, int subType, const QJsonObject& data) {
    fromPage(QJsonDocument(QJsonObject{{"msgID", msgID}, {"SubType", subType}, {"Data", data}})
                 .toJson(QJsonDocument::Compact));
  }
  // The handle of what the operator picks now (SubType 55 a folder, 56 a file).
  QString choose(const QString& path, int subType) {
    // The pick must be set before the request goes out, since the chooser runs while the request
    // is handled. The result is read straight after the send, without waiting, and is the opaque
    // handle, not the path.
    answer = path;
    send(54, subType, QJsonObject{{"ID", 0}});
    return messages(54).isEmpty() ? QString() : messages(54).last().value("Data").toObject().value("Path").toString();
  }
  // The MainType 55 messages after `before` once one with that SubType and a
  // final key arrived.
  QList<QJsonObject> results(int before, int subType, const char* finalKey) {
    // EXPECT rather than ASSERT, as an ASSERT cannot be used in a function that returns a value.
    // After a timeout the messages so far are returned, so callers check for an empty list.
    EXPECT_TRUE(qvtest::waitUntil(
        [&] {
          for (const QJsonObject& m : messages(55).mid(before))
            if (m.value("SubType").toInt() == subType && m.value("Data").toObject().contains(finalKey)) return true;
          return false;
        },
        30000));
    return messages(55).mid(before);
  }
  // Runs one export to its end and returns the final lists; the channels of its progress messages
  // are left in exporting, in the order they came. The message count is taken before the request,
  // so results of an earlier export in the same test are not mistaken for this one's.
  QJsonObject exportChannels(const QString& dirHandle, const QJsonArray& channels, const QJsonArray& names) {
    const int before = messages(55).size();
    send(139, 140, QJsonObject{{"Channel", channels}, {"filePath", dirHandle}, {"fileName", names}});
    // "Success" marks the end: it is the key of the final message, while progress messages carry
    // "Exporting".
    const QList<QJsonObject> got = results(before, 140, "Success");
    exporting = QJsonArray();
    for (const QJsonObject& m : got)
      if (m.value("Data").toObject().contains("Exporting")) exporting.append(m.value("Data").toObject().value("Exporting").toArray().at(0));
    return got.isEmpty() ? QJsonObject() : got.last().value("Data").toObject();
  }
  // Waits for the "Status" key in the same way; imports that cannot start send it too, so refusals
  // do not run into the timeout.
  QJsonObject importFile(const QString& fileHandle, const QJsonArray& channels) {
    const int before = messages(55).size();
    send(139, 141, QJsonObject{{"filePath", fileHandle}, {"fileName", "x"}, {"ChArr", channels}});
    const QList<QJsonObject> got = results(before, 141, "Status");
    return got.isEmpty() ? QJsonObject() : got.last().value("Data").toObject();
  }
  // Reads the simulator's copy directly, past the page and the device connection, so it shows what
  // the device really holds.
  std::string blob(uint32_t channel) { return sim->Services().CameraParams().Blob(channel); }

  QTemporaryDir folder;
  QString answer;
  QJsonArray exporting;
};

TEST_F(WebParamFilesSim, ExportWritesEachChannelIntoTheChosenFolder) {
  const QString dir = choose(folder.path(), 55);
  // The page gets a handle of 32 characters. A path coming back here would make the later requests
  // fail for a less obvious reason.
  ASSERT_EQ(dir.size(), 32);
  // Channels 7 and 8, 8 failing: one progress message, then the lists.
  EXPECT_EQ(exportChannels(dir, {7, 8}, {"IPC_cam7.bin", "IPC_cam8.bin"}),
            (QJsonObject{{"Success", QJsonArray{7}}, {"Failed", QJsonArray{8}}}));
  // The failing channel 8 produces no progress message.
  EXPECT_EQ(exporting, QJsonArray{7});
  EXPECT_EQ(readFile(folder.filePath("IPC_cam7.bin")), bytesOf(blob(7)));
  // Fixes the size on its own, so the comparison above cannot pass with two empty values.
  EXPECT_EQ(readFile(folder.filePath("IPC_cam7.bin")).size(), 3000);
  EXPECT_FALSE(QFile::exists(folder.filePath("IPC_cam8.bin")));

  // A failing channel leaves an existing file whole; a Base64 channel
  // writes its text; an oversized reply fails; hostile names stay in the
  // folder; fewer names than channels fail the rest.
  ASSERT_TRUE(writeFile(folder.filePath("keep.bin"), "keep"));
  // Channels and names pair up by position: 8 with "keep.bin", 3 with "b64.bin", 5 with "big.bin",
  // 1 with "../../up.bin", 2 with the name holding a slash and a line break. Channel 4 is sixth
  // and there are five names, so it fails. Both lists keep the order of the request.
  EXPECT_EQ(exportChannels(dir, {8, 3, 5, 1, 2, 4}, {"keep.bin", "b64.bin", "big.bin", "../../up.bin", "a/b\n.bin"}),
            (QJsonObject{{"Success", QJsonArray{3, 1, 2}}, {"Failed", QJsonArray{8, 5, 4}}}));
  EXPECT_EQ(exporting, (QJsonArray{3, 1, 2}));
  EXPECT_EQ(readFile(folder.filePath("keep.bin")), QByteArray("keep"));
  // The file holds the Base64 text itself; decoding it is not the export's job.
  EXPECT_EQ(readFile(folder.filePath("b64.bin")), bytesOf(blob(3)).toBase64());
  EXPECT_FALSE(QFile::exists(folder.filePath("big.bin")));
  EXPECT_EQ(readFile(folder.filePath("up.bin")), bytesOf(blob(1)));
  EXPECT_EQ(readFile(folder.filePath("ab.bin")), bytesOf(blob(2)));
  QDir parent(folder.path());
  parent.cdUp();
  EXPECT_FALSE(QFile::exists(parent.filePath("up.bin")));
  // Hidden entries are listed too, so a leftover temporary file with a leading dot would show up.
  // The sort is case-sensitive, which puts "IPC_cam7.bin" before "ab.bin".
  const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  EXPECT_EQ(left, (QStringList{"IPC_cam7.bin", "ab.bin", "b64.bin", "keep.bin", "up.bin"})) << "no temporary file left";
}

TEST_F(WebParamFilesSim, ExportToNoOrAnUnknownFolder) {
  // The count of JSON messages at the device, taken first, tells a refusal made before any query
  // from one made after reading.
  const size_t asked = received(devsim::kMsgTypeJson);
  // A handle this page never gave out: every channel fails, none is read.
  EXPECT_EQ(exportChannels("0123456789abcdef0123456789abcdef", {1, 2}, {"a", "b"}),
            (QJsonObject{{"Success", QJsonArray{}}, {"Failed", QJsonArray{1, 2}}}));
  EXPECT_EQ(received(devsim::kMsgTypeJson), asked);
  // No folder at all: the channels are read, none reported.
  EXPECT_EQ(exportChannels("", {1, 2}, {"a", "b"}), (QJsonObject{{"Success", QJsonArray{}}, {"Failed", QJsonArray{}}}));
  // One query per channel did go out, so an empty folder is handled differently from an unknown
  // handle: the reading happens and both lists stay empty.
  EXPECT_EQ(received(devsim::kMsgTypeJson), asked + 2);
  EXPECT_TRUE(exporting.isEmpty());
}

TEST_F(WebParamFilesSim, ImportSendsTheChosenFileToEveryChannel) {
  const QString path = folder.filePath("three.bin");
  ASSERT_TRUE(writeFile(path, QByteArray("\x01\xff\x80", 3)));
  const QString file = choose(path, 56);
  ASSERT_EQ(file.size(), 32);
  EXPECT_EQ(importFile(file, {1, 2}), (QJsonObject{{"result", "success"}, {"Status", QJsonArray{0, 0}}}));
  // The status comes from the reply; this checks the device's blobs as well, including the bytes
  // FF and 80 that travelled as negative numbers.
  for (uint32_t c : {1u, 2u}) EXPECT_EQ(bytesOf(blob(c)), QByteArray("\x01\xff\x80", 3)) << c;
  // Statuses are per channel and in request order: 6 takes the file, 8 is set to fail, and one
  // failure does not spoil the other.
  EXPECT_EQ(importFile(file, {6, 8}).value("Status").toArray(), (QJsonArray{0, -1}));

  // What cannot start still answers, once per channel, and sends nothing.
  const uint32_t writes = sim->Services().CameraParams().Writes();
  const QString tooLong = folder.filePath("long.bin");
  // One byte more than the limit, the counterpart of the exact-limit file further down.
  ASSERT_TRUE(writeFile(tooLong, QByteArray(F::kFileBytes + 1, 'x')));
  const QJsonObject refused{{"Status", QJsonArray{-1, -1}}};
  EXPECT_EQ(importFile(choose(tooLong, 56), {1, 2}), refused);
  EXPECT_EQ(importFile("0123456789abcdef0123456789abcdef", {1, 2}), refused);  // not chosen here
  EXPECT_EQ(importFile(path, {1, 2}), refused);                                // a path, not a handle
  // The handle was given out while the file existed and stays the same string, so the import has
  // to cope with a file that is gone when it opens it.
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(importFile(file, {1, 2}), refused);  // gone since
  // No refused import may have reached the device's store; -1 in the answer alone would not prove
  // that.
  EXPECT_EQ(sim->Services().CameraParams().Writes(), writes);

  // A file of exactly the limit goes.
  const QString full = folder.filePath("full.bin");
  ASSERT_TRUE(writeFile(full, QByteArray(F::kFileBytes, '\x07')));
  EXPECT_EQ(importFile(choose(full, 56), {4}).value("Status").toArray(), QJsonArray{0});
  EXPECT_EQ(blob(4).size(), size_t(F::kFileBytes));
}

TEST_F(WebParamFilesSim, ExportedFilesImportBackIntoBothChannels) {
  const QString dir = choose(folder.path(), 55);
  // Both files are written before the first import, so IPC_2.bin keeps channel 2's own bytes
  // although the first round overwrites that channel with IPC_1.bin.
  EXPECT_EQ(exportChannels(dir, {1, 2}, {"IPC_1.bin", "IPC_2.bin"}),
            (QJsonObject{{"Success", QJsonArray{1, 2}}, {"Failed", QJsonArray{}}}));
  for (const char* name : {"IPC_1.bin", "IPC_2.bin"}) {
    const QString file = choose(folder.filePath(name), 56);
    EXPECT_EQ(importFile(file, {1, 2}).value("Status").toArray(), (QJsonArray{0, 0}));
    for (uint32_t c : {1u, 2u}) EXPECT_EQ(bytesOf(blob(c)), readFile(folder.filePath(name))) << name << c;
  }
}

TEST_F(WebParamFilesSim, WithoutALoggedInDeviceEveryChannelFails) {
  const QString dir = choose(folder.path(), 55);
  const QString path = folder.filePath("f.bin");
  ASSERT_TRUE(writeFile(path, "abc"));
  const QString file = choose(path, 56);
  // The handles are picked while the device is logged in, so the failures below come from the
  // connection state and not from the handles. The flag is put back before the fixture is torn
  // down.
  device->m_connStatus = 0;
  EXPECT_EQ(exportChannels(dir, {1}, {"a.bin"}), (QJsonObject{{"Success", QJsonArray{}}, {"Failed", QJsonArray{1}}}));
  EXPECT_EQ(importFile(file, {1, 2}), (QJsonObject{{"Status", QJsonArray{-1, -1}}}));
  device->m_connStatus = 1;
}

TEST_F(WebParamFilesSim, ALogoutFailsTheRunningExportCleanly) {
  const QString dir = choose(folder.path(), 55);
  // The simulator keeps receiving but does not answer, which holds the export at its first channel
  // for as long as the test needs.
  ASSERT_EQ(sim->Command("silent on").substr(0, 2), "ok");
  const size_t asked = received(devsim::kMsgTypeJson);
  const int before = messages(55).size();
  send(139, 140, QJsonObject{{"Channel", QJsonArray{1, 2, 3}}, {"filePath", dir},
                             {"fileName", QJsonArray{"a.bin", "b.bin", "c.bin"}}});
  // The worker waits for the device's answer of channel 1 ...
  ASSERT_TRUE(qvtest::waitUntil([&] { return received(devsim::kMsgTypeJson) > asked; }, 30000));
  // ... when the device logs out: that wait ends, and so does the export.
  sdk->stopConnect();
  const QList<QJsonObject> got = results(before, 140, "Success");
  ASSERT_FALSE(got.isEmpty());
  // Channels 2 and 3 are listed as failed too: the export still accounts for the channels it had
  // not reached.
  EXPECT_EQ(got.last().value("Data").toObject(),
            (QJsonObject{{"Success", QJsonArray{}}, {"Failed", QJsonArray{1, 2, 3}}}));
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(WebParamFilesSim, AsyncExchangeAnswersOnlyFromItsLatestRequest) {
  const QJsonObject logQuery{
      {"msgType", "LOG_getlogInfo"},
      {"data", QJsonObject{{"MainType", 255},
                           {"StartTime", QJsonObject{{"year", 2020}, {"month", 1}, {"day", 1}, {"hour", 0},
                                                     {"minute", 0}, {"second", 0}}},
                           {"EndTime", QJsonObject{{"year", 2020}, {"month", 12}, {"day", 31}, {"hour", 23},
                                                   {"minute", 59}, {"second", 59}}}}}};
  // Counts the exchange's answers to the page, which arrive as MainType 19.
  auto answers = [&] { return messages(19).size(); };
  // The first exchange's second answer is kept back by the device ...
  sim->Services().ArmLogHolds(1);
  send(138, 0, QJsonObject{{"ID", 1}, {"param", logQuery}});
  ASSERT_TRUE(qvtest::waitUntil([&] { return answers() == 1; }, 30000));
  // The page's number for the open exchange; 0 means none is open.
  const int first = page->asyncJsonJob();
  EXPECT_NE(first, 0);
  // ... and arrives after a second exchange replaced it: dropped.
  const QJsonObject cameraQuery{{"msgType", "getIpcParam"}, {"data", QJsonObject{{"Channel", QJsonArray{2}}}}};
  send(138, 0, QJsonObject{{"ID", 2}, {"param", cameraQuery}});
  ASSERT_TRUE(qvtest::waitUntil([&] { return answers() == 2; }, 30000));
  EXPECT_NE(page->asyncJsonJob(), first);
  // The 1 proves that the held chunk really was released, and after the replacement. Otherwise the
  // count below could be right just because nothing late was sent.
  EXPECT_EQ(sim->Services().ReleaseLogChunks(), 1u);
  send(138, 0, QJsonObject{{"ID", 3}, {"param", logQuery}});
  // Expected are 1 + 1 + 2 = 4 answers; the late chunk would be a fifth. Waiting for "at least"
  // keeps a fifth from causing a timeout, the event loop then delivers what is queued, and the
  // exact count is checked after that.
  ASSERT_TRUE(qvtest::waitUntil([&] { return answers() >= 4; }, 30000));
  QCoreApplication::processEvents();
  const QList<QJsonObject> got = messages(19);
  ASSERT_EQ(got.size(), 4);
  for (const QJsonObject& m : got) EXPECT_EQ(m.value("SubType").toInt(-1), 0);
  const QJsonObject camera = got[1].value("Data").toObject();
  EXPECT_EQ(camera.value("msgType").toString(), "getIpcParam");
  // The camera's blob of 3000 bytes comes as 3000 numbers, so the reply reached the page whole.
  EXPECT_EQ(camera.value("data").toObject().value("Param").toArray().at(0).toObject().value("Info").toArray().size(), 3000);
  // The third exchange's two chunks, one entry each, the last with "SendOver".
  for (int i : {2, 3}) {
    const QJsonObject chunk = got[i].value("Data").toObject().value("data").toObject();
    EXPECT_EQ(chunk.value("Total").toInt(), 2);
    EXPECT_EQ(chunk.value("logInfo").toArray().size(), 1);
    // The key marks the last chunk by being there, so its presence is tested and not its value.
    EXPECT_EQ(chunk.contains("SendOver"), i == 3);
  }
  EXPECT_EQ(got[0].value("Data").toObject().value("data").toObject().value("logInfo").toArray().size(), 1);
  // No "param" object: nothing starts, the open exchange is closed.
  send(138, 0, QJsonObject{{"ID", 4}, {"param", "text"}});
  EXPECT_EQ(page->asyncJsonJob(), 0);
}

TEST_F(WebParamFilesSim, SpreadsheetGoesIntoTheChosenFolderOnly) {
  const QString dir = choose(folder.path(), 55);
  const QJsonArray rows{QJsonObject{{"ch", 1}, {"type", "motion"}, {"time", "t"}, {"oper", "o"}, {"rec", "r"}, {"ip", "1.2.3.4"}}};
  // Returns the answer's "Code": 0 for a written table, 1 for a refused one, -1 if the key is
  // missing, which matches neither. The count is read right after the send, so the answer has to
  // arrive within the call.
  auto exportTable = [&](const QString& path) {
    const int before = messages(56).size();
    send(109, 3, QJsonObject{{"Path", path}, {"FileName", "Alarm.2024.xls"}, {"FileRow", 4}, {"ExcelType", 2},
                             {"FileData", rows}, {"ID", 0}});
    EXPECT_EQ(messages(56).size(), before + 1);
    EXPECT_EQ(messages(56).last().value("SubType").toInt(), 3);
    return messages(56).last().value("Data").toObject().value("Code").toInt(-1);
  };
  EXPECT_EQ(exportTable(dir), 0);
  const qvtest::XlsxReadBack book = qvtest::readXlsx(folder.filePath("Alarm.xlsx"));
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  // "FileRow" asks for 4, the data has one row, and no empty rows are added.
  ASSERT_EQ(book.rowCount(), 1);
  EXPECT_EQ(book.sheets[0].rows[0].size(), 6);
  // Index 5 is "ip", the last of the six columns of kind 2.
  EXPECT_EQ(book.sheets[0].rows[0][5].value, "1.2.3.4");
  // This is the very folder the operator chose, yet its path is refused: the handle is what grants
  // the write.
  EXPECT_EQ(exportTable(folder.path()), 1);  // a path, not a handle
  EXPECT_EQ(exportTable("0123456789abcdef0123456789abcdef"), 1);
}

}  // namespace
