// The picture settings dialog's bookkeeping of what it asked the device and
// has not heard back: the first load's three queries (colour 508, light 715,
// on-screen text 573) and the sets and saves since. It says when the load
// is complete and when a batch of sets is over, with the status text each
// shows, and whether the dialog may be closed. A request whose answer never
// comes (the device gone, its queued requests dropped) is ended as failed
// by giveUp, so the dialog cannot stay unclosable.
#pragma once

#include <set>

class PictureRequests {
 public:
  enum class Page { Colour, Light, Osd };
  // Status texts.
  static constexpr int kTextNone = 0;
  static constexpr int kTextSaveFailed = 17;
  static constexpr int kTextSaved = 18;
  static constexpr int kTextSending = 19;
  static constexpr int kTextReadFailed = 51;

  // A query of the first load went out.
  void queryAsked(Page page);
  // A query's answer (usable or not). True when it completes the first load:
  // `text` is then the status to show (51 after an unusable answer, else
  // none). A later lone answer (the colour re-read) completes nothing.
  bool queryAnswered(Page page, bool usable, int& text);
  void setSent() { ++m_setsOut; }
  void osdSaveSent() { m_osdSaveOut = true; }
  // A set's or the on-screen text save's answer. True when nothing is out
  // any more: `text` is 18, or 17 when one of the batch failed.
  bool setAnswered(bool ok, int& text);
  bool osdSaveAnswered(bool ok, int& text);
  // Ends everything outstanding as failed; true when there was something.
  bool giveUp(int& loadText, int& setText);

  bool loading() const { return !m_queriesOut.empty(); }
  bool setsOut() const { return m_setsOut > 0 || m_osdSaveOut; }
  bool anythingOut() const { return loading() || setsOut(); }
  bool osdSaveOut() const { return m_osdSaveOut; }

 private:
  bool batchOver(int& text);

  std::set<Page> m_queriesOut;
  bool m_firstLoad = true;
  bool m_allQueriesOk = true;
  int m_setsOut = 0;
  bool m_osdSaveOut = false;
  bool m_allSetsOk = true;
};
