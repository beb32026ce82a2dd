#!/usr/bin/env python3
"""The parameter schema: checks the schema files of the page families and
writes what the build needs from them.

  paramschema.py check  --keys N FILE...        the checks alone
  paramschema.py cpp    --out F --keys N FILE...  the wrapper's tables (ParamSchema.h)
  paramschema.py sim    --out F --keys N FILE...  the simulator's block layouts
  paramschema.py forms  --out F --keys N FILE...  the JSON the web forms are drawn from

Every mode runs the checks first and writes nothing when one fails: each
field inside its block, no two fields on the same bits (unless marked
"alias"), no writable field on a block's size, unique JSON keys per block,
unique page keys and exactly N of them, and every page on a declared message
whose shape and sizes fit the page.

A page's "parts" are the further device messages its page joins to its
own (each {"message", "lead", "item"}, checked as the page's own blocks).

A field marked "normalises" (its value says why) may be answered otherwise
than its bytes hold, so a round trip may change them; a schedule's
"loSuffix" names its days' low half where that is not "Lo".
"""
import json
import sys

CODECS = {
    "u8": ("U8", 1), "i8": ("I8", 1), "u16": ("U16", 2), "i16": ("I16", 2),
    "u32": ("U32", 4), "i32": ("I32", 4), "f32": ("Float", 4), "text": ("Text", None),
    "secret": ("Secret", None), "bits": ("Bits", None), "ipv4": ("Ipv4", 4),
    "alarmout": ("AlarmOut", 1), "schedule": ("Schedule", 384), "area": ("Area", 200),
    "record": ("Record", None),
}
SHAPES = {"list": "List", "leadlist": "LeadList", "array": "Array", "single": "Single", "none": "None"}
ARRAYS = {"whole": "Whole", "present": "Present", "counted": "Counted"}
DIRS = {None: "Both", "ro": "ReadOnly", "so": "SaveOnly"}
FIELD_KEYS = {"key", "at", "type", "width", "count", "rows", "stride", "array", "dir", "number", "shift",
              "bits", "ref", "refWidth", "prefix", "loSuffix", "fields", "alias", "normalises", "note"}
PAGE_KEYS = {"key", "class", "message", "oneChannel", "defaults", "ch", "listKey", "lead", "item", "note",
             "parts"}
PART_KEYS = {"message", "lead", "item", "note"}
MESSAGE_KEYS = {"id", "shape", "lead", "item", "capacity", "note"}


class SchemaError(Exception):
    pass


def width_of(f):
    codec, natural = CODECS[f["type"]]
    if natural is not None and f["type"] not in ("schedule", "area"):
        return natural
    if natural is not None:
        return 1
    if "width" not in f:
        raise SchemaError(f"{f['key']}: type {f['type']} needs a width")
    return f["width"]


def extent_of(f):
    t = f["type"]
    if t in ("schedule", "area"):
        return CODECS[t][1]
    w = width_of(f)
    count = f.get("count", 0) or 1
    rows = f.get("rows", 1)
    stride = f.get("stride") or count * w
    return (rows - 1) * stride + count * w


