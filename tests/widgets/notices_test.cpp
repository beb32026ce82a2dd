// The pop-up notices: the toast rules as tables (kinds and suffixes, titles,
// placement, the escaped file link and its eliding), the service's toasts
// (one information toast at a time, the alarm toast reused while it shows,
// the notice window through the answer queue), the close timer, and "show in
// folder" through programs run with argument lists (stand-ins record them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <utility>

#include "core/services/QVNotice.h"
#include "support/BuildPaths.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/notices/FileSuffixLists.h"
#include "widgets/notices/FolderReveal.h"
#include "widgets/notices/ToastRules.h"
#include "widgets/notices/Widget_Popup.h"

namespace {

using qvtest::ModalAnswers;

// The first link target and its text in a label's rich text.
std::pair<QString, QString> linkOf(const QString& html) {
  // Parsing the label text as a document undoes the HTML escaping, so the result can be compared
  // directly with the plain path. A fragment is a run of text in one character format, so the
  // first anchor fragment holds both the target and the text of the link.
  QTextDocument document;
  document.setHtml(html);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isAnchor())
        return {it.fragment().charFormat().anchorHref(), it.fragment().text()};
  // A text without an anchor gives two empty strings, so a missing link fails the caller's
  // comparison with a path.
  return {};
}

// The widget services are installed before each test. Tests that build their own Model_MsgHelper
// look at the toasts of that local object, while those that use the result of
// installWidgetServices() or Msg() look at the registered one.
class Notices : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::installWidgetServices(); }
};

