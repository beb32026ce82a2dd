// The parameter pages of one family by key, the network pages: RTSP and DDNS,
// network base, custom protocol and address filters, network security,
// certificates and keys, platform access and push, the parameter file, e-mail
// and FTP, cloud storage, Wi-Fi, HTTP post and reports. A page's class lives
// in this folder; until it exists its key is served by the base page
// (kNotBuilt). Pages whose schema says everything are the engine's page
// itself.
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/network/IPFilter.h"
#include "wrapper/params/network/NetBase.h"
#include "wrapper/params/network/NetFilter.h"

namespace qvwrapper {

std::vector<ParamPageRow> NetworkParamPages() {
  return {
      {511, "NetBase", &NewParamPage<NetBase>},
      {512, "NetDNS", &NewSchemaPage<512>},
      {514, "NetEmail", kNotBuilt},
      {529, "PlatformSet", kNotBuilt},
      {547, "IPFilter", &NewParamPage<IPFilter>},
      {548, "RTSP", &NewSchemaPage<548>},
      {549, "FTP", kNotBuilt},
      {563, "NormalCloSto", kNotBuilt},
      {564, "NormalCloStoEm", kNotBuilt},
      {589, "ProManage", &NewSchemaPage<589>},
      {596, "QVPush", kNotBuilt},
      {709, "EPlatform", kNotBuilt},
      {713, "SwitchSet", kNotBuilt},
      {717, "KaldoWifi", kNotBuilt},
      {722, "GB28181", kNotBuilt},
      {728, "QVPushSubscription", kNotBuilt},
      {804, "HttpSet", kNotBuilt},
      {805, "KaldoCloSto", kNotBuilt},
      {809, "NetFilter", &NewParamPage<NetFilter>},
      {810, "VIRNReport", kNotBuilt},
      {813, "NewNetEmail", kNotBuilt},
      {819, "IEEEX", kNotBuilt},
      {822, "SSL", kNotBuilt},
      {823, "SendCertificate", kNotBuilt},
      {825, "SNMP", kNotBuilt},
      {827, "SXHTTPS", kNotBuilt},
      {863, "IPFilterList", kNotBuilt},
      {866, "FtpPlan", kNotBuilt},
      {872, "NetVPN", kNotBuilt},
      {161121, "CGetSetParam", kNotBuilt},
  };
}

}  // namespace qvwrapper
