// A save's text read once into a flat tree, for the engine's own pages to
// write into their blocks: one array of nodes, texts decoded into one
// buffer, no allocation per value (a Json::Value of a large page's save is
// a tree of hundreds of thousands of allocated members, which cost most of
// the save's time).
//
// It reads plain JSON only: where a text is anything else (comments, a
// byte order mark, text after the value, a raw control character or a
// surrogate escape in a text, a number beyond double, nesting deeper than
// kMaxDepth), Parse answers false and jsoncpp's reader decides, as it
// always has. What it reads it reads as jsoncpp does: the last of repeated
// keys counts, integers as jsoncpp's 64-bit integers (beyond them, reals),
// and a node answers the questions the codecs ask of a Json::Value the
// way a Json::Value of the same text answers them.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvwrapper {

class ParamJsonTree {
 public:
  static constexpr int kMaxDepth = 256;

  class Node;
  class Iterator;

  // False when the text is not plain JSON (the tree is then empty).
  bool Parse(const char* text, size_t length);
  Node Root() const;

 private:
  enum class Kind : uint8_t { Null, Bool, Int, UInt, Real, Text, Array, Object };
  struct Item {
    Kind kind = Kind::Null;
    bool flag = false;
    uint32_t count = 0;  // members of an array or object
    uint32_t first = 0;  // its first member (0: none)
    uint32_t next = 0;   // the next member of its parent (0: none)
    uint32_t key = 0, keyLength = 0;    // as an object's member: its key in m_texts
    uint32_t text = 0, textLength = 0;  // a text, in m_texts
    union {
      int64_t i;
      uint64_t u;
      double d;
    } number{};
  };

  bool Value(int depth);
  bool Text(uint32_t& at, uint32_t& length);
  bool Number(Item& item);
  bool Literal(const char* word, size_t length);
  void SkipSpace();

  std::vector<Item> m_items;  // item 0: the null of a missing member
  std::string m_texts;
  const char* m_at = nullptr;
  const char* m_end = nullptr;

  friend class Node;
  friend class Iterator;
};

// A node of the tree, answering what the codecs ask of a Json::Value: a
// missing member or entry is a null node.
class ParamJsonTree::Node {
 public:
  Node(const ParamJsonTree* tree, uint32_t index) : m_tree(tree), m_index(index) {}

  bool isNull() const { return item().kind == Kind::Null; }
  bool isBool() const { return item().kind == Kind::Bool; }
  bool isString() const { return item().kind == Kind::Text; }
  bool isArray() const { return item().kind == Kind::Array; }
  bool isObject() const { return item().kind == Kind::Object; }
  bool isInt64() const;
  bool isUInt64() const;
  bool isIntegral() const;
  bool isDouble() const;
  bool isNumeric() const { return isDouble(); }
  bool asBool() const { return item().flag; }
  int64_t asInt64() const;
  uint64_t asUInt64() const;
  double asDouble() const;
  std::string asString() const;
  uint32_t size() const;

  Node operator[](uint32_t index) const;
  Node operator[](int index) const { return (*this)[uint32_t(index)]; }
  Node operator[](const char* key) const;
  Node operator[](const std::string& key) const;

  Iterator begin() const;
  Iterator end() const;

 private:
  const Item& item() const { return m_tree->m_items[m_index]; }
  Node Member(const char* key, size_t length) const;

  const ParamJsonTree* m_tree;
  uint32_t m_index;
};

// The members of an array or object in their order.
class ParamJsonTree::Iterator {
 public:
  Iterator(const ParamJsonTree* tree, uint32_t index, uint32_t position)
      : m_node(tree, index), m_tree(tree), m_index(index), m_position(position) {}

  const Node& operator*() const { return m_node; }
  const Node* operator->() const { return &m_node; }
  Iterator& operator++() {
    m_index = m_tree->m_items[m_index].next;
    ++m_position;
    m_node = Node(m_tree, m_index);
    return *this;
  }
  bool operator!=(const Iterator& other) const { return m_index != other.m_index; }
  // The entry's index in its array.
  uint32_t index() const { return m_position; }

 private:
  Node m_node;
  const ParamJsonTree* m_tree;
  uint32_t m_index;
  uint32_t m_position;
};

}  // namespace qvwrapper