TEST(ToastRules, KindsAndSuffixes) {
  EXPECT_EQ(captureSuffixs(), (QStringList{"jpg", "png", "bmp", "tiff"}));
  EXPECT_EQ(recordSuffixs(), (QStringList{"rf", "mp4", "avi", "lf"}));
  EXPECT_EQ(fileSuffixs(), (QStringList{"txt", "xml", "xlsx"}));
  struct Case {
    const char* text;
    int kind;
    bool suits;
  };
  // Kind 0 takes any text. Kinds 1 to 3 need a suffix from their list, in either case, and only
  // the part after the last dot counts: "a.jpg.txt" is a txt, and "/pics/jpg" has no dot and so no
  // suffix. Kinds outside 0 to 3 refuse even a picture.
  const Case cases[] = {
      {"anything at all", 0, true},     {"/pics/a.jpg", 1, true},  {"/pics/a.JPG", 1, true},
      {"/pics/a.tiff", 1, true},        {"/pics/a.gif", 1, false}, {"/pics/jpg", 1, false},
      {"/pics/a.jpg.txt", 1, false},    {"/rec/a.mp4", 2, true},   {"/rec/a.RF", 2, true},
      {"/rec/a.jpg", 2, false},         {"/out/r.xlsx", 3, true},  {"/out/r.csv", 3, false},
      {"/pics/a.jpg", 4, false},        {"/pics/a.jpg", -1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(toastTextSuits(QString::fromLatin1(c.text), c.kind), c.suits) << c.text << " kind " << c.kind;
  // The suffix keeps its case, so a comparison with the lower-case lists has to ignore case
  // itself. A text without a dot comes back whole, not empty.
  EXPECT_EQ(toastSuffix(QStringLiteral("a.b.JPG")), QStringLiteral("JPG"));
  EXPECT_EQ(toastSuffix(QStringLiteral("noDot")), QStringLiteral("noDot"));
  // Pairs of kind and title text id; the unknown kind 4 gives 0.
  const int titles[][2] = {{0, 289}, {1, 30}, {2, 306}, {3, 81}, {4, 0}};
  for (const auto& t : titles) EXPECT_EQ(toastTitleTextId(t[0]), t[1]) << "kind " << t[0];
}

TEST(ToastRules, PlacementAtTheBottomRight) {
  struct Case {
    QRect available;
    QPoint at;
  };
  // The toast ends one pixel short of the right edge but flush with the bottom: 1920 - 220 - 1 =
  // 1699 and 1040 - 165 = 875. The origin of the area is added: 1920 + 1280 - 220 - 1 = 2979 for
  // the second screen, 32 + 1048 - 165 = 915 below the panel.
  const Case cases[] = {
      {QRect(0, 0, 1920, 1040), QPoint(1699, 875)},        // the usual desktop: counted from its origin
      {QRect(0, 0, 1920, 1080), QPoint(1699, 915)},
      {QRect(1920, 0, 1280, 984), QPoint(2979, 819)},      // a screen right of another: stays on it
      {QRect(0, 32, 1920, 1048), QPoint(1699, 915)},       // a panel at the top
  };
  for (const Case& c : cases) EXPECT_EQ(toastPosition(c.available, QSize(220, 165)), c.at);
}

TEST(ToastRules, FileLinksAreEscapedAndElided) {
  // Each special character here could break the link: a quote would end the href attribute, "<i>"
  // would become markup and "&c" could be read as an entity.
  const QString path = QStringLiteral("/home/op/a \"b\" <i>&c</i>.jpg");
  const QString link = toastFileLink(path, path, ToastLinkScheme::Default);
  EXPECT_TRUE(link.startsWith(QStringLiteral("<a style=\"color:rgb(15,76,178);\" href = \"")));
  EXPECT_TRUE(link.endsWith(QStringLiteral("</a>")));
  EXPECT_FALSE(link.contains(QStringLiteral("<i>"))) << "no markup from a path";
  EXPECT_EQ(linkOf(link), std::make_pair(path, path)) << "the target is the path itself";
  EXPECT_TRUE(toastFileLink(path, path, ToastLinkScheme::Green)
                  .startsWith(QStringLiteral("<a style=\"color:rgb(0, 180, 80);\" href = \"")));
  EXPECT_TRUE(toastFileLink(path, path, ToastLinkScheme::Gold)
                  .startsWith(QStringLiteral("<a style=\"color:rgb(210, 175, 31);\" href = \"")));

  // The width of a letter depends on the machine's default font, so the checks below use the limit
  // of 160 pixels and the form of the result, not an exact text.
  const QFontMetrics metrics{QFont()};
  const QString longPath = QStringLiteral("/home/op/") + QString(300, QLatin1Char('x')) + QStringLiteral(".jpg");
  const QString elided = elideToastText(longPath, metrics);
  EXPECT_LE(metrics.horizontalAdvance(elided), 160);
  EXPECT_TRUE(elided.endsWith(QChar(0x2026)));
  // Without its last character, the ellipsis, the result must be the start of the path. The cut is
  // at the end, so the suffix is lost from the shown text and only the link target can still carry
  // it.
  EXPECT_TRUE(longPath.startsWith(elided.chopped(1)));
  // A text that fits comes back unchanged, with no ellipsis.
  EXPECT_EQ(elideToastText(QStringLiteral("/a.jpg"), metrics), QStringLiteral("/a.jpg"));
}

TEST_F(Notices, ToastsByKind) {
  Model_MsgHelper notices;
  notices << QString();
  EXPECT_EQ(notices.currentToast(), nullptr) << "an empty text shows nothing";

  // The second argument is the kind and the fifth the close time in milliseconds. No toast has
  // been made yet, so a null currentToast() proves that the refused text created none.
  notices.Popup(QStringLiteral("/pics/x.gif"), 1, true, false, 3000, true);
  EXPECT_EQ(notices.currentToast(), nullptr) << "no picture suffix";
  notices.Popup(QStringLiteral("/pics/x.jpg"), 4, true, false, 3000, true);
  EXPECT_EQ(notices.currentToast(), nullptr) << "no such kind";

  // 300 letters are far wider than the label's limit, so the shown text has to be elided; the
  // upper-case suffix must still pass as a picture.
  const QString longPath = QStringLiteral("/home/op/Pictures/") + QString(300, QLatin1Char('p')) + QStringLiteral(".JPG");
  notices.Popup(longPath, 1, true, false, 3000, true);
  Widget_Popup* toast = notices.currentToast();
  ASSERT_TRUE(toast);
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toast->objectName(), QStringLiteral("tooltip"));
  EXPECT_EQ(toast->size(), QSize(220, 165));
  EXPECT_EQ(toast->windowType(), Qt::ToolTip);
  EXPECT_EQ(toast->getTitle()->title(), QStringLiteral("Snapshot"));
  EXPECT_EQ(toast->getTitle()->getStyleIndex(), 2);
  // The expected place is worked out from the real primary screen, so the test does not depend on
  // its size.
  EXPECT_EQ(toast->pos(), toastPosition(QGuiApplication::primaryScreen()->availableGeometry(), QSize(220, 165)));
  EXPECT_EQ(toast->textLabel()->textFormat(), Qt::RichText);
  const auto link = linkOf(toast->textLabel()->text());
  EXPECT_EQ(link.first, longPath) << "the link target keeps the full path";
  EXPECT_TRUE(link.second.endsWith(QChar(0x2026)));
  EXPECT_TRUE(toast->isCloseTimerActive());

  // The toast is asked for again after each Popup, as a new notice can bring a new window and the
  // earlier pointer must not be relied on.
  notices.Popup(QStringLiteral("/rec/a.mp4"), 2, true, false, 3000, true);
  EXPECT_EQ(notices.currentToast()->getTitle()->title(), QStringLiteral("Recording saved"));
  notices.Popup(QStringLiteral("/out/list.xml"), 3, true, false, 3000, true);
  EXPECT_EQ(notices.currentToast()->getTitle()->title(), QStringLiteral("Report saved"));
}

TEST_F(Notices, MessagesSuccessAndFailure) {
  Model_MsgHelper notices;
  // The tags are there to show that a message stays literal: file toasts use rich text for their
  // link, messages use plain text.
  notices << QStringLiteral("Saved <b>now</b>");
  Widget_Popup* saved = notices.currentToast();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->textLabel()->text(), QStringLiteral("Saved <b>now</b>"));
  EXPECT_EQ(saved->textLabel()->textFormat(), Qt::PlainText) << "a message with a device's name is never markup";
  EXPECT_EQ(saved->getTitle()->title(), QStringLiteral("Notice")) << "never an empty title line";
  EXPECT_EQ(saved->closeTime(), Model_MsgHelper::kToastMs);

  // The core's failure notices: red, with their own text.
  notices.setMsg(QStringLiteral("Connection lost"), 0, false);
  Widget_Popup* failed = notices.currentToast();
  // The failure gets a toast of its own instead of restyling the one that shows. Only the
  // addresses are compared; the first toast is not touched after the second notice.
  ASSERT_TRUE(failed && failed != saved);
  EXPECT_EQ(failed->getTitle()->getStyleIndex(), 3);
  EXPECT_EQ(failed->textLabel()->text(), QStringLiteral("Connection lost"));
  EXPECT_EQ(failed->textLabel()->styleSheet(), QStringLiteral("color:#E43333;"));
  EXPECT_EQ(failed->getTitle()->styleSheet(), QStringLiteral("background-color:#E43333;"));
}

