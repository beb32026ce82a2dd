// The parameter pages of one family by key, the network pages: RTSP and DDNS,
// network base, custom protocol and address filters, network security,
// certificates and keys, platform access and push, the parameter file, e-mail
// and FTP, cloud storage, Wi-Fi, HTTP post and reports. A page's class lives
// in this folder; until it exists its key is served by the base page
// (kNotBuilt). Pages whose schema says everything are the engine's page
// itself.
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/network/CGetSetParam.h"
#include "wrapper/params/network/ChannelMaskRecordPage.h"
#include "wrapper/params/network/EPlatform.h"
#include "wrapper/params/network/FTP.h"
#include "wrapper/params/network/IPFilter.h"
#include "wrapper/params/network/KaldoCloSto.h"
#include "wrapper/params/network/NetBase.h"
#include "wrapper/params/network/NetFilter.h"
#include "wrapper/params/network/NormalCloSto.h"
#include "wrapper/params/network/QVPush.h"
#include "wrapper/params/network/QVPushSubscription.h"
#include "wrapper/params/network/SXHTTPS.h"
#include "wrapper/params/network/SendCertificate.h"
#include "wrapper/params/network/SwitchSet.h"

namespace qvwrapper {

std::vector<ParamPageRow> NetworkParamPages() {
  return {
      {511, "NetBase", &NewParamPage<NetBase>},
      {512, "NetDNS", &NewSchemaPage<512>},
      {514, "NetEmail", &NewSchemaPage<514>},
      {529, "PlatformSet", &NewSchemaPage<529>},
      {547, "IPFilter", &NewParamPage<IPFilter>},
      {548, "RTSP", &NewSchemaPage<548>},
      {549, "FTP", &NewParamPage<FTP>},
      {563, "NormalCloSto", &NewParamPage<NormalCloSto>},
      {564, "NormalCloStoEm", &NewSchemaPage<564>},
      {589, "ProManage", &NewSchemaPage<589>},
      {596, "QVPush", &NewParamPage<QVPush>},
      {709, "EPlatform", &NewParamPage<EPlatform>},
      {713, "SwitchSet", &NewParamPage<SwitchSet>},
      {717, "KaldoWifi", &NewSchemaPage<717>},
      {722, "GB28181", &NewSchemaPage<722>},
      {728, "QVPushSubscription", &NewParamPage<QVPushSubscription>},
      {804, "HttpSet", &NewSchemaPage<804>},
      {805, "KaldoCloSto", &NewParamPage<KaldoCloSto>},
      {809, "NetFilter", &NewParamPage<NetFilter>},
      {810, "VIRNReport", &NewSchemaPage<810>},
      {813, "NewNetEmail", &NewSchemaPage<813>},
      {819, "IEEEX", &NewChannelMaskRecordPage<819, true>},
      {822, "SSL", &NewChannelMaskRecordPage<822, true>},
      {823, "SendCertificate", &NewParamPage<SendCertificate>},
      {825, "SNMP", &NewChannelMaskRecordPage<825, false>},
      {827, "SXHTTPS", &NewParamPage<SXHTTPS>},
      {863, "IPFilterList", &NewSchemaPage<863>},
      {866, "FtpPlan", &NewSchemaPage<866>},
      {872, "NetVPN", &NewChannelMaskRecordPage<872, true>},
      {161121, "CGetSetParam", &NewParamPage<CGetSetParam>},
  };
}

}  // namespace qvwrapper
