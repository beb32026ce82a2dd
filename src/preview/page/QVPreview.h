// The live-view page ("Mainview", page 0 of the main window): the left panel
// (device tree or channel list, saved views, PTZ panel), the stream strip of
// device login, the video grid with its toolbar and volume panel, and the
// face-strip toggle. It wires the grid, the toolbar, the left panel and the
// device-login device together and keeps the toolbar in step with the
// selected cell; it pauses its cells when its window shows another page and
// restarts exactly those cells when it is shown again. Main thread only.
#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QModelIndex>
#include <QVector>
#include <memory>

#include "core/services/QVLiveViewStatusApi.h"
#include "preview/page/PreviewLightRequests.h"

class DeviceIteminfo;
class PreviewVideoFrame;
class QButtonGroup;
class QListWidgetItem;
class PreviewViewScreenList;
class QVPreviewPtz;
class QVPreviewTour;
class QVView;
class QVVideoScreen;
class QVVideoScreenLayoutMenu;
class Ui_QVPreview;
class qvChannelData;
class qvTreeModelProxy;

class QVPreview : public QFrame, public QVLiveViewStatusApi {
  Q_OBJECT

 public:
  // Window counts of layouts 0 to 16 (layouts 17 to 19 have none).
  static const QVector<int>& windowCountTable();
  // The layout ChangeScreenLayoutRequest switches to for n windows: the
  // first whose count is at least n, or the number of entries when none is.
  static int layoutForWindows(const QVector<int>& counts, int n);

  explicit QVPreview(QWidget* parent = nullptr);
  ~QVPreview() override;

  void getLastStatus(MainViewStatus& status) override;
  void restoreLastStatus(MainViewStatus& status) override;
  void openOrClosePreviewForPageChange(bool leaving);
  void openOrCloseSoundForPageChange(bool leaving);
  void OnSelVideoQueryParam();
  void syncMainViewSoundBtn() {}

  // The stream type with which the grid opens channels in device login (the
  // grid's own value, which only this page writes).
  static int& s_streamType;

  QVVideoScreen* videoScreen() const { return m_pVideoScreen; }
  QVVideoScreenLayoutMenu* layoutMenu() const { return m_pLayoutMenu; }
  Ui_QVPreview* form() const { return ui; }
  int currentLayoutIndex() const { return m_nCurLayoutIndex; }
  qvTreeModelProxy* treeProxy() const { return m_pTreeProxy; }
  QVPreviewPtz* ptz() const { return m_pPtz; }
  PreviewViewScreenList* viewList() const { return m_pListView; }
  QVPreviewTour* tour() const { return m_pTour; }
  // Opens the view and starts the tour timer with its dwell time.
  void openCruiseForView(QVView* view);
  const PreviewLightRequests& lightRequests() const { return m_lightRequests; }
  bool volumePanelShown() const { return m_bVolumeShown; }

 public slots:
  void OnBtnShowOrHide();
  void showLayoutMenu();
  void switchScreenLayout(int index);
  void OnLeftCurWidgetChange();
  void doStopAllClicked();
  void doOpenAllClicked();
  void doSoundButtonClicked();
  void OnSwitchScaleChange(int index);
  void syncCurrentVideo(QModelIndex index);
  void doCurVideoStatusChanged(PreviewVideoFrame* frame);
  void mainStreamAll();
  void subStreamAll();
  void mainStream(qvChannelData* ch = nullptr);
  void subStream(qvChannelData* ch = nullptr);
  void mobileStream(qvChannelData* ch = nullptr);
  void openAllChannel();
  void closeAllChannel();
  void OnChListItemClick(QListWidgetItem* item);
  void OnChListItemDbClick(QListWidgetItem* item);
  void OnTreeItemDbClick(QModelIndex index);
  void UpdateStreamBtnStatusRsp(bool bLayoutOne);
  void OnLightOrBuzzerBtnClick();
  void OnUpdateFloodLightBtnStaus(QJsonObject obj);
  void setVolumeResp(int value);
  void setSoundResp(bool bOpen);
  void setSoundButtonOff();

 protected:
  void customEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static bool deviceLogin();
  static DeviceIteminfo* loginDevice();
  void applyVisibility();
  void Init();
  void SetStyle();
  void makeConnections();
  void applyDeviceLoginPanel();
  void setInitialStream();

  // Grid signals (QVPreview.cpp).
  void updatePageInfo(int page, int count);
  void changeScreenLayoutRequest(int n);
  void syncGroupTreeRequest(QModelIndex index);
  void syncChannelReq(int row);
  void showFaceClicked();
  void updateFaceStrip(bool hidden);
  void showFaceAlarm();

  // Streams (QVPreviewStreams.cpp).
  void streamButtonClicked(int type);
  // Enables the main-stream button when the device-login limit allows the
  // layout's window count.
  void applyMainStreamLimit(int layoutIndex);
  // Steps 1 to 4 of a single-channel stream change: ch null takes the
  // left panel's current channel.
  void changeChannelStream(qvChannelData* ch, int type);
  qvChannelData* leftPanelChannel() const;
  // The group node of the tree's current index, or null.
  QList<qvChannelData*> currentGroupChannels(bool& isGroup) const;

  // Light and buzzer (QVPreviewLight.cpp).
  void queryLightParam(bool writeBack);
  void setLightParam(const PreviewLightRequests::Request& request, const QJsonObject& block);
  void showLightButtons(bool show);
  void uncheckLightButtons();
  bool isSelectedChannel(quint64 deviceId, int chNo) const;
  void onLightQueryReply(int result, const QByteArray& text);
  void onLightSetReply(int result);

  // Selection and page life (QVPreviewLife.cpp).
  void selectChannelCell(qvChannelData* ch);
  void openOrMaximise(qvChannelData* ch, bool onlyWhenPlaying);
  void openPreviewForDevLogin(int ch);
  void stopAllClicked();
  qvChannelData* listChannel(QListWidgetItem* item) const;
  qvChannelData* selectedChannel() const;

  // ---- Saved views and tours (QVPreviewViews.cpp) -------------------------
  // Makes the view list of the left panel's view page and the tour over
  // the chooser, the tour button and the save-view button.
  void connectViewsAndTours();
  void stopTour();

  int m_nCurLayoutIndex = 1;
  bool m_bDevChOpened = false;
  bool m_bLightChangePending = false;
  QVector<int> m_windowCounts;
  QVVideoScreen* m_pVideoScreen = nullptr;
  QVVideoScreenLayoutMenu* m_pLayoutMenu = nullptr;
  Ui_QVPreview* ui = nullptr;
  qvTreeModelProxy* m_pTreeProxy = nullptr;
  QButtonGroup* m_pStreamGroup = nullptr;
  QVPreviewPtz* m_pPtz = nullptr;
  PreviewViewScreenList* m_pListView = nullptr;
  QVPreviewTour* m_pTour = nullptr;
  PreviewLightRequests m_lightRequests;
  // The volume panel's shown flag (set by the volume button) and the
  // volume it last reported (25 after its reset).
  bool m_bVolumeShown = false;
  int m_nVolume = 25;
};