// The one notice call: each type with its look and a title, the failure
// with its own text (it says what failed); the screenshot of each is kept
// under artifacts/widgets_notices/.
TEST_F(Notices, TypedNoticesCarryATitle) {
  // QVNotice::show() is given no service, so its toasts are looked for on the registered one, not
  // on a local object as in the tests above.
  Model_MsgHelper* notices = qvtest::installWidgetServices();
  ASSERT_TRUE(notices);
  const QString folder = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/widgets_notices"));
  // QImage::save() does not create folders, so the folder must exist before the first picture is
  // written.
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Case {
    const char* name;
    QVNoticeType type;
    const char* text;
    bool successLook;
  };
  const Case cases[] = {
      {"success", QVNoticeType::Success, "The alarm linkage is saved.", true},
      {"failure", QVNoticeType::Failure, "Wrong passphrase: the list is not imported.", false},
      {"information", QVNoticeType::Information, "No record in this month.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVNotice::show(c.type, QString::fromUtf8(c.text));
    // Information notices are held apart from the others, so each type has to be looked up through
    // its own accessor.
    Widget_Popup* toast = c.type == QVNoticeType::Information ? notices->infoToast() : notices->currentToast();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->getTitle()->title(), QStringLiteral("Notice"));
    EXPECT_EQ(toast->textLabel()->text(), QString::fromUtf8(c.text));
    // Comparing two truth values checks both directions: the red style must be there for the
    // failure and must be missing for the other two.
    EXPECT_EQ(toast->textLabel()->styleSheet() == QStringLiteral("color:#E43333;"), !c.successLook);
    const QImage shot = toast->grab().toImage();
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/%1.png").arg(QLatin1String(c.name))));
  }
  // A written file: its path as a link under the kind's title.
  QVNotice::showFile(QVSavedFile::Record, QStringLiteral("/rec/clip.mp4"));
  ASSERT_TRUE(notices->currentToast());
  EXPECT_EQ(notices->currentToast()->getTitle()->title(), QStringLiteral("Recording saved"));
  EXPECT_EQ(linkOf(notices->currentToast()->textLabel()->text()).first, QStringLiteral("/rec/clip.mp4"));
}

