// The device's accounts (parameter page 505): names and the passwords as
// the client answers them, masked. A password changes in one of two ways,
// each after the client confirmed the typed device password: the
// administrator's through ModifyPassword (type 800, the new password as
// the request's data), or any account's through a save of the page
// (type 2000) that sets its three password fields.
(function () {
  var KEY = paramPage.MsgParamUser;
  var nodes = {};
  var accounts = [];
  var listKey = null;
  var pending = "";

  // The change buttons wait while a read, a confirmation or a save is on its
  // way: a click then would be lost, and the state shown would still be
  // the last one's.
  function setPending(what) {
    pending = what;
    nodes.modify.disabled = !!what;
    nodes.save.disabled = !!what;
  }

  function setState(state, textId) {
    nodes.root.setAttribute("data-state", state);
    nodes.message.textContent = textId ? T(textId) : "";
    nodes.message.className = "message" + (state === "failed" || state === "wrong" ? " error" : "");
  }

  function render(answer) {
    accounts = [];
    listKey = null;
    if (Array.isArray(answer)) {
      accounts = answer;
    } else if (answer && typeof answer === "object") {
      for (var key in answer) {
        if (Array.isArray(answer[key])) {
          accounts = answer[key];
          listKey = key;
          break;
        }
      }
    }
    clearNode(nodes.rows);
    clearNode(nodes.account);
    accounts.forEach(function (account, index) {
      var name = account.UserName2 || account.UserName || "";
      if (!name) return;
      var row = el("tr", { id: "users_row_" + index });
      row.appendChild(el("td", null, index + 1));
      row.appendChild(el("td", { "class": "name" }, name));
      row.appendChild(el("td", { "class": "password" }, account.c32Password || account.Password || ""));
      nodes.rows.appendChild(row);
      nodes.account.appendChild(el("option", { value: String(index) }, name));
    });
  }

  function read() {
    setPending("read");
    setState("reading", "IDS_WEB_FORM_READING");
    qvMain.plugin.param(KEY, paramType.ReadAll, "", paramOpt.Read);
  }

  // Confirms the device password with the client, then runs change().
  function confirmed(change) {
    var typed = nodes.newPassword.value;
    if (!typed) {
      setState("invalid", "IDS_WEB_USERS_EMPTY");
      return;
    }
    setPending("confirm");
    setState("saving", "IDS_WEB_FORM_SAVING");
    checkPassword(nodes.current.value, function (code) {
      nodes.current.value = "";
      if (code !== errCodeEnum.ErrSuccess) {
        setPending("");
        setState("wrong", code === errCodeEnum.ErrUnknown ? "IDS_WEB_CONFIRM_BUSY" : "IDS_WEB_CONFIRM_WRONG");
        return;
      }
      setPending("save");
      change(typed);
      nodes.newPassword.value = "";
    });
  }

  function modifyPassword(typed) {
    qvMain.plugin.param(KEY, paramType.ModifyPassword, typed, paramOpt.Write);
  }

  function savePassword(typed) {
    var index = Number(nodes.account.value);
    var list = [];
    for (var i = 0; i < index; ++i) list.push(null);
    list.push({ Password: typed, Password2: typed, c32Password: typed });
    var data = list;
    if (listKey) {
      data = {};
      data[listKey] = list;
    }
    qvMain.plugin.param(KEY, paramType.SaveAll, JSON.stringify(data), paramOpt.Write);
  }

  function onAnswer(message) {
    var data = message.Data || {};
    if (data.Page !== KEY || !pending || pending === "confirm") return;
    var was = pending;
    setPending("");
    if (message.SubType === 1) {
      if (data.ParamData && data.ParamData.result === 1) {
        setState("changed", "IDS_WEB_USERS_DONE");
        setPending("reread");
        qvMain.plugin.param(KEY, paramType.ReadAll, "", paramOpt.Read);
      } else {
        setState("failed", "IDS_WEB_USERS_FAILED");
      }
      return;
    }
    if (data.ParamData === null || typeof data.ParamData !== "object") {
      setState("failed", "IDS_WEB_FORM_READ_FAILED");
      return;
    }
    render(data.ParamData);
    if (was === "read") setState("ready", "IDS_WEB_FORM_READY");
  }

  qvCfg.register("users", {
    init: function (root) {
      nodes = {
        root: root, rows: document.getElementById("users_rows"), account: document.getElementById("users_account"),
        newPassword: document.getElementById("users_new"), current: document.getElementById("users_current"),
        message: document.getElementById("users_message"),
        modify: document.getElementById("users_modify"), save: document.getElementById("users_save")
      };
      nodes.modify.addEventListener("click", function () {
        if (!pending) confirmed(modifyPassword);
      });
      nodes.save.addEventListener("click", function () {
        if (!pending) confirmed(savePassword);
      });
    },
    open: function () { read(); },
    onMessage: function (message) {
      if (message.MainType === eventEnum.MsgParamEvent) onAnswer(message);
    }
  });
})();
