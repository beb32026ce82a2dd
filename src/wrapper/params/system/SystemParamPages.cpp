// The parameter pages of one family by key, the system pages: system
// information and disks, general settings, PTZ and serial port, device users,
// device log search, maintenance, defaults and automatic upgrade. Pages
// whose schema says everything are the engine's page itself; the others are
// classes of this folder with their hooks.
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/system/CSysInfBase.h"
#include "wrapper/params/system/Defaultparam.h"
#include "wrapper/params/system/Devlog.h"
#include "wrapper/params/system/SysInfHdd.h"
#include "wrapper/params/system/SysParamDst.h"
#include "wrapper/params/system/SysParamPTZ.h"
#include "wrapper/params/system/SysParamUSer.h"

namespace qvwrapper {

std::vector<ParamPageRow> SystemParamPages() {
  return {
      {502, "CSysInfBase", &NewParamPage<CSysInfBase>},
      {503, "SysInfHdd", &NewParamPage<SysInfHdd>},
      {504, "SysParamSerial", &NewSchemaPage<504>},
      {505, "SysParamUSer", &NewParamPage<SysParamUSer>},
      {510, "SysParamPTZ", &NewParamPage<SysParamPTZ>},
      {521, "Defaultparam", &NewParamPage<Defaultparam>},
      {524, "SysParamDst", &NewParamPage<SysParamDst>},
      {525, "CSysMaintain", &NewSchemaPage<525>},
      {556, "AutoUpgrade", &NewSchemaPage<556>},
      {558, "CSystemID", &NewSchemaPage<558>},
      {160608, "Devlog", &NewParamPage<Devlog>},
  };
}

}  // namespace qvwrapper
