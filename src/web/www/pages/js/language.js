// The pages' texts: a language file (root "StringTable", one "string"
// element per text, its id in the attribute "id") read into a map, and the
// texts bound to the elements that name an id in "data-ids".
var qvLang = { texts: {}, code: "" };

// Reads a language file's text; false when it is no StringTable.
function parseLanguage(text) {
  var doc = new DOMParser().parseFromString(text, "application/xml");
  var root = doc.documentElement;
  if (!root || root.nodeName !== "StringTable" || doc.getElementsByTagName("parsererror").length) return false;
  var map = {};
  var strings = root.getElementsByTagName("string");
  for (var i = 0; i < strings.length; ++i) map[strings[i].getAttribute("id")] = strings[i].textContent;
  qvLang.texts = map;
  return true;
}

// The text of an id; the id itself where the table has none, so that a
// missing text shows.
function T(id) {
  return Object.prototype.hasOwnProperty.call(qvLang.texts, id) ? qvLang.texts[id] : id;
}

// Sets the text of every element below root that names an id.
function applyTexts(root) {
  var nodes = (root || document).querySelectorAll("[data-ids]");
  for (var i = 0; i < nodes.length; ++i) nodes[i].textContent = T(nodes[i].getAttribute("data-ids"));
}

// Loads FOLDER/CODE.xml, or FOLDER/ENU.xml when the folder has no file for
// the code (or the code is no plain name): the pages always reach their
// login. done(true) once a file is read, done(false) when neither is.
function loadLanguage(folder, code, done) {
  var plain = typeof code === "string" && /^[A-Za-z_]{2,12}$/.test(code);
  function fallback() {
    fetchText(folder + "/ENU.xml", function (text) {
      var ok = text !== null && parseLanguage(text);
      if (ok) qvLang.code = "ENU";
      done(ok);
    });
  }
  if (!plain || code === "ENU") {
    fallback();
    return;
  }
  fetchText(folder + "/" + code + ".xml", function (text) {
    if (text !== null && parseLanguage(text)) {
      qvLang.code = code;
      done(true);
    } else {
      fallback();
    }
  });
}
