// The e-map page (page 13, "Emap_Config"): the channel tree on the left and
// a stack of panes on the right, the map selector first and, above it, one
// configuration panel per opened map. A hot region opened in preview adds
// a panel for its map, whose Back returns to the panel that held the region.
// A channel clicked in the tree selects its hot spot on the panels; a hot
// spot pressed on a canvas selects its channel in the tree.
#pragma once

#include <QFrame>
#include <QModelIndex>

class DataBaseWrap;
class QStackedWidget;
class QVEMapsModel;
class QVEmap;
class QVEmapTreeView;
class QVSelMapWidget;
class qvTreeModelProxy;

class QVEmapPage : public QFrame {
  Q_OBJECT

 public:
  // model null: the registry's e-map model; db null: the process-wide
  // database; folder empty: the map folder of the settings.
  explicit QVEmapPage(QWidget* parent = nullptr, QVEMapsModel* model = nullptr, DataBaseWrap* db = nullptr,
                      const QString& folder = QString());
  ~QVEmapPage() override;

  QVEmapTreeView* treeView() const { return m_tree; }
  QStackedWidget* stack() const { return m_stack; }
  QWidget* selectorPane() const { return m_selPane; }
  QVSelMapWidget* selector() const { return m_selector; }
  qvTreeModelProxy* proxy() const { return m_proxy; }

 public slots:
  void openEmapEditRsp(QVEmap* pEmap, QWidget* prevWidget);
  void goBackPrevWidgetRsp(QWidget* prevWidget);
  void pressTreeChannel(const QModelIndex& index);
  void pressObjectResponse(quint64 channelID);

 signals:
  void removeConfigWidget(QWidget* widget);
  void onTreeChannelSig(quint64 id);

 private:
  DataBaseWrap* m_db;
  qvTreeModelProxy* m_proxy = nullptr;
  QVEmapTreeView* m_tree = nullptr;
  QStackedWidget* m_stack = nullptr;
  QWidget* m_selPane = nullptr;
  QVSelMapWidget* m_selector = nullptr;
};
