// The text ids the face record dialog, the group chooser and the live face
// alarm list show (coreText).
#pragma once

namespace FaceRecordTexts {

constexpr int kEmptyName = 287;
constexpr int kOk = 754;
constexpr int kCancel = 755;
constexpr int kName = 761;
constexpr int kAdd = 767;
constexpr int kModifyTitle = 768;
constexpr int kSimilarity = 796;
constexpr int kEmail = 907;
// The object kinds' names in the live list (texts of their own: 1006 and
// 1007 are the device log's behaviour texts).
constexpr int kHuman = 4994;
constexpr int kVehicle = 4995;
constexpr int kModify = 1010;
constexpr int kDetails = 1011;
constexpr int kModified = 1013;
constexpr int kAdded = 1014;
constexpr int kRowSimilarity = 1015;
constexpr int kRowGroup = 1016;
constexpr int kMale = 1017;
constexpr int kFemale = 1018;
constexpr int kAddRefused = 1019;
constexpr int kModifyRefused = 1020;
constexpr int kPolicy0 = 1021;
constexpr int kPolicy1 = 1022;
constexpr int kPolicy2 = 1023;
constexpr int kChooseFiles = 1024;
constexpr int kSnapshot = 1026;
constexpr int kDevice = 1027;
constexpr int kChannel = 1028;
constexpr int kTime = 1029;
constexpr int kPolicy = 1030;
constexpr int kAddTo = 1031;
constexpr int kExit = 1032;
constexpr int kPerson = 1033;
constexpr int kGroup = 1034;
constexpr int kSex = 1035;
constexpr int kAge = 1036;
constexpr int kCountry = 1037;
constexpr int kNation = 1038;
constexpr int kNativePlace = 1039;
constexpr int kPhone = 1040;
constexpr int kIdCode = 1041;
constexpr int kOccupation = 1042;
constexpr int kDomicile = 1043;
constexpr int kRemark = 1044;
constexpr int kBrowse = 1045;
constexpr int kExtraPictures = 1046;
constexpr int kRemove = 1047;
constexpr int kModifyButton = 140;
constexpr int kPicturesTitle = 628;
constexpr int kStranger = 1135;
constexpr int kMatched = 1136;

}  // namespace FaceRecordTexts