def check_fields(fields, size, where, problems, nested=False):
    """Inside the block, no overlap, unique keys; recursive for records (whose
    offsets count from the record, so only a block has a size field)."""
    seen_keys = {}
    claims = {}  # byte -> [(key, bitmask)]
    for f in fields:
        unknown = set(f) - FIELD_KEYS
        if unknown:
            problems.append(f"{where}: {f.get('key')}: unknown attributes {sorted(unknown)}")
        key, t = f.get("key"), f.get("type")
        if not key or t not in CODECS:
            problems.append(f"{where}: field {key!r} has no key or an unknown type {t!r}")
            continue
        names = [key] + (["RectRegion"] if t == "area" else [])
        for name in names:
            if name in seen_keys:
                problems.append(f"{where}: key {name} twice")
            seen_keys[name] = True
        try:
            ext = extent_of(f)
        except SchemaError as e:
            problems.append(f"{where}: {e}")
            continue
        at = f.get("at", -1)
        if at < 0 or at + ext > size:
            problems.append(f"{where}: {key} ({at}+{ext}) outside its block of {size} bytes")
            continue
        if not nested and f.get("dir") != "ro" and at < 4:
            problems.append(f"{where}: {key} writes into the block's size field")
        if t == "bits":
            w = f["width"]
            if w not in (1, 2, 4) or f.get("bits", 0) < 1 or f.get("shift", 0) + f["bits"] > 8 * w:
                problems.append(f"{where}: {key}: bits outside its field")
                continue
        if f.get("array") == "counted":
            if f.get("refWidth", 1) not in (1, 4) or "ref" not in f:
                problems.append(f"{where}: {key}: a counted array needs ref and refWidth 1 or 4")
        if t == "schedule" and not f.get("prefix"):
            problems.append(f"{where}: {key}: a schedule needs its day keys' prefix")
        if t == "area" and "ref" not in f:
            problems.append(f"{where}: {key}: an area needs the offset of MbRow as ref")
        if t == "record":
            check_fields(f.get("fields", []), f["width"], f"{where}.{key}", problems, nested=True)
        if f.get("alias"):
            continue
        for b in range(at, at + ext):
            if t == "bits":
                lo, hi = f.get("shift", 0), f.get("shift", 0) + f["bits"]
                byte = b - at
                mask = sum(1 << (i - 8 * byte) for i in range(lo, hi) if 8 * byte <= i < 8 * byte + 8)
            elif t == "schedule":
                mask = 1 << f.get("shift", 0)
            else:
                mask = 0xFF
            if mask == 0:
                continue
            for other, omask in claims.get(b, []):
                if omask & mask:
                    problems.append(f"{where}: {key} overlaps {other} at byte {b}")
                    break
            claims.setdefault(b, []).append((key, mask))
    return problems


def load(files, expected_keys):
    problems = []
    messages, pages = {}, {}
    for path in files:
        with open(path, encoding="utf-8") as fh:
            try:
                doc = json.load(fh)
            except json.JSONDecodeError as e:
                raise SchemaError(f"{path}: {e}")
        family = doc.get("family")
        for m in doc.get("messages", []):
            unknown = set(m) - MESSAGE_KEYS
            if unknown:
                problems.append(f"{path}: message {m.get('id')}: unknown attributes {sorted(unknown)}")
            mid = m["id"]
            if not 0 < mid <= 0xFFFF:
                problems.append(f"{path}: message {mid} is not a 16-bit message type")
            if m.get("shape") not in SHAPES or m.get("shape") == "none":
                problems.append(f"{path}: message {mid}: unknown shape {m.get('shape')!r}")
            prior = messages.get(mid)
            if prior is not None and {k: v for k, v in prior.items() if k != "note"} != \
                    {k: v for k, v in m.items() if k != "note"}:
                problems.append(f"{path}: message {mid} declared twice with other sizes")
            messages[mid] = m
        for p in doc.get("pages", []):
            unknown = set(p) - PAGE_KEYS
            if unknown:
                problems.append(f"{path}: page {p.get('key')}: unknown attributes {sorted(unknown)}")
            if p["key"] in pages:
                problems.append(f"{path}: page key {p['key']} twice")
            p = dict(p)
            p["family"] = family
            pages[p["key"]] = p
    for key, p in pages.items():
        where = f"page {key} ({p.get('class')})"
        if p.get("message") == 0:
            # A page that carries no parameter block (a log search, a file).
            if p.get("lead") or p.get("item"):
                problems.append(f"{where}: fields on a page without a message")
            continue
        m = messages.get(p.get("message"))
        if m is None:
            problems.append(f"{where}: message {p.get('message')} is not declared")
            continue
        shape, lead, item, cap = m["shape"], m.get("lead", 0), m.get("item", 0), m.get("capacity", 0)
        need_lead = shape in ("leadlist", "single")
        need_item = shape in ("list", "leadlist", "array")
        if need_lead != (lead >= 4) or need_item != (item >= 4) or (shape == "array") != (cap > 0):
            problems.append(f"{where}: message {m['id']} of shape {shape} has lead {lead}, item {item}, "
                            f"capacity {cap}")
            continue
        if p.get("lead") and not need_lead:
            problems.append(f"{where}: lead fields on a message without a leading block")
        if p.get("item") and not need_item:
            problems.append(f"{where}: item fields on a message without items")
        check_fields(p.get("lead", []), lead, f"{where} lead", problems)
        check_fields(p.get("item", []), item, f"{where} item", problems)
        if need_item and p.get("ch", True) and any(f["key"] == "ch" for f in p.get("item", [])):
            problems.append(f"{where}: the key ch is the block's position")
        if shape == "leadlist":
            list_key = p.get("listKey", "list")
            if any(f["key"] == list_key for f in p.get("lead", [])):
                problems.append(f"{where}: the list key {list_key} is also a field")
        for part in p.get("parts", []):
            unknown = set(part) - PART_KEYS
            if unknown:
                problems.append(f"{where}: part {part.get('message')}: unknown attributes {sorted(unknown)}")
            pm = messages.get(part.get("message"))
            if pm is None:
                problems.append(f"{where}: part message {part.get('message')} is not declared")
                continue
            check_fields(part.get("lead", []), pm.get("lead", 0), f"{where} part {pm['id']} lead", problems)
            check_fields(part.get("item", []), pm.get("item", 0), f"{where} part {pm['id']} item", problems)
        if p.get("oneChannel") and shape not in ("list", "leadlist"):
            problems.append(f"{where}: the one-channel query needs per-channel blocks")
    if expected_keys is not None and len(pages) != expected_keys:
        problems.append(f"{len(pages)} page keys, {expected_keys} expected")
    if problems:
        raise SchemaError("\n".join(problems))
    return messages, pages


