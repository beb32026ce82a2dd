// The status page: one row per channel from the channel status report
// (611: name and link state), with its recording, motion and alarm-input
// state from the whole device's report (610: one bit per channel).
(function () {
  var CHANNEL_ONLINE = 2;

  function bit(mask, channel) {
    return typeof mask === "number" && channel < 32 && ((mask >>> channel) & 1) === 1;
  }
  function onOff(on) {
    return el("td", { "class": on ? "state-on" : "state-off" }, T(on ? "IDS_WEB_STATUS_ON" : "IDS_WEB_STATUS_OFF"));
  }

  function render() {
    var channels = qvMain.status[alarmEnum.MsgChannelStatus];
    var all = qvMain.status[alarmEnum.MsgAllStatus] || {};
    var rows = document.getElementById("status_rows");
    clearNode(rows);
    if (!Array.isArray(channels)) return;
    document.getElementById("status_message").textContent = "";
    channels.forEach(function (channel, index) {
      var number = typeof channel.ChannelNum === "number" ? channel.ChannelNum : index;
      var online = channel.CurChnState === CHANNEL_ONLINE;
      var row = el("tr", { id: "status_row_" + number });
      row.appendChild(el("td", null, number + 1));
      row.appendChild(el("td", { "class": "name" }, channel.CurChnName));
      row.appendChild(el("td", { "class": online ? "state-on" : "state-off" },
                         T(online ? "IDS_WEB_STATUS_ONLINE" : "IDS_WEB_STATUS_OFFLINE")));
      row.appendChild(onOff(bit(all.RecordStatus, number)));
      row.appendChild(onOff(bit(all.MotionStatus, number)));
      row.appendChild(onOff(bit(all.IOStatus, number)));
      rows.appendChild(row);
    });
  }

  qvCfg.register("status", {
    open: function () { render(); },
    onMessage: function (message) {
      if (message.MainType === eventEnum.MsgStatusEvent && qvMain.shown === "status") render();
    }
  });
})();
