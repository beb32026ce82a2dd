/*
 * Answers the JSON face requests from a generated library of persons, snapped faces and snapped
 * objects. Persons are stored records, while a snap has none: its channel, time, similarity,
 * feature and pictures are computed from its UUId when needed. Answer() is one chain of message
 * types: a search stores the matching ids in the session's Search, a later request pages through
 * them, and the by-id requests work without a search. One mutex guards persons, searches and
 * counters, and the private helper that reads the day's start relies on Answer() holding it.
 */
#include "devsim/DevSimFaceLibrary.h"

#include <json/json.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimJsonText.h"
#include "devsim/DevSimPicturePages.h"
#include "devsim/DevSimStill.h"

namespace devsim {
namespace {

constexpr int kPictureSide = 96;
constexpr int64_t kObjectBase = 500000;
constexpr int64_t kChannelStride = 10000;

// Takes integers and fractions alike through double; anything else, a missing member or a number
// sent as text included, reads as 0.
int64_t Int(const Json::Value& v) { return v.isNumeric() ? static_cast<int64_t>(v.asDouble()) : 0; }

bool Flag(const Json::Value& data, const char* key) { return Int(data[key]) != 0; }

// A time member of the device clock as seconds; fallback when unreadable.
int64_t Seconds(const Json::Value& v, int64_t fallback) {
  int64_t seconds = 0;
  return v.isString() && ParseDeviceTime(v.asString(), seconds) ? seconds : fallback;
}

std::vector<int64_t> Ids(const Json::Value& array) {
  std::vector<int64_t> out;
  if (!array.isArray()) return out;
  for (const Json::Value& v : array) out.push_back(Int(v));
  return out;
}

bool Contains(const Json::Value& channels, int64_t ch) {
  // A missing or empty list means no restriction, for channels as well as for object types.
  if (!channels.isArray() || channels.empty()) return true;
  for (const Json::Value& v : channels)
    if (Int(v) == ch) return true;
  return false;
}

// Positions StartIndex to StartIndex + Count - 1 that exist.
template <class T>
std::vector<T> Span(const std::vector<T>& all, const Json::Value& data) {
  // Negative values count as 0, and a missing Count gives nothing. Testing i - start against count
  // avoids the sum start + count, which could overflow for a huge Count. With 75 matches,
  // StartIndex 70 and Count 20 give positions 70 to 74.
  const int64_t start = std::max<int64_t>(0, Int(data["StartIndex"]));
  const int64_t count = std::max<int64_t>(0, Int(data["Count"]));
  std::vector<T> out;
  for (int64_t i = start; i < static_cast<int64_t>(all.size()) && i - start < count; ++i) out.push_back(all[size_t(i)]);
  return out;
}

// Undoes the id rule channel * 10000 + index + 1 after taking off the object base: 10042 is
// channel 1, index 41, and 520003 is channel 2, index 2. Id 0 would give channel 0 and index -1,
// so ids taken from a request need a lower bound check first. Face ids stay below the object base
// only for channels 0 to 49.
int64_t SnapChannel(int64_t uuid) { return ((uuid >= kObjectBase ? uuid - kObjectBase : uuid) - 1) / kChannelStride; }
int64_t SnapIndex(int64_t uuid) { return ((uuid >= kObjectBase ? uuid - kObjectBase : uuid) - 1) % kChannelStride; }
// Ranges from 50 to 99 and is fixed per id: 7 * 13 = 91 and 91 % 50 = 41, so face 7 has 91.
int FaceSimilarity(int64_t uuid) { return static_cast<int>(50 + (uuid * 13) % 50); }

std::string Picture(DevSimCore& core, uint32_t channel, uint32_t counter) {
  const auto& channels = core.Config().channels;
  const Rgb colour = channel < channels.size() ? channels[channel].colour : DefaultChannelColour(channel);
  std::string error;
  return Base64(EncodeStill(StillFormat::Jpeg, colour, channel, counter, kPictureSide, kPictureSide, error));
}

// Each byte is cut to eight bits, so an id gets the same feature in every reply, and ids 256 apart
// share one.
std::string Feature(int64_t id) {
  std::vector<uint8_t> bytes(32);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(id * 31 + int64_t(i) * 7);
  return Base64(bytes);
}

const char* GroupName(int64_t id) { return id == 1 ? "Staff" : "Visitors"; }

}  // namespace

// Today's faces are dealt to the channels in turn, so a channel's share is (kFaceTodaySnaps -
// channel) / channels rounded up. With 4 channels, channels 0 to 2 get 19 each and channel 3 gets
// 18, together 75.
int64_t FaceLibrary::FacesOn(int64_t channel, int64_t channels) const {
  if (channels <= 0 || channel >= channels) return kFaceSnapsPerChannel;
  return kFaceSnapsPerChannel + (kFaceTodaySnaps - channel + channels - 1) / channels;
}

// Must agree with FacesOn() on how today's faces are dealt; j is the face's place among those of
// all channels. With 4 channels, id 10042 has index 41 on channel 1, so j = 1 * 4 + 1 = 5 and its
// time is 00:15:00. Needs m_todayS, so EnsureMade() has to run first.
int64_t FaceLibrary::SnapTimeOf(int64_t uuid, int64_t channels) const {
  const int64_t k = SnapIndex(uuid);
  if (uuid >= kObjectBase) {
    if (k < kFaceObjectsPerChannel) return kFaceFirstSnapS + k * 60;
    return m_todayS + kFaceTodayFirstS + 30 + (k - kFaceObjectsPerChannel) * 60;
  }
  if (k < kFaceSnapsPerChannel || channels <= 0) return kFaceFirstSnapS + k * 60;
  const int64_t j = (k - kFaceSnapsPerChannel) * channels + SnapChannel(uuid);
  return m_todayS + kFaceTodayFirstS + j * 60;
}

// Runs under the caller's lock. The day is fixed at the first face request, so snap times do not
// move when midnight passes, and later calls return at once, which keeps the persons clients have
// added or changed.
void FaceLibrary::EnsureMade(DevSimCore& core) {
  if (m_made) return;
  m_made = true;
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  m_todayS = now - now % 86400;
  for (int64_t id = 1; id <= kFacePersons; ++id) {
    PersonRecord p;
    p.id = id;
    p.group = id % 2 == 1 ? 1 : 2;
    p.name = "Person " + std::to_string(id);
    p.age = std::to_string(20 + id % 40);
    p.sex = static_cast<int>(id % 2);
    m_persons[id] = p;
  }
  (void)core;
}

// Built by the same rule as in EnsureMade() instead of from m_persons, so it needs no lock and
// does not depend on an earlier request; changes made by clients do not show. Keep the two rules
// alike.
std::vector<FaceLibrary::Person> FaceLibrary::Persons() const {
  std::vector<Person> out;
  for (int64_t id = 1; id <= kFacePersons; ++id)
    out.push_back({id, id % 2 == 1 ? 1 : 2, "Person " + std::to_string(id)});
  return out;
}

std::vector<FaceLibrary::StoredPerson> FaceLibrary::Stored() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<StoredPerson> out;
  for (const auto& p : m_persons) {
    StoredPerson stored{{p.second.id, p.second.group, p.second.name}, p.second.image, {}};
    for (const auto& e : p.second.extra) stored.extraIds.push_back(e.first);
    out.push_back(stored);
  }
  return out;
}