def cstr(s):
    return "nullptr" if s is None else json.dumps(s)


class CppWriter:
    def __init__(self):
        self.lines = []
        self.n = 0

    def fields(self, fields):
        if not fields:
            return "nullptr", 0
        rows = []
        for f in fields:
            nested, nested_count = ("nullptr", 0)
            if f["type"] == "record":
                nested, nested_count = self.fields(f.get("fields", []))
            codec = CODECS[f["type"]][0]
            count = f.get("count", 0)
            array = "None" if count == 0 or f["type"] in ("alarmout",) else ARRAYS[f.get("array", "whole")]
            if f["type"] == "alarmout":
                array = "Whole"
            width = width_of(f) if f["type"] not in ("schedule", "area") else CODECS[f["type"]][1]
            rows.append(
                "    {%s, %d, %d, ParamCodec::%s, ParamArray::%s, %d, %d, %d, ParamDirection::%s, %s, %d, %d, %d, %d, "
                "%s, %s, %d, %s, %s}," % (cstr(f["key"]), f["at"], width, codec, array, count, f.get("rows", 1),
                                          f.get("stride", 0), DIRS[f.get("dir")],
                                          "true" if f.get("number") else "false", f.get("shift", 0),
                                          f.get("bits", 0), f.get("ref", 0), f.get("refWidth", 1),
                                          cstr(f.get("prefix")), nested, nested_count, cstr(f.get("loSuffix")),
                                          "true" if f.get("normalises") else "false"))
        name = f"kFields{self.n}"
        self.n += 1
        self.lines.append(f"const ParamField {name}[] = {{")
        self.lines.extend(rows)
        self.lines.append("};")
        return name, len(fields)


