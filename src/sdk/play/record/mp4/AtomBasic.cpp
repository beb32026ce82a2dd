/*
 * Holds the box tree of an MP4 file and turns it into bytes in three passes that must run in this
 * order. write() lets the boxes fill their own bytes, update_size() sums each subtree and stores
 * the totals, and write_to_file() walks the same tree, parent before children, and emits it.
 * Parents own their children, while the link back to the parent is a plain pointer used for
 * walking up. Two small arithmetic helpers for time scales and language codes follow at the end.
 */
#include "sdk/play/record/mp4/AtomBasic.h"

#include <algorithm>
#include <cstring>

#include "sdk/play/record/mp4/BeBytes.h"

namespace qvmp4 {

atom_basic::atom_basic(mp4file* file, const char* type) : m_file(file) { set_type(type); }

atom_basic::~atom_basic() { delete_child_atom(); }

void atom_basic::write() { write_children(); }

int atom_basic::read(int64_t, atom_trak*) { return 0; }

void atom_basic::write_children() {
  for (auto& child : m_children) child->write();
}

atom_basic* atom_basic::add_child(std::unique_ptr<atom_basic> child) {
  child->m_parent = this;
  m_children.push_back(std::move(child));
  return m_children.back().get();
}

void atom_basic::remove_child(atom_basic* child) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() == child) {
      m_children.erase(it);
      return;
    }
  }
}

void atom_basic::set_type(const char* type) {
  std::memset(m_type, 0, sizeof m_type);
  if (type && *type) std::memcpy(m_type, type, std::min<size_t>(4, std::strlen(type)));
}

// Compares exactly four bytes, so zero bytes inside a type count too. A box without a type never
// matches.
bool atom_basic::is_type(const char* type) const { return std::memcmp(m_type, type, 4) == 0 && m_type[0] != 0; }

atom_basic* atom_basic::find_child_atom(const char* type) const {
  for (const auto& child : m_children) {
    if (child->is_type(type)) return child.get();
    if (atom_basic* found = child->find_child_atom(type)) return found;
  }
  return nullptr;
}

void atom_basic::find_all_child_atom(const char* type, std::vector<atom_basic*>& list) const {
  for (const auto& child : m_children) {
    if (child->is_type(type)) list.push_back(child.get());
    child->find_all_child_atom(type, list);
  }
}

void atom_basic::delete_child_atom() {
  // Iterative, so a deep tree from a hostile file cannot exhaust the stack.
  std::vector<std::unique_ptr<atom_basic>> pending;
  pending.swap(m_children);
  while (!pending.empty()) {
    std::unique_ptr<atom_basic> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->m_children) pending.push_back(std::move(child));
    // Needed before node dies: its destructor runs this method again and would dereference the
    // null pointers left behind by the moves.
    node->m_children.clear();
  }
}

void atom_basic::set_own_bytes(std::vector<uint8_t> bytes) {
  m_ownBytes = std::move(bytes);
  m_hasOwnBytes = true;
  m_ownLength = static_cast<int32_t>(m_ownBytes.size());
}

void atom_basic::set_container() {
  m_ownBytes.clear();
  m_hasOwnBytes = false;
  m_ownLength = 8;
}

// Two children of 100 and 50 bytes under an 8-byte container header give 158. For boxes with own
// bytes the total replaces the first four bytes, so a size written there earlier need not be
// right.
uint32_t atom_basic::update_size() {
  uint32_t total = static_cast<uint32_t>(m_ownLength);
  for (auto& child : m_children) total += child->update_size();
  m_totalSize = total;
  if (m_hasOwnBytes && m_ownBytes.size() >= 4) PutBeU32(m_ownBytes.data(), total);
  return total;
}

int atom_basic::write_to_file() {
  if (written) return 0;
  if (m_ownLength != 0) written = true;
  offset = m_file->ftell();
  if (m_hasOwnBytes) {
    if (!m_ownBytes.empty() && m_file->write(m_ownBytes.data(), m_ownBytes.size()) < 0) return -1;
  } else if (m_ownLength != 0) {
    uint8_t header[8];
    PutBeU32(header, m_totalSize);
    std::memcpy(header + 4, m_type, 4);
    if (m_file->write(header, sizeof header) < 0) return -1;
  }
  for (auto& child : m_children)
    if (child->write_to_file() != 0) return -1;
  return 0;
}

// The 128-bit product cannot overflow. Adding c - 1 rounds up: 3003 * 1000 / 90000 is 33.4 and
// gives 34.
int64_t av_rescale_rnd(int64_t a, int64_t b, int64_t c, AVRounding) {
  if (c <= 0 || a < 0 || b < 0) return 0;
  const __int128 product = static_cast<__int128>(a) * b;
  return static_cast<int64_t>((product + c - 1) / c);
}

// "und" becomes 21, 14, 4, packed as 0x55C4.
int ff_mov_iso639_to_lang(const char lang[4]) {
  int code = 0;
  for (int i = 0; i < 3; ++i) {
    const uint8_t c = static_cast<uint8_t>(lang[i]);
    if (c < 0x60) return -1;
    code = (code << 5) | (c - 0x60);
  }
  return code;
}

}  // namespace qvmp4
