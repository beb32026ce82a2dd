// A device's face page: in face mode it searches the faces the device
// snapped in a time span, on chosen channels and face groups, or compares
// them with the pictures of the compare list, and shows the results 30 to a
// page; a click on a result hands its scene, channel and time to the event
// player, whose Full Screen opens the recording around the event in a
// dialog of its own (one at a time). A result's menu compares with that one
// face (quick comparison); ticked results are registered as compare
// pictures and then compared with the whole list (manual comparison). In
// human/vehicle mode it searches the objects the device snapped and shows a
// clicked object's details. The compare list takes pictures from local
// files or snapped faces of the device, registered on the device, or
// persons of the device's face groups, which join it at once. Every request goes through the face operation service as a
// JSON face message (OperateReq); the answers come back by its signals
// while a busy dialog waits (FaceBusyWait: no nested event loop, so the
// page may be destroyed during a wait). The page's destruction tells the
// device to end its snapshot search.
#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>

class DeviceIteminfo;
class FaceBusyWait;
class FaceOperateObj;
class AlarmGrpWidget;
class SelChannelWidget;
class QVFaceIDForm;
class QKeyEvent;

class QVFaceID : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kPopupHeight = 450;
  static constexpr int kFullScreenWidth = 1027;
  static constexpr int kFullScreenHeight = 768;

  // service null: the registry's face operation service.
  QVFaceID(DeviceIteminfo* dev, QWidget* parent = nullptr, FaceOperateObj* service = nullptr);
  ~QVFaceID() override;

  void OnSearchReq();
  void OnCompareReq(const QList<QJsonObject>& pictures);
  // Appends one compare picture record per chosen local picture file; a
  // file that holds no picture is left out with a notice.
  void selPicByLocal(QList<QJsonObject>& out);
  // Registers the pictures on the device with the tag and waits; nothing
  // for none.
  void OnFillComparePicJson(const QList<QJsonObject>& pics, DeviceIteminfo* dev, const QString& msgId);
  // Appends one compare picture record per picture the operator picked in
  // the device picture picker; false when they are persons of a face group
  // (known to the device already), true for snapped faces or none.
  bool selPicByDevCapture(QList<QJsonObject>& out, DeviceIteminfo* dev);

  // The device's face groups, and every person of the device (whose
  // answers refill the device's names); no wait. No control offers them:
  // the service asks for the groups itself when the face channel comes up.
  void getCurDevAlarmGrp();
  void getCurDevAllFaceName();

  const QVFaceIDForm* form() const { return ui; }
  FaceBusyWait* busyWait() const { return m_pWait; }
  AlarmGrpWidget* alarmGroups() const { return m_pAlarmGrpWidget; }
  SelChannelWidget* channels() const { return m_pSelChannelWidget; }
  DeviceIteminfo* device() const { return m_pDev; }
  qint64 currentPicId() const { return m_nCurPicId; }
  int pageCount() const { return m_nPageCount; }
  int currentPage() const { return m_nCurPage; }
  int checkedComparePics() const { return m_nCheckedComparePics; }
  int fullScreenCount() const { return m_nFullScreenCount; }

 signals:
  void OperateReq(const char* param, int size, DeviceIteminfo* dev);
  void goBackMainWidget();

 public slots:
  void OnSearchBtnClick();
  void updatePageCountRsp(int total);
  void updatePicForPageRsp();
  void startWaitForDialg(QWidget* pParent = nullptr);
  void stopWaitForDialg();
  void OnPageBtnClick();
  void picClickRsp(qint64 id);
  void OnAddBtnClick();
  void OnDelBtnClick();
  void OnAddComparePicFinish(int faileCount);
  void setSelAllChkBoxStatus(int state);
  // A comparison search with the one snapped face of the current page.
  void QuickCompareRsp(qint64 objID);
  // Registers the ticked results as compare pictures; the device's answer
  // (OnAddComparePicFinishEx) then compares with the whole compare list.
  void OnMCompareBtnClick();
  void OnAddComparePicFinishEx();
  // Asks the device for the records of the persons whose name contains the
  // text (case-sensitive), by the names the device object knows; notice 632
  // for an empty text. No control offers it; the answer is kept by the
  // service.
  void OnCompareByNameBtnClick(const QString& text);
  void OnHVSearchBtnClick();
  void updateHVPicForPageRsp();
  // The recording around the clicked event in a dialog of its own, one at
  // a time; it returns when the dialog has ended.
  void OnFullScreenRsp();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Init();
  void CreateConnect();
  void setFaceMode(bool face);
  void popUnder(QWidget* button, QWidget* popup);
  // Notice 625 while the event player plays a recording.
  bool playbackGuard();
  void clearDetails();
  void clearObjectDetails();
  void askPage(int pageIndex);
  void search(const QList<QJsonObject>* pictures);
  void sendRequest(const QJsonObject& request);
  // The select-all box from the checked tiles (after a delete or a
  // rebuild, when no tile reports its change).
  void recountComparePics();
  void showSelectAllState();

  FaceOperateObj* m_pFaceOperateObj = nullptr;
  QVFaceIDForm* ui = nullptr;
  FaceBusyWait* m_pWait = nullptr;
  DeviceIteminfo* m_pDev = nullptr;
  AlarmGrpWidget* m_pAlarmGrpWidget = nullptr;
  SelChannelWidget* m_pSelChannelWidget = nullptr;
  qint64 m_nCurPicId = -1;
  int m_nPageCount = 0;
  int m_nCurPage = 0;
  int m_nCheckedComparePics = 0;
  int m_nFullScreenCount = 0;
};
