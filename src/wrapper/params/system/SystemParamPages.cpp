// The parameter pages of one family by key, the system pages: system
// information and disks, general settings, PTZ and serial port, device users,
// device log search, maintenance, defaults and automatic upgrade. A page's
// class lives in this folder; until it exists its key is served by the base
// page (kNotBuilt).
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/system/CSysInfBase.h"
#include "wrapper/params/system/Devlog.h"
#include "wrapper/params/system/SysParamUSer.h"

namespace qvwrapper {

std::vector<ParamPageRow> SystemParamPages() {
  return {
      {502, "CSysInfBase", &NewParamPage<CSysInfBase>},
      {503, "SysInfHdd", kNotBuilt},
      {504, "SysParamSerial", kNotBuilt},
      {505, "SysParamUSer", &NewParamPage<SysParamUSer>},
      {510, "SysParamPTZ", kNotBuilt},
      {521, "Defaultparam", kNotBuilt},
      {524, "SysParamDst", kNotBuilt},
      {525, "CSysMaintain", kNotBuilt},
      {556, "AutoUpgrade", kNotBuilt},
      {558, "CSystemID", kNotBuilt},
      {160608, "Devlog", &NewParamPage<Devlog>},
  };
}

}  // namespace qvwrapper
