// The live picture page: the chosen channel's picture from the client's
// local picture server (start data "ip", "port" and "token"). The next
// picture is asked for only when one has loaded, so the server answers one
// request at a time with its newest picture; a failed load is retried
// after a pause. Leaving the page closes the stream (MethodVideoClose).
(function () {
  var RETRY_MS = 500;
  var SIDE = { w: 300, h: 250 };
  var state = { open: false, channel: 0, retry: null, shown: 0 };

  function pictureUrl(channel) {
    var start = qvMain.start || {};
    var now = new Date();
    return "http://" + start.ip + ":" + start.port + "/action?ch=" + channel + ",streamType=2,w=" + SIDE.w +
           ",h=" + SIDE.h + ",t=" + encodeURIComponent(now.toISOString()) + ",token=" +
           encodeURIComponent(start.token || "") + ",end";
  }

  function ask() {
    if (!state.open) return;
    document.getElementById("live_picture").src = pictureUrl(state.channel);
  }

  function channelCount() {
    var login = qvMain.login || {};
    var count = typeof login.ChannelNum === "number" ? login.ChannelNum : 0;
    var listed = qvMain.status[alarmEnum.MsgChannelStatus];
    if (Array.isArray(listed) && listed.length > count) count = listed.length;
    return count > 0 ? count : 1;
  }

  function fillChannels() {
    var select = document.getElementById("live_channel");
    var count = channelCount();
    if (select.options.length === count) return;
    clearNode(select);
    for (var i = 0; i < count; ++i) select.appendChild(el("option", { value: String(i) }, String(i + 1)));
    select.value = String(state.channel < count ? state.channel : 0);
  }

  qvCfg.register("live", {
    init: function () {
      var picture = document.getElementById("live_picture");
      picture.addEventListener("load", function () {
        state.shown += 1;
        picture.setAttribute("data-shown", String(state.shown));
        ask();
      });
      picture.addEventListener("error", function () {
        if (!state.open) return;
        clearTimeout(state.retry);
        state.retry = setTimeout(ask, RETRY_MS);
      });
      document.getElementById("live_channel").addEventListener("change", function (event) {
        state.channel = parseInt(event.target.value, 10) || 0;
        ask();
      });
    },
    open: function () {
      fillChannels();
      state.channel = parseInt(document.getElementById("live_channel").value, 10) || 0;
      if (state.open) return;
      state.open = true;
      ask();
    },
    close: function () {
      state.open = false;
      clearTimeout(state.retry);
      document.getElementById("live_picture").removeAttribute("src");
      qvMain.plugin.request(methodEnum.MethodVideoClose);
    },
    onTimestamp: function (data) {
      var stamp = Number(data.timestamp);
      if (!isFinite(stamp)) return;
      document.getElementById("live_time").textContent = new Date(stamp / 1000).toISOString().replace("T", " ").slice(0, 19);
    }
  });
})();