TEST_F(Notices, CloseTimeHoverAndRelease) {
  Model_MsgHelper notices;
  // Seven seconds leave ample time for the hover checks before the toast could close by itself.
  notices.Popup(QStringLiteral("Settings saved"), 0, true, false, 7000, true);
  // A QPointer turns null when its object is destroyed, which is how the test sees the release; a
  // plain pointer would dangle.
  QPointer<Widget_Popup> toast = notices.currentToast();
  ASSERT_TRUE(toast);
  QSignalSpy hidden(toast.data(), &Widget_Popup::HideWidget);
  EXPECT_TRUE(toast->isCloseTimerActive());
  // sendEvent() delivers before it returns, so the timer can be checked on the next line without
  // moving a real pointer. Entering stops the timer and leaving starts it again.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(toast, &enter);
  EXPECT_FALSE(toast->isCloseTimerActive()) << "the pointer on the toast keeps it";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(toast, &leave);
  EXPECT_TRUE(toast->isCloseTimerActive());

  // The click hides the toast and reports it once, but the object is destroyed only later. That is
  // why visibility is checked first and the release is waited for.
  QTest::mouseClick(toast->getTitle()->findChild<QToolButton*>(QStringLiteral("toolbutton")), Qt::LeftButton);
  EXPECT_EQ(hidden.count(), 1);
  EXPECT_FALSE(toast->isVisible());
  ASSERT_TRUE(qvtest::waitUntil([&] { return toast.isNull(); })) << "a hidden toast is let go";

  // A toast that closes by itself.
  notices.Popup(QStringLiteral("Short"), 0, true, false, 50, true);
  // No click this time: the 50 ms timer has to lead to the same release.
  QPointer<Widget_Popup> brief = notices.currentToast();
  ASSERT_TRUE(qvtest::waitUntil([&] { return brief.isNull(); }));
}

TEST_F(Notices, OneInformationToastAtATime) {
  Model_MsgHelper notices;
  notices.Popinfo(QStringLiteral("first"), 0);
  QPointer<Widget_Popup> first = notices.infoToast();
  ASSERT_TRUE(first);
  // Popinfo() is given no close time here; the six seconds come from the service.
  EXPECT_EQ(first->closeTime(), 6000);
  // A second text is dropped while the first shows. It is not queued either: after the close
  // below, "third" appears and not "second".
  notices.Popinfo(QStringLiteral("second"), 0);
  EXPECT_EQ(notices.infoToast(), first.data());
  EXPECT_EQ(first->textLabel()->text(), QStringLiteral("first"));

  // There is no wait between the close and the next notice, so the service has to let go of the
  // closed toast at once and not when the object is destroyed.
  first->closeResponse();
  notices.Popinfo(QStringLiteral("third"), 0);
  ASSERT_TRUE(notices.infoToast());
  EXPECT_EQ(notices.infoToast()->textLabel()->text(), QStringLiteral("third"));
  notices.Popinfo(QStringLiteral("/x.gif"), 1);  // while the third shows: nothing
  EXPECT_EQ(notices.infoToast()->textLabel()->text(), QStringLiteral("third"));
}

