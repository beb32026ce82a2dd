// The gallery: every widget of src/widgets in the skin, on pages that each fit
// the screen, each skinned button in each of its states side by side, with the
// application style sheet. Its screenshots are how a change of widgets is
// looked at. Texts come from the
// loaded language file (the pseudo language marks each); the captions that
// name classes and states are identifiers, flagged so, not texts.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

class GalleryWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "QV widget gallery";

  explicit GalleryWindow(QWidget* parent = nullptr);

  // Visible texts (labels, buttons, tooltips) not between the pseudo
  // language's markers, as "objectName: text"; identifiers are left out.
  QStringList unmarkedTexts() const;
  // The screen rectangles of the named widgets ("g_..."), and the unmarked
  // texts: what a journey needs to find and check them.
  QJsonObject report() const;

  int pageCount() const;
  void showPage(int index);

 signals:
  void pageShown(int index);

 private:
  QLabel* identifier(const QString& text);
  void addToolButtons(QVBoxLayout* page);
  void addPushButtons(QVBoxLayout* page);
  void addRadioButtons(QVBoxLayout* page);
  void addTiles(QVBoxLayout* page);
  void addWaitingDialog(QVBoxLayout* page);

  const QWidget* pageOf(const QWidget* widget) const;

  QTabBar* m_pageBar = nullptr;
  QStackedWidget* m_pages = nullptr;
  QLabel* m_info = nullptr;
  QMap<int, QString> m_hoverTexts;
};
