// The base of every MP4 box object: type, own serialised bytes, children,
// sizes and the walk that writes a tree to its file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/play/record/mp4/Mp4File.h"

namespace qvmp4 {

class atom_trak;

class atom_basic {
 public:
  explicit atom_basic(mp4file* file, const char* type = nullptr);
  virtual ~atom_basic();
  atom_basic(const atom_basic&) = delete;
  atom_basic& operator=(const atom_basic&) = delete;

  // Prepares the own bytes from the current model (children first where the
  // box is a container).
  virtual void write();
  // Parses a box's content of `size` bytes from the file's position. 0 or -1.
  virtual int read(int64_t size, atom_trak* track);

  atom_basic* add_child(std::unique_ptr<atom_basic> child);
  template <class T, class... Args>
  T* add(Args&&... args) {
    return static_cast<T*>(add_child(std::make_unique<T>(m_file, std::forward<Args>(args)...)));
  }

  // Deletes a direct child (and its subtree).
  void remove_child(atom_basic* child);

  void set_type(const char* type);
  const char* type() const { return m_type; }
  bool is_type(const char* type) const;
  atom_basic* parent() const { return m_parent; }
  const std::vector<std::unique_ptr<atom_basic>>& children() const { return m_children; }

  atom_basic* find_child_atom(const char* type) const;
  void find_all_child_atom(const char* type, std::vector<atom_basic*>& list) const;
  void delete_child_atom();

  uint32_t update_size();
  // 0, or -1 when the file refused bytes.
  int write_to_file();

  int64_t offset = 0;  // written: first byte; read: first content byte
  bool written = false;
  uint32_t total_size() const { return m_totalSize; }

 protected:
  void set_own_bytes(std::vector<uint8_t> bytes);
  void set_container();  // an 8-byte header before the children
  void write_children();

  mp4file* m_file;
  char m_type[5] = {};
  std::vector<uint8_t> m_ownBytes;
  bool m_hasOwnBytes = false;
  int32_t m_ownLength = 0;
  uint32_t m_totalSize = 0;
  atom_basic* m_parent = nullptr;
  std::vector<std::unique_ptr<atom_basic>> m_children;
};

enum AVRounding { AV_ROUND_UP = 3 };
// a * b / c rounded up, exact for any non-negative 64-bit a; c must be positive.
int64_t av_rescale_rnd(int64_t a, int64_t b, int64_t c, AVRounding rounding);
// ISO 639-2/T code in three 5-bit letters; -1 for a letter below 0x60.
int ff_mov_iso639_to_lang(const char lang[4]);

}  // namespace qvmp4