TEST_F(Notices, AlarmToastIsReusedWhileItShows) {
  Model_MsgHelper notices;
  notices.PopAlarmPoint(QStringLiteral("/alarm/a1.jpg"), 1, true, false, 5000, true);
  QPointer<Widget_Popup> alarm = notices.alarmToast();
  ASSERT_TRUE(alarm);
  EXPECT_EQ(notices.alarmToastCount(), 1);
  // The second alarm is of another kind, so link and title must both change within the same
  // window, and the close timer must still be running afterwards.
  notices.PopAlarmPoint(QStringLiteral("/alarm/a2.mp4"), 2, true, false, 5000, true);
  EXPECT_EQ(notices.alarmToast(), alarm.data()) << "one window for a burst of alarms";
  EXPECT_EQ(linkOf(alarm->textLabel()->text()).first, QStringLiteral("/alarm/a2.mp4"));
  EXPECT_EQ(alarm->getTitle()->title(), QStringLiteral("Recording saved"));
  EXPECT_TRUE(alarm->isCloseTimerActive());

  alarm->closeResponse();
  // The count drops with the close itself, without a turn of the event loop.
  EXPECT_EQ(notices.alarmToastCount(), 0);
  notices.PopAlarmPoint(QStringLiteral("/alarm/a3.jpg"), 1, true, false, 5000, true);
  ASSERT_TRUE(notices.alarmToast());
  // This also holds if the old toast is already destroyed: the QPointer then gives null, and the
  // new toast was just asserted to exist.
  EXPECT_NE(notices.alarmToast(), alarm.data()) << "a closed toast is never reused";

  // An unsuitable text takes away the alarm toast that shows a3, whereas the information toast in
  // the test above stays up when one arrives.
  notices.PopAlarmPoint(QStringLiteral("/alarm/a4.gif"), 1, true, false, 5000, true);
  EXPECT_EQ(notices.alarmToast(), nullptr) << "a text that does not suit: the toast goes";
  EXPECT_EQ(notices.alarmToastCount(), 0);
}

TEST_F(Notices, NoticeWindowRunsModally) {
  Model_MsgHelper notices;
  ModalAnswers answers;
  // NoticeInfo() returns only after its window closes, so the answer has to be queued before the
  // call. It is matched by the window's object name and runs while the window is open.
  answers.answer(QStringLiteral("tooltip"), [](QDialog* window) {
    auto* toast = qobject_cast<Widget_Popup*>(window);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->size(), QSize(400, 200));
    EXPECT_EQ(toast->getTitle()->title(), QStringLiteral("Start-up"));
    EXPECT_EQ(toast->textLabel()->text(), QStringLiteral("The services are late."));
    QTest::mouseClick(toast->getTitle()->findChild<QToolButton*>(QStringLiteral("toolbutton")), Qt::LeftButton);
  });
  // The last argument is the close time. With 0 it is the click in the queued answer that ends the
  // window and lets this call return.
  notices.NoticeInfo(QStringLiteral("Start-up"), QStringLiteral("The services are late."), 3, 0);
  // No answer left over proves that a window of that name did open; without this check, a call
  // that showed nothing would pass.
  EXPECT_EQ(answers.pending(), 0);

  // With a close time it also ends by itself.
  answers.answer(QStringLiteral("tooltip"), [](QDialog*) {});
  // The queued answer leaves the window alone, so only the 50 ms close time can end this call.
  notices.NoticeInfo(QString(), QStringLiteral("Done"), 2, 50);
  EXPECT_EQ(answers.pending(), 0);
}

