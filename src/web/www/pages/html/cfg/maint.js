// The maintenance page: the device's remote tests (reboot, FTP, DDNS,
// disk format, e-mail) with their answers (MainType 7), and the firmware
// upgrade of a chosen file with its progress (MainType 6), and the backup
// of the device's parameters into a folder chosen in the client's dialog
// (MainType 54 names it by a handle; the client asks for the file's name
// before it sends the query, answered as MainType 5). The result line
// carries data-state: "waiting", "ok" or "failed", and the answer's text.
(function () {
  var TEST = { Email: 301, DDNS: 302, Reboot: 303, HddFormat: 309, Ftp: 323 };
  var UPGRADE = { ChooseFile: 37, Start: 38, Stop: 39 };
  var FAILED_STATUS = ["upgrade close", "read file error", "invalid file", "version error", "version same",
                       "language error", "ipc upgrade error", "start failed"];
  var CHOOSE_FOLDER = 55;
  var BACKUP_NAME = "ipcParamPage";
  var QUERY_WITH_DATA = 900;
  var state = { file: "", backupFolder: "" };

  function show(stateWord, text) {
    var line = document.getElementById("maint_result");
    line.setAttribute("data-state", stateWord);
    line.textContent = text;
  }

  function remoteTest(kind, data) {
    show("waiting", T("IDS_WEB_MAINT_WAITING"));
    qvMain.plugin.call(methodEnum.MethodRemoteTest, kind, { RemoteTestData: data || {} });
  }

  function upgrade(subType, data) {
    qvMain.plugin.call(methodEnum.MethodRemoteUpgrade, subType, data || {});
  }

  function onTestAnswer(kind, data) {
    data = data || {};
    var failed = (typeof data.Code === "number" && data.Code !== errCodeEnum.ErrSuccess) ||
                 (typeof data.RetVal === "number" && data.RetVal !== 0);
    var text = kind + ": " + (typeof data.RetMsg === "string" && data.RetMsg ? data.RetMsg : (failed ? "failed" : "ok"));
    show(failed ? "failed" : "ok", text);
  }

  function onUpgrade(subType, data) {
    data = data || {};
    if (subType === UPGRADE.ChooseFile) {
      if (typeof data.Data === "string") {
        state.file = data.Data;
        document.getElementById("maint_file").textContent = data.Data;
      }
      return;
    }
    if (subType === UPGRADE.Stop) {
      show(data.Code === errCodeEnum.ErrSuccess ? "ok" : "failed", "upgrade stopped");
      return;
    }
    if (subType !== UPGRADE.Start || typeof data.status !== "string") {
      if (subType === UPGRADE.Start) show("failed", "upgrade failed");
      return;
    }
    if (data.status === "do in callback") return show("waiting", T("IDS_WEB_MAINT_WAITING"));
    if (data.status === "percent" && typeof data.percent === "number") {
      document.getElementById("maint_progress").value = data.percent;
      return show("waiting", data.percent + " %");
    }
    if (data.status === "upgrade ok") {
      document.getElementById("maint_progress").value = 100;
      return show("ok", data.status);
    }
    if (FAILED_STATUS.indexOf(data.status) >= 0) return show("failed", data.status);
    show("waiting", data.status);
  }

  function onFolderChosen(data) {
    data = data || {};
    if (data.Code !== 0 || typeof data.Path !== "string") return;
    state.backupFolder = data.Path;
    document.getElementById("maint_backup_chosen").textContent = T("IDS_WEB_MAINT_BACKUP_CHOSEN");
  }

  function onBackupAnswer(data) {
    if (!data || data.Page !== paramPage.MsgParamExportIPC) return;
    show(data.ParamData === "suc" ? "ok" : "failed", data.ParamData === "suc" ? "backup ok" : "backup failed");
  }

  function on(id, handler) {
    document.getElementById(id).addEventListener("click", handler);
  }

  qvCfg.register("maint", {
    init: function () {
      on("maint_reboot", function () { remoteTest(TEST.Reboot); });
      on("maint_ftp", function () { remoteTest(TEST.Ftp); });
      on("maint_ddns", function () { remoteTest(TEST.DDNS); });
      on("maint_format", function () { remoteTest(TEST.HddFormat, { HddNO: 0 }); });
      on("maint_email", function () {
        remoteTest(TEST.Email, {
          SMTP: document.getElementById("maint_smtp").value,
          Port: parseInt(document.getElementById("maint_port").value, 10) || 0,
          SendEmail: document.getElementById("maint_from").value,
          RecvEmail: document.getElementById("maint_to").value,
          SendEmailPW: document.getElementById("maint_pw").value
        });
      });
      on("maint_choose", function () { upgrade(UPGRADE.ChooseFile, { FilePath: "" }); });
      on("maint_start", function () {
        if (!state.file) return show("failed", T("IDS_WEB_MAINT_NO_FILE"));
        document.getElementById("maint_progress").value = 0;
        upgrade(UPGRADE.Start, { ID: 0, FilePath: state.file, Channelmask: 0, Channelmask_EX: [0, 0, 0, 0, 0, 0, 0, 0],
                                 Filetype: 0, time_sleep: 0 });
      });
      on("maint_stop", function () { upgrade(UPGRADE.Stop); });
      on("maint_backup_folder", function () {
        qvMain.plugin.call(methodEnum.MethodParamBackup, CHOOSE_FOLDER, { ID: 0 });
      });
      on("maint_backup", function () {
        if (!state.backupFolder) return show("failed", T("IDS_WEB_MAINT_NO_FOLDER"));
        show("waiting", T("IDS_WEB_MAINT_WAITING"));
        qvMain.plugin.param(paramPage.MsgParamExportIPC, QUERY_WITH_DATA,
                            JSON.stringify({ filePath: state.backupFolder, fileName: BACKUP_NAME }), paramOpt.Read);
      });
    },
    open: function () {},
    onMessage: function (message) {
      if (message.MainType === eventEnum.MsgRemoteTestEvent) onTestAnswer(message.SubType, message.Data);
      else if (message.MainType === eventEnum.MsgUpgradeEvent) onUpgrade(message.SubType, message.Data);
      else if (message.MainType === eventEnum.MsgParamBackupEvent && message.SubType === CHOOSE_FOLDER) onFolderChosen(message.Data);
      else if (message.MainType === eventEnum.MsgParamEvent) onBackupAnswer(message.Data);
    }
  });
})();
