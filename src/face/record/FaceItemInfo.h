// The face record dialog's body, in four modes: 0 modifies the person a
// face matched, 1 adds the snapped face as a person to a face group, 2
// shows a face alarm (with its matched person, read from the device), 3
// shows a human or vehicle object alarm. It reads and writes the person
// and the person's extra pictures through the face service. Its requests
// carry a tag with the dialog's own number, and it takes only the answers
// that carry it: a nested add over a details dialog ends only itself, and a
// refusal is told once.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <functional>

#include "face/record/FaceExtraPictures.h"
#include "face/record/FaceItemInfoForm.h"
#include "widgets/Widget_DialogBase.h"

class DeviceIteminfo;
class FaceOperateObj;

class FaceItemInfo : public Widget_DialogBase {
  Q_OBJECT

 public:
  enum Mode { Modify = 0, AddTo = 1, ShowFace = 2, ShowObject = 3 };

  // The record stays the opener's and must outlive the dialog; the add
  // set-up writes the chosen group into it. service: the face service (the
  // registered one when null).
  FaceItemInfo(int mode, DeviceIteminfo* dev, QJsonObject* record, QWidget* parent = nullptr,
               FaceOperateObj* service = nullptr);

  void InitShowInfoWidget(bool matched);
  void InitModifyWidget();
  void InitAddToWidget(qint64 groupId);

  // The dialog of the mode for the record, set up and run in its frame;
  // the frame's result.
  static int run(int mode, DeviceIteminfo* dev, QJsonObject* record, const std::function<void(FaceItemInfo*)>& setUp,
                 const QString& title, FaceOperateObj* service = nullptr);
  // The group chooser, then the add dialog for the chosen group; notice
  // 1014 when the person was added.
  static void addToGroup(DeviceIteminfo* dev, QJsonObject* record, FaceOperateObj* service = nullptr);
  // The modify dialog; notice 1013 when the person was changed.
  static void modifyPerson(DeviceIteminfo* dev, QJsonObject* record, FaceOperateObj* service = nullptr);

  const FaceItemInfoForm& form() const { return m_ui; }
  int mode() const { return m_nMode; }
  int number() const { return m_number; }
  const QList<QJsonObject>& extraFaces() const { return m_extra.known(); }

 signals:
  void OperateReq(const char* json, int size, DeviceIteminfo* dev);

 private slots:
  void InitdetailsInfo();
  void OnBtnOKClicked();
  void OnBtnBrowserClicked();
  void OnBtnAddImgClicked();
  void OnBtnRemoveClicked();
  void OnBtnAddToClicked();
  void OnBtnModifyClicked();
  void OnBtnExitClicked();
  void FillExtraFaceResp();
  void AddExtraResp(QJsonObject data);
  void DelExtraResp(QJsonObject data);
  void addResult(int result);
  void modifyResult(int result);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Init();
  void CreatConnection();
  void send(const QJsonObject& request, const QString& tag);
  void GetFaceInfoById(qint64 id);
  void GetExtraFace();
  bool answersMe() const;
  void selPictrues(QList<QJsonObject>& pics);
  void OnFillAdditionPic(const QList<QJsonObject>& pics);
  void showRemove();
  void saveResult(int result, Mode mode, const QString& refusedText);

  FaceItemInfoForm m_ui;
  QJsonObject* m_pRecord = nullptr;
  QPointer<DeviceIteminfo> m_pDev;
  FaceExtraPictures m_extra;
  FaceOperateObj* m_pFaceOperateObj = nullptr;
  int m_nMode = ShowFace;
  int m_number = 0;
  QList<QJsonObject> m_choosePics;
};
