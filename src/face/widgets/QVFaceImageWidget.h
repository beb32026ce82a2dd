// One picture tile of the face pages: a title bar (a text and a check box),
// the picture (154 x 150) and a bottom bar (a channel text and a similarity
// text). Its display type decides which parts are hidden and whether a
// left press toggles the check box before the tile reports the press:
//
//   type  hidden           press toggles   used for
//   0     bottom bar       yes             compare pictures
//   1     nothing          no              snapped faces (engine 0)
//   2     similarity text  yes             snapped faces (engine 1)
//   3     bottom bar       yes             persons of a face group
//   4     nothing          no              human and vehicle objects
//   5     check box        yes             compare pictures that cannot be ticked
//   any other type hides nothing and toggles.
#pragma once

#include <QByteArray>
#include <QFrame>
#include <QString>

class QCheckBox;
class QLabel;
class QVFacePicWidget;

class QVFaceImageWidget : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 154;
  static constexpr int kHeight = 224;
  static constexpr int kPictureHeight = 150;

  // What a display type hides, and whether its press toggles the check box.
  struct TypeRules {
    bool hideBottom = false;
    bool hideSimilarity = false;
    bool hideCheckBox = false;
    bool pressToggles = true;
  };
  static TypeRules rulesOf(int type);

  QVFaceImageWidget(const QByteArray& picture, int type, QWidget* parent = nullptr);

  void setTitleText(const QString& text);
  void setChNameText(const QString& text);
  void setSimilarityText(const QString& text);
  QString getTitleText() const;
  bool isSel() const;
  // A change of the box emits sendChkStatus.
  void setChkState(bool checked);

  int type() const { return m_nType; }
  QVFacePicWidget* picWidget() const { return m_pWidgetPic; }
  QLabel* titleLabel() const { return m_pLabTime; }
  QLabel* channelLabel() const { return m_pLabCh; }
  QLabel* similarityLabel() const { return m_pLabSimilarity; }
  QCheckBox* checkBox() const { return m_pChkSel; }
  QFrame* bottomBar() const { return m_pFrameBottom; }

  // The id of the record shown ("UUId" or "Id"); 0 until the owner sets it.
  qint64 m_nPicId = 0;

 signals:
  void picIsClick(qint64 id);
  void sendChkStatus(int state);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void buildForm();

  int m_nType = 0;
  QFrame* m_pFrameTitle = nullptr;
  QLabel* m_pLabTime = nullptr;
  QCheckBox* m_pChkSel = nullptr;
  QVFacePicWidget* m_pWidgetPic = nullptr;
  QFrame* m_pFrameBottom = nullptr;
  QLabel* m_pLabCh = nullptr;
  QLabel* m_pLabSimilarity = nullptr;
};
