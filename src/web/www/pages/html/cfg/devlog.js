// The device log page: a search of the device's own log over the page's
// asynchronous JSON exchange ("LOG_getlogInfo", answered in chunks as
// MainType 19 until one carries "SendOver"), and its export to a
// spreadsheet: the client asks the operator for a folder (MainType 54
// names it by a handle), then writes the rows the page sends (MainType 56
// answers). The result line carries data-state: "waiting", "ok" or
// "failed", and the table's rows data-count once a search is complete.
(function () {
  var CHOOSE_FOLDER = 55;
  var EXPORT_SUBTYPE = 1;
  var LOG_TABLE = 1;  // the spreadsheet's "time", "oper", "info" columns
  var FILE_NAME = "DeviceLog.xls";
  var ALARM = 2;
  var state = { rows: [], searching: false, exporting: false };

  function show(stateWord, text) {
    var line = document.getElementById("devlog_result");
    line.setAttribute("data-state", stateWord);
    line.textContent = text;
  }

  function pad(n) { return (n < 10 ? "0" : "") + n; }

  // "YYYY-MM-DD HH:MM:SS" into the device's time object, or null.
  function timeOf(text) {
    var m = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$/.exec(text.trim());
    if (!m) return null;
    return { year: +m[1], month: +m[2], day: +m[3], hour: +m[4], minute: +m[5], second: +m[6] };
  }

  function rowOf(entry) {
    var t = (entry.time && entry.time.time) || {};
    var channel = entry.SubInfo && typeof entry.SubInfo.ChnID === "number" ? entry.SubInfo.ChnID : -1;
    return {
      time: t.year + "-" + pad(t.month) + "-" + pad(t.day) + " " + pad(t.hour) + ":" + pad(t.minute) + ":" + pad(t.second),
      oper: entry.MainType + "/" + entry.Operation,
      info: entry.MainType === ALARM && channel >= 0 ? "CH" + (channel + 1) : ""
    };
  }

  function draw() {
    var body = document.getElementById("devlog_rows");
    clearNode(body);
    state.rows.forEach(function (row) {
      var tr = el("tr");
      tr.appendChild(el("td", {}, row.time));
      tr.appendChild(el("td", {}, row.oper));
      tr.appendChild(el("td", {}, row.info));
      body.appendChild(tr);
    });
  }

  function search() {
    var start = timeOf(document.getElementById("devlog_start").value);
    var end = timeOf(document.getElementById("devlog_end").value);
    if (!start || !end) return show("failed", T("IDS_WEB_DEVLOG_BAD_TIME"));
    state.rows = [];
    state.searching = true;
    document.getElementById("devlog_table").removeAttribute("data-count");
    draw();
    show("waiting", T("IDS_WEB_MAINT_WAITING"));
    qvMain.plugin.call(methodEnum.MethodJsonAsync, 0, {
      ID: 0,
      param: { msgType: "LOG_getlogInfo", data: { MainType: 255, StartTime: start, EndTime: end } }
    });
  }

  function onAnswer(answer) {
    if (!state.searching || !answer || answer.msgType !== undefined && answer.msgType !== "LOG_getlogInfo") return;
    var data = answer.data || {};
    (Array.isArray(data.logInfo) ? data.logInfo : []).forEach(function (entry) { state.rows.push(rowOf(entry)); });
    draw();
    if (data.SendOver !== 1) return;
    state.searching = false;
    document.getElementById("devlog_table").setAttribute("data-count", String(state.rows.length));
    show("ok", textArg(T("IDS_WEB_DEVLOG_FOUND"), state.rows.length));
  }

  function onFolderChosen(data) {
    if (!state.exporting) return;
    state.exporting = false;
    data = data || {};
    if (data.Code !== 0 || typeof data.Path !== "string") return show("failed", T("IDS_WEB_DEVLOG_NO_FOLDER"));
    qvMain.plugin.call(methodEnum.MethodExportExcel, EXPORT_SUBTYPE, {
      ID: 0, Path: data.Path, FileName: FILE_NAME, FileRow: state.rows.length, FileCol: 3, ExcelType: LOG_TABLE,
      FileData: state.rows
    });
  }

  function onExported(data) {
    var ok = data && data.Code === errCodeEnum.ErrSuccess;
    show(ok ? "ok" : "failed", T(ok ? "IDS_WEB_DEVLOG_EXPORTED" : "IDS_WEB_DEVLOG_EXPORT_FAILED"));
  }

  qvCfg.register("devlog", {
    init: function () {
      document.getElementById("devlog_search").addEventListener("click", search);
      document.getElementById("devlog_export").addEventListener("click", function () {
        if (state.searching || !state.rows.length) return show("failed", T("IDS_WEB_DEVLOG_NOTHING"));
        state.exporting = true;
        show("waiting", T("IDS_WEB_MAINT_WAITING"));
        qvMain.plugin.call(methodEnum.MethodParamBackup, CHOOSE_FOLDER, { ID: 0 });
      });
    },
    open: function () {},
    close: function () { state.searching = false; state.exporting = false; },
    onMessage: function (message) {
      if (message.MainType === eventEnum.MsgAsyncJsonEvent) onAnswer(message.Data);
      else if (message.MainType === eventEnum.MsgParamBackupEvent && message.SubType === CHOOSE_FOLDER) onFolderChosen(message.Data);
      else if (message.MainType === eventEnum.MsgExportExcelEvent && message.SubType === EXPORT_SUBTYPE) onExported(message.Data);
    }
  });
})();
