// The device picture picker: the face pictures of one device, 30 to a page,
// either the persons of one of its face groups (filtered by name as typed)
// or the faces it snapped on the ticked channels within a time window that
// steps by whole days. The operator ticks pictures and confirms (OK ends
// the frame with 1, Cancel with -1); the caller then takes them with
// getSelPic, which also tells whether they are snapped faces.
//
// Requests go out through the face operation service (OperateReq); its
// answers come back by its signals while a busy dialog waits (at most 15 s,
// FaceBusyWait: no nested event loop). The caller sets
// FaceOperateObj::s_EngineType to 1 before it makes the picker, so that the
// snapped faces' answers reach the picker rather than the face page. The
// first search starts once the picker shows, so that its construction
// returns at once; its destruction tells the device to end the snapped-face
// search.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>

#include "face/picker/FacePickerDays.h"
#include "widgets/Widget_DialogBase.h"

class DeviceIteminfo;
class FaceBusyWait;
class FaceOperateObj;
class QKeyEvent;
class QListWidgetItem;
class SelChannelWidget;
class SelDevFacePicForm;

class SelDevFacePicDialog : public Widget_DialogBase {
  Q_OBJECT

 public:
  static constexpr int kWaitMs = 15000;
  static constexpr int kPopupHeight = 450;

  // service null: the registry's face operation service.
  explicit SelDevFacePicDialog(DeviceIteminfo* dev, QWidget* parent = nullptr, FaceOperateObj* service = nullptr);
  ~SelDevFacePicDialog() override;

  // snapped: true while the snapped faces' row is current, false for a
  // group's. Appends the ticked pictures in display order; snapped faces
  // carry their picture as "Image1" too, as persons do.
  void getSelPic(QList<QJsonObject>& out, bool& snapped) const;

  // The picker for `dev` in its titled frame, run modally with the
  // service's snapped-face answers routed to it (s_EngineType 1 while it
  // runs, 0 after): the ticked pictures appended to `picked`; true when
  // they are snapped faces (or nothing was picked), false for a group's
  // persons.
  static bool pick(DeviceIteminfo* dev, FaceOperateObj* service, QList<QJsonObject>& picked);

  const SelDevFacePicForm* form() const { return ui; }
  FaceBusyWait* busyWait() const { return m_pWait; }
  SelChannelWidget* channels() const { return m_pSelChannelWidget; }
  qint64 pageCount() const { return m_pageCount; }
  qint64 currentPage() const { return m_curPage; }

 signals:
  void OperateReq(const char* param, int size, DeviceIteminfo* dev);

 public slots:
  void OnSearchBtnClick();
  void updatePageCountRsp(int total);
  void updatePicForPageRsp();
  void updateGrpFacePicForPageRsp();
  void startWaitForDialg(QWidget* pParent = nullptr);
  void stopWaitForDialg();
  void OnPageBtnClick();
  void setSelAllChkBoxStatus(int state);
  void OnPrevDayBtnClick();
  void OnNextDayBtnClick();
  void OnNameEditTextChange(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Init();
  // The day list's text of a step: "1 day", "2 days" ..., a week, a month.
  static QString stepText(int days);
  void CreateConnect();
  void InitGrpList();
  void OnSearchSnappedFaces();
  void OnSearchGrpFaces();
  // Shows the window in the date edits and searches it.
  void searchWindow(const FacePickerDays::Window& window);
  bool snappedRowCurrent() const;
  void askPage(qint64 page);
  void showChannels();
  void sendRequest(const QJsonObject& request);

  SelDevFacePicForm* ui = nullptr;
  DeviceIteminfo* m_pDev = nullptr;
  FaceOperateObj* m_pFaceOperateObj = nullptr;
  QMap<QListWidgetItem*, qint64> m_grpMap;
  SelChannelWidget* m_pSelChannelWidget = nullptr;
  FaceBusyWait* m_pWait = nullptr;
  qint64 m_pageCount = 0;
  qint64 m_curPage = 0;
  bool m_bSearched = false;
};
