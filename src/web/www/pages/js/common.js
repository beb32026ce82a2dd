// What every page part shares: element making (device texts always enter
// as text, never as markup), resource fetching, the edition numbers and
// the skin and language-folder rules of the neutral edition.

// The edition numbers every edition rule compares with.
function getCtmArr() {
  var out = [];
  for (var i = 0; i < 300; ++i) out.push(i);
  return out;
}
var CtArr = getCtmArr();

// The skin of an edition. Only the neutral skin is carried, so every
// edition, an unknown one or a "version" that is no number included,
// gets "white".
function InitTheme(version) {
  return "white";
}

// The language folder of an edition: the neutral folder for all.
function languageFolder(version) {
  return "lg";
}

// A new element with its attributes and, optionally, its text; a text is
// always set as text, so a device's name can never become markup.
function el(tag, attrs, text) {
  var node = document.createElement(tag);
  if (attrs) {
    for (var name in attrs) {
      if (Object.prototype.hasOwnProperty.call(attrs, name)) node.setAttribute(name, attrs[name]);
    }
  }
  if (text !== undefined && text !== null) node.textContent = String(text);
  return node;
}

function clearNode(node) {
  while (node.firstChild) node.removeChild(node.firstChild);
}

// GET of one of the pages' own files (5000 ms): done(text) with its text,
// or done(null) when the file is missing, empty or late.
function fetchText(url, done) {
  var request = new XMLHttpRequest();
  var finished = false;
  function finish(text) {
    if (finished) return;
    finished = true;
    done(text);
  }
  try {
    request.open("GET", url, true);
  } catch (e) {
    finish(null);
    return;
  }
  request.timeout = 5000;
  request.onload = function () {
    var ok = request.status === 200 || request.status === 0;
    finish(ok && request.responseText ? request.responseText : null);
  };
  request.onerror = function () { finish(null); };
  request.ontimeout = function () { finish(null); };
  try {
    request.send();
  } catch (e) {
    finish(null);
  }
}

// A "%1" in a text replaced by a value.
function textArg(text, value) {
  return String(text).replace("%1", String(value));
}
