#!/bin/sh
# The schema generator's checks: the families' schema files pass, and each
# kind of broken schema is refused with its reason.
# Usage: paramschema_check_test.sh <python3> <paramschema.py> <schema files...>
set -u
py=$1; script=$2; shift 2
fail=0
"$py" "$script" check --keys 93 "$@" || { echo "FAIL: the families' schema files"; fail=1; }
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
# The web forms' export: every page with its fields, as JSON.
"$py" "$script" forms --out "$dir/forms.json" --keys 93 "$@" &&
  "$py" -c 'import json,sys; d=json.load(open(sys.argv[1])); p=d["pages"]
assert len(p) == 93 and len({x["key"] for x in p}) == 93, "93 pages"
m = [x for x in p if x["key"] == 516][0]
assert any(f["key"] == "Sensitivity" and f["type"] == "u8" for f in m["item"]), "516 Sensitivity"
' "$dir/forms.json" || { echo "FAIL: the web forms export"; fail=1; }
expect() {  # <reason text> <keys> <json>
  printf '%s\n' "$3" > "$dir/s.params.json"
  out=$("$py" "$script" check --keys "$2" "$dir/s.params.json" 2>&1) && { echo "FAIL: accepted: $1"; fail=1; return; }
  case $out in *"$1"*) ;; *) echo "FAIL: '$1' not in: $out"; fail=1 ;; esac
}
M='"messages":[{"id":700,"shape":"list","item":16}]'
expect "outside its block" 1 "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":700,\"item\":[{\"key\":\"a\",\"at\":14,\"type\":\"u32\"}]}]}"
expect "overlaps" 1 "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":700,\"item\":[{\"key\":\"a\",\"at\":8,\"type\":\"u32\"},{\"key\":\"b\",\"at\":10,\"type\":\"u8\"}]}]}"
expect "key a twice" 1 "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":700,\"item\":[{\"key\":\"a\",\"at\":8,\"type\":\"u8\"},{\"key\":\"a\",\"at\":9,\"type\":\"u8\"}]}]}"
expect "page key 1 twice" 2 "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":700},{\"key\":1,\"class\":\"B\",\"message\":700}]}"
expect "2 page keys, 93 expected" 93 "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":700},{\"key\":2,\"class\":\"B\",\"message\":700}]}"
expect "size field" 1 "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":700,\"item\":[{\"key\":\"a\",\"at\":2,\"type\":\"u8\"}]}]}"
expect "not declared" 1 "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":701}]}"
expect "bits outside" 1 "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":700,\"item\":[{\"key\":\"a\",\"at\":8,\"type\":\"bits\",\"width\":1,\"shift\":6,\"bits\":3}]}]}"
expect "part 700 item: b (14+4) outside" 1 "{\"family\":\"t\",\"messages\":[{\"id\":700,\"shape\":\"list\",\"item\":16},{\"id\":701,\"shape\":\"single\",\"lead\":16}],\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":701,\"parts\":[{\"message\":700,\"item\":[{\"key\":\"b\",\"at\":14,\"type\":\"u32\"}]}]}]}"
expect "part message 702 is not declared" 1 "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":700,\"parts\":[{\"message\":702}]}]}"
# Bits of one byte side by side are no overlap.
printf '%s\n' "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":700,\"item\":[{\"key\":\"a\",\"at\":8,\"type\":\"bits\",\"width\":1,\"shift\":0,\"bits\":4},{\"key\":\"b\",\"at\":8,\"type\":\"bits\",\"width\":1,\"shift\":4,\"bits\":4}]}]}" > "$dir/s.params.json"
"$py" "$script" check --keys 1 "$dir/s.params.json" || { echo "FAIL: bits side by side refused"; fail=1; }
# A record's fields count from the record: offset 0 there is no size field.
printf '%s\n' "{\"family\":\"t\",$M,\"pages\":[{\"key\":1,\"class\":\"A\",\"message\":700,\"item\":[{\"key\":\"r\",\"at\":8,\"type\":\"record\",\"width\":4,\"count\":2,\"fields\":[{\"key\":\"x\",\"at\":0,\"type\":\"u16\"}]}]}]}" > "$dir/s.params.json"
"$py" "$script" check --keys 1 "$dir/s.params.json" || { echo "FAIL: a record's first field refused"; fail=1; }
exit $fail
