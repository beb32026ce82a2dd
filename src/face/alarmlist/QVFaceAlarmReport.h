// The face alarm report panel at the right edge of the live view: a pin
// button over the live face alarm list. Floating (the start state) it asks
// to be hidden 3 s after the mouse has left it (HideFaceReport); pinned
// (Adjustlayout(1)) the live view takes it into its layout and it asks
// nothing. Where it lies and whether it shows is the live view's business.
#pragma once

#include <QTimer>
#include <QWidget>

class PreViewFaceList;
class QToolButton;

class QVFaceAlarmReport : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 236;
  static constexpr int kHideMs = 3000;

  // list: the list to hold (made here when null).
  explicit QVFaceAlarmReport(QWidget* parent = nullptr, PreViewFaceList* list = nullptr);

  bool pinned() const { return m_nStatus == 1; }
  QToolButton* pinButton() const { return m_pbtnFix; }
  PreViewFaceList* list() const { return listWidget; }
  QTimer* hideTimer() { return &m_hide; }
  // The skin picture the pin button shows.
  QString pinIconName() const;

 public slots:
  void SetSolidOrDynamic();

 signals:
  void Adjustlayout(int Status);
  void HideFaceReport();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setPinIcon(const QString& name);

  QToolButton* m_pbtnFix = nullptr;
  PreViewFaceList* listWidget = nullptr;
  QTimer m_hide;
  int m_nStatus = 0;
  QString m_iconName;
};
