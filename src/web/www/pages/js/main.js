// The main page: the start sequence with the client (ready, start data,
// skin, texts, login request), the routing of the client's messages to
// the page parts, the menu and the loading of configuration pages from
// html/cfg (NAME.html into the content area, then NAME.js, which
// registers the part through qvCfg.register).
var qvMain = {
  bridge: null,
  plugin: null,
  start: null,
  login: null,
  root: "",
  status: {},      // the last status report of each SubType (610, 611, 190)
  parts: {},       // the registered configuration parts by name
  shown: "",       // the name of the part on screen
  loading: {},     // name -> [arguments waiting for its script]
  checks: {},      // password checks by tag
  faceLink: null,  // the face channel's last link state
  nextTag: 1,
  menuBuilt: false,
  forms: null      // the parameter forms' schema (js/param_forms.json)
};

// The generation this page belongs to, from its own address ("www4" or "www5").
function generationRoot() {
  var match = /\/(www[0-9]+)\//.exec(window.location.pathname);
  return match ? match[1] : "www4";
}
function cfgBase() {
  return "qrc:/www/res/" + qvMain.root + "/html/cfg/";
}

function showState(text) {
  document.getElementById("state").textContent = text;
}

function showAlert(text) {
  var box = document.getElementById("alert");
  box.textContent = text;
  box.className = text ? "" : "hidden";
}

function addStyle(href) {
  document.head.appendChild(el("link", { rel: "stylesheet", href: href }));
}

// ---- From the client -----------------------------------------------------------

function QtJsonToWeb(text) {
  var message, data;
  try {
    message = JSON.parse(text);
    data = JSON.parse(message.data);
  } catch (e) {
    return;  // "data" is no JSON text: dropped
  }
  if (message.msgID === qtEventMsg.qtLanguageEvent) onStartData(data);
  if (message.msgID === qtEventMsg.qtImageTimeEvent) {
    var shown = qvMain.parts[qvMain.shown];
    if (shown && shown.onTimestamp) shown.onTimestamp(data);
  }
}

function SendMsgToWeb(text) {
  var message;
  try {
    message = JSON.parse(text);
  } catch (e) {
    return;
  }
  switch (message.MainType) {
    case eventEnum.MsgUserLoginEvent:
      if (message.SubType === retEnum.RetLoginSuccess) onLogin(message.Data || {});
      else onLinkState(message.SubType);
      return;
    case eventEnum.MsgStatusEvent:
      qvMain.status[message.SubType] = message.Data;
      break;
    case eventEnum.MsgAlarmParamLinkEvent:
      qvMain.faceLink = message.Data || {};
      break;
    case eventEnum.MsgPasswordCheckEvent: {
      var data = message.Data || {};
      var done = qvMain.checks[data.Tag];
      delete qvMain.checks[data.Tag];
      if (done) done(data.Code);
      return;
    }
    default:
      break;
  }
  for (var name in qvMain.parts) {
    var part = qvMain.parts[name];
    if (part.onMessage) part.onMessage(message);
  }
}

function onStartData(data) {
  qvMain.start = data;
  addStyle("css/skin_" + InitTheme(data.version) + ".css");
  addStyle("css/config.css");
  loadLanguage(languageFolder(data.version), data.defaultLg, function (ok) {
    if (!ok) return;  // no text at all: the page stays at its start
    applyTexts(document);
    document.title = T("IDS_WEB_TITLE");
    qvMain.plugin.request(methodEnum.MethodWebLogin);
  });
}

function onLogin(data) {
  qvMain.login = data.LoginRsp || {};
  var device = document.getElementById("device");
  device.textContent = qvMain.login.DeviceName || "";
  device.className = "online";
  showState("");
  showAlert("");
  if (!qvMain.menuBuilt) {
    qvMain.menuBuilt = true;
    fetchText("js/param_forms.json", function (text) {
      try {
        qvMain.forms = JSON.parse(text).pages;
      } catch (e) {
        qvMain.forms = [];
      }
      buildMenu();
      openPart("status");
    });
  }
}

function onLinkState(subType) {
  if (subType === retEnum.RetConnectFail || subType === retEnum.RetReconnecting) {
    showAlert(T("IDS_WEB_LINK_LOST"));
  } else if (subType >= retEnum.RetUserPwdError) {
    showAlert(T("IDS_WEB_LINK_REFUSED"));
  }
}

// ---- Password confirmations -------------------------------------------------------

// Asks the client whether typed is the device password; done(code) with
// its errCodeEnum answer.
function checkPassword(typed, done) {
  var tag = qvMain.nextTag++;
  qvMain.checks[tag] = done;
  qvMain.plugin.request(methodEnum.MethodCheckPassword, { Password: String(typed), Tag: tag });
}

