// The filter and sort proxy each page places between the group tree model and
// its tree view: rows are filtered by a search expression and a match type
// (the match of the whole tree is computed once per update and cached), and
// sorted by their display texts or times.
#pragma once

#include <QHash>
#include <QRegExp>
#include <QSortFilterProxyModel>

class qvItemData;

class qvTreeModelProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  // What a search matches: 1 live view and most pickers, 2 the group
  // management page, 3 the channel-add source tree, 4 the local-record
  // schedule page (0 as 2 for groups, as 1 for channels).
  enum rexType { rexName = 0, rexChannels = 1, rexGroups = 2, rexAddSource = 3, rexLocalRecord = 4 };

  explicit qvTreeModelProxy(bool keepGroupText, QObject* parent = nullptr);

  // Takes effect with the next update().
  void setRegExp(const QRegExp& expression) { m_expression = expression; }
  void setRexType(rexType type) { m_rexType = type; }
  rexType getRexType() const { return m_rexType; }
  // Recomputes the match of every node of the tree and filters again.
  void update();

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  // The text rule is reversed (left text greater than right): the views
  // sort in the header's default descending order, which then shows the
  // names ascending.
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  bool updateCompare(qvItemData* node);

  QRegExp m_expression;
  QHash<const qvItemData*, bool> m_matches;
  bool m_keepGroupText;
  rexType m_rexType = rexGroups;
};
