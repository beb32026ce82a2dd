// A small page selector for a paged list of search results: a spin box for
// the page number and a label "current/pages". It shows no label until it
// is told the number of pages; a page the operator picks is reported,
// zero-based, with openPage. It knows nothing of what it pages: its user
// clamps the index.
#pragma once

#include <QWidget>

namespace Ui {
class Widget_FileSearch_Paging;
}

class Widget_FileSearch_Paging : public QWidget {
  Q_OBJECT

 public:
  explicit Widget_FileSearch_Paging(QWidget* parent = nullptr);
  ~Widget_FileSearch_Paging() override;

  // Back to the state without pages (label hidden, value 0); the maximum
  // stays.
  void resetWidget();

  int pageCount() const { return m_pageCount; }
  int firstPage() const { return m_firstPage; }

 public slots:
  // count > 0: pages 1 to count, on page 1, label "1/count", no openPage.
  // count <= 0: as resetWidget.
  void setPages(int count);
  void SpinBoxValueChange(int value);

 signals:
  void openPage(int index);

 private:
  void showNoPages();

  Ui::Widget_FileSearch_Paging* ui;
  int m_pageCount = 0;
  int m_firstPage = 0;
};
