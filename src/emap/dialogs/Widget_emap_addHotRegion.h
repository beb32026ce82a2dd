// The hot region dialog: one row per map the shown map may still link to
// (row i stands for map i of the list), with a check box, the name the
// region will carry and its colour. A click on a name cell opens a line
// edit, on a colour cell a list of seven colours; each edit is written into
// the cell at once, so Yes hands over what was typed even without leaving
// the cell. The colour cell shows the colour in the operator's language and
// keeps its colour name ("green") under kColorNameRole: the map stores the
// name, which the object widget can draw whatever the language. It ends with
// 1 for Yes and -1 for Cancel; the canvas reads the table back.
#pragma once

#include <QList>
#include <QString>

#include "widgets/Widget_DialogBase.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QVEmap;

class Widget_emap_addHotRegion : public Widget_DialogBase {
  Q_OBJECT

 public:
  static constexpr int kColorNameRole = Qt::UserRole + 1;
  static constexpr int kColorCount = 7;

  Widget_emap_addHotRegion(QVEmap* currentMap, QList<QVEmap*> maps, QWidget* parent = nullptr);
  explicit Widget_emap_addHotRegion(QWidget* parent = nullptr);
  ~Widget_emap_addHotRegion() override;

  QList<QVEmap*> getEmapList() const { return m_maps; }
  void setEmapList(QList<QVEmap*> maps) { m_maps = maps; }
  QTableWidget* getTableWidget() const { return m_table; }
  QPushButton* yesButton() const { return m_yes; }
  QPushButton* cancelButton() const { return m_cancel; }

  // Entry i of the colour list: its text id, swatch kind and colour name.
  static int colorTextId(int index);
  static int colorSwatch(int index);
  static QString colorName(int index);

 public slots:
  void yes();
  void cancel();
  void clickItemResponse(QTableWidgetItem* item);
  void currentItemChangedResponse(QTableWidgetItem* current, QTableWidgetItem* previous);
  void getHotRegionColor(const QString& colorName);
  void getHotRegionName(const QString& hotRegionName);

 private:
  void build();
  void init();
  void CreateConnection();
  void InitText();
  void setColor(QTableWidgetItem* item, int index, bool withSwatch);

  QVEmap* m_map = nullptr;
  QList<QVEmap*> m_maps;
  QTableWidget* m_table = nullptr;
  QPushButton* m_yes = nullptr;
  QPushButton* m_cancel = nullptr;
};
