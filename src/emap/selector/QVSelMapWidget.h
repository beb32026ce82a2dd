// The map selector, the first pane of the e-map page: the add tile and one
// tile per map of the e-map model. A left press on the add tile opens the
// map dialog; a left double click on a map tile opens the map (openEmapEdit
// with no pane to return to); a tile's buttons modify or delete its map.
// A new map's staged picture gets the map's own name once the map has its ID.
#pragma once

#include <QFrame>
#include <QMap>
#include <QString>

class QVEMapsModel;
class QVEmap;
class QVEmapMapTile;
class QVFlowlayout;

class QVSelMapWidget : public QFrame {
  Q_OBJECT

 public:
  // model null: the registry's e-map model; folder empty: the map folder.
  explicit QVSelMapWidget(QWidget* parent = nullptr, QVEMapsModel* model = nullptr,
                          const QString& folder = QString());
  ~QVSelMapWidget() override;

  void Init();
  QVEmapMapTile* addTile() const { return m_addTile; }
  const QMap<QVEmapMapTile*, QVEmap*>& tiles() const { return m_tiles; }
  QVEmapMapTile* tileOf(const QVEmap* map) const;
  // The map dialog's run: what ModifyOrDelRsp and the add tile do, for a
  // caller (and tests) that hold the tile.
  void addMaps();
  void modifyMap(QVEmapMapTile* tile);
  void deleteMap(QVEmapMapTile* tile);

 public slots:
  void ModifyOrDelRsp(bool bMod);

 signals:
  void openEmapEdit(QVEmap* pEmap, QWidget* widget);
  void removeMapWidget(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QVEmapMapTile* makeTile(QVEmap* map);
  // Hands the dialog's new records to the model, in order, until one is
  // refused; returns those kept.
  QList<QVEmap*> keepNewMaps(QList<QVEmap*> maps);

  QVEMapsModel* m_model;
  QString m_folder;
  QVFlowlayout* m_layout = nullptr;
  QVEmapMapTile* m_addTile = nullptr;
  QMap<QVEmapMapTile*, QVEmap*> m_tiles;
};
