// The parameter form: one renderer for every parameter page, drawn from the
// device's answer and the page's schema (js/param_forms.json: the fields'
// types, ranges and which are read-only). A read fills the form; a save
// sends only what the operator changed (absent keys keep the device's
// bytes): for a page of channels an array with null for every channel left
// alone, for the others an object. "All channels" applies a change to
// every channel. Defaults shows the device's factory values as changes.
// A save with nothing changed sends nothing; a page whose fields are all
// read-only has no save. A page the device answers only to a query with
// data (type 900) is read that way from its first refused read on.
(function () {
  var RANGES = {
    u8: [0, 255], i8: [-128, 127], u16: [0, 65535], i16: [-32768, 32767], u32: [0, 4294967295],
    i32: [-2147483648, 2147483647], alarmout: [0, 255]
  };
  var ALL = -1;
  var form = null;   // the form on screen
  var nodes = {};

  function setState(state, textId, arg) {
    nodes.root.setAttribute("data-state", state);
    var text = textId ? T(textId) : "";
    nodes.message.textContent = arg !== undefined ? textArg(text, arg) : text;
    nodes.message.className = "message" + (state === "failed" || state === "readfailed" || state === "invalid"
                                               ? " error" : "");
  }

  function fieldSchema(fields, key) {
    for (var i = 0; i < (fields || []).length; ++i) {
      if (fields[i].key === key) return fields[i];
    }
    return null;
  }

  function isObjectList(value) {
    return Array.isArray(value) && value.length > 0 && value.every(function (v) {
      return v !== null && typeof v === "object" && !Array.isArray(v);
    });
  }

  // The answer's parts: its lead object and its list of channels (either may be absent).
  function split(answer, schema) {
    if (Array.isArray(answer)) return { lead: null, list: answer, listKey: null };
    var parts = { lead: answer, list: null, listKey: null };
    if (schema && schema.shape === "leadlist") {
      for (var key in answer) {
        if (isObjectList(answer[key]) || (Array.isArray(answer[key]) && !answer[key].length)) {
          parts.list = answer[key];
          parts.listKey = key;
          break;
        }
      }
    }
    return parts;
  }

  // ---- Widgets -------------------------------------------------------------------

  function widgetFor(key, value, schema) {
    var type = schema ? schema.type : "";
    var readOnly = schema && schema.dir === "ro";
    var w = { key: key, original: value, type: type, max: schema ? schema.max : undefined, node: null, kind: "" };
    if (typeof value === "boolean") {
      w.kind = "bool";
      w.node = el("input", { type: "checkbox", "data-key": key });
      w.node.checked = value;
    } else if (typeof value === "number") {
      w.kind = "number";
      w.node = el("input", { type: "text", "data-key": key });
      w.node.value = String(value);
    } else if (typeof value === "string" && !/[\u0000-\u001f\u007f]/.test(value)) {
      // A text with control characters (which a text box would drop) is
      // shown as JSON below, so that it survives unchanged.
      w.kind = "text";
      w.node = el("input", { type: type === "secret" ? "password" : "text", "data-key": key });
      w.node.value = value;
    } else {
      w.kind = "json";
      w.node = el("textarea", { "data-key": key });
      w.node.value = JSON.stringify(value);
      w.original = JSON.stringify(value);
    }
    if (readOnly) w.node.disabled = true;
    w.readOnly = readOnly;
    return w;
  }

  function setWidget(w, value) {
    if (w.kind === "bool") w.node.checked = !!value;
    else if (w.kind === "json") w.node.value = JSON.stringify(value);
    else w.node.value = String(value);
  }

  // The widget's value, or undefined with w.error set when it does not hold.
  function readWidget(w) {
    w.error = false;
    if (w.kind === "bool") return w.node.checked;
    if (w.kind === "text") return w.node.value;
    if (w.kind === "json") {
      try {
        return JSON.parse(w.node.value);
      } catch (e) {
        w.error = true;
        return undefined;
      }
    }
    var text = w.node.value.trim();
    var number = text === "" ? NaN : Number(text);
    var range = w.type === "bits" ? [0, w.max] : RANGES[w.type];
    var whole = w.type !== "f32";
    if (!isFinite(number) || (whole && Math.floor(number) !== number) ||
        (range && (number < range[0] || number > range[1]))) {
      w.error = true;
      return undefined;
    }
    return number;
  }

  function changed(w) {
    if (w.readOnly) return false;
    if (w.kind === "json") return w.node.value !== w.original;
    var value = readWidget(w);
    return w.error || value !== w.original;
  }

  function renderFields(table, object, fields, overrides) {
    clearNode(table);
    var widgets = [];
    if (!object) return widgets;
    // The schema's order (the device's layout), then any key it does not name.
    var keys = (fields || []).map(function (f) { return f.key; }).filter(function (k) {
      return Object.prototype.hasOwnProperty.call(object, k);
    });
    Object.keys(object).forEach(function (k) { if (keys.indexOf(k) < 0) keys.push(k); });
    keys.forEach(function (key) {
      if (key === "ch" || (form.parts.listKey && key === form.parts.listKey && object === form.parts.lead)) return;
      var w = widgetFor(key, object[key], fieldSchema(fields, key));
      if (overrides && Object.prototype.hasOwnProperty.call(overrides, key)) setWidget(w, overrides[key]);
      var row = el("tr");
      row.appendChild(el("td", null, key));
      var cell = el("td");
      cell.appendChild(w.node);
      row.appendChild(cell);
      table.appendChild(row);
      widgets.push(w);
    });
    return widgets;
  }

  // The changes of a set of widgets as {key: value}; false when one does not hold.
  function collect(widgets) {
    var out = {};
    var bad = null;
    widgets.forEach(function (w) {
      w.node.classList.remove("invalid");
      if (!changed(w)) return;
      var value = readWidget(w);
      if (w.error) {
        w.node.classList.add("invalid");
        if (!bad) bad = w.key;
        return;
      }
      out[w.key] = value;
    });
    if (bad) {
      setState("invalid", "IDS_WEB_FORM_BAD_VALUE", bad);
      return false;
    }
    return out;
  }

  // ---- The form ------------------------------------------------------------------

  function channelValue() {
    return Number(nodes.channel.value);
  }

  function render() {
    var parts = form.parts;
    form.leadWidgets = renderFields(nodes.lead, parts.lead, form.schema ? form.schema.lead : [], form.leadEdits);
    var list = parts.list || [];
    nodes.channelBox.style.display = list.length ? "" : "none";
    clearNode(nodes.channel);
    if (list.length) {
      for (var c = 0; c < list.length; ++c) nodes.channel.appendChild(el("option", { value: String(c) }, c + 1));
      if (list.length > 1) nodes.channel.appendChild(el("option", { value: String(ALL) }, T("IDS_WEB_FORM_ALL")));
      if (form.channel >= list.length) form.channel = 0;
      nodes.channel.value = String(form.channel);
      var shown = form.channel === ALL ? 0 : form.channel;
      var edits = form.channel === ALL ? form.allEdits : form.edits[shown];
      form.itemWidgets = renderFields(nodes.item, list[shown], form.schema ? form.schema.item : [], edits);
    } else {
      clearNode(nodes.item);
      form.itemWidgets = [];
    }
  }

  // Keeps what was typed on the channel on screen before it changes.
  function keepEdits() {
    var lead = collect(form.leadWidgets);
    var item = collect(form.itemWidgets);
    if (lead === false || item === false) return false;
    form.leadEdits = lead;
    if (form.parts.list && form.parts.list.length) {
      if (form.channel === ALL) form.allEdits = item;
      else form.edits[form.channel] = item;
    }
    return true;
  }

  var QUERY_WITH_DATA = 900;

  function read(type) {
    form.pending = type === paramType.ReadDefaults ? "defaults" : "read";
    setState("reading", "IDS_WEB_FORM_READING");
    qvMain.plugin.param(form.key, type, type === QUERY_WITH_DATA ? "{}" : "", paramOpt.Read);
  }

  function readOnly(schema) {
    if (!schema) return false;
    var fields = schema.lead.concat(schema.item);
    (schema.parts || []).forEach(function (part) { fields = fields.concat(part.lead, part.item); });
    return fields.length > 0 && fields.every(function (f) { return f.dir === "ro"; });
  }

  function hasKeys(object) {
    return object && Object.keys(object).length > 0;
  }

  function save() {
    if (!form || !form.parts || form.pending || form.readOnly) return;
    if (!keepEdits()) return;
    var list = form.parts.list || [];
    var changes = [];
    var last = -1;
    for (var c = 0; c < list.length; ++c) {
      var merged = {};
      var own = form.edits[c] || {};
      var all = form.allEdits || {};
      Object.keys(all).forEach(function (k) { merged[k] = all[k]; });
      Object.keys(own).forEach(function (k) { if (!Object.prototype.hasOwnProperty.call(all, k)) merged[k] = own[k]; });
      changes.push(hasKeys(merged) ? merged : null);
      if (hasKeys(merged)) last = c;
    }
    changes = changes.slice(0, last + 1);
    if (!changes.length && !hasKeys(form.leadEdits)) {
      setState("unchanged", "IDS_WEB_FORM_UNCHANGED");
      return;
    }
    var data;
    if (form.parts.lead === null) {
      data = changes;
    } else {
      data = {};
      Object.keys(form.leadEdits || {}).forEach(function (k) { data[k] = form.leadEdits[k]; });
      if (form.parts.listKey && changes.length) data[form.parts.listKey] = changes;
    }
    form.pending = "save";
    setState("saving", "IDS_WEB_FORM_SAVING");
    qvMain.plugin.param(form.key, paramType.SaveAll, JSON.stringify(data), paramOpt.Write);
  }

  // The factory values as changes of the values read.
  function applyDefaults(answer) {
    var defaults = split(answer, form.schema);
    function diff(now, then) {
      var out = {};
      if (!now || !then) return out;
      Object.keys(then).forEach(function (k) {
        if (k === "ch" || k === form.parts.listKey || !Object.prototype.hasOwnProperty.call(now, k)) return;
        if (JSON.stringify(now[k]) !== JSON.stringify(then[k])) out[k] = then[k];
      });
      return out;
    }
    form.leadEdits = diff(form.parts.lead, defaults.lead);
    form.edits = {};
    (form.parts.list || []).forEach(function (item, c) {
      form.edits[c] = diff(item, (defaults.list || [])[c]);
    });
    form.allEdits = {};
    render();
    setState("defaults", "IDS_WEB_FORM_DEFAULTS_SHOWN");
  }

  function onAnswer(message) {
    var data = message.Data || {};
    if (!form || data.Page !== form.key || !form.pending) return;
    var pending = form.pending;
    form.pending = "";
    if (message.SubType === 1) {
      var ok = data.ParamData && data.ParamData.result === 1;
      if (!ok) {
        setState("failed", "IDS_WEB_FORM_SAVE_FAILED");
        return;
      }
      read(form.readType);
      form.afterSave = true;
      return;
    }
    var answer = data.ParamData;
    form.answer = answer;
    if (answer === null || typeof answer !== "object") {
      if (pending === "read" && form.readType === paramType.ReadAll && !form.parts) {
        form.readType = QUERY_WITH_DATA;
        read(form.readType);
        return;
      }
      setState("readfailed", "IDS_WEB_FORM_READ_FAILED");
      return;
    }
    if (pending === "defaults") {
      applyDefaults(answer);
      return;
    }
    form.parts = split(answer, form.schema);
    form.leadEdits = {};
    form.edits = {};
    form.allEdits = {};
    render();
    if (form.afterSave) {
      form.afterSave = false;
      setState("saved", "IDS_WEB_FORM_SAVED");
    } else {
      setState("ready", form.readOnly ? "IDS_WEB_FORM_READ_ONLY" : "IDS_WEB_FORM_READY");
    }
  }

  function open(key) {
    var schema = formSchema(key);
    form = { key: key, schema: schema, parts: null, channel: 0, edits: {}, allEdits: {}, leadEdits: {},
             leadWidgets: [], itemWidgets: [], pending: "", readType: paramType.ReadAll,
             readOnly: readOnly(schema) };
    nodes.title.textContent = (schema ? schema["class"] + " " : "") + "(" + key + ")";
    clearNode(nodes.lead);
    clearNode(nodes.item);
    clearNode(nodes.channel);
    nodes.root.setAttribute("data-key", String(key));
    var usable = !schema || schema.shape !== "none";
    nodes.save.disabled = !usable || form.readOnly;
    nodes.defaults.disabled = !usable;
    nodes.refresh.disabled = !usable;
    if (!usable) {
      nodes.channelBox.style.display = "none";
      setState("nofields", "IDS_WEB_FORM_NO_FIELDS");
      return;
    }
    read(paramType.ReadAll);
  }

  qvCfg.register("param", {
    init: function (root) {
      nodes = {
        root: root, title: document.getElementById("param_title"), message: document.getElementById("param_message"),
        lead: document.getElementById("param_lead"), item: document.getElementById("param_item"),
        channel: document.getElementById("param_channel"), channelBox: document.getElementById("param_channel_box"),
        save: document.getElementById("param_save"), defaults: document.getElementById("param_default"),
        refresh: document.getElementById("param_refresh")
      };
      nodes.channel.addEventListener("change", function () {
        if (!form || !form.parts) return;
        if (!keepEdits()) {
          nodes.channel.value = String(form.channel);
          return;
        }
        form.channel = channelValue();
        render();
      });
      nodes.save.addEventListener("click", save);
      nodes.refresh.addEventListener("click", function () { if (form && !form.pending) read(form.readType); });
      nodes.defaults.addEventListener("click", function () {
        if (form && form.parts && !form.pending) read(paramType.ReadDefaults);
      });
    },
    open: open,
    close: function () { form = null; },
    onMessage: function (message) {
      if (message.MainType === eventEnum.MsgParamEvent) onAnswer(message);
    },
    // For scripted use (the tests drive the form as the operator would).
    setField: function (key, value) {
      var widgets = (form.leadWidgets || []).concat(form.itemWidgets || []);
      for (var i = 0; i < widgets.length; ++i) {
        if (widgets[i].key !== key) continue;
        setWidget(widgets[i], value);
        return true;
      }
      return false;
    },
    selectChannel: function (channel) {
      nodes.channel.value = String(channel);
      nodes.channel.dispatchEvent(new Event("change"));
    },
    save: save,
    current: function () { return form; },
    // The keys of the fields on screen that differ from what was read.
    changedKeys: function () {
      var widgets = (form.leadWidgets || []).concat(form.itemWidgets || []);
      return widgets.filter(changed).map(function (w) { return w.key; });
    }
  });
})();
