// A page host on a view without an engine (RecordingWebView), with what it
// sent to the pages as {MainType, SubType, Data} messages, for the relay's
// tests.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>

class RecordingWebView;
class qvWebPage;

class WebPageProbe {
 public:
  WebPageProbe();
  ~WebPageProbe();

  // The message of sendToWebData number i, and the last one.
  QJsonObject at(int i) const;
  QJsonObject last() const;
  int count() const { return sent.size(); }
  // Hands the page a worker's reply event (type, id, result, text).
  void reply(int type, int id, int result, const char* text);
  // A parameter message or a numbered request from the page's script.
  void paramFromPage(const QString& text);
  void requestFromPage(const char* json);

  RecordingWebView* view = nullptr;
  std::unique_ptr<qvWebPage> page;
  QStringList sent;  // the texts of sendToWebData, in order
};