TEST_F(Notices, FaceAlarmRequestIsPassedOn) {
  Model_MsgHelper notices;
  QSignalSpy shown(&notices, &Model_MsgHelper::showFaceAlarm);
  // The signal has to be emitted within the call, as the spy is read right after it.
  notices.supportFaceAlarmResp();
  EXPECT_EQ(shown.count(), 1);
}

TEST_F(Notices, TheRegistryHoldsTheService) {
  Model_MsgHelper* notices = qvtest::installWidgetServices();
  ASSERT_TRUE(notices);
  // Both ways must lead to the same object, or a notice sent through Msg() would land on a service
  // that the test helpers do not read.
  EXPECT_EQ(Msg(), notices);
  *Msg() << QStringLiteral("through the registry");
  EXPECT_EQ(qvtest::lastNoticeText(), QStringLiteral("through the registry"));
}

// Stand-ins for dbus-send and xdg-open: each writes its arguments, one per
// line, to <name>.args beside itself and exits with the given code.
class FolderRevealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_saved = FolderReveal::programs();
  }
  void TearDown() override { FolderReveal::setPrograms(m_saved); }

  // Returns the full path of the new script, which also fixes where its argument list appears.
  // Quoting "$@" and "$a" in the script keeps an argument with spaces on one line.
  QString standIn(const QString& name, int exitCode) {
    const QString path = m_dir.filePath(name);
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // Written whole, then renamed: the test never reads a half-written list.
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1.part\"\n"
                                "mv \"%1.part\" \"%1.args\"\nexit %2\n")
                     .arg(path)
                     .arg(exitCode)
                     .toUtf8());
    // The file must be closed before it is run: the content has to be flushed, and Linux refuses
    // to execute a file that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  QStringList argsOf(const QString& program) {
    QFile file(program + QStringLiteral(".args"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Each argument ends with a line break, so "a\nb\n" splits into "a", "b" and an empty part;
    // only that last part is removed, and empty arguments before it stay. An argument that itself
    // held a line break would come out as two.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  static bool ran(const QString& program) {
    return qvtest::waitUntil([&] { return QFile::exists(program + QStringLiteral(".args")); });
  }

  // A new folder for each test, so a list written in one test cannot satisfy a check in another.
  QTemporaryDir m_dir;
  FolderReveal::Programs m_saved;
};

TEST_F(FolderRevealTest, FileUris) {
  // The comma matters most: dbus-send separates the items of an array by commas, so a bare one
  // would split the address into two. Slashes stay as they are.
  EXPECT_EQ(FolderReveal::fileUri(QStringLiteral("/tmp/a b,c'd#e%f\"g.jpg")),
            QStringLiteral("file:///tmp/a%20b%2Cc%27d%23e%25f%22g.jpg"));
  // Other letters are encoded byte by byte from UTF-8: U+00E9 becomes C3 A9.
  EXPECT_EQ(FolderReveal::fileUri(QStringLiteral("/home/op/Bilder/\u00e9t\u00e9.png")),
            QStringLiteral("file:///home/op/Bilder/%C3%A9t%C3%A9.png"));
}

TEST_F(FolderRevealTest, TheFileManagerShowsTheFile) {
  const QString dbus = standIn(QStringLiteral("dbus-send"), 0);
  const QString xdg = standIn(QStringLiteral("xdg-open"), 0);
  FolderReveal::setPrograms({dbus, xdg});
  // Shell syntax in a path is only characters of the name.
  const QString path = m_dir.filePath(QStringLiteral("snap $(touch pwned); `touch pwned2` 'q'.jpg"));
  // The reveal object goes away by itself when it is done. Waiting for that gives the later check
  // that xdg-open did not run its meaning, since before the end the fallback could still follow.
  QPointer<FolderReveal> running = FolderReveal::reveal(path);
  ASSERT_TRUE(qvtest::waitUntil([&] { return running.isNull(); })) << "the reveal ends";
  ASSERT_TRUE(QFile::exists(dbus + QStringLiteral(".args")));
  EXPECT_EQ(argsOf(dbus), FolderReveal::showItemsArguments(path));
  EXPECT_TRUE(argsOf(dbus).contains(QStringLiteral("array:string:") + FolderReveal::fileUri(path)));
  EXPECT_FALSE(QFile::exists(xdg + QStringLiteral(".args"))) << "the file manager answered";
  // A shell would have run the touch commands and left this file in the working folder; the next
  // line looks in the folder of the picture as well.
  EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
  EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("pwned"))));
}