// Uses the same colour, channel, counter and size as the generated "Image1" in Answer(), so keep
// the two in step. It touches no library state and needs no lock.
std::vector<uint8_t> FaceLibrary::PersonPicture(DevSimCore& core, int64_t id) const {
  const auto& channels = core.Config().channels;
  const Rgb colour = channels.empty() ? DefaultChannelColour(0) : channels[0].colour;
  std::string error;
  return EncodeStill(StillFormat::Jpeg, colour, 0, static_cast<uint32_t>(id), kPictureSide, kPictureSide, error);
}

std::map<std::string, uint64_t> FaceLibrary::Answered() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_answered;
}

// The key is a pointer, so without this a later session at the same address would find the old
// matches.
void FaceLibrary::Forget(const void* session) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_searches.erase(session);
}

bool FaceLibrary::Answer(DevSimCore& core, const void* session, const std::string& text, std::string& reply) {
  Json::Value request;
  // These two tests come before the lock and the counting, so a text that is no face request
  // changes nothing in the library and leaves `reply` alone.
  if (!ParseJsonObject(text, request) || !request["msgType"].isString()) return false;
  const std::string type = request["msgType"].asString();
  if (type.rfind("AI_", 0) != 0) return false;
  // A missing "data" becomes null, and lookups through this const reference then yield null too,
  // so the branches fall back to zeros and empty lists.
  const Json::Value& data = request["data"];
  const int channels = static_cast<int>(core.Config().channels.size());
  const auto SnapTime = [&](int64_t uuid) { return SnapTimeOf(uuid, channels); };

  // Held until the reply is built, picture encoding included, so requests of other sessions wait.
  // std::mutex is not recursive: nothing below may call Stored(), Answered() or Forget().
  std::lock_guard<std::mutex> lock(m_mutex);
  EnsureMade(core);
  Search& search = m_searches[session];
  Json::Value out(Json::objectValue);
  out["MsgId"] = data["MsgId"];

  const auto snapRecord = [&](int64_t uuid, bool full) {
    Json::Value r(Json::objectValue);
    r["UUId"] = Json::Int64(uuid);
    r["Chn"] = Json::Int64(SnapChannel(uuid));
    r["StartTime"] = Json::Int64(SnapTime(uuid));
    if (!full) return r;
    const uint32_t ch = static_cast<uint32_t>(SnapChannel(uuid));
    if (Flag(data, "WithFaceImage")) r["FaceImage"] = Picture(core, ch, static_cast<uint32_t>(SnapIndex(uuid)));
    // The offset keeps the background's counter apart from the face's, whose index is at most 114
    // (all of today's faces on one channel). Objects use 2000 and 3000 for the same reason.
    if (Flag(data, "WithBackgroud")) r["Background"] = Picture(core, ch, 1000 + static_cast<uint32_t>(SnapIndex(uuid)));
    if (Flag(data, "WithFeature")) r["Feature"] = Feature(uuid);
    return r;
  };
  const auto personRecord = [&](const PersonRecord& p, bool full) {
    Json::Value r(Json::objectValue);
    r["Id"] = Json::Int64(p.id);
    r["Name"] = p.name;
    if (!full) return r;
    r["GrpId"] = Json::Int64(p.group);
    r["Age"] = p.age;
    r["Sex"] = p.sex;
    r["Remark"] = p.remark;
    r["Chn"] = 0;
    if (Flag(data, "WithImage")) r["Image1"] = p.image.empty() ? Picture(core, 0, static_cast<uint32_t>(p.id)) : p.image;
    if (Flag(data, "WithFeature")) {
      r["Feature"] = Feature(p.id);
      r["FtVersion"] = 1;
    }
    return r;
  };

  if (type == "AI_searchSnapedFaces") {
    // Both ends are inclusive, and a missing or unreadable time leaves its end open.
    const int64_t from = Seconds(data["StartTime"], 0), to = Seconds(data["EndTime"], INT64_MAX);
    const Json::Value& compare = data["FaceInfo"];
    // A missing Similarity reads as 0 and still makes this a comparison, one that every face
    // passes because similarities start at 50.
    const bool comparing = compare.isArray() && !compare.empty() && Int(data["Similarity"]) >= 0;
    // Faces and similarities are parallel lists: entry i of one belongs to entry i of the other,
    // so they are cleared and filled together.
    search.faces.clear();
    search.similarity.clear();
    search.matchedId = comparing ? Int(compare[0]["Id"]) : 0;
    search.comparing = comparing;
    for (int ch = 0; ch < channels; ++ch) {
      if (!Contains(data["Chn"], ch)) continue;
      for (int64_t k = 0; k < FacesOn(ch, channels); ++k) {
        const int64_t uuid = ch * kChannelStride + k + 1;
        if (SnapTime(uuid) < from || SnapTime(uuid) > to) continue;
        // Asked for 90, face 3 (39 % 50 + 50 = 89) is left out and face 7 (91) is kept.
        if (comparing && FaceSimilarity(uuid) < Int(data["Similarity"])) continue;
        search.faces.push_back(uuid);
        search.similarity.push_back(FaceSimilarity(uuid));
      }
    }
    out["Count"] = Json::UInt64(search.faces.size());
  } else if (type == "AI_getSnapedFaces") {
    Json::Value list(Json::arrayValue);
    // Has to be clamped exactly as in Span(), because start + i below finds the similarity that
    // belongs to the i-th record of the page.
    const int64_t start = std::max<int64_t>(0, Int(data["StartIndex"]));
    const std::vector<int64_t> span = Span(search.faces, data);
    for (size_t i = 0; i < span.size(); ++i) {
      Json::Value r = snapRecord(span[i], false);
      if (search.comparing) {
        r["Similarity"] = search.similarity[size_t(start) + i];
        r["MatchedId"] = Json::Int64(search.matchedId);
      }
      list.append(r);
    }
    out["TotalCount"] = Json::UInt64(search.faces.size());
    out["SnapedFaceInfo"] = list;
  } else if (type == "AI_getSnapedFacesById") {
    Json::Value list(Json::arrayValue);
    // Ids outside the library, and object ids, are skipped without an error, so Count can be
    // smaller than the number asked. The test for uuid > 0 keeps out id 0, whose index of -1 would
    // pass the upper bound.
    for (int64_t uuid : Ids(data["UUIds"]))
      if (uuid > 0 && SnapChannel(uuid) < channels && SnapIndex(uuid) < FacesOn(SnapChannel(uuid), channels) &&
          uuid < kObjectBase)
        list.append(snapRecord(uuid, true));
    out["Count"] = list.size();
    out["SnapedFaceInfo"] = list;
  } else if (type == "AI_stopSearchSnapedFaces") {
    // Only the face matches go; the session's object and person matches stay.
    search.faces.clear();
    search.similarity.clear();
    out["Result"] = 0;
  } else if (type == "AI_searchSnapedObjects") {
    const int64_t from = Seconds(data["StartTime"], 0), to = Seconds(data["EndTime"], INT64_MAX);
    search.objects.clear();
    for (int ch = 0; ch < channels; ++ch) {
      if (!Contains(data["Chn"], ch)) continue;
      // Unlike today's faces, objects are not shared out: each channel has all 24, at the same
      // times.
      for (int64_t k = 0; k < kFaceObjectsPerChannel + kFaceTodayObjectsPerChannel; ++k) {
        const int64_t uuid = kObjectBase + ch * kChannelStride + k + 1;
        const int kind = k % 2 == 0 ? 1 : 2;
        if (SnapTime(uuid) < from || SnapTime(uuid) > to || !Contains(data["Type"], kind)) continue;
        search.objects.push_back(uuid);
      }
    }
    out["Count"] = Json::UInt64(search.objects.size());
  } else if (type == "AI_getSnapedObjects") {
    Json::Value list(Json::arrayValue);
    for (int64_t uuid : Span(search.objects, data)) list.append(snapRecord(uuid, false));
    out["TotalCount"] = Json::UInt64(search.objects.size());
    out["SnapedObjInfo"] = list;
  } else if (type == "AI_getSnapedObjectsById") {
    Json::Value list(Json::arrayValue);
    for (int64_t uuid : Ids(data["UUIds"])) {
      // The object base itself is excluded because it would decode to index -1.
      if (uuid <= kObjectBase || SnapChannel(uuid) >= channels ||
          SnapIndex(uuid) >= kFaceObjectsPerChannel + kFaceTodayObjectsPerChannel)
        continue;
      // Starts from the short record, since the full one would add the face pictures; the object's
      // own pictures follow below.
      Json::Value r = snapRecord(uuid, false);
      const uint32_t ch = static_cast<uint32_t>(SnapChannel(uuid));
      r["EndTime"] = Json::Int64(SnapTime(uuid) + 10);
      r["SnapId"] = Json::Int64(uuid - kObjectBase);
      r["Type"] = SnapIndex(uuid) % 2 == 0 ? 1 : 2;
      if (Flag(data, "WithObjectImage")) r["ObjectImage"] = Picture(core, ch, 2000 + uint32_t(SnapIndex(uuid)));
      if (Flag(data, "WithBackgroud")) r["Background"] = Picture(core, ch, 3000 + uint32_t(SnapIndex(uuid)));
      list.append(r);
    }
    out["Count"] = list.size();
    out["SnapedObjInfo"] = list;
  } else if (type == "AI_addCompareFaces") {
    Json::Value results(Json::arrayValue), kept(Json::arrayValue);
    for (const Json::Value& pic : data["FaceInfo"]) {
      // A picture without data gets result 1 and is echoed without a new id, so results and
      // FaceInfo stay in the order of the request.
      const bool ok = pic["Image1"].isString() && !pic["Image1"].asString().empty();
      results.append(ok ? 0 : 1);
      Json::Value copy = pic;
      if (ok) {
        // Compare pictures, added persons and extra pictures draw from this one counter, so their
        // ids never collide; the first one given is 100001.
        copy["Id"] = Json::Int64(++m_nextId);
        if (!copy.isMember("GrpId")) copy["GrpId"] = 1;
        copy["Feature"] = Feature(m_nextId);
        m_compare[m_nextId] = pic["Image1"].asString();
      }
      kept.append(copy);
    }
    out["Count"] = results.size();
    out["Result"] = results;
    out["FaceInfo"] = kept;
  } else if (type == "AI_getGroupConfig") {
    Json::Value groups(Json::arrayValue);
    for (int64_t id : {1, 2}) {
      Json::Value g(Json::objectValue);
      g["Id"] = Json::Int64(id);
      g["Name"] = GroupName(id);
      g["Policy"] = id == 1 ? 1 : 0;
      groups.append(g);
    }
    out["Count"] = groups.size();
    out["Group"] = groups;
  } else if (type == "AI_searchAddedFaces") {
    // A missing group reads as 0 and selects everybody. The map is ordered, so the matches come by
    // ascending id.
    const int64_t group = Int(data["FaceInfo"][0]["GrpId"]);
    search.persons.clear();
    for (const auto& p : m_persons)
      if (group == 0 || p.second.group == group) search.persons.push_back(p.first);
    out["Count"] = Json::UInt64(search.persons.size());
  } else if (type == "AI_getAddedFaces") {
    Json::Value list(Json::arrayValue);
    for (int64_t id : Span(search.persons, data))
      if (m_persons.count(id)) list.append(personRecord(m_persons[id], false));
    // Counts the records of this page, not all matches as TotalCount does for faces and objects.
    out["Count"] = list.size();
    out["FaceInfo"] = list;
  } else if (type == "AI_getAddedFacesById") {
    Json::Value list(Json::arrayValue);
    // The count() test matters because operator[] would add a blank person for an unknown id.
    for (int64_t id : Ids(data["FacesId"]))
      if (m_persons.count(id)) list.append(personRecord(m_persons[id], true));
    out["Count"] = list.size();
    out["FaceInfo"] = list;
  } else if (type == "AI_addFaces" || type == "AI_modifyFaces") {
    // Only the first entry is handled, giving a single result: 0 done, 1 name or needed picture
    // missing, 2 no such person to modify.
    const Json::Value& p = data["FaceInfo"][0];
    const bool adding = type == "AI_addFaces";
    int result = 0;
    if (!p.isObject() || !p["Name"].isString() || p["Name"].asString().empty()) {
      result = 1;
    } else if (adding && (!p["Image1"].isString() || p["Image1"].asString().empty())) {
      result = 1;
    } else if (!adding && !m_persons.count(Int(p["Id"]))) {
      result = 2;
    } else {
      // Reached only after the checks, so operator[] creates a record just for an addition. The
      // counter is raised here and read again on the next line.
      PersonRecord& r = m_persons[adding ? ++m_nextId : Int(p["Id"])];
      r.id = adding ? m_nextId : Int(p["Id"]);
      // Group, age, remark and picture keep their former value when the request leaves them out;
      // for a new person that is the record's default.
      r.group = p.isMember("GrpId") ? Int(p["GrpId"]) : r.group;
      r.name = p["Name"].asString();
      r.age = p["Age"].isString() ? p["Age"].asString() : r.age;
      r.sex = static_cast<int>(Int(p["Sex"]));
      r.remark = p["Remark"].isString() ? p["Remark"].asString() : r.remark;
      if (p["Image1"].isString() && !p["Image1"].asString().empty()) r.image = p["Image1"].asString();
    }
    Json::Value results(Json::arrayValue);
    results.append(result);
    out["Result"] = results;
  } else if (type == "AI_getExtraFaces") {
    Json::Value list(Json::arrayValue);
    const int64_t person = Int(data["FaceId"]);
    if (m_persons.count(person)) {
      for (const auto& e : m_persons[person].extra) {
        Json::Value r(Json::objectValue);
        r["Id"] = Json::Int64(e.first);
        r["FaceId"] = Json::Int64(person);
        if (Flag(data, "WithImage")) r["Image"] = e.second;
        list.append(r);
      }
    }
    out["Count"] = list.size();
    out["ExtFaceInfo"] = list;
  } else if (type == "AI_addExtraFaces") {
    // One result and one id per picture asked, in order (0 and the new id,
    // or 1 and 0 for a picture of an unknown person or without "Image").
    Json::Value results(Json::arrayValue), ids(Json::arrayValue);
    for (const Json::Value& e : data["ExtFaceInfo"]) {
      const int64_t person = Int(e["FaceId"]);
      // Tested before the map is indexed below, so an unknown person is not created by asking.
      if (!m_persons.count(person) || !e["Image"].isString()) {
        results.append(1);
        ids.append(0);
        continue;
      }
      m_persons[person].extra[++m_nextId] = e["Image"].asString();
      results.append(0);
      ids.append(Json::Int64(m_nextId));
    }
    out["Result"] = results;
    out["Id"] = ids;
    out["Count"] = results.size();
  } else if (type == "AI_deleteExtraFaces") {
    // One result per id asked: 0 deleted, 1 no such picture.
    Json::Value results(Json::arrayValue);
    for (const Json::Value& e : data["ExtFaceInfo"]) {
      int removed = 0;
      // Only the picture's id is read, so each person is tried; ids are unique, so at most one
      // picture goes. The same id twice in a request gives 0, then 1.
      for (auto& p : m_persons) removed += static_cast<int>(p.second.extra.erase(Int(e["Id"])));
      results.append(removed > 0 ? 0 : 1);
    }
    out["Result"] = results;
    out["Count"] = results.size();
  } else {
    out["Result"] = -1;  // a face message the device does not know
  }
  // Unknown "AI_" types are counted and answered as well.
  ++m_answered[type];
  Json::Value message(Json::objectValue);
  message["msgType"] = type;
  message["data"] = out;
  reply = CompactJson(message);
  return true;
}

}  // namespace devsim
