// The base of every device parameter page: one page object converts one
// device parameter block to JSON text and back. Each device has its own page
// objects (ParamPageSet.h); the frame hands a page the device's connection
// for the length of one call (connection(), null while the device is logged
// out) and runs one call of a page at a time.
//
// Query operations answer a JSON text, kNoRight when the device refused for
// lack of rights, or kErr; save operations answer kSaveDone, kSaveNoRight or
// anything else for failure. An operation a page does not override answers
// kErr or kSaveFailed: nothing reaches the device, and a save the page does
// not implement is never reported as done.
//
// Pages that override one QueryAll overload bring the other into scope with
// `using CParamBase::QueryAll;`. Call QueryAll(text) with a std::string: a
// string literal would pick QueryAll(bool).
#pragma once

#include <json/json.h>

#include <string>

#include "sdk/net/QVNet.h"

class CQVDevice;

namespace qvwrapper {
class ParamCacheSet;
}

class CParamBase {
 public:
  static constexpr const char* kErr = "err";
  static constexpr const char* kNoRight = "no_right";
  static constexpr int kSaveFailed = 0;
  static constexpr int kSaveDone = 1;
  static constexpr int kSaveNoRight = 2;

  CParamBase() = default;
  virtual ~CParamBase() = default;
  CParamBase(const CParamBase&) = delete;
  CParamBase& operator=(const CParamBase&) = delete;

  virtual std::string QueryAll(bool defaults);
  virtual std::string QueryAll(const std::string& data);
  virtual std::string GetAll();
  virtual std::string QueryOne(int channel);
  virtual std::string QueryOneEx(int type);
  virtual std::string QueryAll2();
  virtual int SaveAll(const std::string& data);
  virtual int SaveOne(int channel, const std::string& data);
  virtual int ModifyPassword(const std::string& data);

  // The device is logging out: whatever the page keeps going on the
  // connection (given, still valid) ends now. No page call runs meanwhile
  // with a connection.
  virtual void OnLogout(QVNetConnHandle /*connection*/) {}

  // Set by the frame: the owning device once, the connection per call.
  void set_device(CQVDevice* device) { device_ = device; }
  void set_connection(QVNetConnHandle connection) { connection_ = connection; }
  // The device's blocks by message, shared by its pages (set once).
  void set_caches(qvwrapper::ParamCacheSet* caches) { caches_ = caches; }
  // Per call: the request asked for secret keys in clear text.
  void set_clear_secrets(bool clear) { clear_secrets_ = clear; }

 protected:
  CQVDevice* device() const { return device_; }
  QVNetConnHandle connection() const { return connection_; }
  qvwrapper::ParamCacheSet* caches() const { return caches_; }
  bool clear_secrets() const { return clear_secrets_; }

  // The current element while a page converts its device records.
  Json::Value item_;

 private:
  CQVDevice* device_ = nullptr;
  QVNetConnHandle connection_ = nullptr;
  qvwrapper::ParamCacheSet* caches_ = nullptr;
  bool clear_secrets_ = false;
};
