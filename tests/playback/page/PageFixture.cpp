/*
 * Builds a playback page on top of the window fixture, with one Checks object answering for two
 * registered services. That object reads the fixture's m_checked list at each query, so channels a
 * test adds later still count. For a day search, the fixture marks the selected day, starts the
 * page's search and answers it through the fake device.
 */
#include "playback/page/PageFixture.h"

#include <QAbstractButton>

#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "settings/QVSessionState.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/calendar/QvCalendarButton.h"

namespace pbpage {

class PageTest::Checks : public QVPlaybackChecksApi, public QVUserRightApi {
 public:
  explicit Checks(PageTest* test) : m_test(test) {}
  QList<qvChannelData*> playbackCheckList() const override { return m_test->m_checked; }
  void resetPlaybackChecks() override { m_test->m_checked.clear(); }
  // Rights: playback always, download as the test chose.
  bool isPermissionChannelLocalRecordSchedule(qvChannelData*) const override { return true; }
  bool isPermissionChannelPlayback(qvChannelData*) const override { return true; }
  bool isPermissionChannelDownRecord(qvChannelData*) const override { return download; }

  bool download = true;

 private:
  PageTest* m_test;
};

void PageTest::SetUp() {
  WindowTest::SetUp();
  // The login type and both services are set before the page is constructed, so whatever it reads
  // while being built is the test's choice.
  QVSessionState::setLoginType(loginType());
  m_checks = std::make_shared<Checks>(this);
  ServiceRegistry& registry = ServiceRegistry::instance();
  // The aliasing constructor gives each interface pointer a share in the ownership of the one
  // Checks object.
  registry.install<QVPlaybackChecksApi>(std::shared_ptr<QVPlaybackChecksApi>(m_checks, m_checks.get()));
  registry.install<QVUserRightApi>(std::shared_ptr<QVUserRightApi>(m_checks, m_checks.get()));
  m_pagePtr = std::make_unique<Widget_Playback>(nullptr);
  m_pagePtr->resize(1246, 700);
}

void PageTest::TearDown() {
  // The page is destroyed first, while the playback checks it was built over are still registered.
  m_pagePtr.reset();
  deliver();
  ServiceRegistry::instance().remove<QVPlaybackChecksApi>();
  m_checks.reset();
  QVSessionState::setLoginType(0);
  WindowTest::TearDown();
}

qvChannelData* PageTest::check(quint64 deviceId, quint64 no) {
  qvChannelData* ch = channel(deviceId, no);
  m_checked.append(ch);
  return ch;
}

void PageTest::markSelectedDay() { page().calendar()->setRecordFlag(*page().calendar()->getSelectDate()); }

QSet<int> PageTest::markedDays() {
  QSet<int> days;
  QvCalendar* calendar = page().calendar();
  const QDate month = calendar->GetCurrentDate();
  // 42 cells make six weeks of seven days, more than a month fills, so the month comparison keeps
  // a marked 31 May out of June's set.
  for (int i = 0; i < 42; ++i) {
    QvCalendarButton* cell = calendar->cell(i);
    if (cell != nullptr && cell->recordMark() && cell->date().month() == month.month()) days.insert(cell->date().day());
  }
  return days;
}

void PageTest::searchAndAnswer(quint64 deviceId) {
  markSelectedDay();
  page().searchRecFilesByDay();
  const QString day = page().calendar()->getSelectDate()->toString(QStringLiteral("yyyy-MM-dd"));
  const QString time = day + QStringLiteral(" 08:00:00 - ") + day + QStringLiteral(" 09:00:00");
  int index = 0;
  // The index runs on across the searches: two open ones get files 0 and 1, each followed by its
  // own end marker.
  for (const FakeDevBase::Opened& o : dev(deviceId).opened()) {
    if (o.name != QStringLiteral("searchRecordByDay") || !o.open) continue;
    dev(deviceId).postDayFile(o.handle, index++, time, 1024, 1);
    dev(deviceId).postDayEnd(o.handle);
  }
  deliver();
}

QAbstractButton* PageTest::button(const char* name) {
  return page().findChild<QAbstractButton*>(QString::fromLatin1(name));
}

void PageTest::setDownloadRight(bool allowed) { m_checks->download = allowed; }

}  // namespace pbpage