def write_cpp(messages, pages):
    w = CppWriter()
    entries = []
    for key in sorted(pages):
        p = pages[key]
        m = messages.get(p["message"], {"id": 0, "shape": "none"})
        lead, lead_n = w.fields(p.get("lead", []))
        item, item_n = w.fields(p.get("item", []))
        parts = "nullptr"
        if p.get("parts"):
            rows = []
            for part in p["parts"]:
                pm = messages[part["message"]]
                plead, plead_n = w.fields(part.get("lead", []))
                pitem, pitem_n = w.fields(part.get("item", []))
                rows.append("    {%d, %d, %d, %s, %d, %s, %d}," % (pm["id"], pm.get("lead", 0), pm.get("item", 0),
                                                                 plead, plead_n, pitem, pitem_n))
            parts = f"kParts{key}"
            w.lines.append(f"const ParamPagePart {parts}[] = {{")
            w.lines.extend(rows)
            w.lines.append("};")
        name = f"kPage{key}"
        w.lines.append(
            "const ParamPageSchema %s = {%d, %s, %s, %d, ParamShape::%s, %d, %d, %d, %s, %s, %s, %s, %s, %d, %s, %d, "
            "%s, %d};"
            % (name, key, cstr(p["class"]), cstr(p["family"]), m["id"], SHAPES[m["shape"]], m.get("lead", 0),
               m.get("item", 0), m.get("capacity", 0), "true" if p.get("oneChannel") else "false",
               "true" if p.get("defaults", True) else "false", "true" if p.get("ch", True) else "false",
               cstr(p.get("listKey")), lead, lead_n, item, item_n, parts, len(p.get("parts", []))))
        entries.append(name)
    out = ["// Generated by tools/paramschema/paramschema.py from the families' schema files. Do not edit.",
           '#include <algorithm>', '', '#include "wrapper/param/ParamSchema.h"', "", "namespace qvwrapper {", "",
           "namespace {", ""]
    out += w.lines
    out += ["", "}  // namespace", "",
            "const std::vector<const ParamPageSchema*>& ParamSchemas() {",
            "  static const std::vector<const ParamPageSchema*> kAll = {" + ", ".join("&" + e for e in entries) + "};",
            "  return kAll;", "}", "",
            "const ParamPageSchema* FindParamSchema(int64_t key) {",
            "  const auto& all = ParamSchemas();",
            "  const auto it = std::lower_bound(all.begin(), all.end(), key,",
            "                                   [](const ParamPageSchema* p, int64_t k) { return p->key < k; });",
            "  return it != all.end() && (*it)->key == key ? *it : nullptr;", "}", "",
            "}  // namespace qvwrapper", ""]
    return "\n".join(out)


def write_sim(messages, pages):
    out = ["// Generated by tools/paramschema/paramschema.py from the families' schema files. Do not edit.",
           '#include "devsim/DevSimParamLayouts.h"', "", "namespace devsim {", "",
           "const std::vector<SimParamLayout>& SimParamLayouts() {",
           "  static const std::vector<SimParamLayout> kLayouts = {"]
    for mid in sorted(messages):
        m = messages[mid]
        per_channel = m["shape"] in ("list", "leadlist")
        out.append("      {%d, %d, %d, %d, %s}," % (mid, m.get("lead", 0), m.get("item", 0), m.get("capacity", 0),
                                                    "true" if per_channel else "false"))
    out += ["  };", "  return kLayouts;", "}", "", "}  // namespace devsim", ""]
    return "\n".join(out)


def write_forms(messages, pages):
    def strip(fields):
        out = []
        for f in fields:
            g = {k: v for k, v in f.items() if k in ("key", "type", "count", "rows", "dir", "width", "prefix", "loSuffix")}
            if f["type"] in ("text", "secret"):
                g["maxBytes"] = f["width"]
            if f["type"] == "bits":
                g["max"] = (1 << f["bits"]) - 1
            if f["type"] == "record":
                g["fields"] = strip(f.get("fields", []))
            out.append(g)
        return out

    doc = {"pages": []}
    for key in sorted(pages):
        p = pages[key]
        m = messages.get(p["message"], {"id": 0, "shape": "none"})
        doc["pages"].append({"key": key, "class": p["class"], "family": p["family"], "message": m["id"],
                             "shape": m["shape"], "oneChannel": bool(p.get("oneChannel")),
                             "lead": strip(p.get("lead", [])), "item": strip(p.get("item", [])),
                             "parts": [{"message": part["message"], "lead": strip(part.get("lead", [])),
                                        "item": strip(part.get("item", []))} for part in p.get("parts", [])]})
    return json.dumps(doc, indent=1, sort_keys=True) + "\n"


def main(argv):
    if len(argv) < 2 or argv[1] not in ("check", "cpp", "sim", "forms"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, args = argv[1], argv[2:]
    out, keys, files = None, None, []
    i = 0
    while i < len(args):
        if args[i] == "--out":
            out, i = args[i + 1], i + 2
        elif args[i] == "--keys":
            keys, i = int(args[i + 1]), i + 2
        else:
            files.append(args[i])
            i += 1
    try:
        messages, pages = load(files, keys)
    except SchemaError as e:
        print(f"paramschema: the schema does not hold:\n{e}", file=sys.stderr)
        return 1
    if mode == "check":
        return 0
    text = {"cpp": write_cpp, "sim": write_sim, "forms": write_forms}[mode](messages, pages)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
