// The configuration panel of one opened map: the map canvas with a control
// bar under it (Back, the hot region and hot spot buttons, clear alarms and
// the mode button). A new panel is in edit mode; in preview mode only the
// mode button and clear alarms remain. The object buttons follow what the
// canvas reports pressed.
#pragma once

#include <QWidget>

class DataBaseWrap;
class QFrame;
class QPushButton;
class QVEditEmapWidget;
class QVEmap;
class SSToolButton;

class QVConfigEmapWidget : public QWidget {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit QVConfigEmapWidget(QWidget* parent = nullptr, DataBaseWrap* db = nullptr);
  ~QVConfigEmapWidget() override;

  void initEditEmapWidget(QVEmap* pEmap, int width, int height);

  QVEditEmapWidget* canvas() const { return m_canvas; }
  QVEmap* map() const { return m_map; }
  QFrame* controlFrame() const { return m_ctrFrame; }
  QPushButton* modeButton() const { return m_preview; }

  // The pane Back returns to; the page sets it before initEditEmapWidget.
  QWidget* m_pPrevWidget = nullptr;

 public slots:
  void OnPreviewBtnClick(bool bPreview);
  void showEditEmapObjectButtonResp(bool bEdit, int flag);
  void onTreeChannelClicked(quint64 chId);

 signals:
  void onBackReq(QWidget* prevWidget);
  void openRegionReq(QVEmap* pEmap, QWidget* curWidget);
  void pressEmapObjSig(quint64 channelId);

 private:
  SSToolButton* makeButton(const char* objectName, const char* picture);

  QVEditEmapWidget* m_canvas = nullptr;
  QFrame* m_ctrFrame = nullptr;
  SSToolButton* m_back = nullptr;
  SSToolButton* m_addMap = nullptr;
  SSToolButton* m_editMap = nullptr;
  SSToolButton* m_delMap = nullptr;
  SSToolButton* m_editCh = nullptr;
  SSToolButton* m_delCh = nullptr;
  SSToolButton* m_clearAlarm = nullptr;
  QPushButton* m_preview = nullptr;
  QVEmap* m_map = nullptr;
};
