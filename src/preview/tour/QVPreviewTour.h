// Saved views and tours on the live-view page: opens a saved view in the
// grid, saves the grid's placement as a new view, keeps the tour chooser in
// step with the plan collection, and runs a tour (the chosen plan's tasks
// one after the other, each for its dwell time, starting over after the
// last). The page makes one and hands it its controls.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QComboBox;
class QTimer;
class QVCruisePlans;
class QVVideoScreen;
class QVView;
class PreviewViewScreenList;
class SSToolButton;

// The page's controls and callbacks the tour works with.
struct QVPreviewTourParts {
  QVVideoScreen* grid = nullptr;
  QComboBox* chooser = nullptr;          // "m_pComSwitch"
  SSToolButton* tourButton = nullptr;    // "m_pBtnAutoSwitchScreen"
  QAbstractButton* saveViewButton = nullptr;  // "m_pBtnSaveView"
  PreviewViewScreenList* viewList = nullptr;  // "m_pListView"
  QVCruisePlans* plans = nullptr;        // null: the process-wide collection
  std::function<void(int)> switchScreenLayout;
  std::function<void()> setSoundButtonOff;
  std::function<int()> currentLayoutIndex;
};

class QVPreviewTour : public QObject {
  Q_OBJECT

 public:
  // Fills the chooser from the plans and connects the plans, the view list
  // and the buttons.
  explicit QVPreviewTour(const QVPreviewTourParts& parts, QObject* parent = nullptr);

  // Opens the view and starts the tour timer with its dwell time.
  void openCruiseForView(QVView* view);
  // Stops a tour (also the page's stop-all does this first).
  void stopTour();

  bool isTourRunning() const { return m_bTourRunning; }
  QVView* lastOpenedView() const;
  int tourPosition() const { return m_nTourPos; }
  // The running tour's tasks that still exist.
  QList<QVView*> tourTasks() const;
  QTimer* tourTimer() const { return m_pTourTimer; }

 public slots:
  void OnSwitchScreenViewRsp(QVView* view);
  void OnAddViewClicked();
  void OnSwitchBtnClick();
  void OnTimeOut();
  void OnPlanOPRsp(qint64 id, QString name, int op);

 private:
  void appendPlaceholder();
  void startTimer(const QVView* task);
  // The running plan's task list as it is now (the tour settings page
  // changes it while the tour runs), or the copy taken at the start once
  // the plan is gone; tasks deleted since are left out.
  void refreshTourTasks();

  QVPreviewTourParts m_parts;
  QPointer<QVView> m_pLastView;  // not owned
  bool m_bTourRunning = false;
  qint64 m_tourPlanId = -1;
  QList<QPointer<QVView>> m_tourTasks;  // the running plan's tasks, guarded
  int m_nTourPos = 0;
  QTimer* m_pTourTimer;
};
