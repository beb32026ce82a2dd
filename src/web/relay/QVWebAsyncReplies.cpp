/*
 * Maps ticket numbers to handlers in one static table and routes each asynchronous answer through
 * it. Every access to the table and the counter takes the one mutex, callbacks included.
 */
#include "web/relay/QVWebAsyncReplies.h"

#include <climits>

std::mutex QVWebAsyncReplies::s_mutex;
std::map<std::uintptr_t, QVWebAsyncReplies::Handler> QVWebAsyncReplies::s_handlers;
std::uintptr_t QVWebAsyncReplies::s_next = 0;

std::uintptr_t QVWebAsyncReplies::add() {
  std::lock_guard<std::mutex> lock(s_mutex);
  // Tickets are never reused, so a late answer of a closed page cannot
  // reach a page opened after it.
  const std::uintptr_t ticket = ++s_next;
  // An empty handler makes the ticket alive at once, while an answer that comes before setHandler
  // is dropped.
  s_handlers.emplace(ticket, Handler());
  return ticket;
}

void QVWebAsyncReplies::setHandler(std::uintptr_t ticket, Handler handler) {
  std::lock_guard<std::mutex> lock(s_mutex);
  const auto it = s_handlers.find(ticket);
  if (it != s_handlers.end()) it->second = std::move(handler);
}

void QVWebAsyncReplies::remove(std::uintptr_t ticket) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_handlers.erase(ticket);
}

bool QVWebAsyncReplies::alive(std::uintptr_t ticket) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_handlers.count(ticket) != 0;
}

void QVWebAsyncReplies::ansy_json_callback(const void* body, uint32_t length, void* user) {
  const auto ticket = reinterpret_cast<std::uintptr_t>(user);
  // The counter is incremented before use, so the first ticket is 1 and 0 stands for no ticket.
  if (ticket == 0) return;
  std::lock_guard<std::mutex> lock(s_mutex);
  const auto it = s_handlers.find(ticket);
  if (it == s_handlers.end() || !it->second) return;
  const int bytes = body != nullptr ? static_cast<int>(length > INT_MAX ? INT_MAX : length) : 0;
  // Runs with the non-recursive mutex held, so a handler must not call this class's locking
  // methods.
  it->second(static_cast<const char*>(body), bytes);
}
