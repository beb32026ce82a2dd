// The home page: the first tab of the main window in account-login mode.
// Fourteen picture tiles in two groups (operation, configuration) stand for
// the pages; pointing at a tile shows its one-line description at the
// bottom, pressing it asks the main window to open the page. Tiles the
// current operator may not use, and tiles of pages no subsystem provides
// yet, are hidden; while the application is locked no tile reacts.
#pragma once

#include <QWidget>
#include <array>

#include "app/home/QVHomeTiles.h"

class HomeToolButton;
class QLabel;
class QToolButton;

class QVHomepage : public QWidget {
  Q_OBJECT

 public:
  // available: which pages can be opened (the main window's page table);
  // empty: every page.
  explicit QVHomepage(QWidget* parent = nullptr, QVPageAvailable available = {});
  ~QVHomepage() override;

  // Sets the tiles' visibility from the current operator's rights.
  void CheckBasePermission();
  // The main window locks (true) and unlocks (false) the application.
  void SetBtnDisable(bool disable);
  // A new availability rule (pages registered later); the tiles follow.
  void setPageAvailable(QVPageAvailable available);
  void SetStyle() {}

  HomeToolButton* tile(int page) const;
  QLabel* infoLabel() const { return m_infoLabel; }
  QToolButton* infoButton() const { return m_infoButton; }

 signals:
  void openPageRequest(int page);

 public slots:
  void clearInfo(int page);
  void openPage(int page);
  void showInfo(int page);
  void OnUserChangeResponse();

 private:
  void InitWindows();
  void CreateLayout();

  QVPageAvailable m_available;
  std::array<HomeToolButton*, kHomeTileCount> m_tiles{};
  QLabel* m_infoLabel = nullptr;
  QToolButton* m_infoButton = nullptr;
};