// ---- Menu and parts -------------------------------------------------------------

var qvFamilies = ["alarm", "analytics", "network", "record", "system", "video"];

function menuButton(id, textId, text, onClick) {
  var button = el("button", { id: id, type: "button", "class": "menuItem" }, textId ? T(textId) : text);
  button.addEventListener("click", onClick);
  return button;
}

function buildMenu() {
  var menu = document.getElementById("menu");
  clearNode(menu);
  menu.appendChild(menuButton("menu_status", "IDS_WEB_MENU_STATUS", null, function () { openPart("status"); }));
  menu.appendChild(menuButton("menu_users", "IDS_WEB_MENU_USERS", null, function () { openPart("users"); }));
  menu.appendChild(menuButton("menu_face", "IDS_WEB_MENU_FACE", null, function () { openPart("face"); }));
  menu.appendChild(menuButton("menu_live", "IDS_WEB_MENU_LIVE", null, function () { openPart("live"); }));
  menu.appendChild(menuButton("menu_maint", "IDS_WEB_MENU_MAINT", null, function () { openPart("maint"); }));
  menu.appendChild(menuButton("menu_devlog", "IDS_WEB_MENU_DEVLOG", null, function () { openPart("devlog"); }));
  menu.appendChild(menuButton("menu_ipcparam", "IDS_WEB_MENU_IPCPARAM", null, function () { openPart("ipcparam"); }));
  menu.appendChild(el("div", { "class": "menuHead" }, T("IDS_WEB_MENU_PARAMS")));
  qvFamilies.forEach(function (family) {
    var pages = (qvMain.forms || []).filter(function (p) { return p.family === family; });
    if (!pages.length) return;
    var head = el("div", { "class": "menuFamily" }, T("IDS_WEB_FAMILY_" + family.toUpperCase()));
    menu.appendChild(head);
    pages.forEach(function (p) {
      menu.appendChild(menuButton("menu_param_" + p.key, null, p["class"] + " (" + p.key + ")", function () {
        openPart("param", p.key);
      }));
    });
  });
}

function formSchema(key) {
  var pages = qvMain.forms || [];
  for (var i = 0; i < pages.length; ++i) {
    if (pages[i].key === key) return pages[i];
  }
  return null;
}

// Called by a part's script once it has loaded.
var qvCfg = {
  register: function (name, part) {
    qvMain.parts[name] = part;
    var container = document.getElementById("part_" + name);
    applyTexts(container);
    if (part.init) part.init(container);
    var waiting = qvMain.loading[name] || [];
    delete qvMain.loading[name];
    if (waiting.length && qvMain.shown === name) part.open(waiting[waiting.length - 1]);
  }
};

function showContainer(name) {
  var containers = document.getElementById("content").children;
  for (var i = 0; i < containers.length; ++i)
    containers[i].style.display = containers[i].id === "part_" + name ? "" : "none";
  var items = document.querySelectorAll(".menuItem");
  for (var j = 0; j < items.length; ++j) items[j].classList.remove("current");
}

// Shows the configuration part NAME (loading it the first time) and
// opens it with arg.
function openPart(name, arg) {
  var current = qvMain.parts[qvMain.shown];
  if (current && qvMain.shown !== name && current.close) current.close();
  qvMain.shown = name;
  var part = qvMain.parts[name];
  if (part) {
    showContainer(name);
    markMenu(name, arg);
    part.open(arg);
    return;
  }
  if (qvMain.loading[name]) {
    qvMain.loading[name].push(arg);
    return;
  }
  qvMain.loading[name] = [arg];
  fetchText(cfgBase() + name + ".html", function (markup) {
    if (markup === null) return;
    var container = el("div", { id: "part_" + name, "class": "part" });
    // The markup is the part's own file from the resources.
    container.innerHTML = markup;
    document.getElementById("content").appendChild(container);
    showContainer(qvMain.shown);
    markMenu(name, arg);
    setTimeout(function () {
      document.head.appendChild(el("script", { src: cfgBase() + name + ".js" }));
    }, 50);
  });
}

function markMenu(name, arg) {
  var id = name === "param" ? "menu_param_" + arg : "menu_" + name;
  var item = document.getElementById(id);
  if (item) item.classList.add("current");
}

window.onload = function () {
  qvMain.root = generationRoot();
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.qvWebConext;
    qvMain.bridge = bridge;
    bridge.sendToWebData.connect(SendMsgToWeb);
    bridge.sendJsonToWeb.connect(QtJsonToWeb);
    bridge.sendToWebDataEncode.connect(function (text) { console.log("encoded message of " + text.length); });
    qvMain.plugin = new OcxClass(bridge);
    qvMain.plugin.request(methodEnum.MethodWebInit);
  });
};
