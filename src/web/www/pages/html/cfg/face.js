// The face groups: the device's groups over the face channel (requests
// through MethodAlarmParam, answers and the device's own texts as
// MsgAlarmParamEvent, the channel's link state as MsgAlarmParamLinkEvent).
(function () {
  var nodes = {};
  var linked = null;

  function request(msgType, data) {
    qvMain.plugin.request(methodEnum.MethodAlarmParam, { msgType: msgType, data: data });
  }
  function refresh() {
    nodes.root.setAttribute("data-state", "reading");
    request("AI_getGroupConfig", { TypeFlags: 1 });
  }
  function showLink() {
    nodes.link.textContent = linked === null ? "" : T(linked ? "IDS_WEB_FACE_LINK_UP" : "IDS_WEB_FACE_LINK_DOWN");
  }
  function render(groups) {
    clearNode(nodes.rows);
    groups.forEach(function (group) {
      var row = el("tr");
      row.appendChild(el("td", { "class": "name" }, group && group.Name !== undefined ? group.Name : ""));
      nodes.rows.appendChild(row);
    });
    nodes.root.setAttribute("data-state", "ready");
  }

  qvCfg.register("face", {
    init: function (root) {
      nodes = { root: root, rows: document.getElementById("face_rows"), link: document.getElementById("face_link"),
                name: document.getElementById("face_name") };
      document.getElementById("face_refresh").addEventListener("click", refresh);
      document.getElementById("face_add").addEventListener("click", function () {
        if (!nodes.name.value) return;
        request("AI_addGroup", { Name: nodes.name.value });
        nodes.name.value = "";
      });
    },
    open: function () {
      if (qvMain.faceLink) linked = !!qvMain.faceLink.ConStatus;
      showLink();
      refresh();
    },
    onMessage: function (message) {
      if (message.MainType === eventEnum.MsgAlarmParamLinkEvent) {
        linked = !!(message.Data && message.Data.ConStatus);
        if (nodes.link) showLink();
        return;
      }
      if (message.MainType !== eventEnum.MsgAlarmParamEvent || !message.Data) return;
      var answer = message.Data;
      if (answer.msgType === "AI_getGroupConfig" && answer.data && Array.isArray(answer.data.Group)) {
        render(answer.data.Group);
      } else if (answer.msgType === "AI_addGroup") {
        refresh();
      }
    }
  });
})();
