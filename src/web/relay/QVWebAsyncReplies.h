// The liveness registry of the asynchronous JSON answers. The wrapper calls
// ansy_json_callback on an SDK thread with the user value it was given: a
// page's ticket here, never the page's address, so an answer that arrives
// after the page is gone finds no ticket and is dropped, and an answer
// reaches only the page whose ticket it carries. The handler runs under
// the registry's mutex, so a page that removes its ticket (in its
// destructor) waits for a handler still running and none runs after.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

class QVWebAsyncReplies {
 public:
  using Handler = std::function<void(const char* text, int length)>;

  // A new ticket without a handler.
  static std::uintptr_t add();
  // Installs (or with an empty one, clears) the ticket's handler.
  static void setHandler(std::uintptr_t ticket, Handler handler);
  static void remove(std::uintptr_t ticket);
  static bool alive(std::uintptr_t ticket);
  // The wrapper's answer callback (qv_async_json_query_callback); user is a ticket.
  static void ansy_json_callback(const void* body, uint32_t length, void* user);

 private:
  static std::mutex s_mutex;
  static std::map<std::uintptr_t, Handler> s_handlers;
  static std::uintptr_t s_next;
};
