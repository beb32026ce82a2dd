// The camera parameter page: the parameters of the checked IP camera
// channels exported into a folder the operator chooses in the client's
// dialog, one file per channel ("IPC_CH<n>.bin"), with progress as each
// file is written; and one file the operator chooses imported into the
// checked channels. The page holds only the handles the client gives it
// (MainType 54), never a path. Results come as MainType 55: "Exporting"
// per channel, then "Success" and "Failed"; an import's "Status" per
// channel (0 written, -1 failed). The result line carries data-state
// "waiting", "ok" or "failed" and the answer as text.
(function () {
  var CHOOSE_FOLDER = 55, CHOOSE_FILE = 56;
  var EXPORT = 140, IMPORT = 141;
  var state = { pending: "", file: "" };

  function show(stateWord, text) {
    var line = document.getElementById("ipc_result");
    line.setAttribute("data-state", stateWord);
    line.textContent = text;
  }

  function channelCount() {
    var login = qvMain.login || {};
    return typeof login.ChannelNum === "number" && login.ChannelNum > 0 ? login.ChannelNum : 1;
  }

  function fillChannels() {
    var box = document.getElementById("ipc_channels");
    var count = channelCount();
    if (box.children.length === count) return;
    clearNode(box);
    for (var c = 1; c <= count; ++c) {
      var label = el("label", { "class": "check" });
      label.appendChild(el("input", { type: "checkbox", id: "ipc_ch" + c, value: String(c) }));
      label.appendChild(document.createTextNode(String(c)));
      box.appendChild(label);
    }
  }

  function checkedChannels() {
    var out = [];
    var boxes = document.querySelectorAll("#ipc_channels input");
    for (var i = 0; i < boxes.length; ++i) if (boxes[i].checked) out.push(parseInt(boxes[i].value, 10));
    return out;
  }

  function choose(kind, what) {
    if (!checkedChannels().length && what !== "file") return show("failed", T("IDS_WEB_IPC_NO_CHANNEL"));
    state.pending = what;
    if (what === "export") show("waiting", T("IDS_WEB_MAINT_WAITING"));
    qvMain.plugin.call(methodEnum.MethodParamBackup, kind, { ID: 0 });
  }

  function onChosen(subType, data) {
    var what = state.pending;
    state.pending = "";
    data = data || {};
    if (data.Code !== 0 || typeof data.Path !== "string") {
      if (what === "export") show("failed", T("IDS_WEB_DEVLOG_NO_FOLDER"));
      return;
    }
    if (what === "file" && subType === CHOOSE_FILE) {
      state.file = data.Path;
      document.getElementById("ipc_chosen").textContent = T("IDS_WEB_IPC_FILE_CHOSEN");
      return;
    }
    if (what !== "export" || subType !== CHOOSE_FOLDER) return;
    var channels = checkedChannels();
    document.getElementById("ipc_progress").textContent = "";
    show("waiting", T("IDS_WEB_MAINT_WAITING"));
    qvMain.plugin.call(methodEnum.MethodImExportParam, EXPORT, {
      Channel: channels, filePath: data.Path,
      fileName: channels.map(function (c) { return "IPC_CH" + c + ".bin"; })
    });
  }

  function onResult(subType, data) {
    data = data || {};
    if (subType === EXPORT && Array.isArray(data.Exporting)) {
      document.getElementById("ipc_progress").textContent = textArg(T("IDS_WEB_IPC_EXPORTING"), data.Exporting[0]);
      return;
    }
    if (subType === EXPORT && Array.isArray(data.Success)) {
      var failed = Array.isArray(data.Failed) ? data.Failed : [];
      return show(failed.length ? "failed" : "ok",
                  "Success " + JSON.stringify(data.Success) + " Failed " + JSON.stringify(failed));
    }
    if (subType === IMPORT && Array.isArray(data.Status)) {
      var bad = data.Status.some(function (s) { return s !== 0; });
      show(bad ? "failed" : "ok", "Status " + JSON.stringify(data.Status));
    }
  }

  qvCfg.register("ipcparam", {
    init: function () {
      fillChannels();
      document.getElementById("ipc_export").addEventListener("click", function () { choose(CHOOSE_FOLDER, "export"); });
      document.getElementById("ipc_choose").addEventListener("click", function () { choose(CHOOSE_FILE, "file"); });
      document.getElementById("ipc_import").addEventListener("click", function () {
        var channels = checkedChannels();
        if (!state.file) return show("failed", T("IDS_WEB_IPC_NO_FILE"));
        if (!channels.length) return show("failed", T("IDS_WEB_IPC_NO_CHANNEL"));
        show("waiting", T("IDS_WEB_MAINT_WAITING"));
        qvMain.plugin.call(methodEnum.MethodImExportParam, IMPORT, { filePath: state.file, fileName: "", ChArr: channels });
      });
    },
    open: function () { fillChannels(); },
    onMessage: function (message) {
      if (message.MainType === eventEnum.MsgParamBackupEvent && state.pending) onChosen(message.SubType, message.Data);
      else if (message.MainType === eventEnum.MsgImExportEvent) onResult(message.SubType, message.Data);
    }
  });
})();