TEST_F(FolderRevealTest, TheToastLinkRevealsItsFile) {
  const QString dbus = standIn(QStringLiteral("dbus-send"), 0);
  FolderReveal::setPrograms({dbus, standIn(QStringLiteral("xdg-open"), 0)});
  const QString path = m_dir.filePath(QStringLiteral("a \"b\" <c>.jpg"));
  Widget_Popup toast(nullptr, 0, false, 2);
  ASSERT_TRUE(toast.setText(path, 1));
  // What the label hands on when the link is clicked: the path itself.
  const QString href = linkOf(toast.textLabel()->text()).first;
  EXPECT_EQ(href, path);
  // Emitting the label's signal stands for the click, so this covers the popup's own connection
  // from link to reveal. The picture is never created on disk; only the path is followed.
  emit toast.textLabel()->linkActivated(href);
  ASSERT_TRUE(ran(dbus));
  EXPECT_TRUE(argsOf(dbus).contains(QStringLiteral("array:string:") + FolderReveal::fileUri(path)));
}

TEST_F(FolderRevealTest, WithoutAFileManagerTheFolderOpens) {
  struct Case {
    const char* label;
    bool dbusAnswers;  // the stand-in exists (and fails)
  };
  for (const Case& c : {Case{"no file manager on the bus", true}, Case{"no dbus-send", false}}) {
    SCOPED_TRACE(c.label);
    // Two ways to fail: a program that runs and exits with 1, and one that cannot be started at
    // all. Both must lead to xdg-open.
    const QString dbus = c.dbusAnswers ? standIn(QStringLiteral("dbus-send-fails"), 1)
                                       : m_dir.filePath(QStringLiteral("no-such-program"));
    // The flag becomes part of the name, giving "xdg-open-1" and then "xdg-open-0". With a shared
    // name, the list from the first round would satisfy the wait in the second.
    const QString xdg = standIn(QStringLiteral("xdg-open-%1").arg(c.dbusAnswers), 0);
    FolderReveal::setPrograms({dbus, xdg});
    const QString path = m_dir.filePath(QStringLiteral("rec dir/clip 1.mp4"));
    FolderReveal::reveal(path);
    ASSERT_TRUE(ran(xdg));
    // xdg-open gets the folder and not the file, as a single argument in spite of the space.
    EXPECT_EQ(argsOf(xdg), QStringList{m_dir.filePath(QStringLiteral("rec dir"))});
  }
}

// Takes the "file" URLs the desktop would open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  // QDesktopServices calls this by name through the meta-object, so it must stay a slot called
  // "open" that takes one QUrl.
  void open(const QUrl& url) { opened.append(url); }
};

TEST_F(Notices, OpenFileOpensOnlyPictures) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  Widget_Popup picture(nullptr, 0, false, 2);
  // In an address a bare "#" would begin the fragment and cut the name short; the result must
  // equal fromLocalFile(), which keeps it in the path.
  ASSERT_TRUE(picture.setText(QStringLiteral("/home/op/snap #1.jpg"), 1));
  picture.openFile();
  Widget_Popup record(nullptr, 0, false, 2);
  ASSERT_TRUE(record.setText(QStringLiteral("/home/op/clip.mp4"), 2));
  record.openFile();
  // The handler applies to the whole process, so it is removed before the catcher it points to
  // goes out of scope.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  // Exactly one address: the picture was opened, and openFile() on the recording did nothing.
  EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/op/snap #1.jpg"))});
}

}  // namespace

#include "notices_test.moc"
