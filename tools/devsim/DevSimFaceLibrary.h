// The device's face library, reached by the JSON texts of the alarm
// parameter channel whose "msgType" begins with "AI_": face groups (with
// their alarm "Policy"), registered persons with their pictures and extra
// pictures, the compare list, and per channel the faces and the human and
// vehicle objects its camera snapped, every picture a decodable JPEG of the
// channel picture (DevSimStill.h). Each request is answered once on its
// session with {"msgType": the request's, "data": {"MsgId": the request's
// tag echoed, ...}}. Searches keep their matches per session; the short and
// full records are then fetched by index span ("StartIndex", "Count") and
// by id ("UUIds", "FacesId"); an index past the end gives none.
//
// Content (fixed, so tests can count): groups 1 "Staff" (Policy 1) and 2
// "Visitors" (Policy 0); persons 1 to kFacePersons, group 1 for odd ids, 2 for
// even, named "Person N"; on every channel kFaceSnapsPerChannel faces, the k-th (from 0)
// with UUId channel * 10000 + k + 1 at 2024-05-01 08:00:00 + k minutes
// (UTC), then its share of the kFaceTodaySnaps faces of today (face j of
// today, from 0, on channel j % channels at index kFaceSnapsPerChannel + j /
// channels, at 00:10:00 UTC of the day the library was made + j minutes), and
// kFaceObjectsPerChannel objects, UUId 500000 + channel * 10000 + k + 1, type
// 1 (human) for even k and 2 (vehicle) for odd k, at the same times for
// 10 s, then kFaceTodayObjectsPerChannel more of today, the m-th (from 0)
// at 00:10:30 UTC of the day the library was made + m minutes. A comparison search matches the faces whose similarity, 50 + UUId *
// 13 % 50, reaches the asked one, with "MatchedId" the first compare
// picture's "Id".
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace devsim {

class DevSimCore;

constexpr int64_t kFacePersons = 65;
constexpr int64_t kFaceSnapsPerChannel = 40;
constexpr int64_t kFaceObjectsPerChannel = 20;
constexpr int64_t kFaceTodayObjectsPerChannel = 4;
constexpr int64_t kFaceFirstSnapS = 1714550400;  // 2024-05-01 08:00:00 UTC
// Snapped faces of the current day, so that a face page's default span (the
// day) finds three pages of them.
constexpr int64_t kFaceTodaySnaps = 75;
constexpr int64_t kFaceTodayFirstS = 600;  // 00:10:00 into the day

class FaceLibrary {
 public:
  FaceLibrary() = default;

  // The reply text to a face request of `session` (any key that tells the
  // sessions apart); false when the text is not a face request.
  bool Answer(DevSimCore& core, const void* session, const std::string& text, std::string& reply);
  // A session's searches end with it.
  void Forget(const void* session);

  // The matched person of a face alarm: a person of the library (its id,
  // group, name and registered picture).
  struct Person {
    int64_t id = 0;
    int64_t group = 0;
    std::string name;
  };
  std::vector<Person> Persons() const;
  // The persons as they are now, added and changed ones included, with the
  // picture a client registered (Base64; empty: the generated one) and the
  // ids of their extra pictures.
  struct StoredPerson {
    Person person;
    std::string image;
    std::vector<int64_t> extraIds;
  };
  std::vector<StoredPerson> Stored() const;
  // A JPEG of the library's pictures: person `id`'s registered picture.
  std::vector<uint8_t> PersonPicture(DevSimCore& core, int64_t id) const;
  // The requests answered, by message type (tests and `face-requests`).
  std::map<std::string, uint64_t> Answered() const;

 private:
  struct Search {
    std::vector<int64_t> faces;       // matches of the last face search
    std::vector<int> similarity;      // of a comparison search, per match
    int64_t matchedId = 0;
    // A comparison search (its first compare picture may be a quick
    // comparison's, whose id is 0).
    bool comparing = false;
    std::vector<int64_t> objects;     // matches of the last object search
    std::vector<int64_t> persons;     // persons of the last person search
  };
  struct PersonRecord {
    int64_t id = 0;
    int64_t group = 0;
    std::string name, age, remark;
    int sex = 0;
    std::string image;  // Base64, empty: the generated picture
    std::map<int64_t, std::string> extra;  // extra picture id -> Base64
  };

  void EnsureMade(DevSimCore& core);
  // The snapped faces of the channel (those of the fixed day and of today)
  // and the time of a snapped face or object.
  int64_t FacesOn(int64_t channel, int64_t channels) const;
  int64_t SnapTimeOf(int64_t uuid, int64_t channels) const;

  mutable std::mutex m_mutex;
  bool m_made = false;
  int64_t m_todayS = 0;  // 00:00:00 UTC of the day the library was made
  std::map<int64_t, PersonRecord> m_persons;
  std::map<int64_t, std::string> m_compare;  // compare pictures by device id -> Base64
  std::map<const void*, Search> m_searches;
  std::map<std::string, uint64_t> m_answered;
  int64_t m_nextId = 100000;
};

}  // namespace devsim
